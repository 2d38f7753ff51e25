// The plastic bending dialog's rules.
#include "lorimant/analyses/PlasticBendingLogic.h"
#include "lorimant/analyses/ResultLocationRows.h"

#include <algorithm>
#include <cmath>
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
#include "lorimant/analyses/BendingDialogLogic.h"
#include "lorimant/document/CXSectionAnalysisDoc.h"
#include "lorimant/shapes/CAddCriticalPoint.h"
#include "lorimant/view/services/ServiceParts.h"
#include "lorimant/view/services/ViewContext.h"
#include "lorimant/view/services/ViewPicking.h"
#include "lorimant/view/services/ViewRedraw.h"
#include "lorimant/view/services/ViewResults.h"
#include "platform/core/Hooks.h"

namespace {

using analysis_dialogs::formatted;
using analysis_dialogs::kStrainContours;
using analysis_dialogs::kStressContours;
using analysis_dialogs::LargestMagnitude;
using analysis_dialogs::unitsLine;

// Pick mode set while the dialog is shown; closed puts it back to 1.
constexpr int kPlasticPickMode = 3;
// Limit on the magnitude of the resultant axial force in verify.
constexpr double kForceTolerance = 0.1;
// Limit on the angle error between the input and the resulting neutral axis in verify.
constexpr double kBalanceAngleTolerance = 0.01;
// A critical point whose actual value equals this is listed as "undefined".
constexpr double kNotComputed = 999.0;
// OnDeleteSelected leaves the rows before this index in place.
constexpr int kFirstDeletableRow = 2;
// Caption of the refusal messages.
constexpr const wchar_t* kSolveCaption = L"Plastic Bending Analysis";

// The refusals of Solve, in the order they are tested.
struct Refusal {
  // Gets the sub-section and the entered load-case name; true stops Solve with text.
  bool (*refused)(const CSubSection& sub, const CString& name);
  const wchar_t* text;
};
// Tested in array order; the first that refuses is the only message shown.
const Refusal kRefusals[] = {
    {[](const CSubSection& s, const CString&) { return !(s.isYieldsDefined() && s.isUltimateDefined()); },
     L"Yield and/or ultimate values are not defined for all materials used.  Cannot perform analysis"},
    {[](const CSubSection& s, const CString&) { return !s.isRambergOsgoodParametersDefined(); },
     L"Not all the parameters for the Ramberg-Osgood equations are defined.  Cannot perform analysis"},
    {[](const CSubSection&, const CString& name) { return name.IsEmpty(); },
     L"The name for the load condition is not defined"},
};

}  // namespace

// Takes the context, picking, redraw and results parts out of services.
PlasticBendingLogic::PlasticBendingLogic(SectionViewServices& services)
    : PlasticBendingLogic(ContextOf(services), PickingOf(services), RedrawOf(services), ResultsOf(services)) {}

// Remembers the sub-section current at construction by name; later lookups go by that name, so a
// removed or renamed sub-section yields null.
PlasticBendingLogic::PlasticBendingLogic(ViewContext& view, ViewPicking& picking, ViewRedraw& redraw,
                                         ViewResults& results)
    : ModelessDialogLogic(IDD, L"Plastic Bending About Given Neutral Axis Angle", view),
      m_picking(picking),
      m_redraw(redraw),
      m_viewResults(results) {
  CXSectionAnalysis* model = view.model();
  if (const CSubSection* sub = model != nullptr ? model->currentSubSection() : nullptr) m_subName = sub->name();
}

// Detaches the layout window first, then destroys any add-point window, then drops the view's
// references to this dialog.
PlasticBendingLogic::~PlasticBendingLogic() {
  setLayoutWindow(nullptr);
  closeAddPoint();
  releaseView();
}

// Each reference is cleared only when it points at this object, so another dialog's registration
// is left alone.
void PlasticBendingLogic::releaseView() {
  if (m_viewResults.plasticDialog() == this) m_viewResults.plasticDialogClosed(this);
  if (m_viewResults.resultDialog() == this) m_viewResults.setResultDialog(nullptr);
}

CSubSection* PlasticBendingLogic::subSection() const {
  CXSectionAnalysis* model = view().model();
  // Null when there is no model, no stored name or no sub-section of that name.
  return model != nullptr && !m_subName.IsEmpty() ? model->findSubSectionMutable(m_subName) : nullptr;
}

CSectionForces* PlasticBendingLogic::solvedForces() const {
  // Null until a Solve has succeeded.
  return m_loadCondition ? m_loadCondition->scnForcesMutable() : nullptr;
}

// A null sub-section clears the name, after which subSection() returns null.
void PlasticBendingLogic::setSubSection(CSubSection* sub) { m_subName = sub != nullptr ? sub->name() : CString(); }

// The angle is taken only when the load condition has section forces; both values are then pushed
// to the controls.
void PlasticBendingLogic::presetLoadCondition(const CLoadCondition& lc) {
  m_loadName = lc.name();
  if (const CSectionForces* sf = lc.scnForces()) m_angle = sf->neutralAxisAngle;
  UpdateData(FALSE);
}

// ---- start-up and closing ----

void PlasticBendingLogic::show() {
  // Sets the plastic pick mode, registers with the results service and resets the plot choice to
  // strain (0) before the critical points are listed.
  m_picking.setPickMode(kPlasticPickMode);
  m_viewResults.setPlasticDialog(this);
  m_plot = 0;
  fillCriticalPoints();
  ModelessDialogLogic::show();
  tellLayoutChanged();
}

void PlasticBendingLogic::closed() {
  // Undoes show: clears the sub-section's result kind, restores pick mode 1, stops the line plot
  // waiting, drops the registrations and redraws.
  setLayoutWindow(nullptr);
  if (CSubSection* sub = subSection()) sub->resultKind = 0;
  m_picking.setPickMode(1);
  m_line.stopWaiting();
  releaseView();
  closeAddPoint();
  m_redraw.RebuildAndRedraw();
}

void PlasticBendingLogic::closeAddPoint() {
  // The add-point window is destroyed before its object is released.
  if (m_addPoint) m_addPoint->DestroyWindow();
  m_addPoint.reset();
}

// ---- data exchange ----

void PlasticBendingLogic::DescribeFields(DialogFields& f) {
  f.group().spaced(kCompactFieldSpacing);
  f.text(IDC_LOAD_NAME, L"Load Case Name", m_loadName).width(0);
  // The angle is exchanged with four decimals.
  f.custom(IDC_ANGLE, L"Angle Neutral Axis", [this](CDataExchange* pDX) {
     DDX_FormattedDouble(pDX, IDC_ANGLE, m_angle, true, CString(L"%.4f"));
   }).unit(L"Deg");
  m_line.describe(f, IDC_PLOT, m_plot, {L"Strain", L"Stress"});
  DescribeSummedResults(f,
                        {IDC_NA_X, IDC_NA_Y, IDC_NA_ANGLE, IDC_AXIAL, IDC_MOMENT_NA, 0, IDC_MX, IDC_MY, IDC_MAX_STRESS,
                         IDC_MIN_STRESS, IDC_MAX_STRAIN, IDC_MIN_STRAIN},
                        1);
}

void PlasticBendingLogic::DoDataExchange(CDataExchange* pDX) {
  // On save only the base fields are read; on load the units line and the results are written as
  // well.
  DialogLogic::DoDataExchange(pDX);
  if (pDX->m_bSaveAndValidate) return;
  // The results' forces, moments and stresses are in the document's units.
  pDX->m_pControls->SetText(IDC_UNITS, unitsLine(gUnitSystem != SI));
  exchangeResults(pDX);
}

void PlasticBendingLogic::exchangeResults(CDataExchange* pDX) {
  CDialogControls& c = *pDX->m_pControls;
  Results& r = m_results;
  const std::pair<int, double> fixed[] = {{IDC_NA_X, r.naX}, {IDC_NA_Y, r.naY}, {IDC_NA_ANGLE, r.naAngle}};
  const std::pair<int, double> strains[] = {{IDC_MAX_STRAIN, r.maxStrain}, {IDC_MIN_STRAIN, r.minStrain}};
  const std::pair<int, double*> plain[] = {
      {IDC_AXIAL, &r.axial}, {IDC_MOMENT_NA, &r.momentNA},   {IDC_MX, &r.mx},
      {IDC_MY, &r.my},       {IDC_MAX_STRESS, &r.maxStress}, {IDC_MIN_STRESS, &r.minStress}};
  // Before a solution every result control is blanked rather than showing stale values.
  if (!m_solved) {
    for (int id : {IDC_NA_X, IDC_NA_Y, IDC_NA_ANGLE, IDC_MAX_STRAIN, IDC_MIN_STRAIN}) c.SetText(id, CString());
    for (const auto& [id, value] : plain) c.SetText(id, CString());
    return;
  }
  for (const auto& [id, value] : fixed) c.SetText(id, formatted(L"%.4f", value));
  for (const auto& [id, value] : strains) c.SetText(id, formatted(L"%.4e", value));
  // Six significant digits; the axial force of a balanced solution, noise
  // beside its moments, shows as 0.
  const double loads = LargestMagnitude({r.momentNA, r.mx, r.my});
  // Stresses are scaled by their own largest magnitude and the forces and moments by the largest
  // moment, so a moment of 1.2e6 makes an axial force of 0.003 show as 0.
  const double stresses = LargestMagnitude({r.maxStress, r.minStress});
  for (const auto& [id, value] : plain)
    DDX_Result(pDX, id, *value, id == IDC_MAX_STRESS || id == IDC_MIN_STRESS ? stresses : loads);
}

// Any other command is ignored.
void PlasticBendingLogic::OnCommand(UINT id) {
  switch (id) {
    case IDC_SOLVE: OnSolve(); break;
    case IDC_PLOT: OnPlotChanged(); break;
    case IDC_SHOW_LINE: OnShowLinePlot(); break;
    case IDC_ADD_CRITICAL: OnAddCriticalPoint(); break;
    case IDC_CLEAR: OnClearCriticalPoints(); break;
    case IDC_DELETE: OnDeleteSelected(); break;
    case IDC_REFRESH: refreshResults(); break;
    default: break;
  }
}

// ---- Solve ----

// Reads the controls; refuses (in order) missing yields or ultimates,
// missing Ramberg-Osgood parameters and an empty name; recomputes the
// properties (a failure stops here, its own message being all the user
// sees: the solution would run on stale properties and its journal line
// would be refused on replay); solves, journals, shows and verifies. A
// failure of the solution is shown and nothing is journalled.
void PlasticBendingLogic::OnSolve() {
  if (!UpdateData(TRUE)) return;
  CSubSection* sub = subSection();
  if (sub == nullptr) return;
  for (const Refusal& r : kRefusals) {
    if (r.refused(*sub, m_loadName)) {
      message(r.text, kSolveCaption, MB_OK);
      return;
    }
  }
  CWaitCursor wait;
  std::shared_ptr<CLoadCondition> lc;
  double limitMax = 0.0, limitMin = 0.0;
  // The load condition the analysis adds (also when it then fails) is no undo step of its own.
  const CurrentStateKept kept(view().GetDocument());
  try {
    // A failed recalculation returns with no message of its own here.
    if (!sub->forceRecalcProperties()) return;
    lc = sub->solveBruhnPlasticBending(m_loadName, m_angle, 1, true, 0.0, &limitMax, &limitMin);
    // A missing load condition or forces is turned into an exception so the handler below reports
    // it like any other failure.
    if (!lc || lc->scnForcesMutable() == nullptr) throw std::logic_error("The load condition has no section forces.");
    sub->computeResultantBendingForces(lc->scnForcesMutable());
  } catch (const std::exception& e) {
    message(CString(e.what()), L"Plastic Bending Failure", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // The sub-section and load names are quoted, and the angle is written as a journal number.
  gLogMsg.Format(L"xscn.BruhnPlasticBendingAnalysis \"%s\",\"%s\",%s",
                 static_cast<const wchar_t*>(JournalQuotedText(sub->name())),
                 static_cast<const wchar_t*>(JournalQuotedText(m_loadName)), JournalNumber(m_angle));
  view().journal();
  // The load condition and m_solved change only after the solve and the journal line have
  // succeeded.
  m_loadCondition = lc;
  m_solved = true;
  const CSectionForces& sf = *lc->scnForcesMutable();
  m_results = SummedBendingResults(sf, &CSectionForces::resultantNeutralAxisAngle);
  redrawContour();
  fillCriticalPoints();
  // The locations' values are this solution's now.
  fillLocations();
  UpdateData(FALSE);
  // Verification runs after the results are on screen, so its message appears over the filled
  // dialog.
  verify(*sub, sf, limitMax, limitMin);
}

// Passes when the force balances, the neutral axis keeps the input angle,
// one extreme strain stays below its limit in magnitude and no critical
// point is exceeded.
void PlasticBendingLogic::verify(CSubSection& sub, const CSectionForces& sf, double limitMax, double limitMin) const {
  // Angle error between the entered angle and the resultant neutral axis angle.
  const double angle = angleError(m_angle, sf.resultantNeutralAxisAngle);
  // Only one strain has to be within its limit: with limits 0.01 and -0.02, strains 0.012 and
  // -0.003 pass because 0.003 < 0.02.
  const bool strainsOk = std::fabs(sf.maxStrain) < std::fabs(limitMax) || std::fabs(sf.minStrain) < std::fabs(limitMin);
  // All four checks must hold for PASSED; the force and angle limits are kForceTolerance (0.1) and
  // kBalanceAngleTolerance (0.01).
  if (std::fabs(sf.resultantForce) < kForceTolerance && angle < kBalanceAngleTolerance && strainsOk &&
      sub.checkCriticalPoints()) {
    message(
        L"PASSED.  Verification checks passed: \n Axial forces balance, \n Neutral axis matches input angle \n "
        L"Max strain matches max allowable \n critical points checked",
        L"VERIFICATION", MB_OK);
    return;
  }
  CString text;
  text.Format(
      L"Mismatch between applied angle, and resulting angle, or axial force exceeds tolerance or strains "
      L"exceed allowables.   Angle error: %g  Axial Load: %g\n\n",
      angle, sf.resultantForce);
  text +=
      L"Increasing the number of elements and/or decreasing the CHT (for curved boundaries) will give a more "
      L"accurate summation.";
  text += L" If the difference is large, please send the document and its journal to the program's support.";
  message(text, L"VERIFICATION", MB_OK);
}

// ---- plots ----

void PlasticBendingLogic::OnPlotChanged() {
  if (!UpdateData(TRUE)) return;
  CSubSection* sub = subSection();
  if (sub == nullptr) return;
  // The choice is refused, and not journalled, when any object lacks a material.
  if (!sub->isMaterialDefined()) {
    message(L"Materials not defined for all section objects", L"", MB_OK);
    return;
  }
  const bool stress = m_plot == 1;
  // The journal line is written before the redraw, and m_plot 1 means stress, any other value
  // strain.
  gLogMsg = stress ? L"xscn.PlotResult QHT_STRESSZZ" : L"xscn.PlotResult QHT_STRAINZZ";
  view().journal();
  redrawContour();
  fillLocations();
}

void PlasticBendingLogic::redrawContour() {
  CSubSection* sub = subSection();
  if (sub == nullptr) return;
  const int kind = m_plot == 1 ? kStressContours : kStrainContours;
  // As the automation's PlotResult sets it.
  sub->displayedResult = static_cast<RESULTS>(kind);
  sub->resultKind = kind;
  m_redraw.RebuildAndRedraw();
  m_redraw.refresh();
}

void PlasticBendingLogic::OnShowLinePlot() {
  if (!UpdateData(TRUE)) return;
  // The line plot uses the sub-section as it is now, which may be null.
  m_line.draw(subSection(), m_redraw, m_viewResults);
}

// Forwarded to the line plot helper together with the dialog window.
void PlasticBendingLogic::boxFocused(int id) { m_line.boxFocused(id, window()); }

void PlasticBendingLogic::pointPicked(Point<double> location) { m_line.pointPicked(location, window()); }

// ---- critical points ----

void PlasticBendingLogic::OnAddCriticalPoint() {
  CSubSection* sub = subSection();
  if (sub == nullptr) return;
  // An open add-point window is closed first, so at most one exists; its callback refills the
  // critical list after a point is added.
  closeAddPoint();
  m_addPoint = std::make_unique<CAddCriticalPoint>(view(), m_picking, sub, [this] { fillCriticalPoints(); });
  // The optional hook can adjust the add-point window before it is shown.
  if (m_prepareAddPoint) m_prepareAddPoint(*m_addPoint);
  m_addPoint->show();
}

void PlasticBendingLogic::OnClearCriticalPoints() {
  CSubSection* sub = subSection();
  if (sub == nullptr) return;
  // As the automation's ClearCriticalPoints does.
  for (CriticalPoint* p : sub->criticalPoints) delete p;
  sub->criticalPoints.clear();
  gLogMsg.Format(L"xscn.ClearCriticalPoints \"%s\"", static_cast<const wchar_t*>(JournalQuotedText(sub->name())));
  view().journal();
  fillCriticalPoints();
}

void PlasticBendingLogic::fillCriticalPoints() {
  m_critical.clear();
  if (CSubSection* sub = subSection()) {
    int index = 0;
    for (const CriticalPoint* p : sub->criticalPoints) {
      if (p == nullptr) continue;
      CriticalRow row;
      // IDs count only the non-null points, so a null entry leaves no gap in the numbering.
      row[kCpId].Format(L"%d", index++);
      row[kCpX] = formatted(L"%.3f", p->location.x);
      row[kCpY] = formatted(L"%.3f", p->location.y);
      row[kCpAllowable] = formatted(L"%.6f", p->allowable);
      // An actual value equal to kNotComputed (999) shows as "undefined" instead of a number.
      row[kCpActual] = p->actual == kNotComputed ? CString(L"undefined") : formatted(L"%.6f", p->actual);
      m_critical.push_back(row);
    }
  }
  tellLayoutChanged();
}

// ---- result locations ----

std::array<CString, PlasticBendingLogic::kColumns> PlasticBendingLogic::columnHeadings() {
  // Shared headings, with the strain column labelled in units of 1e-3.
  return SharedLocationHeadings(L"Strain (1e-3)");
}

const std::array<int, PlasticBendingLogic::kColumns>& PlasticBendingLogic::columnWidths() {
  static const std::array<int, kColumns> widths{30, 50, 50, 50, 100, 100, 75, 75, 75, 75, 120};
  return widths;
}

const std::array<const wchar_t*, PlasticBendingLogic::kCpColumns>& PlasticBendingLogic::criticalHeadings() {
  static const std::array<const wchar_t*, kCpColumns> headings{L"ID", L"X", L"Y", L"Strain Allowable",
                                                               L"Actual Strain"};
  return headings;
}

const std::array<int, PlasticBendingLogic::kCpColumns>& PlasticBendingLogic::criticalWidths() {
  static const std::array<int, kCpColumns> widths{40, 110, 110, 110, 110};
  return widths;
}

PlasticBendingLogic::PointRow PlasticBendingLogic::rowOf(int index, CResultLocation& location,
                                                         const CSectionForces* sf) const {
  // Values are formatted with "%.1f" and computed from sf, which is null before a solve.
  return LocationRowOf<kColumns>(index, location, sf, L"%.1f");
}

void PlasticBendingLogic::fillLocations() {
  m_rows.clear();
  if (CSubSection* sub = subSection()) {
    // The rows use the solved forces when a solution exists; before that sf is null.
    const CSectionForces* sf = solvedForces();
    int index = 0;
    for (CResultLocation* location : sub->resultLocations)
      if (location != nullptr) m_rows.push_back(rowOf(index++, *location, sf));
  }
  tellLayoutChanged();
}

// Lists every result location again; one outside every object of the
// sub-section is warned of first and listed all the same.
void PlasticBendingLogic::refreshResults() {
  CSubSection* sub = subSection();
  if (sub == nullptr) return;
  for (CResultLocation* location : sub->resultLocations) {
    if (location == nullptr) continue;
    Point<double> p = location->location;
    // Points inside or on an object are not warned about; each point outside gets its own message.
    if (sub->isInsideOrOn(p)) continue;
    CString text;
    text.Format(L"Warning: %s at (%g,%g) is outside of any object of the subsection",
                static_cast<const wchar_t*>(location->label), p.x, p.y);
    message(text, L"Result Locations", MB_OK);
  }
  fillLocations();
  m_redraw.refresh();
}

void PlasticBendingLogic::selectRow(int row, bool selected) {
  // Out-of-range rows are ignored.
  if (row >= 0 && row < static_cast<int>(m_rows.size())) m_rows[static_cast<size_t>(row)].selected = selected;
}

void PlasticBendingLogic::OnDeleteSelected() {
  CSubSection* sub = subSection();
  if (sub == nullptr) return;
  // Rows before kFirstDeletableRow are never deleted; the list is then rebuilt from what remains.
  DeleteSelectedLocations(*sub, m_rows, kFirstDeletableRow);
  fillLocations();
  m_redraw.refresh();
}
