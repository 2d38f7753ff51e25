// The rules of the Ramberg-Osgood stress, force rotation and force
// projection calculators.
#include "lorimant/analyses/CalculatorLogic.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "analysis/model/CMetal.h"
#include "analysis/model/EUnitSystem.h"
#include "analysis/model/Globals.h"
#include "drevoline/section/CSubSection.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "lorimant/view/services/ViewContext.h"

namespace {

double radians(double deg) { return deg * std::numbers::pi / 180.0; }

}  // namespace

ForceComponents ForceRotation(double fx, double fy, double deg) {
  const double t = radians(deg);
  return {std::cos(t) * fx - std::sin(t) * fy, std::sin(t) * fx + std::cos(t) * fy};
}

ForceComponents ForceProjection(double magnitude, double deg) {
  const double t = radians(deg);
  return {std::cos(t) * magnitude, std::sin(t) * magnitude};
}

// ---- Ramberg-Osgood stress ----

RambergOsgoodStressLogic::RambergOsgoodStressLogic(ViewContext& view)
    : ModelessDialogLogic(IDD, L"Ramberg Osgood Stress Given Strain", view) {}

void RambergOsgoodStressLogic::DescribeFields(DialogFields& f) {
  f.number(IDC_STRAIN, L"Strain", m_strain);
  // The stress is the answer, to six significant digits; no input gives it
  // a scale to call noise against.
  f.result(IDC_STRESS, L"Stress", m_stress, [] { return 0.0; }).unit(gUnitSystem == SI ? L"kPa" : L"psi");
}

void RambergOsgoodStressLogic::OnCommand(UINT id) {
  if (id == IDC_SOLVE) OnSolve();
}

void RambergOsgoodStressLogic::OnSolve() {
  if (!UpdateData(TRUE)) return;
  CXSectionAnalysis* model = view().model();
  const CSubSection* sub = model != nullptr ? model->currentSubSection() : nullptr;
  if (sub == nullptr) return;
  if (!sub->isRambergOsgoodParametersDefined()) {
    message(L"The Ramberg-Osgood parameters are not defined for the material used in this section", L"Plastic Stress",
            MB_OK);
    return;
  }
  // A tension strain needs no compression values: the solution goes on.
  if (!sub->isTensionCompressionYieldsUlimatesDefined())
    message(
        L"Yield and Ultimate values for tension and compression must be defined for the material used in this "
        L"section",
        L"Plastic Stress", MB_OK);
  // Past the end of the curve (the strain at Ftu, or at Fcu for a
  // compression strain) the curve gives no stress.
  if (const std::shared_ptr<CMetal> metal = sub->singleMaterial()) {
    const bool tension = m_strain >= 0.0;
    const double end = metal->plasticUltimateStrain(tension, true);
    if (std::fabs(m_strain) > std::fabs(end)) {
      CString text;
      text.Format(L"The strain %g is past the end of the material's stress-strain curve: the strain at %s is %g.",
                  m_strain, tension ? L"Ftu" : L"Fcu", end);
      message(text, L"Ramberg Osgood Stress", MB_OK | MB_ICONERROR);
      return;
    }
  }
  try {
    m_stress = sub->solveStressGivenStrain(m_strain, false);
  } catch (...) {
    message(L"More than one material used, or material not fully defined", L"Ramberg Osgood Stress",
            MB_OK | MB_ICONERROR);
    return;  // the stress box keeps what it showed
  }
  UpdateData(FALSE);
}

// ---- force rotation ----

ForceConversionLogic::ForceConversionLogic(ViewContext& view)
    : ModelessDialogLogic(IDD, L"Change Forces Axis System", view) {}

void ForceConversionLogic::DescribeFields(DialogFields& f) {
  f.number(IDC_FX, L"Fx", m_fx);
  f.number(IDC_FY, L"Fy", m_fy);
  f.number(IDC_ANGLE, L"Axis System Rotation", m_angle).unit(L"Deg");
  // The results at the scale of the forces turned.
  const auto scale = [this] { return std::hypot(m_fx, m_fy); };
  f.result(IDC_FX_OUT, L"Fx'", m_fxOut, scale);
  f.result(IDC_FY_OUT, L"Fy'", m_fyOut, scale);
}

void ForceConversionLogic::OnCommand(UINT id) {
  if (id != IDC_CONVERT || !UpdateData(TRUE)) return;
  const ForceComponents f = ForceRotation(m_fx, m_fy, m_angle);
  m_fxOut = f.x;
  m_fyOut = f.y;
  UpdateData(FALSE);
}

// ---- force projection ----

ProjectForceLogic::ProjectForceLogic(ViewContext& view)
    : ModelessDialogLogic(IDD, L"Project Force or Moment Onto Axes", view) {}

void ProjectForceLogic::DescribeFields(DialogFields& f) {
  f.number(IDC_MAGNITUDE, L"Magnitude", m_magnitude);
  f.number(IDC_ANGLE, L"Angle (deg)", m_angle);
  // The components at the scale of the magnitude projected.
  const auto scale = [this] { return m_magnitude; };
  f.result(IDC_FX, L"Fx", m_fx, scale);
  f.result(IDC_FY, L"Fy", m_fy, scale);
}

void ProjectForceLogic::OnCommand(UINT id) {
  if (id != IDC_PROJECT || !UpdateData(TRUE)) return;
  const ForceComponents f = ForceProjection(m_magnitude, m_angle);
  m_fx = f.x;
  m_fy = f.y;
  UpdateData(FALSE);
}
