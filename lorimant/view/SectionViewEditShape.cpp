// Edit: the picked shapes reopen the dialogs that defined them, filled with
// their present values: a profile its own profile dialog, a polygon the
// point-set dialog, any other basic shape the basic-shape dialog.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "analysis/geometry/AngleUnits.h"
#include "analysis/geometry/PlanarGeometry.h"
#include "drevoline/section/CShapeAnalysis.h"
#include "drevoline/section/CSubSection.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "lorimant/document/CXSectionAnalysisDoc.h"
#include "lorimant/view/CThickSectionView.h"
#include "lorimant/view/CThickSectionViewInternals.h"
#include "lorimant/view/ProfileStoredArguments.h"
#include "lorimant/view/SectionViewHandle.h"
#include "platform/core/Exceptions.h"

namespace {

using angle_units::kRadiansToDegrees;

// value rounded to twelve significant digits.
double typedValue(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.12g", value);
  return std::strtod(text, nullptr);
}
constexpr const wchar_t* kMeshesPresent = L"Meshes must be deleted before object may be edited.";
constexpr const wchar_t* kExternalShape = L"Can't edit an object defined in an external source e.g. AutoCAD";
constexpr const wchar_t* kUnionShape =
    L"Can't edit a union.  Undo Union gives back the objects it joins, which can then be edited.";
constexpr const wchar_t* kMirroredNotice =
    L"This object has been mirrored.  The editor does not track mirroring operations, you will have to re-mirror "
    L"the object after editing it.";
constexpr const wchar_t* kMirroredCaption = L"Editing Notice";

// Shapes read from another program: the external kind, and the curves of
// an IGES import.
bool isExternalShape(const CShapeAnalysis& shape) {
  return shape.kind == qhtShapeUnbuilt || shape.kind == qhtShapeCurve;
}

// The stored point index at position, checked against the count of
// defining points: the framework's invalid-argument failure otherwise.
int storedPointIndex(const std::vector<double>& stored, int position, std::size_t points) {
  if (position < 0 || static_cast<std::size_t>(position) >= stored.size()) AfxThrowInvalidArgException();
  const double value = stored[static_cast<std::size_t>(position)];
  // Truncated as the builders read it; a value out of range or no number at all is refused.
  if (!(value > -1.0 && value < static_cast<double>(points))) AfxThrowInvalidArgException();
  return static_cast<int>(value);
}

}  // namespace

void CThickSectionView::EditPicked() {
  if (COpenGLView::m_panning || COpenGLView::m_rubberBanding) return;
  EnsureRootSubSection();
  CXSectionAnalysis* m = model();
  const CSubSection* current = m != nullptr ? m->currentSubSection() : nullptr;
  if (current != nullptr && !current->meshes.empty()) {
    showMessage(CString(kMeshesPresent), CString(), MB_OK);
    return;
  }
  for (POSITION pos = COpenGLView::m_pickList.GetTailPosition(); pos != nullptr;) {
    const DspRecord* r = dspRecord(COpenGLView::m_pickList.GetPrev(pos));
    if (r == nullptr) return;
    // Construction points and other records are no shapes to edit.
    CShapeAnalysis* shape = r->picked == 1 ? shapeOfRecord(r) : nullptr;
    if (shape == nullptr) continue;
    CSubSection* sub = shape->subSection();
    if (sub == nullptr) throw std::logic_error("No parent defined for object");
    if (isExternalShape(*shape)) {
      showMessage(CString(kExternalShape), CString(), MB_OK);
      return;
    }
    if (shape->isComplexShape()) {
      editProfile(sub, shape);
    } else if (shape->isBasicShape()) {
      editBasicShape(sub, shape);
    } else {
      // The union of a sub-section: no dialog defined it.
      showMessage(CString(kUnionShape), CString(), MB_OK);
      return;
    }
  }
  RefreshScene();
}

void CThickSectionView::editProfile(CSubSection* profile, CShapeAnalysis* shape) {
  if (m_in->pendingProfileDialog != nullptr || m_in->dialogFactory == nullptr || m_document == nullptr) return;
  const std::vector<const wchar_t*>* names = ProfileStoredArguments(shape->kind);
  if (names == nullptr) return;
  const std::vector<double>& stored = profile->kindArguments;
  if (stored.size() < names->size()) AfxThrowInvalidArgException();
  const std::size_t points = shape->definingPoints.size();
  ProfileEditValues values;
  values.originPoint = storedPointIndex(stored, ProfileStoredPosition(shape->kind, kStoredOrigin), points);
  values.directionPoint = storedPointIndex(stored, ProfileStoredPosition(shape->kind, kStoredDirection), points);
  for (std::size_t i = 0; i < names->size(); ++i)
    if (!IsStoredPointIndex((*names)[i])) values.arguments.push_back({(*names)[i], stored[i]});
  const Point<double> origin = shape->definingPoints[static_cast<std::size_t>(values.originPoint)];
  Point<double> toDirection = shape->definingPoints[static_cast<std::size_t>(values.directionPoint)] - origin;
  // Placement read back from the built outline carries a few ulps of
  // rounding (30 degrees comes back as 30.0000000000001); twelve significant
  // digits give back what was typed, so an unchanged OK rebuilds the part
  // with the same journal line.
  values.insertion = Point<double>(typedValue(origin.x), typedValue(origin.y), origin.z);
  values.rotation = typedValue(counterClockwiseAngle(&toDirection) * kRadiansToDegrees);
  values.name = profile->name();

  std::unique_ptr<SectionDialog> dialog =
      m_in->dialogFactory->make(SectionDialogKind::Profile, ServicesOf(*this), shape->kind);
  if (!dialog) return;
  const CSubSection* parent = profile->parent();
  dialog->setParentName(parent != nullptr ? parent->name() : CString());
  dialog->setDocument(m_document, model());
  if (shape->mark) showMessage(CString(kMirroredNotice), CString(kMirroredCaption), MB_OK | MB_ICONINFORMATION);
  // An earlier profile dialog is finished by now: it goes.
  releaseDialog(m_in->profileOwned);
  m_in->profileOwned = std::move(dialog);
  m_in->pendingProfileDialog = m_in->profileOwned.get();
  m_in->profileOwned->openProfileForEdit(values);
}

void CThickSectionView::editBasicShape(CSubSection* /*sub*/, CShapeAnalysis* shape) {
  if (m_document == nullptr) return;
  SectionDialog* dialog = shape->kind == qhtShapePolygon
                              ? dialogIn(m_in->pointSetOwned, m_in->pointSetDialog, SectionDialogKind::PointSet)
                              : dialogIn(m_in->basicShapeOwned, m_in->basicShapeDialog, SectionDialogKind::BasicShape);
  if (dialog == nullptr) return;
  dialog->setDocument(m_document, model());
  dialog->openForEdit(shape);
}
