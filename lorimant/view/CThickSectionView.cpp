// The section view: construction, first update, activation, update hints,
// picks and the commands handled without a window.
#include "lorimant/view/CThickSectionView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <iterator>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "analysis/model/CDot.h"
#include "analysis/model/CGrid.h"
#include "analysis/model/CResultLocation.h"
#include "analysis/model/Globals.h"
#include "analysis/views/CPrintInfoDlg.h"
#include "analysis/views/PrintInfoLogic.h"
#include "drevoline/section/CShapeAnalysis.h"
#include "drevoline/section/CSubSection.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "lorimant/document/CXSectionAnalysisDoc.h"
#include "lorimant/view/CThickSectionViewInternals.h"
#include "lorimant/view/HeadlessViewHost.h"
#include "lorimant/view/SectionViewHandle.h"
#include "lorimant/view/services/PickReceiver.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Hooks.h"

IMPLEMENT_DYNCREATE(CThickSectionView, CBaseScnView)

namespace {

CThickSectionView* gCurrentSectionView = nullptr;

// The status text of a cleared selection.
constexpr const wchar_t* kHelpStatus = L"For Online Help visit https://lorimant.example.org/help";

// Update hints of the document.
constexpr LONG_PTR kHintFit1 = 6;
constexpr LONG_PTR kHintFit2 = 34;
constexpr LONG_PTR kHintFit3 = 48;
constexpr LONG_PTR kHintGrid = 41;

// The pick list's records in pick order, null for an entry without a
// record. One lookup table for the whole walk: the command state is asked
// for every command on every update, with every shape possibly picked.
std::vector<const DspRecord*> pickedRecords(const CThickSectionView& view) {
  std::unordered_map<int, const DspRecord*> byId;
  byId.reserve(static_cast<std::size_t>(view.m_displayList.GetCount()));
  for (POSITION pos = view.m_displayList.GetHeadPosition(); pos != nullptr;) {
    const DspRecord* r = view.m_displayList.GetNext(pos);
    byId.emplace(r->listId, r);  // the first record of an id, as the list's own search
  }
  std::vector<const DspRecord*> records;
  for (POSITION pos = view.COpenGLView::m_pickList.GetHeadPosition(); pos != nullptr;) {
    const int id = view.COpenGLView::m_pickList.GetNext(pos);
    const auto it = byId.find(id);
    records.push_back(it != byId.end() ? it->second : view.dspRecord(id));
  }
  return records;
}

}  // namespace

CPrintInfoDlg* CThickSectionView::printInfo() {
  // The last settings confirmed in the dialog, also in a run that prints
  // without asking.
  static CPrintInfoDlg settings = [] {
    CPrintInfoDlg stored;
    PrintInfoLogic::ReadProfile(stored);
    return stored;
  }();
  return &settings;
}

CThickSectionView::CThickSectionView() : m_in(std::make_unique<Internals>()) {
  m_pActiveList = &m_displayList;
  m_pPrintInfo = printInfo();
  gCurrentSectionView = this;
  m_in->editEntry = [this] { EditPicked(); };
}

CThickSectionView::~CThickSectionView() {
  // The window forgets the view before anything of it goes.
  SectionViewHost* window = sectionHost();
  if (window != nullptr) window->viewDestroyed();
  for (auto* slot :
       {&m_in->basicShapeOwned, &m_in->rotateOwned, &m_in->mirrorOwned, &m_in->translateOwned, &m_in->pointSetOwned,
        &m_in->profileOwned, &m_in->relativePointOwned, &m_in->bendingOwned, &m_in->plasticOwned})
    releaseDialog(*slot);
  for (auto& entry : m_in->calculatorsOwned) releaseDialog(entry.second);
  if (m_document != nullptr && m_document->activeView() == this) m_document->setActiveView(nullptr);
  if (gCurrentSectionView == this) gCurrentSectionView = nullptr;
  if (m_in->tess != nullptr) gluDeleteTess(m_in->tess);
  // The base deletes the records in this view's context; the own host goes
  // first and the window is told to forget the view, so the base must
  // reach neither.
  if (m_in->ownHost || window != nullptr) setHost(nullptr);
}

// What the view's private state tells its callers.
bool CThickSectionView::pictureOutOfDate() const { return m_in->pictureStale; }
bool CThickSectionView::listsOutOfDate() const { return m_in->listsStale; }
const LabelLayout& CThickSectionView::labelLayout() const { return m_in->labelLayout; }
int CThickSectionView::renderCount() const { return m_in->renderCount; }
int CThickSectionView::rebuildCount() const { return m_in->rebuildCount; }
void CThickSectionView::setEditEntry(std::function<void()> entry) { m_in->editEntry = std::move(entry); }
const CStringA& CThickSectionView::tooltipText() const { return m_in->tooltipText; }
Point<double> CThickSectionView::tooltipPoint() const { return m_in->tooltipPoint; }
bool CThickSectionView::hasBoxOverlay() const { return m_in->boxOverlayShown; }

std::unique_ptr<CThickSectionView> CThickSectionView::createFor(CXSectionAnalysisDoc& doc, int width, int height) {
  auto view = std::make_unique<CThickSectionView>();
  view->m_in->ownHost = std::make_unique<HeadlessViewHost>(width, height);
  view->setHost(view->m_in->ownHost.get());
  view->setDocument(&doc);
  view->OnCreate();
  view->OnSize(0, width, height);
  if (view->buffer() == nullptr || !view->buffer()->isValid()) throw std::logic_error("OpenGL display failure");
  doc.setActiveView(view.get());
  view->OnInitialUpdate();
  return view;
}

CThickSectionView* CThickSectionView::current() { return gCurrentSectionView; }

CXSectionAnalysis* CThickSectionView::model() const { return m_document != nullptr ? m_document->model() : nullptr; }

void CThickSectionView::setStatus(const CString& text) {
  m_in->status = text;
  if (m_pHost != nullptr)
    m_pHost->statusText(text);
  else
    Hooks::statusText(text);
}

void CThickSectionView::OnInitialUpdate() {
  if (!m_in->modelessCreated) CreateModelessDialogs();
  if (m_initialised) return;
  errCheck();
  m_in->status.Empty();
  COpenGLView::m_pickList.RemoveAll();
  pickList().clear();
  m_in->hold = 0;
  m_in->labelMode = 0;
  m_in->gridShown = 1;
  m_in->viewName = L"SectionView";
  COpenGLView::OnInitialUpdate();
  if (m_document != nullptr && m_document->model() != nullptr) m_document->MakeCurrent();
  if (m_in->tess == nullptr) {
    // Grid list item 0, "Behind".
    m_in->gridPriority = 1;
    if (makeCurrent()) {
      // The label fonts of the view's context (flat text and grid labels).
      if (m_DefaultFlatTextID == -1) GenerateDefaultFonts(nullptr, nullptr);
      m_in->tess = gluNewTess();
    }
    m_initialised = 1;
    m_in->unlabelledCheck = 1;
    errCheck();
  }
  OnUpdate(nullptr, kHintFit1, nullptr);
  // Built with the first picture or pick, not before.
  if (model() != nullptr) markListsOutOfDate();
  RefreshScene();
}

void CThickSectionView::OnActivateView(BOOL activate, CBaseViewer* activated, CBaseViewer* /*deactivated*/) {
  COpenGLView::OnActivateView(activate);
  // A tooltip belongs to the pointer's rest in this view: another document
  // taking over, or this one coming back, ends it.
  hideTooltip();
  if (!activate) return;
  if (activated != nullptr && dynamic_cast<CThickSectionView*>(activated) == nullptr)
    throw std::logic_error("Unrecognized view class");
  CXSectionAnalysis* m = model();
  if (m == nullptr) throw std::logic_error("vAveVAvezeze undefined");
  vAveVAvezeze = m;
  // Only a view that becomes the current one is fitted: the window system
  // activates the current view again on a click in it or when a dialog
  // closes, and the picture must not move under the user then.
  const bool becomesCurrent = gCurrentSectionView != this;
  gCurrentSectionView = this;
  if (!m_displayList.IsEmpty()) {
    RefreshScene();
    if (becomesCurrent) fullView();
  }
  if (m_document != nullptr) {
    m_document->frame()->RefreshSectionTree();
    m_document->frame()->SectionShownChanged();
  }
}

void CThickSectionView::OnUpdate(CBaseViewer* /*sender*/, LONG_PTR hint, CObject* hintObject) {
  makeCurrent();
  m_far = 400.0;
  m_eye.z = 100.0f;
  switch (hint) {
    case kHintFit1:
    case kHintFit2:
    case kHintFit3: fullView(); break;
    case kHintGrid: {
      CXSectionAnalysis* m = model();
      if (m != nullptr && hintObject != nullptr && hintObject == static_cast<CObject*>(m->grid)) postGridRecords();
      RefreshScene();
      break;
    }
    default:
      // A diagnostic for the window's user: a view on its own windowless
      // host (a run without a window) has nobody to tell.
      if (!m_in->ownHost || m_pHost != m_in->ownHost.get()) std::printf("Unrecognized Viewer::2D model event\n");
      break;
  }
}

void CThickSectionView::OnPaint() {
  if (model() == nullptr) return;
  try {
    if (renderPixels() != nullptr) bitmapRedraw(GL_RENDER, 0xFFFFFFFFu, 0);
  } catch (const CException&) {
    // A failed paint leaves the previous picture; the next paint tries again.
  }
}

BOOL CThickSectionView::OnEraseBkgnd() {
  if (makeCurrent()) {
    glClearColor(m_background[0], m_background[1], m_background[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    m_in->pictureStale = true;
  }
  return TRUE;
}

void CThickSectionView::RenderScene() {
  if (m_initialised) RefreshScene();
}

void CThickSectionView::RebuildAndRedraw() {
  if (!m_in->redrawEnabled || model() == nullptr) return;
  markListsOutOfDate();
  RefreshScene();
}

void CThickSectionView::markListsOutOfDate() {
  // What a rebuild did at once stays at once: the picks go (the records
  // they name may show freed objects) and the model gets its "root".
  ClearPicks();
  EnsureRootSubSection();
  m_in->listsStale = true;
  // The panes that show the model follow by the same notice.
  if (m_document != nullptr) m_document->frame()->SectionShownChanged();
}

void CThickSectionView::ClearPicks() {
  if (model() == nullptr) return;
  if (auto* shapes = dynamic_cast<SectionDialog*>(m_in->basicShapeDialog);
      shapes != nullptr && m_document != nullptr && m_document->IsModelessDialogOpen(shapes))
    shapes->clearPickFields();
  turnOffPickFlags();
  pickList().clear();
  RefreshScene();
  setStatus(kHelpStatus);
}

void CThickSectionView::ClearPicksJournalled() {
  if (model() != nullptr && !pickedShapeNames().empty()) journal(L"xscn.ClearPicks");
  ClearPicks();
}

void CThickSectionView::EnsureRootSubSection() {
  CXSectionAnalysis* m = model();
  if (m == nullptr) return;
  m_document->AskUnitSystem();
  if (!m->subSections.empty()) return;
  auto* root = new CSubSection(m, nullptr);
  root->name(L"root");
  m->subSections.push_back(root);
  CString name(L"root");
  m->setSubSection(name);
}

void CThickSectionView::fullView() {
  CXSectionAnalysis* m = model();
  if (m == nullptr) return;
  const CRect client = clientRect();
  if (client.Width() <= 0 || client.Height() <= 0) return;
  width(client.Width());
  height(client.Height());
  const double aspect = static_cast<double>(client.Height()) / client.Width();
  ratio(static_cast<float>(aspect));
  Point<double> lo, hi;
  fittedBox(m->currentSubSectionMutable(), lo, hi);
  m_center = Point<float>(static_cast<float>((lo.x + hi.x) / 2), static_cast<float>((lo.y + hi.y) / 2), 0.0f);
  m_eye = Point<float>(m_center.x, m_center.y, 100.0f);
  // Both the width and the height must fit, whatever the window's shape.
  const double w = hi.x - lo.x;
  const double h = hi.y - lo.y;
  const double half = 0.6 * std::max(w, h / aspect);
  viewWindow(static_cast<float>(half));
  RefreshScene();
}

void CThickSectionView::fittedBox(CSubSection* sub, Point<double>& lo, Point<double>& hi) {
  if (!fitBox(sub, lo, hi)) {
    lo = Point<double>(-10, -10, 0);
    hi = Point<double>(10, 10, 0);
  }
  if (hi.x - lo.x < 0.001 && hi.y - lo.y < 0.001) {
    // A lone point (or a shape of no size) in the middle of a 20 x 20 box.
    const Point<double> c = (lo + hi) * 0.5;
    lo = Point<double>(c.x - 10, c.y - 10, 0);
    hi = Point<double>(c.x + 10, c.y + 10, 0);
  }
}

bool CThickSectionView::fitBox(CSubSection* sub, Point<double>& lo, Point<double>& hi) {
  if (sub == nullptr) return false;
  bool found = false;
  if (sub->nShapes() > 0) {
    sub->extents(&lo, &hi);
    found = true;
  }
  // Construction points show too: a point far from the shapes stays in view.
  for (const CDot* d : sub->constructionPoints) {
    const Point<double>& p = d->location;
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    if (!found) {
      lo = hi = Point<double>(p.x, p.y, 0.0);
      found = true;
      continue;
    }
    lo.x = std::min(lo.x, p.x);
    lo.y = std::min(lo.y, p.y);
    hi.x = std::max(hi.x, p.x);
    hi.y = std::max(hi.y, p.y);
  }
  return found;
}

std::unordered_set<const void*> CThickSectionView::objectsHeld() const {
  std::unordered_set<const void*> held;
  CXSectionAnalysis* m = model();
  if (m == nullptr) return held;
  held.insert(m);
  if (m->grid != nullptr) held.insert(m->grid);
  for (POSITION pos = m->shapes.GetHeadPosition(); pos != nullptr;) held.insert(m->shapes.GetNext(pos));
  for (const CSubSection* sub : m->subSections) {
    held.insert(sub);
    held.insert(sub->dots.begin(), sub->dots.end());
    held.insert(sub->constructionPoints.begin(), sub->constructionPoints.end());
    held.insert(sub->meshes.begin(), sub->meshes.end());
  }
  return held;
}

// ---- commands ----

SectionViewState CThickSectionView::commandState() const {
  SectionViewState s;
  s.labelMode = m_in->labelMode;
  s.positionPoints = m_in->positionPoints != 0;
  s.meshDisplay = m_in->meshDisplay != 0;
  s.nodeIds = m_in->nodeIds != 0;
  s.elementIds = m_in->elementIds != 0;
  s.gridShown = m_in->gridShown != 0;
  s.unlabelledCheck = m_in->unlabelledCheck != 0;
  s.picks = static_cast<int>(COpenGLView::m_pickList.GetCount());
  s.profilePending = m_in->pendingProfileDialog != nullptr;
  s.bendingOpen = m_in->bendingDialog != nullptr;
  CXSectionAnalysis* m = model();
  if (m_document != nullptr) {
    s.canUndo = m_document->CanUndo();
    s.canRedo = m_document->CanRedo();
    s.basicShapeOpen = m_in->basicShapeDialog != nullptr && m_document->IsModelessDialogOpen(m_in->basicShapeDialog);
    s.pointSetOpen = m_in->pointSetDialog != nullptr && m_document->IsModelessDialogOpen(m_in->pointSetDialog);
  }
  bool countingDots = true;  // the points are counted up to an entry without a record
  for (const DspRecord* r : pickedRecords(*this)) {
    if (r == nullptr) {
      countingDots = false;
      continue;
    }
    s.pickedPoints += countingDots && (r->type & SectionRecord::kDot) != 0;
    if (!r->picked || r->kind != SectionRecord::kShapeKind) continue;
    ++s.pickedShapes;
    // One shape in the section is enough: the test lists the whole tree.
    if (m != nullptr && !s.pickedShapeInSection && static_cast<const CShapeAnalysis*>(r->object)->inSection())
      s.pickedShapeInSection = true;
  }
  if (m == nullptr) return s;
  s.modelExists = true;
  s.databasePathSet = !m->materialDatabasePath.IsEmpty();
  s.modelShapes = static_cast<int>(m->shapes.GetCount());
  for (const CSubSection* sub : m->subSections)
    if (sub->parent() != nullptr && !sub->meshes.empty()) s.childMesh = true;
  const CSubSection* sub = m->currentSubSection();
  if (sub == nullptr) return s;
  s.currentSubSection = true;
  auto shapes = sub->getShapesRecursive();
  s.treeHasShape = !shapes->IsEmpty();
  for (POSITION pos = shapes->GetHeadPosition(); pos != nullptr;)
    if (shapes->GetNext(pos)->material()) s.shapeWithMaterial = true;
  s.meshes = static_cast<int>(sub->meshes.size());
  s.welds = static_cast<int>(sub->welds.size());
  s.unionOn = sub->unionShapes != nullptr && !sub->unionShapes->IsEmpty();
  s.resultLocations = !sub->resultLocations.empty();
  return s;
}

void CThickSectionView::toggleMeshIds(bool elements) {
  CXSectionAnalysis* m = model();
  CSubSection* sub = m != nullptr ? m->currentSubSectionMutable() : nullptr;
  if (sub == nullptr) return;
  if (sub->meshes.size() > 1) sub->merge();
  int& flag = elements ? m_in->elementIds : m_in->nodeIds;
  int& other = elements ? m_in->nodeIds : m_in->elementIds;
  flag = !flag;
  if (flag) other = 0;
  RefreshScene();
}

// ---- the view's own commands ----

void CThickSectionView::OnFullView() {
  fullView();
  if (m_pHost != nullptr) m_pHost->invalidate(true);
}

void CThickSectionView::OnShapeIds() {
  m_in->labelMode = m_in->labelMode == 2 ? 0 : 2;
  RefreshScene();
}

void CThickSectionView::OnPositionPoints() {
  m_in->positionPoints = !m_in->positionPoints;
  RefreshScene();
}

void CThickSectionView::OnShowMaterials() {
  m_in->labelMode = m_in->labelMode != 1 ? 1 : 0;
  RefreshScene();
}

void CThickSectionView::OnDisplayMesh() {
  m_in->meshDisplay = !m_in->meshDisplay;
  RebuildAndRedraw();
  for (POSITION pos = m_displayList.GetHeadPosition(); pos != nullptr;) {
    DspRecord* r = m_displayList.GetNext(pos);
    if ((r->type & SectionRecord::kMesh) == SectionRecord::kMesh) r->visible = static_cast<BYTE>(m_in->meshDisplay);
  }
  RefreshScene();
}

void CThickSectionView::OnToggleGrid() {
  SetGridPosition(m_in->gridShown ? GridPosition::NoShow
                                  : (m_in->gridPriority == 7 ? GridPosition::InFront : GridPosition::Behind));
}

void CThickSectionView::OnUnpickLast() {
  unpickLast();
  RefreshScene();
}

void CThickSectionView::OnUnlabelledCheck() {
  m_in->unlabelledCheck = !m_in->unlabelledCheck;
  RebuildAndRedraw();
}

void CThickSectionView::OnRebuild() {
  makeCurrent();
  RebuildAndRedraw();
}

void CThickSectionView::OnRefreshPoints() {
  CXSectionAnalysis* m = model();
  CSubSection* sub = m != nullptr ? m->currentSubSectionMutable() : nullptr;
  if (sub != nullptr) sub->refreshDots();
  RebuildAndRedraw();
}

void CThickSectionView::OnRecomputeProperties() {
  CXSectionAnalysis* m = model();
  CSubSection* sub = m != nullptr ? m->currentSubSectionMutable() : nullptr;
  if (sub != nullptr) sub->forceRecalcProperties();
}

void CThickSectionView::OnClearResultLocations() {
  CXSectionAnalysis* m = model();
  CSubSection* sub = m != nullptr ? m->currentSubSectionMutable() : nullptr;
  if (sub != nullptr) {
    for (CResultLocation* r : sub->resultLocations) delete r;
    sub->resultLocations.clear();
  }
  // An open result dialog must not keep listing the locations just freed.
  for (ModelessDialog* d : {m_in->unrestrainedDialog, m_in->plasticDialog})
    if (auto* receiver = dynamic_cast<PickReceiver*>(d)) receiver->refreshResults();
  RefreshScene();
}

void CThickSectionView::OnSectionProperties() {
  CXSectionAnalysis* m = model();
  if (m == nullptr) return;
  vAveVAvezeze = m;
  CSubSection* sub = m->currentSubSectionMutable();
  SectionFrame* frame = m_document->frame();
  try {
    if (sub != nullptr) sub->forceRecalcProperties();
    // Given only now: a message box of the computation (a mesh that misses
    // the outline) runs the event loop, and the panes' refresh it lets run
    // drops a sub-section given before, while its values were out of date.
    frame->SetResultSubSection(sub);
    frame->FillPropertyLists();
  } catch (const std::exception& e) {
    CString text(e.what());
    if (m_pHost != nullptr)
      m_pHost->messageBox(text, CString(L"Computation Error"), MB_OK | MB_ICONEXCLAMATION);
    else
      Hooks::messageBox(text, CString(L"Computation Error"), MB_OK | MB_ICONEXCLAMATION);
  }
  RefreshScene();
}

// ---- the view held by its name alone (SectionViewHandle.h) ----

void SectionViewDelete::operator()(CThickSectionView* view) const { delete view; }

SectionViewPtr MakeSectionView(CXSectionAnalysisDoc& doc, int width, int height) {
  return SectionViewPtr(CThickSectionView::createFor(doc, width, height).release());
}

ActiveSectionView* ActiveViewOf(CThickSectionView* view) { return view; }
