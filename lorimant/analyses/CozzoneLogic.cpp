// The symmetric Cozzone dialog's rules and what both Cozzone dialogs share.
#include "lorimant/analyses/CozzoneLogic.h"

#include "analysis/model/JournalNumber.h"

#include <cmath>
#include <stdexcept>

#include "analysis/model/CMetal.h"
#include "drevoline/section/CSubSection.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "lorimant/analyses/AnalysisDialogShared.h"
#include "lorimant/document/CXSectionAnalysisDoc.h"
#include "lorimant/view/services/ServiceParts.h"
#include "lorimant/view/services/ViewContext.h"
#include "lorimant/view/services/ViewRedraw.h"
#include "platform/core/Hooks.h"

namespace {

using analysis_dialogs::formatted;
using analysis_dialogs::kStressContours;

// The result kind OnClose gives the sub-section, which takes the stress contours that a solution
// turned on off the view again.
constexpr int kNoResult = 0;
// Largest magnitude (degrees) of a principal angle taken as horizontal.
constexpr double kAngleTolerance = 0.001;
// Smallest fm taken as nonzero; refused() tests it as !(m_fm >= kLeastFm), so an fm that is not a
// number is refused as well.
constexpr double kLeastFm = 0.001;
// The journal line of a given fo is refused on replay below this.
constexpr double kLeastFo = 1.0;

constexpr const wchar_t* kNoFm = L"Solution requires a nonzero value for fm";
constexpr const wchar_t* kNotSingle =
    L"Cozzone's method assumes a single material. Use the numerical method for plastic bending.";
constexpr const wchar_t* kNotSymmetric =
    L"This form of Cozzone's method assumes symmetry about the X axis.  Use the Unsymmetric form of Cozzone's "
    L"method.";
constexpr const wchar_t* kNoFo = L"At a minimum you must provide a value for fo ";
constexpr const wchar_t* kFoAboveFm = L"fo should be less than fm";

// The L allowables the fm source copies, in the order of its entries.
double CMetal::*const kFmAllowables[] = {&CMetal::Fty_L, &CMetal::Ftu_L, &CMetal::Fcy_L, &CMetal::Fcu_L};

}  // namespace

// ---- what both dialogs share ----

CozzoneDialogLogic::CozzoneDialogLogic(UINT templateId, const wchar_t* caption, ViewContext& view, ViewRedraw& redraw)
    : m_templateId(templateId), m_caption(caption), m_view(view), m_redraw(redraw) {
  // The dialog keeps only the current sub-section's name; subSection() looks it up in the model
  // again on each use.
  CXSectionAnalysis* model = view.model();
  if (const CSubSection* sub = model != nullptr ? model->currentSubSection() : nullptr) m_subName = sub->name();
}

// A null sub-section empties the name, so subSection() then gives null and the handlers that need
// it return at once.
void CozzoneDialogLogic::setSubSection(CSubSection* sub) { m_subName = sub != nullptr ? sub->name() : CString(); }

void CozzoneDialogLogic::setUnitTexts(const CString& moment, const CString& stress, const CString& modulus,
                                      const CString& force) {
  m_momentUnit = moment;
  m_stressUnit = stress;
  m_modulusUnit = modulus;
  m_forceUnit = force;
}

// startUp() sets the members before the runner attaches the window's controls; the controls are
// detached afterwards, so UpdateData fails once the run is over. Without a runner the members are
// still set and IDCANCEL is returned.
int CozzoneDialogLogic::runModal() {
  startUp();
  const int result = m_runner ? m_runner(*this) : IDCANCEL;
  attach(nullptr);
  return result;
}

// Attaching pushes the members into the new controls and reports the layout change; null only
// detaches.
void CozzoneDialogLogic::attach(CDialogControls* controls) {
  m_controls = controls;
  if (controls == nullptr) return;
  UpdateData(FALSE);
  tellLayoutChanged();
}

// Every handler that starts with if (!UpdateData(TRUE)) return therefore does nothing while no
// window is attached.
BOOL CozzoneDialogLogic::UpdateData(BOOL saveAndValidate) {
  if (m_controls == nullptr) return FALSE;
  return RunDataExchange(*m_controls, saveAndValidate, [this](CDataExchange* pDX) { DoDataExchange(pDX); });
}

// A saving exchange returns before touching the box, so result boxes are never read back. Before a
// solution the box is set to empty text rather than to a stale value.
std::function<void(CDataExchange*)> CozzoneDialogLogic::solvedResult(int id,
                                                                     std::function<void(CDataExchange*)> show) const {
  return [this, id, show = std::move(show)](CDataExchange* pDX) {
    if (pDX->m_bSaveAndValidate) return;
    if (m_solved)
      show(pDX);
    else
      pDX->m_pControls->SetText(id, CString());
  };
}

// Null when there is no model or no name; otherwise whatever the model's lookup by name gives.
CSubSection* CozzoneDialogLogic::subSection() const {
  CXSectionAnalysis* model = m_view.model();
  return model != nullptr && !m_subName.IsEmpty() ? model->findSubSectionMutable(m_subName) : nullptr;
}

std::shared_ptr<CMetal> CozzoneDialogLogic::metal() const {
  const CSubSection* sub = subSection();
  return sub != nullptr ? sub->singleMaterial() : nullptr;
}

// The order matters for display: the results are copied from the sub-section and m_solved is set
// before the final UpdateData(FALSE), because solvedResult shows values only once m_solved is
// true.
void CozzoneDialogLogic::solutionSucceeded(CSubSection& sub, const CString& line) {
  // The solution's "Cozzone" load condition is no undo step of its own.
  if (CXSectionAnalysisDoc* doc = m_view.GetDocument()) doc->KeepChange();
  journal(line);
  m_redraw.RebuildAndRedraw();
  m_moment = sub.cozzoneMoment;
  m_shearFactor = sub.shearRatio;
  m_tensileStrain = sub.cozzoneTensileStrain;
  m_compressiveStrain = sub.cozzoneLimitingStrain;
  m_solved = true;
  m_redraw.fullView();
  // As the automation's Cozzone methods leave it.
  sub.displayedResult = STRESS_ZZ;
  sub.resultKind = kStressContours;
  m_redraw.RebuildAndRedraw();
  solveDependents(true);
  UpdateData(FALSE);
}

// Clearing m_solved makes the closing UpdateData(FALSE) blank every result box, and the
// solve-dependent controls are switched off.
void CozzoneDialogLogic::solutionFailed(const char* text) {
  message(CString(text), kPlasticCaption);
  m_solved = false;
  solveDependents(false);
  UpdateData(FALSE);
}

void CozzoneDialogLogic::journal(const CString& line) { m_view.journal(line); }

int CozzoneDialogLogic::message(const wchar_t* text, const wchar_t* caption, UINT type) {
  return Hooks::messageBox(CString(text), CString(caption), type);
}

bool CozzoneDialogLogic::principalAxisHorizontal(const CSubSection& sub) {
  // Written so that an angle that is not a number is refused.
  return std::fabs(sub.getValue(40)) <= kAngleTolerance;
}

// ---- the symmetric dialog ----

CozzoneLogic::CozzoneLogic(SectionViewServices& services) : CozzoneLogic(ContextOf(services), RedrawOf(services)) {}

CozzoneLogic::CozzoneLogic(ViewContext& view, ViewRedraw& redraw)
    : CozzoneDialogLogic(IDD, L"Cozzone Plastic Bending Analysis", view, redraw) {}

// The entries' order matches FoSource: index 0 is kFoTension, 1 is kFoCompression and 2 is
// kFoGiven.
const std::vector<CString>& CozzoneLogic::foSources() {
  static const std::vector<CString> items = {CString(L"Compute with Ramberg-Osgood  tension L values"),
                                             CString(L"Compute with Ramberg-Osgood compression L values"),
                                             CString(L"Use given value for fo")};
  return items;
}

// The entries' order matches FmSource; the first four also index kFmAllowables, so the fourth
// entry, "Fcu", copies Fcu_L.
const std::vector<CString>& CozzoneLogic::fmSources() {
  static const std::vector<CString> items = {CString(L"Fty"), CString(L"Ftu"), CString(L"Fcy"), CString(L"Fcu"),
                                             CString(L"User Defined")};
  return items;
}

// Each modal run starts with fo computed from the tension curve and fm user-defined, so the fo box
// is locked, the fm box is open and Compute Max Shear is off. Without a single metal,
// m_ultimateStrain is 0.
void CozzoneLogic::startUp() {
  m_foSource = kFoTension;
  m_fmSource = kFmUser;
  m_solved = false;
  enableControl(IDC_FO, false);
  enableControl(IDC_FM, true);
  solveDependents(false);
  const std::shared_ptr<CMetal> m = metal();
  m_ultimateStrain = m ? m->maxTensileStrain : 0.0;
}

void CozzoneLogic::DescribeFields(DialogFields& f) {
  const CString fixed(L"%.4f");
  // A result box showing value with four decimals.
  const auto fourDecimals = [this](int id, const double& value) {
    return solvedResult(id,
                        [id, &value](CDataExchange* pDX) { pDX->m_pControls->SetText(id, formatted(L"%.4f", value)); });
  };
  f.group(L"Stresses");
  f.choice(IDC_FM_SOURCE, L"fm Source", m_fmSource, fmSources());
  f.formatted(IDC_FM, L"fm", m_fm, fixed).unit(stressUnit());
  f.choice(IDC_FO_SOURCE, L"fo Source", m_foSource, foSources());
  f.formatted(IDC_FO, L"fo", m_fo, fixed).unit(stressUnit());
  f.group(L"Results");
  f.custom(IDC_MOMENT, L"Moment Capacity",
           solvedResult(IDC_MOMENT, [this](CDataExchange* pDX) { DDX_FMTCOMMA(pDX, IDC_MOMENT, m_moment, false); }))
      .readOnly()
      .unit(momentUnit());
  f.custom(IDC_SHEAR_FACTOR, L"Shear Correction Factor", fourDecimals(IDC_SHEAR_FACTOR, m_shearFactor)).readOnly();
  f.group(L"Maximum Shear");
  f.formatted(IDC_V, L"Shear Force (V)", m_V, fixed).unit(forceUnit());
  f.formatted(IDC_B, L"Width (b)", m_b, fixed);
  f.custom(IDC_SHEAR, L"Maximum Shear Stress", fourDecimals(IDC_SHEAR, m_shear)).readOnly().unit(stressUnit());
  f.custom(IDC_MS, L"Margin of Safety", fourDecimals(IDC_MS, m_MS)).readOnly();
  // The fo source and fo are checked before fm: their refusal shows first.
  f.readOrder({IDC_FO_SOURCE, IDC_FO, IDC_FM_SOURCE, IDC_FM});
}

void CozzoneLogic::OnCommand(UINT id) {
  switch (id) {
    case IDC_FM_SOURCE: OnFmSourceChanged(); break;
    case IDC_FO_SOURCE: OnFoSourceChanged(); break;
    case IDC_SOLVE: OnSolve(); break;
    case IDC_MAX_SHEAR: OnComputeMaxShear(); break;
    case IDC_CLOSE: OnClose(); break;
    default: break;
  }
}

// Only the four allowable entries fill fm: for example m_fmSource = kFmFcy (2) copies the metal's
// Fcy_L. The box is locked for those entries even when there is no single metal and fm keeps its
// old value.
void CozzoneLogic::OnFmSourceChanged() {
  if (!UpdateData(TRUE)) return;
  const bool allowable = m_fmSource >= kFmFty && m_fmSource < kFmUser;
  if (allowable) {
    if (const std::shared_ptr<CMetal> m = metal()) m_fm = (*m).*kFmAllowables[m_fmSource];
  }
  enableControl(IDC_FM, !allowable);
  UpdateData(FALSE);
}

// Only the enabled state changes; the fo value is not pushed back into its box.
void CozzoneLogic::OnFoSourceChanged() {
  if (!UpdateData(TRUE)) return;
  enableControl(IDC_FO, m_foSource == kFoGiven);
}

// The refusals of steps 1 to 6, in order; true when one was shown.
bool CozzoneLogic::refused(CSubSection& sub) {
  // Each refusal shows its message and returns true through the comma expression. The Ec check
  // comes before the single-material check and runs only when a single metal exists.
  if (!(m_fm >= kLeastFm)) return message(kNoFm, kPlasticCaption), true;
  if (!sub.forceRecalcProperties()) return true;  // its own message was shown
  if (!sub.isMeshed()) return message(kNoMesh, kPlasticCaption), true;
  if (!principalAxisHorizontal(sub)) return message(kNotHorizontal, kPlasticCaption), true;
  const std::shared_ptr<CMetal> m = sub.singleMaterial();
  if (m && !(m->Ec >= 0.0)) return message(kNoEc, kPlasticCaption), true;
  if (!m) return message(kNotSingle, kPlasticCaption), true;
  bool aboutX = false, aboutY = false;
  sub.refreshDots();
  sub.isSymmetricAboutECGPrincipalAxes(&aboutX, &aboutY);
  if (!aboutX) return message(kNotSymmetric, kPlasticCaption), true;
  return false;
}

// Step 7: the given fo checked, or fo computed from the Ramberg-Osgood
// curve the source names; false when refused. An fo below 1 is refused
// either way, since its journal line would not replay.
bool CozzoneLogic::takeFo(CSubSection& sub) {
  // A given fo must be at least 1 and no more than fm. For example, with fm 60000 a given fo of
  // 0.5 or 70000 is refused.
  if (m_foSource == kFoGiven) {
    if (!(m_fo >= kLeastFo)) return message(kNoFo, L"Cozzone Method"), false;
    if (m_fo > m_fm) return message(kFoAboveFm, L"Cozzone Analysis"), false;
    return true;
  }
  if (!sub.isRambergOsgoodParametersDefined()) return message(kNoRambergOsgood, kMethodCaption), false;
  m_fo = sub.foTanabe(m_fm, m_foSource == kFoTension);
  // The computed fo is shown before it is refused, so the user can see the value that failed.
  if (!(m_fo >= kLeastFo)) {
    UpdateData(FALSE);
    return message(kNoFo, L"Cozzone Method"), false;
  }
  return true;
}

// A new solution zeroes the old shear and margin before Compute Max Shear is enabled. startUp and
// a failed solution pass false.
void CozzoneLogic::solveDependents(bool on) {
  if (on) m_shear = m_MS = 0.0;
  enableControl(IDC_MAX_SHEAR, on);
}

// A refusal returns without touching m_solved, so the previous results stay shown. Exceptions from
// refused(), takeFo() or solve() all reach solutionFailed, and the journal line is written only
// after a success.
void CozzoneLogic::OnSolve() {
  if (!UpdateData(TRUE)) return;
  CSubSection* sub = subSection();
  if (sub == nullptr) return;
  CWaitCursor wait;
  try {
    if (refused(*sub) || !takeFo(*sub)) return;
    solve(*sub);
  } catch (const std::exception& e) {
    solutionFailed(e.what());
    return;
  }
  CString line;
  line.Format(L"xscn.ComputeCozzonePlasticMomentsGivenFo %s,%s", static_cast<const wchar_t*>(JournalNumber(m_fm)),
              static_cast<const wchar_t*>(JournalNumber(m_fo)));
  solutionSucceeded(*sub, line);
}

void CozzoneLogic::solve(CSubSection& sub) { sub.cozzoneMethodSolnsGivenfo(m_fm, m_fo); }

// Runs only after a successful solution. The trailing 1 in the journal line matches the true
// passed to cozzoneShear. Margin = Fsu_L / shear − 1: for example a shear of 40000 against an
// Fsu_L of 50000 gives 0.25. Without a positive Fsu_L the margin keeps its value.
void CozzoneLogic::OnComputeMaxShear() {
  if (!m_solved || !UpdateData(TRUE)) return;
  CSubSection* sub = subSection();
  if (sub == nullptr) return;
  m_shear = sub->cozzoneShear(m_V, m_b, true);
  CString line;
  line.Format(L"maxShear = xscn.CozzoneMaxShear(%s,%s,%d)", static_cast<const wchar_t*>(JournalNumber(m_V)),
              static_cast<const wchar_t*>(JournalNumber(m_b)), 1);
  journal(line);
  const std::shared_ptr<CMetal> m = sub->singleMaterial();
  if (m && m->Fsu_L > 0.0) m_MS = 1.0 / (m_shear / m->Fsu_L) - 1.0;
  UpdateData(FALSE);
}

// The result display is turned off even when the sub-section can no longer be found; the view is
// always redrawn and the dialog ends with IDCANCEL.
void CozzoneLogic::OnClose() {
  if (CSubSection* sub = subSection()) sub->resultKind = kNoResult;
  redraw().RebuildAndRedraw();
  endDialog(IDCANCEL);
}
