// The relative-point dialog of the section view.
#include "lorimant/shapes/CRelativePoint.h"

#include <cmath>

#include "analysis/geometry/AngleUnits.h"
#include "analysis/model/CLog.h"
#include "analysis/model/Globals.h"
#include "drevoline/section/CSubSection.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "lorimant/document/CXSectionAnalysisDoc.h"
#include "lorimant/view/services/ServiceParts.h"
#include "lorimant/view/services/ViewContext.h"
#include "lorimant/view/services/ViewRedraw.h"

namespace {
using angle_units::kDegreesToRadians;
}

CRelativePoint::CRelativePoint(SectionViewServices& services)
    : CRelativePoint(ContextOf(services), PickingOf(services), RedrawOf(services)) {}

CRelativePoint::CRelativePoint(ViewContext& view, ViewPicking& picking, ViewRedraw& redraw)
    : ModelessDialogLogic(IDD, L"Relative Point Keyin", view), m_redraw(redraw) {
  takeViewPoints(picking);
}

void CRelativePoint::presetPoint(double x, double y) {
  m_baseX = x;
  m_baseY = y;
  // The preset base point is pushed into the window at once.
  UpdateData(FALSE);
}

void CRelativePoint::DescribeFields(DialogFields& f) {
  f.group(L"Base Point");
  f.number(IDC_BASE_X, L"X", m_baseX);
  f.number(IDC_BASE_Y, L"Y", m_baseY);
  f.group(L"Offsets");
  f.number(IDC_X_AXIS_ANGLE, L"Rotation Angle of X Axis (CCW+ from X axis)", m_xAxisAngle);
  f.number(IDC_Y_AXIS_ANGLE, L"Rotation Angle of Y Axis (CCW+ from Y axis)", m_yAxisAngle);
  f.number(IDC_DELTA_X, L"Delta X", m_deltaX);
  f.number(IDC_DELTA_Y, L"Delta Y", m_deltaY);
  f.group(L"Relative Point");
  f.number(IDC_RESULT_X, L"X", m_resultX).readOnly();
  f.number(IDC_RESULT_Y, L"Y", m_resultY).readOnly();
}

void CRelativePoint::pointPicked(Point<double> location) {
  // Reading first keeps the other typed fields from being lost when the new base point is pushed
  // back.
  UpdateData(TRUE);
  m_baseX = location.x;
  m_baseY = location.y;
  UpdateData(FALSE);
}

void CRelativePoint::calculate() {
  const double ax = m_xAxisAngle * kDegreesToRadians;
  // The y axis angle is measured from the y axis, so adding 90 measures it from x. Example: with
  // both angles 0, ax = 0 and ay = 90 degrees, so the result is base + (dx, dy); with an x angle
  // of 90, dx moves along +y.
  const double ay = (m_yAxisAngle + 90.0) * kDegreesToRadians;
  m_resultX = m_baseX + m_deltaX * std::cos(ax) + m_deltaY * std::cos(ay);
  m_resultY = m_baseY + m_deltaX * std::sin(ax) + m_deltaY * std::sin(ay);
}

void CRelativePoint::OnCommand(UINT id) {
  // Every command other than Calculate is ignored.
  if (id != IDC_CALCULATE) return;
  if (window() != nullptr && !UpdateData(TRUE)) return;
  calculate();
  UpdateData(FALSE);
}

void CRelativePoint::OnOK() {
  if (window() != nullptr && !UpdateData(TRUE)) return;
  calculate();
  UpdateData(FALSE);
  CXSectionAnalysisDoc* doc = document();
  CXSectionAnalysis* m = view().model();
  CSubSection* sub = m != nullptr ? m->currentSubSectionMutable() : nullptr;
  if (doc == nullptr || sub == nullptr) return;
  // A result that is not finite is refused before anything is added to the model or journalled.
  if (!std::isfinite(m_resultX) || !std::isfinite(m_resultY)) {
    message(L"The point is not a finite number.", L"Relative Point Keyin", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  sub->addConstructionPoint(m_resultX, m_resultY);
  // The journal line records the sub-section's name and both coordinates, in the form
  // JournalNumber gives.
  gLogMsg.Format(L"xscn.AddPoint \"%s\",%s,%s", static_cast<const wchar_t*>(JournalQuotedText(sub->name())),
                 JournalNumber(m_resultX), JournalNumber(m_resultY));
  doc->LogIt();
  doc->ModelChanged();
  // The dialog is not closed here, so several points can be added in turn.
  m_redraw.RebuildAndRedraw();
}
