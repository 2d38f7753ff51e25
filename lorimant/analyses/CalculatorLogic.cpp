// The rules of the Ramberg-Osgood stress, force rotation and force
// projection calculators.
#include "lorimant/analyses/CalculatorLogic.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "analysis/model/CMetal.h"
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

void RambergOsgoodStressLogic::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, IDC_STRAIN, m_strain);
  // The stress is the answer, to six significant digits; no input gives it
  // a scale to call noise against.
  DDX_Result(pDX, IDC_STRESS, m_stress, 0.0);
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

void ForceConversionLogic::DoDataExchange(CDataExchange* pDX) {
  for (auto [id, value] : {std::pair{IDC_FX, &m_fx}, std::pair{IDC_FY, &m_fy}, std::pair{IDC_ANGLE, &m_angle}})
    DDX_Text(pDX, id, *value);
  // The results at the scale of the forces turned.
  const double scale = std::hypot(m_fx, m_fy);
  DDX_Result(pDX, IDC_FX_OUT, m_fxOut, scale);
  DDX_Result(pDX, IDC_FY_OUT, m_fyOut, scale);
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

void ProjectForceLogic::DoDataExchange(CDataExchange* pDX) {
  for (auto [id, value] : {std::pair{IDC_MAGNITUDE, &m_magnitude}, std::pair{IDC_ANGLE, &m_angle}})
    DDX_Text(pDX, id, *value);
  // The components at the scale of the magnitude projected.
  DDX_Result(pDX, IDC_FX, m_fx, m_magnitude);
  DDX_Result(pDX, IDC_FY, m_fy, m_magnitude);
}

void ProjectForceLogic::OnCommand(UINT id) {
  if (id != IDC_PROJECT || !UpdateData(TRUE)) return;
  const ForceComponents f = ForceProjection(m_magnitude, m_angle);
  m_fx = f.x;
  m_fy = f.y;
  UpdateData(FALSE);
}
