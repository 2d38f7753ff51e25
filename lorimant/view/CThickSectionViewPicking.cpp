// The section view's picking: the selection pass around a clicked pixel,
// the choice among its hits, what a picked dot or shape sets off, the
// element and node value picks, and the queries on the pick list.
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <unordered_set>
#include <vector>

#include "analysis/model/CDot.h"
#include "analysis/model/CLog.h"
#include "analysis/model/Globals.h"
#include "drevoline/mesh/CFENodeAnalysis.h"
#include "drevoline/mesh/CFEQuad4.h"
#include "drevoline/mesh/CFETrng3.h"
#include "drevoline/mesh/CMesh.h"
#include "drevoline/mesh/MeshTypes.h"
#include "drevoline/section/CShapeAnalysis.h"
#include "drevoline/section/CSubSection.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "lorimant/document/CXSectionAnalysisDoc.h"
#include "lorimant/view/CThickSectionView.h"
#include "lorimant/view/CThickSectionViewInternals.h"
#include "lorimant/view/services/PickReceiver.h"
#include "platform/core/Hooks.h"

namespace {

// Sized to match labelHits, which the label pick pass hands to SelectionPass; a pass whose hits do
// not fit makes glRenderMode return a negative count, which end turns into 0.
constexpr GLsizei kSelectBufferSize = 512;
// Width and height in pixels of the pick region centred on the click, used by both the shape pick
// and the label picks.
constexpr double kPickBox = 10.0;
// Pick modes 2 and 3 are result requests: 2 sends the result to the unrestrained dialog and lets
// its result choice decide, 3 to the plastic dialog.
constexpr int kResultRequestUnrestrained = 2;
constexpr int kResultRequestPlastic = 3;
// The box a mesh label is picked by, in pixels: about the size of the
// drawn label (digit width 8, height 14).
constexpr double kLabelDigitWidth = 8.0;
constexpr double kLabelHeight = 14.0;

// A bit test, so any record whose type includes kDot counts, unlike recordShape, which needs the
// type to equal kShape exactly.
bool isDotRecord(const DspRecord* r) { return (r->type & SectionRecord::kDot) != 0; }

// The shape a record shows, or null when the record is no shape record.
CShapeAnalysis* recordShape(const DspRecord* r) {
  // The record's object is untyped, so it is taken as a CObject and cast down; a record whose
  // object is not a CShapeAnalysis yields null.
  if (r == nullptr || r->type != SectionRecord::kShape || r->object == nullptr) return nullptr;
  return dynamic_cast<CShapeAnalysis*>(static_cast<CObject*>(r->object));
}

// A selection pass into buffer, ended however the drawing ends: the
// projection is popped and the render mode restored.
class SelectionPass {
 public:
  // Pushes name 0 so that glLoadName has a slot to replace, then puts the pick matrix on a pushed
  // projection; the caller multiplies its own projection (glOrtho) on top of it.
  SelectionPass(GLuint* buffer, double x, double y, const GLint* viewport) {
    glSelectBuffer(kSelectBufferSize, buffer);
    glRenderMode(GL_SELECT);
    glInitNames();
    glPushName(0);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    GLint vp[4] = {viewport[0], viewport[1], viewport[2], viewport[3]};
    gluPickMatrix(x, y, kPickBox, kPickBox, vp);
  }
  // Ends a pass left open, for example when a label callback throws, so the projection stack and
  // the render mode are restored.
  ~SelectionPass() {
    if (!m_ended) end();
  }
  SelectionPass(const SelectionPass&) = delete;
  SelectionPass& operator=(const SelectionPass&) = delete;
  // Back to rendering: the hit count (0 after an overflow).
  int end() {
    m_ended = true;
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    // Leaving GL_SELECT returns the hit count, or a negative value when the buffer overflowed.
    const GLint hits = glRenderMode(GL_RENDER);
    return hits > 0 ? hits : 0;
  }

 private:
  bool m_ended = false;
};

// The first name of the first hit, or 0.
GLuint firstHitName(int hits, const GLuint* buffer) {
  // Each hit record is [name count, min depth, max depth, names...], so the first name sits at
  // hit[3]; {1, z1, z2, 42} gives 42. Hits with no names are stepped over.
  const GLuint* hit = buffer;
  for (int h = 0; h < hits; ++h) {
    const GLuint names = hit[0];
    if (names > 0) return hit[3];
    hit += 3 + names;
  }
  return 0;
}

}  // namespace

CShapeAnalysis* CThickSectionView::shapeOfRecord(const DspRecord* r) { return recordShape(r); }

// ---- the click ----

void CThickSectionView::pick(int x, int y, UINT typeMask) {
  // No picking while panning or rubber-banding, nor while the station display is on.
  if (m_panning || m_rubberBanding) return;
  if (!makeCurrent()) return;
  errCheck();
  if (m_in->stationDisplay) return;
  // Element pick is tested before node value pick; both draw their own label pass and leave
  // lastPickPoint as it was.
  if (m_in->elementPick) {
    elementPick(x, y);
    return;
  }
  if (m_in->nodeValuePick) {
    nodeValuePick(x, y);
    return;
  }
  // selectAt also stores the clicked model point in lastPickPoint, which the result request below
  // reads.
  DspRecord* record = selectAt(x, y, typeMask);
  const bool resultRequest = m_in->pickMode == kResultRequestUnrestrained || m_in->pickMode == kResultRequestPlastic;
  // A result request needs no record under the click: a click outside
  // every shape hits none, and must still be told it is outside.
  if (record == nullptr && !resultRequest) {
    refresh();
    return;
  }
  // A second click on a picked record (or on another record of a picked
  // object) toggles the picks off.
  if (record != nullptr && (record->picked || (record->object != nullptr && isPicked(record->object)))) {
    turnOffPickFlags();
    refresh();
    errCheck();
    return;
  }
  // A picked dot takes the click: a result request is then not made.
  bool dot = false;
  if (record != nullptr && isDotRecord(record)) {
    dotPicked(record);
    dot = true;
    addPickList(record);
  }
  // Shape records join the pick list only in pick mode 1; a dot record has already been added
  // above.
  if (record != nullptr && m_in->pickMode == 1 && record->type == SectionRecord::kShape) {
    addPickList(record);
    shapeSelected(record);
  }
  if (!dot && resultRequest) {
    CXSectionAnalysis* m = model();
    CSubSection* sub = m != nullptr ? m->currentSubSectionMutable() : nullptr;
    Point<double> p = m_in->lastPickPoint;
    // A point outside the current sub-section ends the click with a message and no refresh.
    if (sub == nullptr || !sub->isInsideOrOn(p)) {
      showMessage(L"Point is not inside or on a object of the subsection.", L"Result Request",
                  MB_OK | MB_ICONINFORMATION);
      return;
    }
    const bool unrestrained = m_in->pickMode == kResultRequestUnrestrained;
    ModelessDialog* dialog = unrestrained ? m_in->unrestrainedDialog : m_in->plasticDialog;
    if (auto* receiver = dynamic_cast<PickReceiver*>(dialog)) {
      // Mode 2 passes whether the dialog's result choice is 0; mode 3 always passes true. A dialog
      // that is no PickReceiver gets nothing.
      sub->resultLocation(p.x, p.y, unrestrained ? receiver->resultChoice() == 0 : true);
      receiver->refreshResults();
    }
  } else {
    errCheck();
  }
  refresh();
  errCheck();
}

DspRecord* CThickSectionView::selectAt(int x, int y, UINT typeMask) {
  if (!makeCurrent()) return nullptr;
  // The pass picks among the records of the model as it is now.
  updateDisplayLists();
  if (!makeCurrent()) return nullptr;
  projection();
  cameraPosition();
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  // GL counts window rows from the bottom: in a viewport 600 high, a click at y 100 becomes 500.
  const double flippedY = viewport[3] - y;
  Point<float> device(static_cast<float>(x), static_cast<float>(flippedY), 0.0f);
  Point<float> at;
  dev2model(&device, &at);
  m_in->lastPickPoint = Point<double>(at.x, at.y, 0.0);

  // A window whose diagonal is under 1e-8 model units cannot be projected meaningfully, so nothing
  // is picked.
  const double dx = m_windowMax.x - m_windowMin.x;
  const double dy = m_windowMax.y - m_windowMin.y;
  double diagonal2 = dx * dx + dy * dy;
  if (diagonal2 < 1e-40) diagonal2 = 0.0;
  if (std::sqrt(diagonal2) < 1e-8) return nullptr;

  // The records that draw into the pick box around the pixel, in the
  // view's own context with its camera and projection; the hits grow with
  // the records, however many vertices their outlines have.
  m_layerCount = m_in->displayKind;
  std::vector<GLuint> hits = pickHits(x, flippedY, kPickBox, typeMask);
  // pickHits returns a flat buffer of four entries per hit, that is each hit with one name, so its
  // size over 4 is the hit count.
  DspRecord* chosen = processHits(static_cast<int>(hits.size() / 4), hits.data(), 0);
  m_in->lastPickedObject = chosen != nullptr ? chosen->object : nullptr;
  return chosen;
}

// For each hit, the last name is matched against every record's list id; records that are not
// pickable or not on layer 0 are skipped. Higher pickPriority wins; at equal priority a shape
// replaces the choice when its absolute area is below the smallest so far, so shapes of area 50
// and 20 give the 20 one in either hit order, and a shape replaces an equal non-shape.
DspRecord* CThickSectionView::processHits(int hits, GLuint* buffer, UINT /*unused*/) {
  if (hits <= 0 || buffer == nullptr) return nullptr;
  DspRecord* choice = nullptr;
  double smallest = 1e10;
  const GLuint* hit = buffer;
  for (int h = 0; h < hits; ++h) {
    const GLuint names = hit[0];
    const GLuint name = names > 0 ? hit[3 + names - 1] : 0;
    hit += 3 + names;
    if (names == 0) continue;
    for (POSITION pos = m_displayList.GetHeadPosition(); pos != nullptr;) {
      DspRecord* r = m_displayList.GetNext(pos);
      if (static_cast<GLuint>(r->listId) != name || !r->pickable() || r->layer != 0) continue;
      // Higher pick priority wins whatever the hit order (picked records
      // are drawn, and hit, last); among equals the smallest shape.
      const CShapeAnalysis* shape = recordShape(r);
      const double area = shape != nullptr ? std::fabs(shape->area()) : 1e10;
      if (choice == nullptr || r->pickPriority > choice->pickPriority ||
          (r->pickPriority == choice->pickPriority && shape != nullptr && area < smallest)) {
        choice = r;
        smallest = shape != nullptr ? area : 1e10;
      }
    }
  }
  return choice;
}

// ---- what a pick sets off ----

void CThickSectionView::dotPicked(DspRecord* record) {
  // The caller has checked that the record is a dot record, so its object is taken as a CDot
  // without a check.
  const auto* dot = static_cast<const CDot*>(record->object);
  if (dot == nullptr) return;
  CString text;
  text.Format(L"Point at (%g,    %g)", dot->location.x, dot->location.y);
  // The status text is cut to 100 characters.
  setStatus(text.Left(100));
  // The point travels by value: the dot may be freed by the next rebuild.
  const Point<double> location = dot->location;
  // Exactly one of the four priority receivers, the first that exists;
  // without any, every open point-taking dialog.
  for (ModelessDialog* d :
       {m_in->pendingProfileDialog, m_in->shapeSelectionDialog, m_in->unrestrainedDialog, m_in->plasticDialog}) {
    if (d == nullptr) continue;
    if (auto* receiver = dynamic_cast<PickReceiver*>(d)) receiver->pointPicked(location);
    return;
  }
  for (ModelessDialog* d : m_in->pointDialogs) {
    // Only point dialogs that the document reports as open receive the point.
    if (d == nullptr || m_document == nullptr || !m_document->IsModelessDialogOpen(d)) continue;
    if (auto* receiver = dynamic_cast<PickReceiver*>(d)) receiver->pointPicked(location);
  }
}

void CThickSectionView::shapeSelected(DspRecord* record) {
  CShapeAnalysis* shape = recordShape(record);
  if (shape == nullptr) return;
  if (m_document != nullptr) {
    // The selection is journalled as a script command before any dialog or status is told.
    gLogMsg.Format(L"xscn.SelectShape \"%s\"", JournalQuotedText(shape->name()));
    m_document->LogIt();
  }
  ModelessDialog* dialog = m_in->shapeSelectionDialog;
  // An open shape selection dialog takes the shape and the status line is left unchanged.
  if (dialog != nullptr && m_document != nullptr && m_document->IsModelessDialogOpen(dialog)) {
    if (auto* receiver = dynamic_cast<PickReceiver*>(dialog)) receiver->shapePicked(shape);
    return;
  }
  CString text;
  text.Format(L"Shape %s", static_cast<const wchar_t*>(shape->name()));
  setStatus(text.Left(100));
}

// ---- element and node value picks ----

int CThickSectionView::labelPickPass(int x, int y, double nearPlane, const LabelNamer& labels) {
  CXSectionAnalysis* m = model();
  CSubSection* sub = m != nullptr ? m->currentSubSectionMutable() : nullptr;
  // Throws when there is no current sub-section; returns 0 hits when there is no context or the
  // window is degenerate.
  if (sub == nullptr) throw std::logic_error("No current subsection");
  if (!makeCurrent()) return 0;
  projection();
  cameraPosition();
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  const double flippedY = viewport[3] - y;
  const double dx = m_windowMax.x - m_windowMin.x;
  const double dy = m_windowMax.y - m_windowMin.y;
  if (std::sqrt(dx * dx + dy * dy) < 1e-8) return 0;
  SelectionPass pass(m_in->labelHits.data(), x, flippedY, viewport);
  // A placeholder name until the first label box loads its own number.
  glLoadName(static_cast<GLuint>(-1));
  // The near plane comes from the caller: 1.0 for elements, -2.5 for nodes; the far plane is 400.
  glOrtho(m_windowMin.x, m_windowMax.x, m_windowMin.y, m_windowMax.y, nearPlane, 400.0);
  glMatrixMode(GL_MODELVIEW);
  // Each label is picked by a box of its drawn size around its point.
  const double perPixelX = m_width > 0 ? dx / m_width : 0.0;
  const double perPixelY = m_height > 0 ? dy / m_height : 0.0;
  auto box = [&](GLuint name, const Point<double>& at) {
    CStringA digits;
    digits.Format("%d", static_cast<int>(name));
    const double hw = 0.5 * kLabelDigitWidth * digits.GetLength() * perPixelX;
    const double hh = 0.5 * kLabelHeight * perPixelY;
    glLoadName(name);
    glRectd(at.x - hw, at.y - hh, at.x + hw, at.y + hh);
  };
  for (CMesh* mesh : sub->meshes) {
    labels(mesh, box);
    glFlush();
  }
  // All boxes must be drawn before the pass ends and the hits are counted.
  glFinish();
  return pass.end();
}

void CThickSectionView::elementPick(int x, int y) {
  const int hits = labelPickPass(x, y, 1.0, [](CMesh* mesh, const LabelBox& box) {
    for (const auto& e : mesh->quad4Elements) box(static_cast<GLuint>(e->number), e->center());
    for (const auto& e : mesh->trng3Elements) box(static_cast<GLuint>(e->id), e->center());
  });
  if (hits <= 0) return;
  CString text;
  // The first hit in buffer order is reported, with no depth comparison.
  text.Format(L"Element %d", static_cast<int>(firstHitName(hits, m_in->labelHits.data())));
  showMessage(text, L"Element Pick", MB_OK);
}

CFENodeAnalysis* CThickSectionView::nodeValuePick(int x, int y) {
  const int hits = labelPickPass(x, y, -2.5, [](CMesh* mesh, const LabelBox& box) {
    for (const auto& n : mesh->nodes)
      if (n) box(static_cast<GLuint>(n->id()), n->position);
  });
  if (hits <= 0) return nullptr;
  const int id = static_cast<int>(firstHitName(hits, m_in->labelHits.data()));
  // labelPickPass threw if there were no current sub-section, so model and sub-section are
  // non-null here.
  CSubSection* sub = model()->currentSubSectionMutable();
  CFENodeAnalysis* found = nullptr;
  for (CMesh* mesh : sub->meshes) {
    for (const auto& n : mesh->nodes) {
      if (!n || n->id() != id) continue;
      found = n.get();
      CString text;
      // With the stress display on, the message shows the node's STRESS_ZZ result, otherwise its
      // id and position.
      if (stressDisplay(sub))
        text.Format(L"%g", n->result(nullptr, STRESS_ZZ));
      else
        text.Format(L"Id is %d at (%g,%g)", id, n->position.x, n->position.y);
      showMessage(text, L"Node Value Pick", MB_OK);
      break;
    }
  }
  return found;
}

// ---- the pick list ----

void CThickSectionView::selectAllShapes() {
  CXSectionAnalysis* m = model();
  if (m == nullptr) return;
  // Brings the records up to date so findDspRecord searches the model as it is; shapes without a
  // record are skipped.
  updateDisplayLists();
  for (const CSubSection* sub : m->subSections) {
    auto shapes = sub->getShapes();
    if (!shapes) continue;
    for (POSITION pos = shapes->GetHeadPosition(); pos != nullptr;)
      if (DspRecord* r = findDspRecord(static_cast<const void*>(shapes->GetNext(pos)))) addPickList(r);
  }
}

// Only records with picked equal to 1 count, and a shape with several picked records appears once,
// in pick order. An entry with no record stops the scan and sets *complete to false.
std::vector<CShapeAnalysis*> CThickSectionView::pickedShapes(bool* complete) const {
  std::vector<CShapeAnalysis*> shapes;
  std::unordered_set<const CShapeAnalysis*> seen;
  if (complete != nullptr) *complete = true;
  for (POSITION pos = COpenGLView::m_pickList.GetHeadPosition(); pos != nullptr;) {
    const DspRecord* r = dspRecord(COpenGLView::m_pickList.GetNext(pos));
    if (r == nullptr) {
      if (complete != nullptr) *complete = false;
      break;
    }
    CShapeAnalysis* shape = r->picked == 1 ? recordShape(r) : nullptr;
    if (shape != nullptr && seen.insert(shape).second) shapes.push_back(shape);
  }
  return shapes;
}

std::vector<CString> CThickSectionView::pickedShapeNames() const {
  std::vector<CString> names;
  for (const CShapeAnalysis* s : pickedShapes()) names.push_back(s->name());
  return names;
}

// An entry with no record shows a message box each time and is skipped.
bool CThickSectionView::anyPickedShapeInModel() {
  for (POSITION pos = COpenGLView::m_pickList.GetHeadPosition(); pos != nullptr;) {
    const DspRecord* r = dspRecord(COpenGLView::m_pickList.GetNext(pos));
    if (r == nullptr) {
      showMessage(L"null value in picklist", L"picklist error", MB_OK | MB_ICONSTOP);
      continue;
    }
    const CShapeAnalysis* shape = r->picked == 1 ? recordShape(r) : nullptr;
    if (shape != nullptr && shape->inSection()) return true;
  }
  return false;
}

// An entry with no record clears every pick and makes the count 0; pickedCountLenient instead
// skips such entries and changes nothing.
int CThickSectionView::pickedCount() {
  int n = 0;
  for (POSITION pos = COpenGLView::m_pickList.GetHeadPosition(); pos != nullptr;) {
    const DspRecord* r = dspRecord(COpenGLView::m_pickList.GetNext(pos));
    if (r == nullptr) {
      ClearPicks();
      return 0;
    }
    n += r->picked == 1;
  }
  return n;
}

int CThickSectionView::pickedCountLenient() const {
  int n = 0;
  for (POSITION pos = COpenGLView::m_pickList.GetHeadPosition(); pos != nullptr;) {
    const DspRecord* r = dspRecord(COpenGLView::m_pickList.GetNext(pos));
    n += r != nullptr && r->picked == 1;
  }
  return n;
}

// Each picked dot in pick order; its shape is set only when the dot's client is one of the model's
// shapes, otherwise null.
std::vector<PickedDot> CThickSectionView::pickedDots() const {
  std::vector<PickedDot> dots;
  CXSectionAnalysis* m = model();
  for (POSITION pos = COpenGLView::m_pickList.GetHeadPosition(); pos != nullptr;) {
    const DspRecord* r = dspRecord(COpenGLView::m_pickList.GetNext(pos));
    if (r == nullptr || !(r->type & SectionRecord::kDot) || r->object == nullptr) continue;
    const auto* dot = static_cast<const CDot*>(r->object);
    PickedDot picked{dot->location, nullptr};
    // The owning shape: the dot's client when the model holds it as a shape.
    if (m != nullptr && dot->client != nullptr)
      for (POSITION s = m->shapes.GetHeadPosition(); s != nullptr;) {
        CShapeAnalysis* shape = m->shapes.GetNext(s);
        if (shape == dot->client) picked.shape = shape;
      }
    dots.push_back(picked);
  }
  return dots;
}

// Takes the first two dot records in pick order; any null output is skipped. Only the first dot's
// owner is looked up. False when an entry has no record or fewer than two dots are picked.
bool CThickSectionView::twoPickedDots(Point<double>* first, Point<double>* second, CShapeAnalysis** owner) const {
  if (owner != nullptr) *owner = nullptr;
  Point<double>* out[2] = {first, second};
  int n = 0;
  CXSectionAnalysis* m = model();
  for (POSITION pos = COpenGLView::m_pickList.GetHeadPosition(); pos != nullptr && n < 2;) {
    const DspRecord* r = dspRecord(COpenGLView::m_pickList.GetNext(pos));
    if (r == nullptr) return false;
    if (!isDotRecord(r) || r->object == nullptr) continue;
    const auto* dot = static_cast<const CDot*>(r->object);
    if (out[n] != nullptr) *out[n] = dot->location;
    // The owning shape: the dot's client when the model holds it as a shape.
    if (n == 0 && owner != nullptr && m != nullptr && dot->client != nullptr)
      for (POSITION s = m->shapes.GetHeadPosition(); s != nullptr;) {
        CShapeAnalysis* shape = m->shapes.GetNext(s);
        if (shape == dot->client) *owner = shape;
      }
    ++n;
  }
  return n == 2;
}

// Reports each entry with no record but removes none.
void CThickSectionView::validatePickList() {
  for (POSITION pos = COpenGLView::m_pickList.GetHeadPosition(); pos != nullptr;)
    if (dspRecord(COpenGLView::m_pickList.GetNext(pos)) == nullptr)
      showMessage(L"null value in picklist", L"picklist error", MB_OK | MB_ICONSTOP);
}

// A hosted view shows the message through its host, otherwise through the platform hook.
int CThickSectionView::showMessage(const CString& text, const CString& caption, UINT type) {
  if (m_pHost != nullptr) return m_pHost->messageBox(text, caption, type);
  return Hooks::messageBox(text, caption, type);
}

// A dialog is added once however often it registers; removal erases every copy.
void CThickSectionView::addPointDialog(ModelessDialog* dialog) {
  if (std::find(m_in->pointDialogs.begin(), m_in->pointDialogs.end(), dialog) == m_in->pointDialogs.end())
    m_in->pointDialogs.push_back(dialog);
}

void CThickSectionView::removePointDialog(ModelessDialog* dialog) {
  m_in->pointDialogs.erase(std::remove(m_in->pointDialogs.begin(), m_in->pointDialogs.end(), dialog),
                           m_in->pointDialogs.end());
}

// ---- the services' slots ----

int CThickSectionView::pickMode() const { return m_in->pickMode; }
void CThickSectionView::setPickMode(int mode) { m_in->pickMode = mode; }
ModelessDialog* CThickSectionView::shapeSelectionDialog() const { return m_in->shapeSelectionDialog; }
void CThickSectionView::setShapeSelectionDialog(ModelessDialog* dialog) { m_in->shapeSelectionDialog = dialog; }
// The result dialog slot is the unrestrained dialog, the one pick mode 2 answers.
ModelessDialog* CThickSectionView::resultDialog() const { return m_in->unrestrainedDialog; }
void CThickSectionView::setResultDialog(ModelessDialog* dialog) { m_in->unrestrainedDialog = dialog; }
ModelessDialog* CThickSectionView::bendingDialog() const { return m_in->bendingDialog; }
void CThickSectionView::setBendingDialog(ModelessDialog* dialog) { m_in->bendingDialog = dialog; }
ModelessDialog* CThickSectionView::plasticDialog() const { return m_in->plasticDialog; }
void CThickSectionView::setPlasticDialog(ModelessDialog* dialog) { m_in->plasticDialog = dialog; }
// Set by a double click and cleared when its timer ends; while set, picking stays off.
bool CThickSectionView::pickHeld() const { return m_in->hold != 0; }
void CThickSectionView::setPickHeld(bool held) { m_in->hold = held ? 1 : 0; }
bool CThickSectionView::stationDisplay() const { return m_in->stationDisplay != 0; }
