// The section view's mesh and weld commands: Mesh Selected, Move Child
// Meshes To Root Section, the local size control, Create Weld, Delete Welds
// and Execute Welds. Each changes the model through the same calls as the
// automation method its journal line names, so that a replayed journal
// builds the same meshes.
#include "lorimant/view/SectionViewMeshCommands.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "analysis/model/CLog.h"
#include "analysis/model/Globals.h"
#include "drevoline/mesh/CWeld.h"
#include "drevoline/mesh/MeshTypes.h"
#include "drevoline/section/CShapeAnalysis.h"
#include "drevoline/section/CSubSection.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "lorimant/document/CXSectionAnalysisDoc.h"
#include "lorimant/document/JournalCommand.h"
#include "lorimant/view/ViewPrompts.h"
#include "lorimant/view/services/ViewBoxInput.h"
#include "lorimant/view/services/ViewContext.h"
#include "lorimant/view/services/ViewPicks.h"
#include "lorimant/view/services/ViewRedraw.h"
#include "lorimant/view/services/ViewSelection.h"
#include "platform/core/Hooks.h"

namespace {

constexpr const wchar_t* kMeshingCaption = L"Meshing";
constexpr const wchar_t* kMeshFailureCaption = L"Mesh Creation Failure";
constexpr const wchar_t* kSizeControlCaption = L"Local Size Control Failure";
constexpr const wchar_t* kWeldCaption = L"Weld Construction";
constexpr const wchar_t* kComputationCaption = L"Computation Error";
constexpr const wchar_t* kWeldPrompt =
    L"Draw a NARROW rectangular box on the border between two objects you want to  treat as effectively welded "
    L"together.";

// The meshing budget the view hands the model after the dialog's last value.
constexpr int kMeshBudget = 100000;
// A weld box whose diagonal is shorter is taken for a click, not a box.
constexpr double kSmallestWeldBox = 1e-4;

// The element types of the mesh dialog: its flag, the mesher's type and the
// automation constant the journal line names.
struct ElementType {
  int flag;
  ELEMENT_TYPE type;
  const wchar_t* text;
};

constexpr ElementType kElementTypes[] = {
    {0, TRNG3, L"TRIANGLE_3NODES"},
    {1, QUAD4, L"QUAD_4NODES"},
};

const ElementType& elementType(int flag) {
  for (const ElementType& t : kElementTypes)
    if (t.flag == flag) return t;
  throw std::logic_error("Unknown element type.");
}

// The sub-section of a profile that holds shape; null for any other shape.
CSubSection* profileOf(const CShapeAnalysis* shape) {
  CSubSection* owner = shape->subSection();
  return owner != nullptr && owner->isFormedOrExtrudedSection() ? owner : nullptr;
}

}  // namespace

// ---- meshes ----

void MeshCommands::meshSelected() {
  CXSectionAnalysisDoc* doc = m_services.context.GetDocument();
  CXSectionAnalysis* m = m_services.context.model();
  ViewPrompts* ask = m_services.context.prompts();
  if (m == nullptr || doc == nullptr || ask == nullptr) return;
  if (m->currentSubSectionMutable() == nullptr) throw std::logic_error("current subsection does not exist");
  CWaitCursor wait;
  // A cancelled dialog changed nothing: no line, and no undo step.
  MeshParameters parameters;
  if (!ask->meshParameters(parameters)) return;
  const JournalCommandScope marks(doc, L"MeshSelected", m_services.picks.pickEntries());
  CString failure;
  bool meshed = false;  // a line was journalled
  try {
    const ElementType& type = elementType(parameters.elementType);
    // A profile is meshed as a whole: two of its pieces picked mesh it once.
    std::vector<const CSubSection*> profilesMeshed;
    bool complete = true;
    const std::vector<CShapeAnalysis*> shapes = m_services.picks.pickedShapes(&complete);
    bool stopped = false;
    for (auto it = shapes.begin(); it != shapes.end() && !stopped; ++it) {
      CShapeAnalysis* shape = *it;
      if (shape->isNegative()) {
        m_services.picks.showMessage(L"Meshing negative objects is not allowed.", kMeshingCaption,
                                     MB_OK | MB_ICONINFORMATION);
        stopped = true;
      } else if (!shape->material()) {
        m_services.picks.showMessage(L"Material must be defined for object before it may be meshed", kMeshingCaption,
                                     MB_OK | MB_ICONINFORMATION);
        stopped = true;
      } else if (CSubSection* profile = profileOf(shape)) {
        if (std::find(profilesMeshed.begin(), profilesMeshed.end(), profile) != profilesMeshed.end()) continue;
        profilesMeshed.push_back(profile);
        m->meshSubSection(profile, type.type, parameters.nodes, parameters.thickness, parameters.tolerance,
                          parameters.lastValue, kMeshBudget);
        gLogMsg.Format(L"xscn.MeshSubSection \"%s\", %s,%d,%s,%s", JournalQuotedText(profile->name()), type.text,
                       parameters.nodes, JournalNumber(parameters.tolerance), JournalNumber(parameters.thickness));
        m_services.context.journal();
        meshed = true;
      } else {
        m->meshShape(shape, type.type, parameters.nodes, parameters.thickness, parameters.tolerance,
                     parameters.lastValue, kMeshBudget);
        gLogMsg.Format(L"xscn.MeshShape \"%s\",%s,%d,%s,%s", JournalQuotedText(shape->name()), type.text,
                       parameters.nodes, JournalNumber(parameters.tolerance), JournalNumber(parameters.thickness));
        m_services.context.journal();
        meshed = true;
      }
    }
    // A pick without a record ends the walk there.
    if (!stopped && !complete) throw std::logic_error("null pointer to selected object");
    if (!stopped) m_services.selection.ClearPicks();
  } catch (const std::exception& e) {
    failure = CString(e.what());
  } catch (const wchar_t* text) {
    failure = CString(text);
  } catch (const char* text) {
    failure = CString(text);
  }
  if (!failure.IsEmpty()) m_services.picks.showMessage(failure, kMeshFailureCaption, MB_OK | MB_ICONSTOP);
  m_services.redraw.RebuildAndRedraw();
  // The undo step of what the journal's lines replay: none when nothing
  // was meshed (a refusal at the first pick), so that a later Undo undoes
  // the same command in the window and in the replay.
  if (meshed) doc->ModelChanged();
}

void MeshCommands::moveChildMeshes() {
  CXSectionAnalysis* m = m_services.context.model();
  if (m == nullptr) return;
  changeJournalled([m] { m->moveMeshesToRoot(); }, L"xscn.MoveSubSectionMeshesToRoot");
}

void MeshCommands::changeJournalled(const std::function<void()>& change, const wchar_t* line) {
  CXSectionAnalysisDoc* doc = m_services.context.GetDocument();
  if (doc == nullptr) return;
  try {
    change();
  } catch (const std::exception& e) {
    m_services.picks.showMessage(CString(e.what()), kComputationCaption, MB_OK | MB_ICONEXCLAMATION);
    m_services.redraw.RebuildAndRedraw();
    return;
  }
  m_services.redraw.RebuildAndRedraw();
  m_services.context.journal(line);
  doc->ModelChanged();
}

void MeshCommands::localSizeControl() {
  CXSectionAnalysisDoc* doc = m_services.context.GetDocument();
  CXSectionAnalysis* m = m_services.context.model();
  ViewPrompts* ask = m_services.context.prompts();
  if (m == nullptr || doc == nullptr || ask == nullptr) return;
  double size = 0.2;
  double radius = 0.0;
  if (!ask->localControl(size, radius)) return;
  // A size or radius of zero or less would ask the mesher for endless
  // refinement at the next meshing.
  if (!(size > 0.0) || !(radius > 0.0) || !std::isfinite(size) || !std::isfinite(radius)) {
    m_services.picks.showMessage(L"The element size and the radius must be positive.", kSizeControlCaption,
                                 MB_OK | MB_ICONSTOP);
    return;
  }
  // Refused before anything changes: a refusal half way would leave lines
  // journalled and no undo step taken.
  const std::vector<PickedDot> dots = m_services.picks.pickedDots();
  for (const PickedDot& dot : dots)
    if (dot.shape == nullptr) {
      m_services.picks.showMessage(L"Point is not associated with a shape.", kSizeControlCaption, MB_OK | MB_ICONSTOP);
      return;
    }
  if (dots.empty()) return;  // no point, no control: nothing to store
  const JournalCommandScope marks(doc, L"LocalSizeControl", dots.size());
  for (const PickedDot& dot : dots) {
    // The model keeps the control for the shape's next meshing, as the
    // replay of the line does.
    m->addPendingSizeControl(dot.shape->name(), LocalSizeControl{dot.location.x, dot.location.y, radius, size});
    gLogMsg.Format(L"xscn.AddLocalSizeControl \"%s\",%s,%s,%s,%s", JournalQuotedText(dot.shape->name()),
                   JournalNumber(dot.location.x), JournalNumber(dot.location.y), JournalNumber(size),
                   JournalNumber(radius));
    m_services.context.journal();
  }
  doc->ModelChanged();
  m_services.selection.ClearPicks();
}

// ---- welds ----

void MeshCommands::createWeld() {
  CXSectionAnalysis* m = m_services.context.model();
  if (m == nullptr || m_services.context.GetDocument() == nullptr || m->currentSubSectionMutable() == nullptr) return;
  m_services.picks.setStatus(kWeldPrompt);
  m_services.box.askAttention();
  // The box ends after this group is gone: a copy of it (its services, the
  // view's own) receives it.
  m_services.box.dragBox(
      [group = *this](const Point<double>& a, const Point<double>& b) mutable { group.createWeldIn(a, b); });
}

void MeshCommands::createWeldIn(const Point<double>& a, const Point<double>& b) {
  m_services.picks.setStatus(CString());
  CXSectionAnalysisDoc* doc = m_services.context.GetDocument();
  CXSectionAnalysis* m = m_services.context.model();
  CSubSection* sub = m != nullptr ? m->currentSubSectionMutable() : nullptr;
  if (sub == nullptr || doc == nullptr) return;
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  if (!(std::sqrt(dx * dx + dy * dy) >= kSmallestWeldBox)) return;
  doc->ModelChanged();
  Point<double> first = a;
  Point<double> second = b;
  bool made = false;
  try {
    made = sub->createWeld(first, second);
  } catch (const std::exception& e) {
    m_services.picks.showMessage(CString(e.what()), kWeldCaption, MB_OK | MB_ICONSTOP);
    return;
  }
  if (!made) {
    m_services.picks.showMessage(L"The weld rectangle must contain only border elements of two meshes", kWeldCaption,
                                 MB_OK | MB_ICONSTOP);
    return;
  }
  m_services.redraw.RebuildAndRedraw();
  gLogMsg.Format(L"xscn.CreateWeld %s,%s,%s,%s", JournalNumber(a.x), JournalNumber(a.y), JournalNumber(b.x),
                 JournalNumber(b.y));
  m_services.context.journal();
  doc->ModelChanged();
}

void MeshCommands::deleteWelds() {
  CXSectionAnalysis* m = m_services.context.model();
  CSubSection* sub = m != nullptr ? m->currentSubSectionMutable() : nullptr;
  if (sub == nullptr) return;
  changeJournalled(
      [sub] {
        for (CWeld* weld : sub->welds) delete weld;
        sub->welds.clear();
      },
      L"xscn.DeleteWelds");
}

void MeshCommands::executeWelds() {
  CXSectionAnalysis* m = m_services.context.model();
  CSubSection* sub = m != nullptr ? m->currentSubSectionMutable() : nullptr;
  if (sub == nullptr) return;
  changeJournalled([sub] { sub->executeWelds(); }, L"xscn.ExecuteWelds");
}
