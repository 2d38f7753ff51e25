// The restrained and unrestrained bending dialog's rules.
#include "lorimant/analyses/BendingDialogLogic.h"
#include "lorimant/analyses/BendingShearLogic.h"
#include "lorimant/analyses/ResultLocationRows.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <stdexcept>

#include "analysis/geometry/Tolerance.h"
#include "analysis/model/CLoadCondition.h"
#include "analysis/model/CLog.h"
#include "analysis/model/CMetal.h"
#include "analysis/model/CResultLocation.h"
#include "analysis/model/CSectionForces.h"
#include "analysis/model/DspRecord.h"
#include "analysis/model/Globals.h"
#include "analysis/model/Utilities.h"
#include "drevoline/section/CSubSection.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "lorimant/analyses/AnalysisDialogShared.h"
#include "lorimant/automation/MacroReference.h"
#include "lorimant/document/CXSectionAnalysisDoc.h"
#include "lorimant/view/services/ServiceParts.h"
#include "lorimant/view/services/ViewContext.h"
#include "lorimant/view/services/ViewPicking.h"
#include "lorimant/view/services/ViewRedraw.h"
#include "lorimant/view/services/ViewResults.h"
#include "platform/core/DigitGrouping.h"
#include "platform/core/Hooks.h"

namespace {

using analysis_dialogs::formatted;
using analysis_dialogs::kResultPickMode;
using analysis_dialogs::kStrainContours;
using analysis_dialogs::kStressContours;
using analysis_dialogs::LargestMagnitude;

// verify's relative-error bound; each test must come out strictly below it.
constexpr double kCheckTolerance = 0.01;
// The shortest distance between line-plot endpoints that OnShowLinePlot accepts.
constexpr double kDistinctPoints = 0.001;

// Any unit system other than SI is labelled in US units.
bool usUnits() { return gUnitSystem != SI; }

// The labels of the three inputs: {unrestrained, restrained} x {SI, US}.
struct InputLabels {
  const wchar_t* si;
  const wchar_t* us;
};
// Indexed like m_inputs; the restrained second input is an angle, labelled in degrees in both
// systems.
const InputLabels kUnrestrainedLabels[3] = {{L"Axial Force (N)", L"Axial Force (lb)"},
                                            {L"Moment About X (N-cm)", L"Moment About X (lb-in)"},
                                            {L"Moment About Y (N-cm)", L"Moment About Y (lb-in)"}};
const InputLabels kRestrainedLabels[3] = {{L"Axial Force (N)", L"Axial Force (lb)"},
                                          {L"Angle (deg)", L"Angle (deg)"},
                                          {L"Moment About NA (N-cm)", L"Moment About NA (lb-in)"}};

// Type 1 is restrained, and any other value gets the unrestrained title, though compute throws for
// types other than 0 and 1.
const wchar_t* titleOf(int type) { return type == 1 ? L"Restrained Bending" : L"Unrestrained Bending"; }

}  // namespace

// Delegates with the four service parts taken out of services.
BendingDialogLogic::BendingDialogLogic(SectionViewServices& services, int restrained)
    : BendingDialogLogic(ContextOf(services), PickingOf(services), RedrawOf(services), ResultsOf(services),
                         restrained) {}

BendingDialogLogic::BendingDialogLogic(ViewContext& view, ViewPicking& picking, ViewRedraw& redraw,
                                       ViewResults& results, int restrained)
    : ModelessDialogLogic(IDD, titleOf(restrained), view),
      m_type(restrained),
      m_picking(picking),
      m_redraw(redraw),
      m_viewResults(results) {
  CXSectionAnalysis* model = view.model();
  // The sub-section is kept by name, not by pointer: subSection() looks it up on each call, so a
  // sub-section removed later yields null.
  if (const CSubSection* sub = model != nullptr ? model->currentSubSection() : nullptr) m_subName = sub->name();
  // Only an application gives them meaning.
  for (int id : {IDC_SHEAR, IDC_PLOT, IDC_REFRESH}) editLayout().enable(id, false);
}

// The layout window is detached first, then the owned bending-shear dialog is dropped, then the
// view registrations are released.
BendingDialogLogic::~BendingDialogLogic() {
  setLayoutWindow(nullptr);
  m_shear.reset();
  releaseView();
}

void BendingDialogLogic::releaseView() {
  // Clears only a registration that still points at this dialog, so another dialog's registration
  // is left alone.
  if (m_viewResults.bendingDialog() == this) m_viewResults.setBendingDialog(nullptr);
  if (m_viewResults.resultDialog() == this) m_viewResults.setResultDialog(nullptr);
}

CSubSection* BendingDialogLogic::subSection() const {
  CXSectionAnalysis* model = view().model();
  // Null when there is no model or no remembered name.
  return model != nullptr && !m_subName.IsEmpty() ? model->findSubSectionMutable(m_subName) : nullptr;
}

CSectionForces* BendingDialogLogic::appliedForces() const {
  CSubSection* sub = subSection();
  // The sub-section's applied load condition; there is no forces pointer without a sub-section or
  // a condition.
  const std::shared_ptr<CLoadCondition> lc = sub != nullptr ? sub->curAppLC() : nullptr;
  return lc ? lc->scnForcesMutable() : nullptr;
}

// ---- start-up and closing ----

void BendingDialogLogic::setAnalysisType(int restrained) {
  m_type = restrained;
  setCaption(titleOf(restrained));
}

void BendingDialogLogic::setSubSection(CSubSection* sub) { m_subName = sub != nullptr ? sub->name() : CString(); }

// Restrained mode reads back the angle and valueA that compute stored, unrestrained reads Mx and
// My; a condition without section forces keeps the current inputs. UpdateData(FALSE) then pushes
// them to the controls.
void BendingDialogLogic::presetLoadCondition(const CLoadCondition& lc) {
  m_loadName = lc.name();
  if (const CSectionForces* sf = lc.scnForces()) {
    m_inputs = restrained() ? std::array<double, 3>{sf->axial, sf->neutralAxisAngle, sf->valueA}
                            : std::array<double, 3>{sf->axial, sf->Mx, sf->My};
  }
  UpdateData(FALSE);
}

void BendingDialogLogic::show() {
  // Clicks in the view now ask for point results, and both view slots route them to this dialog.
  m_picking.setPickMode(kResultPickMode);
  m_viewResults.setBendingDialog(this);
  m_viewResults.setResultDialog(this);
  if (CSubSection* sub = subSection()) sub->resultKind = 0;
  // Grain index 0 is L, as compute reads it.
  m_grain = 0;
  ModelessDialogLogic::show();
  tellLayoutChanged();
}

void BendingDialogLogic::closed() {
  setLayoutWindow(nullptr);
  // The bending-shear dialog it owns closes with it.
  if (m_shear != nullptr && m_shear->isOpen()) m_shear->DestroyWindow();
  // Pick mode 1 replaces the result-pick mode set in show.
  m_picking.setPickMode(1);
  if (CSubSection* sub = subSection()) sub->resultKind = 0;
  releaseView();
  // An unfinished line-plot point pick ends with the dialog.
  m_line.stopWaiting();
  m_redraw.RebuildAndRedraw();
}

// ---- data exchange ----

void BendingDialogLogic::DescribeFields(DialogFields& f) {
  // Wide enough for the longest label of either unit system; exchangeLabels names them.
  const CString placeholder = L"Moment About NA (lb-in)";
  f.group().spaced(kCompactFieldSpacing);
  f.text(IDC_LOAD_NAME, L"Load Condition Name", m_loadName).width(0);
  // The placeholder's width serves every label that exchangeLabels later writes.
  f.number(IDC_INPUT1, placeholder, m_inputs[0]).labelled(IDC_LABEL1);
  if (restrained())
    f.number(IDC_INPUT2, placeholder, m_inputs[1], 0.0, 359.99);
  else
    f.number(IDC_INPUT2, placeholder, m_inputs[1]);
  f.labelled(IDC_LABEL2);
  f.number(IDC_INPUT3, placeholder, m_inputs[2]).labelled(IDC_LABEL3);
  f.choice(IDC_GRAIN, L"Grain Direction", m_grain, {L"L"}).width(0).keepWidth();
  f.button(IDC_APPLY, L"APPLY");
  f.number(IDC_RADIUS, L"Radius (cm)", m_radius).labelled(IDC_RADIUS_LABEL).width(0);
  // Plot choice 0 is stress and 1 is strain, as redrawContour reads it.
  m_line.describe(f, IDC_PLOT, m_plot, {L"Stress", L"Strain"});
  DescribeSummedResults(f,
                        {IDC_NA_X, IDC_NA_Y, IDC_NA_ANGLE, IDC_AXIAL, IDC_MOMENT_NA, IDC_RESULTANT, IDC_MX, IDC_MY,
                         IDC_MAX_STRESS, IDC_MIN_STRESS, IDC_MAX_STRAIN, IDC_MIN_STRAIN},
                        2);
}

void BendingDialogLogic::DoDataExchange(CDataExchange* pDX) {
  DialogLogic::DoDataExchange(pDX);
  // Labels and results only go to the controls; reading back stops after the base class.
  if (pDX->m_bSaveAndValidate) return;
  exchangeLabels(pDX);
  exchangeResults(pDX);
}

void BendingDialogLogic::exchangeLabels(CDataExchange* pDX) {
  CDialogControls& c = *pDX->m_pControls;
  const InputLabels* labels = restrained() ? kRestrainedLabels : kUnrestrainedLabels;
  const int ids[3] = {IDC_LABEL1, IDC_LABEL2, IDC_LABEL3};
  for (int i = 0; i < 3; ++i) c.SetText(ids[i], CString(usUnits() ? labels[i].us : labels[i].si));
  c.SetText(IDC_RADIUS_LABEL, CString(usUnits() ? L"Radius (in)" : L"Radius (cm)"));
  c.SetText(IDC_UNITS, analysis_dialogs::unitsLine(usUnits()));
}

void BendingDialogLogic::exchangeResults(CDataExchange* pDX) {
  CDialogControls& c = *pDX->m_pControls;
  const int ids[] = {IDC_NA_X, IDC_NA_Y,       IDC_NA_ANGLE,   IDC_AXIAL,      IDC_MOMENT_NA,  IDC_MX,
                     IDC_MY,   IDC_MAX_STRESS, IDC_MIN_STRESS, IDC_MAX_STRAIN, IDC_MIN_STRAIN, IDC_RESULTANT};
  // Until an APPLY succeeds, every result box is blank.
  if (!m_applied) {
    for (int id : ids) c.SetText(id, CString());
    return;
  }
  Results& r = m_results;
  c.SetText(IDC_NA_X, formatted(L"%.4f", r.naX));
  c.SetText(IDC_NA_Y, formatted(L"%.4f", r.naY));
  c.SetText(IDC_NA_ANGLE, formatted(L"%.4f", r.naAngle));
  c.SetText(IDC_AXIAL, formatted(L"%.3f", r.axial));
  c.SetText(IDC_MAX_STRAIN, formatted(L"%.4e", r.maxStrain));
  c.SetText(IDC_MIN_STRAIN, formatted(L"%.4e", r.minStrain));
  // Every moment with six significant digits, the one about the neutral
  // axis as the resultant; a moment that is noise beside the loads given
  // (an axial load alone leaves 1e-13 lb-in) shows as 0.
  const double loads = LargestMagnitude({m_inputs[0], restrained() ? 0.0 : m_inputs[1], m_inputs[2], r.mx, r.my});
  // Stresses are judged against their own scale, not against the loads.
  const double stresses = LargestMagnitude({r.maxStress, r.minStress});
  DDX_Result(pDX, IDC_MOMENT_NA, r.momentNA, loads);
  DDX_Result(pDX, IDC_MX, r.mx, loads);
  DDX_Result(pDX, IDC_MY, r.my, loads);
  DDX_Result(pDX, IDC_MAX_STRESS, r.maxStress, stresses);
  DDX_Result(pDX, IDC_MIN_STRESS, r.minStress, stresses);
  DDX_Result(pDX, IDC_RESULTANT, r.resultant, loads);
}

void BendingDialogLogic::OnCommand(UINT id) {
  switch (id) {
    case IDC_APPLY: OnApply(); break;
    case IDC_PLOT:
    case IDC_LINE_OFF:
      // The plot choice is read in before the redraw; input that fails validation skips it.
      if (UpdateData(TRUE)) redrawContour();
      break;
    case IDC_SHOW_LINE: OnShowLinePlot(); break;
    case IDC_DELETE: OnDeleteSelected(); break;
    case IDC_REFRESH: refreshResults(); break;
    case IDC_SHEAR: OnBendingShear(); break;
    default: break;
  }
}

// ---- APPLY ----

CSectionForces* BendingDialogLogic::compute(CSubSection& sub) {
  // Grain index 0 is passed on as the L flag.
  const bool L = m_grain == 0;
  const auto& in = m_inputs;
  if (m_type == 0) return sub.applyUnrestrainedBendingForces(m_loadName, in[0], in[1], in[2], L);
  if (m_type != 1) throw std::logic_error("Analysis type is not recognized.");
  CSectionForces* sf = sub.applyRestrainedBendingForces(m_loadName, in[0], in[1], in[2], L);
  if (sf != nullptr) {
    // Kept on the returned forces so that presetLoadCondition can read the angle and moment back
    // later.
    sf->neutralAxisAngle = in[1];
    sf->valueA = in[2];
  }
  return sf;
}

void BendingDialogLogic::journalApplication(const CSubSection& sub) const {
  // The journal line gives the command, the quoted sub-section and load names, the three inputs,
  // and 1 for grain L or 0 otherwise.
  gLogMsg.Format(L"xscn.%s \"%s\",\"%s\",%s,%s,%s,%d",
                 restrained() ? L"ApplyRestrainedBendingForces" : L"ApplyUnrestrainedBendingForces",
                 static_cast<const wchar_t*>(JournalQuotedText(sub.name())),
                 static_cast<const wchar_t*>(JournalQuotedText(m_loadName)),
                 static_cast<const wchar_t*>(JournalNumber(m_inputs[0])),
                 static_cast<const wchar_t*>(JournalNumber(m_inputs[1])),
                 static_cast<const wchar_t*>(JournalNumber(m_inputs[2])), m_grain == 0 ? 1 : 0);
  view().journal();
}

// Applies the inputs as a new load condition: refused without a name; the
// sub-section's computation (a logic error is shown under "Self-Checker"
// and nothing is journalled); the journal line; the results; the warnings
// of yield or ultimate stress; the plots; the check against the inputs;
// the point results.
void BendingDialogLogic::OnApply() {
  if (!UpdateData(TRUE)) return;
  if (m_loadName.IsEmpty()) {
    message(L"Load Condition name is required", L"Bending Analysis", MB_OK);
    return;
  }
  // The wait cursor stays for the rest of OnApply.
  CWaitCursor wait;
  // The analysis acts on the current sub-section, as its journal line does
  // when replayed: another one may have become current since the dialog opened.
  if (CXSectionAnalysis* model = view().model(); model != nullptr && model->currentSubSection() != nullptr)
    setSubSection(model->currentSubSectionMutable());
  CSubSection* sub = subSection();
  CSectionForces* sf = nullptr;
  // The load condition the analysis adds (also when it then fails) is no undo step of its own.
  const CurrentStateKept kept(view().GetDocument());
  try {
    // A missing sub-section is reported like a computation that broke its rules, under
    // "Self-Checker".
    if (sub == nullptr) throw std::logic_error("No current subsection");
    sf = compute(*sub);
    if (sf == nullptr) throw std::logic_error("The load condition has no section forces.");
  } catch (const std::logic_error& e) {
    message(CString(e.what()), L"Self-Checker", MB_OK | MB_ICONEXCLAMATION);
    return;
  } catch (const std::exception& e) {
    message(CString(e.what()), L"Computation Error", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // Journalling happens only after the computation succeeded.
  journalApplication(*sub);
  m_appliedName = m_loadName;
  m_results = SummedBendingResults(*sf, &CSectionForces::neutralAxisAngle);
  // The computation replaced the result locations: the rows must show the
  // new ones before anything reads them back.
  fillList();
  // Only one warning is shown: the ultimate one takes precedence over yield.
  if (!sf->ultimateWarning.IsEmpty())
    message(sf->ultimateWarning, L"Stress Exceeds Ultimate", MB_OK);
  else if (!sf->yieldWarning.IsEmpty())
    message(sf->yieldWarning, L"Stress Exceeds Yield", MB_OK);
  // An open bending-shear dialog works on the condition just applied.
  if (m_shear != nullptr && m_shear->isOpen()) m_shear->reset(m_appliedName);
  // Set before UpdateData(FALSE), so exchangeResults fills the boxes instead of blanking them.
  m_applied = true;
  // Enables the three commands that the constructor disabled.
  for (int id : {IDC_SHEAR, IDC_PLOT, IDC_REFRESH}) editLayout().enable(id, true);
  UpdateData(FALSE);
  tellLayoutChanged();
  redrawContour();
  verify(*sf);
  refreshResults();
}

// The summed results against the inputs: each test passes when its error
// is strictly below 0.01; the first failure ends the checks.
void BendingDialogLogic::verify(const CSectionForces& sf) const {
  const auto& in = m_inputs;
  // Axial is checked first; in restrained mode with a moment input of 0, it is the only check.
  bool passed = relativeError2(in[0], sf.resultantForce) < kCheckTolerance;
  if (restrained()) {
    if (passed && in[2] != 0.0) {
      passed = angleError(sf.resultantNeutralAxisAngle, in[1]) < kCheckTolerance &&
               momentError(in[2], sf.resultantNeutralAxisMoment) < kCheckTolerance;
    }
  } else if (passed) {
    passed =
        momentError(in[1], sf.resultantMx) < kCheckTolerance && momentError(in[2], sf.resultantMy) < kCheckTolerance;
  }
  if (passed) {
    message(L"PASSED.  Verification checks passed", L"VERIFICATION", MB_OK);
    return;
  }
  // The report gives resultant-minus-stored differences for axial, Mx and My in both modes.
  CString text;
  text.Format(
      L"Mismatch between inputs with mesh summation (values take from centers of elements):\n     Axial:%g\n"
      L"     Mx:%g\n     My:%g\n\n",
      sf.resultantForce - sf.axial, sf.resultantMx - sf.Mx, sf.resultantMy - sf.My);
  text +=
      L"Increasing the number of elements and/or decreasing the CHT (for curved boundaries) will give a more "
      L"accurate summation.";
  text += L" If the difference is large, please send the document and its journal to the program's support.";
  message(text, L"VERIFICATION", MB_OK);
}

// ---- plots ----

void BendingDialogLogic::redrawContour() {
  CSubSection* sub = subSection();
  if (sub == nullptr) return;
  if (!sub->isMaterialDefined()) {
    message(L"Materials not defined for all section objects", L"", MB_OK);
    return;
  }
  // Plot choice 1 shows strain; any other value shows stress.
  const int kind = m_plot == 1 ? kStrainContours : kStressContours;
  // As the automation's PlotResult sets it.
  sub->displayedResult = static_cast<RESULTS>(kind);
  sub->resultKind = kind;
  // A rebuild drops the line plot.
  m_redraw.RebuildAndRedraw();
  // Rows are filled after the rebuild, because the rebuild can change what they read.
  fillList();
  m_redraw.refresh();
}

void BendingDialogLogic::OnShowLinePlot() {
  if (!UpdateData(TRUE)) return;
  // Endpoints closer than 0.001 are refused.
  if ((m_line.second() - m_line.first()).length() < kDistinctPoints) {
    message(L"Points must be distinct", L"Line Plot", MB_OK);
    return;
  }
  m_line.draw(subSection(), m_redraw, m_viewResults);
}

void BendingDialogLogic::boxFocused(int id) {
  // Goes on only when the line plot takes the focus for that box.
  if (!m_line.boxFocused(id, window())) return;
  // Picked points reach the view's result dialog first.
  m_viewResults.setResultDialog(this);
}

void BendingDialogLogic::pointPicked(Point<double> location) { m_line.pointPicked(location, window()); }

// ---- the point list ----

std::array<CString, BendingDialogLogic::kColumns> BendingDialogLogic::columnHeadings() {
  // The shared location headings with the strain column named, then the "nE" column last.
  const std::array<CString, kLocationColumns> shared = SharedLocationHeadings(L"Strain x 1e3");
  std::array<CString, kColumns> headings;
  std::copy(shared.begin(), shared.end(), headings.begin());
  headings[kLocationColumns] = L"nE";
  return headings;
}

const std::array<int, BendingDialogLogic::kColumns>& BendingDialogLogic::columnWidths() {
  // Static, so it is built once and shared by every call.
  static const std::array<int, kColumns> widths{30, 120, 50, 50, 100, 100, 75, 75, 75, 75, 120, 75};
  return widths;
}

BendingDialogLogic::PointRow BendingDialogLogic::rowOf(int index, CResultLocation& location,
                                                       const CSectionForces* sf) const {
  PointRow row = LocationRowOf<kColumns>(index, location, sf, L"%.4f");
  // The exponent cell shows the material's nYield[0]; a location without a material keeps the
  // shared cell.
  if (const CMetal* m = location.material) row.cells[kExponent] = formatted(L"%.4f", m->nYield[0]);
  return row;
}

void BendingDialogLogic::fillList() {
  m_rows.clear();
  if (CSubSection* sub = subSection()) {
    const CSectionForces* sf = appliedForces();
    int index = 0;
    for (CResultLocation* location : sub->resultLocations)
      if (location != nullptr) m_rows.push_back(rowOf(index++, *location, sf));
  }
  tellLayoutChanged();
}

void BendingDialogLogic::editCell(int row, int column, const CString& text) {
  // Out-of-range rows are ignored, and only the name, X and Y cells accept edits.
  if (row < 0 || row >= static_cast<int>(m_rows.size())) return;
  if (column == kName || column == kX || column == kY) m_rows[static_cast<size_t>(row)].cells[column] = text;
}

void BendingDialogLogic::selectRow(int row, bool selected) {
  if (row >= 0 && row < static_cast<int>(m_rows.size())) m_rows[static_cast<size_t>(row)].selected = selected;
}

// Each row's name and coordinates go back into the location the row was
// filled from (a location no longer held by the sub-section is skipped);
// stress and strain are recomputed there under the applied load condition.
void BendingDialogLogic::refreshResults() {
  CSubSection* sub = subSection();
  if (sub == nullptr) return;
  const CSectionForces* sf = appliedForces();
  auto& held = sub->resultLocations;
  try {
    for (const PointRow& row : m_rows) {
      CResultLocation* location = row.location;
      // A stale pointer is found and skipped before it is ever dereferenced.
      if (std::find(held.begin(), held.end(), location) == held.end()) continue;
      double x = location->location.x, y = location->location.y;
      // A parse failure stops the loop: rows before it are already written back, and the fillList
      // below rebuilds every row from the locations, which drops the unparsed edits.
      if (!ParseCDouble(row.cells[kX], x) || !ParseCDouble(row.cells[kY], y)) {
        message(L"Please enter a number.", L"Refresh Results", MB_OK | MB_ICONEXCLAMATION);
        break;
      }
      // The name is cut to kLocationNameChars characters.
      location->label = row.cells[kName].Left(kLocationNameChars);
      location->location = Point<double>(x, y, 0.0);
      // Without an applied condition, only the name and position are updated.
      if (sf == nullptr) continue;
      location->value = sub->pointBendingStress(sf, x, y, location->material);
      // Strain is stored ×1000, to match the "Strain x 1e3" heading.
      location->value2 = sub->pointBendingStrain(sf, x, y, location->material) * 1000.0;
    }
  } catch (const std::exception& e) {
    message(CString(e.what()), L"Computation Error", MB_OK | MB_ICONEXCLAMATION);
  }
  fillList();
  m_redraw.refresh();
}

void BendingDialogLogic::deleteSelected(int firstRow) {
  CSubSection* sub = subSection();
  if (sub == nullptr) return;
  // A negative first row is taken as 0.
  DeleteSelectedLocations(*sub, m_rows, static_cast<size_t>(std::max(firstRow, 0)));
  fillList();
  m_redraw.refresh();
}

// ---- the rest ----

void BendingDialogLogic::OnBendingShear() {
  const CSectionForces* sf = appliedForces();
  // Refused when the applied My is larger than 1e-5 in magnitude.
  if (sf != nullptr && std::fabs(sf->My) > 1e-5) {
    message(L"Bending shear stress calculations do not apply for nonzero moment about My.  Only a vertical shear load.",
            L"Bending Shear Computations", MB_OK);
    return;
  }
  // A hook set in m_openBendingShear takes the place of the default opening.
  if (m_openBendingShear)
    m_openBendingShear();
  else
    openBendingShear();
}

BendingShearLogic* BendingDialogLogic::openBendingShear() {
  // An open dialog is reused, switched to the condition last applied.
  if (m_shear != nullptr && m_shear->isOpen()) {
    m_shear->reset(m_appliedName);
    m_shear->show();
    return m_shear.get();
  }
  // A closed dialog is discarded before a new one is made.
  m_shear.reset();
  m_shear = std::make_unique<BendingShearLogic>(view(), m_picking, m_redraw, subSection(), m_appliedName);
  if (m_shearWindowMaker) m_shear->setWindowMaker(m_shearWindowMaker);
  m_shear->show();
  return m_shear.get();
}

void BendingDialogLogic::loadConditionNameChanged(const CString& name) {
  CSubSection* sub = subSection();
  // Only a warning: the name is kept as typed.
  if (sub != nullptr && sub->loadConditionExists(name))
    message(L"Load condition with this name already exists", L"Load Condition Creation", MB_OK);
}
