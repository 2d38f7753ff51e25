// The mirror, rotation and translation dialogs of the section view.
#include <cmath>

#include "drevoline/section/CSubSection.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "lorimant/automation/ILorimant.h"
#include "lorimant/document/CXSectionAnalysisDoc.h"
#include "lorimant/shapes/CMirrorDlg.h"
#include "lorimant/shapes/CRotateDlg.h"
#include "lorimant/shapes/CTransDlg.h"
#include "lorimant/view/services/ServiceParts.h"
#include "lorimant/view/services/ViewContext.h"
#include "lorimant/view/services/ViewRedraw.h"
#include "lorimant/view/services/ViewSelection.h"
#include "platform/core/Hooks.h"

namespace {

// Caption of the union refusals in both the rotation and the translation; the translation's mesh
// refusal has an empty caption.
constexpr const wchar_t* kTransformations = L"Transformations";

// The current sub-section of the view's model (null when none).
CSubSection* currentOf(const ViewContext& view) {
  CXSectionAnalysis* m = view.model();
  return m != nullptr ? m->currentSubSectionMutable() : nullptr;
}

// False when there is no model or no current sub-section, so a transform of picked shapes goes
// ahead in those cases.
bool unionOn(const ViewContext& view) {
  const CSubSection* sub = currentOf(view);
  return sub != nullptr && sub->isUnionOn();
}

}  // namespace

// ---- mirror ----

CMirrorDlg::CMirrorDlg(SectionViewServices& services)
    : CMirrorDlg(ContextOf(services), PickingOf(services), SelectionOf(services), RedrawOf(services)) {}

CMirrorDlg::CMirrorDlg(ViewContext& view, ViewPicking& picking, ViewSelection& selection, ViewRedraw& redraw)
    : ModelessDialogLogic(IDD, L"Mirror", view), m_selection(selection), m_redraw(redraw) {
  takeViewPoints(picking);
}

void CMirrorDlg::setOpening(bool duplicate, int second, double dx, double dy, const CString& name) {
  m_duplicate = duplicate;
  m_second = second;
  m_dirX = dx;
  m_dirY = dy;
  m_name = name;
}

void CMirrorDlg::DescribeFields(DialogFields& f) {
  f.group(L"Direction Vector");
  f.number(IDC_DIR_X, L"X", m_dirX).readOnly();
  f.number(IDC_DIR_Y, L"Y", m_dirY).readOnly();
  f.group(L"Point on Axis");
  f.number(IDC_POINT_X, L"X", m_pointX);
  f.number(IDC_POINT_Y, L"Y", m_pointY);
}

// Reading the fields first keeps the user's other edits, which the write back with FALSE would
// otherwise replace with stale member values.
void CMirrorDlg::pointPicked(Point<double> location) {
  UpdateData(TRUE);
  m_pointX = location.x;
  m_pointY = location.y;
  UpdateData(FALSE);
}

// With a window, a field that fails to read keeps the dialog open; without one the members are
// used as they were set.
void CMirrorDlg::OnOK() {
  if (window() != nullptr && !UpdateData(TRUE)) return;
  const Point<double> p(m_pointX, m_pointY, 0.0);
  // The normal of the axis: (0, 0, 1) x direction.
  const Point<double> n(0.0 - m_dirY, m_dirX, 0.0);
  // Taken before CloseDialog so the full view after it does not go through the dialog's members.
  ViewRedraw& redraw = m_redraw;
  // The walk journals each shape and runs the change routine once.
  m_selection.mirrorPicked(m_duplicate, p, n);
  CloseDialog();
  redraw.fullView();
}

// ---- rotation ----

CRotateDlg::CRotateDlg(SectionViewServices& services)
    : CRotateDlg(ContextOf(services), PickingOf(services), SelectionOf(services), RedrawOf(services)) {}

CRotateDlg::CRotateDlg(ViewContext& view, ViewPicking& picking, ViewSelection& selection, ViewRedraw& redraw)
    : ModelessDialogLogic(IDD, L"Rotation", view), m_selection(selection), m_redraw(redraw) {
  takeViewPoints(picking);
}

void CRotateDlg::setOpening(bool duplicate, bool all, const CString& name) {
  m_duplicate = duplicate;
  m_all = all;
  m_name = name;
}

void CRotateDlg::DescribeFields(DialogFields& f) {
  f.number(IDC_ANGLE, L"Angle (CCW+)", m_angle);
  f.number(IDC_CENTER_X, L"Center of Rotation X", m_centerX);
  f.number(IDC_CENTER_Y, L"Center of Rotation Y", m_centerY);
}

void CRotateDlg::pointPicked(Point<double> location) {
  UpdateData(TRUE);
  m_centerX = location.x;
  m_centerY = location.y;
  UpdateData(FALSE);
}

void CRotateDlg::OnOK() {
  if (window() != nullptr && !UpdateData(TRUE)) return;
  ViewContext& v = view();
  CXSectionAnalysisDoc* doc = document();
  // With no document or model nothing changes and the dialog stays open.
  if (doc == nullptr || v.model() == nullptr) return;
  // Rotating everything goes through the automation call and skips the union check; only the
  // rotation of picked shapes is refused while union is on.
  if (m_all) {
    // Journals "xscn.RotateAll", turns the sub-section and runs the change routine.
    ILorimant::RotateAll(*doc, m_centerX, m_centerY, m_angle);
  } else {
    if (unionOn(v)) {
      message(L"Turn off union before performing rotation", kTransformations, MB_OK | MB_ICONINFORMATION);
      return;
    }
    m_selection.rotatePicked(m_duplicate, m_centerX, m_centerY, m_angle);
  }
  // Both branches rebuild and redraw before the full view, and the dialog closes only after a
  // rotation was carried out.
  m_redraw.RebuildAndRedraw();
  m_redraw.fullView();
  CloseDialog();
}

// ---- translation ----

CTransDlg::CTransDlg(SectionViewServices& services)
    : CTransDlg(ContextOf(services), PickingOf(services), SelectionOf(services), RedrawOf(services)) {}

CTransDlg::CTransDlg(ViewContext& view, ViewPicking& picking, ViewSelection& selection, ViewRedraw& redraw)
    : ModelessDialogLogic(IDD, L"Translation Vector", view), m_selection(selection), m_redraw(redraw) {
  takeViewPoints(picking);
}

// Dropping any earlier first pick makes a reopened dialog start a fresh pair of clicks.
void CTransDlg::setOpening(bool duplicate, bool all) {
  m_duplicate = duplicate;
  m_all = all;
  m_firstPick.reset();
}

void CTransDlg::DescribeFields(DialogFields& f) {
  f.number(IDC_HORIZONTAL, L"Horizontal Translation", m_horizontal);
  f.number(IDC_VERTICAL, L"Vertical Translation", m_vertical);
}

// Clicks come in pairs: the first is only stored, and the second gives the vector, e.g. (1, 2)
// then (4, 6) give horizontal 3 and vertical 4. The first pick is then reset, so the next click
// starts a new pair.
void CTransDlg::pointPicked(Point<double> location) {
  if (!m_firstPick) {
    m_firstPick = location;
    return;
  }
  m_horizontal = location.x - m_firstPick->x;
  m_vertical = location.y - m_firstPick->y;
  m_firstPick.reset();
  UpdateData(FALSE);
  // The second pick joins the pick list after this call: take both off
  // once the click is done.
  ViewSelection& selection = m_selection;
  ViewRedraw& redraw = m_redraw;
  // The lambda captures the services rather than the dialog, and the two calls remove both clicks
  // of the pair once the posted work runs.
  post([&selection, &redraw] {
    selection.unpickLast();
    selection.unpickLast();
    redraw.RefreshScene();
  });
}

void CTransDlg::OnOK() {
  if (window() != nullptr && !UpdateData(TRUE)) return;
  ViewContext& v = view();
  CXSectionAnalysisDoc* doc = document();
  CXSectionAnalysis* m = v.model();
  if (doc == nullptr || m == nullptr) return;
  if (m_all) {
    // Journals "xscn.TranslateAll", moves the sub-section and runs the change routine.
    ILorimant::TranslateAll(*doc, m_horizontal, m_vertical);
  } else {
    // Union and an existing mesh block only the move of picked shapes; the whole-section branch
    // checks neither.
    if (unionOn(v)) {
      message(L"Turn off union before performing translation", kTransformations, MB_OK);
      return;
    }
    const CSubSection* sub = currentOf(v);
    if (sub != nullptr && !sub->meshes.empty()) {
      message(L"Mesh must be deleted before a shape may be translated", L"", MB_OK);
      return;
    }
    // The model is told of the change before the picked shapes move.
    m->geometryChanged();
    m_selection.translatePicked(Point<double>(m_horizontal, m_vertical, 0.0), m_duplicate);
  }
  m_redraw.fullView();
  // After a carried-out translation the picks are cleared unjournalled; OnCancel clears them
  // through the journalled call instead.
  m_selection.ClearPicks();
  CloseDialog();
}

void CTransDlg::OnCancel() {
  m_selection.ClearPicksJournalled();
  CloseDialog();
}
