// The section view's model commands: Change Sign, Union, Rename, the vertex
// moves of the context menu and the transformation commands of the ribbon.
// Each changes the model through the same calls as the automation method
// its journal line names, so that a replayed journal builds the same model.
#include "lorimant/view/SectionViewModelCommands.h"

#include <cmath>
#include <exception>
#include <string>

#include "analysis/geometry/Bspline.h"
#include "analysis/geometry/CCompositeCurve.h"
#include "analysis/model/CLog.h"
#include "analysis/model/Globals.h"
#include "analysis/model/Utilities.h"
#include "drevoline/mesh/CMesh.h"
#include "drevoline/section/CShapeAnalysis.h"
#include "drevoline/section/CSubSection.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "lorimant/document/CXSectionAnalysisDoc.h"
#include "lorimant/view/SectionDialogs.h"
#include "lorimant/view/ViewPrompts.h"
#include "lorimant/view/services/ViewCommandDialogs.h"
#include "lorimant/view/services/ViewContext.h"
#include "lorimant/view/services/ViewPicks.h"
#include "lorimant/view/services/ViewRedraw.h"
#include "lorimant/view/services/ViewSelection.h"
#include "platform/core/Hooks.h"

namespace {

constexpr const wchar_t* kUnionCaption = L"Union Operation";
constexpr const wchar_t* kRenameCaption = L"Rename Shape";
constexpr const wchar_t* kTransformCaption = L"Transformations";
constexpr const wchar_t* kPickErrorCaption = L"Pick Error";
constexpr const wchar_t* kMeshedShape = L"Mesh must be deleted before object may be moved";

const wchar_t* unionRefusal(SectionDialogKind kind, TransformMode mode) {
  switch (kind) {
    case SectionDialogKind::Rotate: return L"Turn off union before performing rotation";
    case SectionDialogKind::Mirror:
      return mode == TransformMode::Duplicate ? L"Turn off union before performing mirror and duplicate."
                                              : L"Turn off union before performing mirror";
    default: return L"Turn off union before performing translation";
  }
}

// Two materials are the same when both are missing or both have one name
// (the rule the union itself applies).
bool sameMaterial(const std::shared_ptr<CMetal>& a, const std::shared_ptr<CMetal>& b) {
  if (!a || !b) return !a && !b;
  return a->name == b->name;
}

// The solid shapes that a union of sub would join have differing materials.
bool differingMaterials(const CSubSection& sub) {
  ShapeList shapes(10);
  shapes.AddTail(const_cast<ShapeList*>(&sub.shapeList));
  for (const CSubSection* child : sub.children) child->getSubSectionShapes(&shapes);
  std::shared_ptr<CMetal> metal;
  bool first = true;
  for (POSITION pos = shapes.GetHeadPosition(); pos != nullptr;) {
    const CShapeAnalysis* s = shapes.GetNext(pos);
    if (s->boundary == nullptr || s->boundary->isNegative()) continue;
    if (!first && !sameMaterial(metal, s->material())) return true;
    metal = s->material();
    first = false;
  }
  return false;
}

bool finite(const Point<double>& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// True when a mesh of m was made from shape (or from the profile that holds
// it): the shape may not move from under it.
bool meshMadeFrom(const CXSectionAnalysis* m, const CShapeAnalysis* shape) {
  if (m == nullptr || shape == nullptr) return false;
  // A mesh's boundary follows the shape it was made from, or the profile
  // sub-section that was meshed as a whole.
  const CSubSection* owner = shape->subSection();
  const bool profile = owner != nullptr && owner->isFormedOrExtrudedSection();
  for (const CSubSection* sub : m->subSections)
    for (const CMesh* mesh : sub->meshes) {
      if (mesh->name == shape->name() || (profile && mesh->name == owner->name())) return true;
      for (int i = 0; i < mesh->nSegments; ++i) {
        const CString& follows = mesh->segments[i].curveName;
        if (follows == shape->name() || (profile && follows == owner->name())) return true;
      }
    }
  return false;
}

}  // namespace

// ---- edit ----

void ModelCommands::changeSign() {
  CXSectionAnalysisDoc* doc = m_context.GetDocument();
  CXSectionAnalysis* m = m_context.model();
  if (m == nullptr || doc == nullptr) return;
  const CSubSection* current = m->currentSubSection();
  for (CShapeAnalysis* shape : m_picks.pickedShapes()) {
    m->changeSign(shape);
    // The replay looks for the shape in the sub-section named here: the
    // one that holds it, which is not the current one for a shape of a
    // child or of a profile.
    const CSubSection* owner = shape->subSection() != nullptr ? shape->subSection() : current;
    gLogMsg.Format(L"xscn.ChangeSign \"%s\", \"%s\"", JournalQuotedText(owner != nullptr ? owner->name() : CString()),
                   JournalQuotedText(shape->name()));
    m_context.journal();
  }
  doc->ModelChanged();
  m_selection.ClearPicks();
  m_redraw.RebuildAndRedraw();
}

void ModelCommands::makeUnion() {
  CXSectionAnalysisDoc* doc = m_context.GetDocument();
  CXSectionAnalysis* m = m_context.model();
  CSubSection* sub = m != nullptr ? m->currentSubSectionMutable() : nullptr;
  if (sub == nullptr || doc == nullptr) return;
  CWaitCursor wait;
  if (!sub->meshes.empty()) {
    m_picks.showMessage(L"Cannot union objects when meshes are defined.   Delete the meshes first", kUnionCaption,
                        MB_OK | MB_ICONINFORMATION);
    return;
  }
  if (differingMaterials(*sub)) {
    m_picks.showMessage(L"Union of objects with differing materials is undefined.", kUnionCaption,
                        MB_OK | MB_ICONINFORMATION);
    return;
  }
  CString failure;
  try {
    m_selection.ClearPicks();
    sub->Union(-1);
    m_redraw.RebuildAndRedraw();
    doc->ModelChanged();
    // Only a union that was made is journalled: the replay's Union checks
    // neither meshes nor materials.
    m_context.journal(L"xscn.Union");
    return;
  } catch (const std::exception& e) {
    failure = CString(e.what());
  } catch (const char* text) {
    failure = CString(text);
  } catch (const wchar_t* text) {
    failure = CString(text);
  }
  m_picks.showMessage(CString(L"Union failed with error: ") + failure, CString(), MB_OK);
}

void ModelCommands::rename() {
  CXSectionAnalysisDoc* doc = m_context.GetDocument();
  CXSectionAnalysis* m = m_context.model();
  if (m == nullptr || doc == nullptr) return;
  const std::vector<CShapeAnalysis*> shapes = m_picks.pickedShapes();
  if (shapes.size() != 1) return;
  CShapeAnalysis* shape = shapes.front();
  ViewPrompts* ask = m_context.prompts();
  CString name = shape->name();
  if (ask == nullptr || !ask->askText(L"Enter new name for shape", name)) return;
  // Shapes are found model-wide by name, as the replay finds them: a
  // second holder of one name, or an empty name, could never be reached.
  if (name.IsEmpty()) {
    m_picks.showMessage(L"A name cannot be empty.", kRenameCaption, MB_OK | MB_ICONINFORMATION);
    return;
  }
  const CShapeAnalysis* holder = m->findShape(name);
  if ((holder != nullptr && holder != shape) || m->findSubSection(name) != nullptr) {
    m_picks.showMessage(L"Object with that name already exists.", kRenameCaption, MB_OK | MB_ICONINFORMATION);
    return;
  }
  const CString old = shape->name();
  m->renameShape(shape, name);
  doc->ModelChanged();
  gLogMsg.Format(L"xscn.RenameShape \"%s\",\"%s\"", JournalQuotedText(old), JournalQuotedText(name));
  m_context.journal();
  m_selection.ClearPicks();
}

// ---- vertex moves ----

void ModelCommands::moveVertexToLocation() {
  CXSectionAnalysisDoc* doc = m_context.GetDocument();
  if (m_context.model() == nullptr || doc == nullptr) return;
  const std::vector<PickedDot> dots = m_picks.pickedDots();
  if (dots.size() != 1) return;
  const PickedDot& vertex = dots.front();
  if (vertex.shape == nullptr) {
    m_picks.showMessage(L"Vertex must be associated with a shape", kPickErrorCaption, MB_OK | MB_ICONINFORMATION);
    return;
  }
  // The shape's old mesh would stay under every later analysis.
  if (meshMadeFrom(m_context.model(), vertex.shape)) {
    m_picks.showMessage(kMeshedShape, L"Move Shape", MB_OK | MB_ICONINFORMATION);
    return;
  }
  ViewPrompts* ask = m_context.prompts();
  double x = vertex.location.x;
  double y = vertex.location.y;
  if (ask == nullptr || !ask->askPoint(x, y)) return;
  Point<double> v(x - vertex.location.x, y - vertex.location.y, 0.0);
  if (!finite(v)) return;
  vertex.shape->translate(&v);
  gLogMsg.Format(L"xscn.TranslateShape \"%s\",%s,%s", JournalQuotedText(vertex.shape->name()), JournalNumber(v.x),
                 JournalNumber(v.y));
  m_context.journal();
  doc->ModelChanged();
  m_redraw.RebuildAndRedraw();
}

void ModelCommands::moveVertexToVertex() {
  CXSectionAnalysisDoc* doc = m_context.GetDocument();
  if (m_context.model() == nullptr || doc == nullptr) return;
  const std::vector<PickedDot> dots = m_picks.pickedDots();
  if (dots.size() != 2) return;
  CShapeAnalysis* shape = dots[0].shape;
  if (shape == nullptr) {
    m_picks.showMessage(L"The first vertex selected must be associated with a shape", kPickErrorCaption,
                        MB_OK | MB_ICONINFORMATION);
    return;
  }
  if (meshMadeFrom(m_context.model(), shape)) {
    m_picks.showMessage(kMeshedShape, L"Move Shape", MB_OK | MB_ICONINFORMATION);
    return;
  }
  Point<double> v(dots[1].location.x - dots[0].location.x, dots[1].location.y - dots[0].location.y, 0.0);
  shape->translate(&v);
  gLogMsg.Format(L"xscn.TranslateShape \"%s\",%s,%s", JournalQuotedText(shape->name()), JournalNumber(v.x),
                 JournalNumber(v.y));
  m_context.journal();
  doc->ModelChanged();
  m_redraw.RebuildAndRedraw();
}

void ModelCommands::mirrorAboutVertex(bool horizontally) {
  if (m_context.model() == nullptr) return;
  const std::vector<PickedDot> dots = m_picks.pickedDots();
  if (dots.size() != 1) return;
  m_selection.mirrorPicked(false, dots.front().location,
                           horizontally ? Point<double>(1, 0, 0) : Point<double>(0, 1, 0));
  m_redraw.fullView();
}

void ModelCommands::rotateAboutVertex() {
  CXSectionAnalysisDoc* doc = m_context.GetDocument();
  if (m_context.model() == nullptr || doc == nullptr) return;
  SectionDialog* dialog = m_dialogs.transformDialog(SectionDialogKind::Rotate);
  const std::vector<PickedDot> dots = m_picks.pickedDots();
  if (dialog == nullptr || dots.size() != 1 || doc->IsModelessDialogOpen(dialog)) return;
  dialog->setRotation(dots.front().location, 0.0, 0.0);
  dialog->setTransformMode(TransformMode::Selected, CString());
  dialog->setDocument(doc, m_context.model());
  doc->RegisterModelessDialog(dialog);
  dialog->show();
}

// ---- transformations ----

void ModelCommands::transform(SectionDialogKind kind, TransformMode mode, Point<double> direction) {
  CXSectionAnalysisDoc* doc = m_context.GetDocument();
  CXSectionAnalysis* m = m_context.model();
  if (m == nullptr || doc == nullptr) return;
  const CSubSection* sub = m->currentSubSection();
  if (sub != nullptr && sub->isUnionOn()) {
    m_picks.showMessage(unionRefusal(kind, mode), kTransformCaption, MB_OK | MB_ICONINFORMATION);
    return;
  }
  m_context.EnsureRootSubSection();
  SectionDialog* dialog = m_dialogs.transformDialog(kind);
  // An open dialog is finished first: its numbers are the user's.
  if (dialog == nullptr || doc->IsModelessDialogOpen(dialog)) return;
  dialog->setTransformMode(mode, mode == TransformMode::Duplicate ? nameGen() : CString());
  if (kind == SectionDialogKind::Mirror) dialog->setMirrorDirection(direction);
  dialog->setDocument(doc, m);
  doc->RegisterModelessDialog(dialog);
  dialog->show();
}
