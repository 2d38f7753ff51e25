// The elastic bending shear and fastener load dialog's rules.
#include "lorimant/analyses/BendingShearLogic.h"
#include "lorimant/analyses/AnalysisDialogShared.h"

#include <cmath>
#include <exception>

#include "analysis/model/CLog.h"
#include "analysis/model/Globals.h"
#include "drevoline/section/CShapeAnalysis.h"
#include "drevoline/section/CSubSection.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "lorimant/view/services/ViewContext.h"
#include "lorimant/view/services/ViewPicking.h"
#include "lorimant/view/services/ViewRedraw.h"

namespace {

using analysis_dialogs::kResultPickMode;

// Passed to setPickMode when the dialog is shown; releaseView switches the view back to
// kResultPickMode, so clicks ask for results again once the dialog is closed.
constexpr int kShapePickMode = 1;  // clicks pick shapes (and dots)
// Read through getValue twice: widthUsable refuses a value that is not finite and above zero, so
// the division in OnComputeBox never divides by it when it is zero or not finite.
constexpr int kIxValue = 76;       // second moment about the centroidal x axis
// The thresholds OnAppliedForce warns below: with a stress of 0.000001 the load is still computed
// and shown, and then "Undefined inputs" follows.
constexpr double kLeastStress = 1e-5;
constexpr double kLeastLength = 1e-4;
// Results get four decimals; picked points are written with %g instead.
const wchar_t* const kResultFormat = L"%.4f";

// What a unit label shows: {US customary, SI}.
enum class Unit { Length, FirstMoment, Stress, Force };
// Pairs a unit-label control with the quantity it names; kUnitLabels is scanned in order by
// unitLabel and by DoDataExchange.
struct UnitLabel {
  int id;
  Unit unit;
};
constexpr UnitLabel kUnitLabels[] = {
    {BendingShearLogic::IDC_UNIT_BOX, Unit::Length},
    {BendingShearLogic::IDC_UNIT_BOX_Q, Unit::FirstMoment},
    {BendingShearLogic::IDC_UNIT_B, Unit::Length},
    {BendingShearLogic::IDC_UNIT_V, Unit::Force},
    {BendingShearLogic::IDC_UNIT_BOX_STRESS, Unit::Stress},
    {BendingShearLogic::IDC_UNIT_SHAPE_Q, Unit::FirstMoment},
    {BendingShearLogic::IDC_UNIT_SHAPE_STRESS, Unit::Stress},
    {BendingShearLogic::IDC_UNIT_WIDTH, Unit::Length},
    {BendingShearLogic::IDC_UNIT_SPACING, Unit::Length},
    {BendingShearLogic::IDC_UNIT_LOAD, Unit::Force},
};

// The global unit system is read at each call, so every system other than SI shows US customary
// words, and labels follow a change of system the next time the boxes are written.
const wchar_t* unitText(Unit unit) {
  const bool us = gUnitSystem != SI;
  switch (unit) {
    case Unit::Length: return us ? L"in" : L"cm";
    case Unit::FirstMoment: return us ? L"in^3" : L"cm^3";
    case Unit::Stress: return us ? L"psi" : L"N/cm^2";
    case Unit::Force: return us ? L"lbs" : L"N";
  }
  return L"";
}

}  // namespace

// Only the sub-section's name is kept: subSection looks it up in the view's model each time, and a
// null sub leaves the name empty, so widthUsable refuses every computation.
BendingShearLogic::BendingShearLogic(ViewContext& view, ViewPicking& picking, ViewRedraw& redraw, CSubSection* sub,
                                     const CString& loadConditionName)
    : ModelessDialogLogic(IDD, L"Elastic Bending Shear", view),
      m_loadName(loadConditionName),
      m_picking(picking),
      m_redraw(redraw) {
  if (sub != nullptr) m_subName = sub->name();
}

// m_open is cleared by releaseView, so a dialog already closed is not released a second time here.
BendingShearLogic::~BendingShearLogic() {
  if (m_open) releaseView();
}

// Null when the view has no model or no name was kept; otherwise what the model's lookup by name
// gives.
CSubSection* BendingShearLogic::subSection() const {
  CXSectionAnalysis* model = view().model();
  return model != nullptr && !m_subName.IsEmpty() ? model->findSubSectionMutable(m_subName) : nullptr;
}

// An id outside kUnitLabels gives an empty string.
CString BendingShearLogic::unitLabel(int id) {
  for (const UnitLabel& l : kUnitLabels)
    if (l.id == id) return CString(unitText(l.unit));
  return CString();
}

// ---- opening and closing ----

void BendingShearLogic::show() {
  // This dialog takes the view's shape-selection slot and shape picks before it is marked open and
  // shown.
  m_picking.setShapeSelectionDialog(this);
  m_picking.setPickMode(kShapePickMode);
  m_open = true;
  ModelessDialogLogic::show();
}

void BendingShearLogic::closed() {
  if (m_open) releaseView();
}

// The box goes from the view, the view's slot is cleared when it still
// holds this dialog, and clicks ask for results again.
void BendingShearLogic::releaseView() {
  // Cleared first so closed and the destructor do not repeat the release; the pick target is
  // dropped so a later pointPicked does nothing, and the slot is emptied only when no other dialog
  // took it meanwhile.
  m_open = false;
  m_target = PickTarget::None;
  m_redraw.clearBoxOverlay();
  if (m_picking.shapeSelectionDialog() == this) m_picking.setShapeSelectionDialog(nullptr);
  m_picking.setPickMode(kResultPickMode);
}

// ---- data exchange ----

void BendingShearLogic::DescribeFields(DialogFields& f) {
  // Sized for the longest unit of either system; the exchange names them.
  const CString unit = L"N/cm^2";
  // Two columns put the box corners two a row.
  f.group(CString(), 2).spaced(kCompactFieldSpacing);
  f.number(IDC_XMIN, L"x min", m_xmin).keepWidth();
  f.number(IDC_YMIN, L"y min", m_ymin).keepWidth().unitEndingRow(L"cm", IDC_UNIT_BOX);
  f.number(IDC_XMAX, L"x max", m_xmax).keepWidth();
  f.number(IDC_YMAX, L"y max", m_ymax).keepWidth();
  f.group().spaced(kCompactFieldSpacing);
  f.number(IDC_V, L"Vertical Shear Force (V)", m_V).unit(unit, IDC_UNIT_V);
  f.number(IDC_B, L"Width of Shear Area (b)", m_b).unit(unit, IDC_UNIT_B);
  f.custom(IDC_BOX_Q, L"Q", {}).readOnly().unit(unit, IDC_UNIT_BOX_Q);
  f.custom(IDC_BOX_STRESS, L"Shear Stress", {}).readOnly().unit(unit, IDC_UNIT_BOX_STRESS);
  f.group().spaced(kCompactFieldSpacing);
  f.custom(IDC_SHAPE_NAME, L"Shape", {}).readOnly().width(0);
  f.custom(IDC_SHAPE_Q, L"Q", {}).readOnly().unit(unit, IDC_UNIT_SHAPE_Q);
  f.custom(IDC_SHAPE_STRESS, L"Shear Stress", {}).readOnly().unit(unit, IDC_UNIT_SHAPE_STRESS);
  f.group().spaced(kCompactFieldSpacing);
  const auto exchangeSource = [this](CDataExchange* pDX) {
    DDX_CBIndex(pDX, IDC_SOURCE, m_source);
    // A combo with no selection reads as -1, taken as the box stress.
    if (m_source < 0) m_source = kBoxStress;
  };
  f.customChoice(IDC_SOURCE, L"Stress", exchangeSource, {L"Box Area Stress", L"Shape Area Stress"}).width(0);
  f.number(IDC_WIDTH, L"Effective Width", m_width).unit(unit, IDC_UNIT_WIDTH);
  f.number(IDC_SPACING, L"Longitudinal spacing", m_spacing).unit(unit, IDC_UNIT_SPACING);
  f.custom(IDC_LOAD, L"Load", {}).readOnly().unit(unit, IDC_UNIT_LOAD);
  // The boxes are read and checked in this order when UpdateData(TRUE) runs, so b is checked
  // before V.
  f.readOrder({IDC_XMIN, IDC_YMIN, IDC_XMAX, IDC_YMAX, IDC_B, IDC_V, IDC_SOURCE, IDC_WIDTH, IDC_SPACING});
}

void BendingShearLogic::DoDataExchange(CDataExchange* pDX) {
  DialogLogic::DoDataExchange(pDX);
  // The results are only shown: read back they would lose their digits.
  if (pDX->m_bSaveAndValidate) return;
  // The unit words of the present system replace the placeholder text the fields were laid out
  // with.
  for (const UnitLabel& l : kUnitLabels) pDX->m_pControls->SetText(l.id, CString(unitText(l.unit)));
  showResults();
}

void BendingShearLogic::showBox(int id, double value) {
  // Without a window nothing is shown; the member keeps the value.
  if (DialogWindow* w = window()) {
    CString text;
    text.Format(kResultFormat, value);
    w->controls().SetText(id, text);
  }
}

void BendingShearLogic::showResults() {
  const std::pair<int, double> results[] = {{IDC_BOX_Q, m_boxQ},
                                            {IDC_BOX_STRESS, m_boxStress},
                                            {IDC_SHAPE_Q, m_shapeQ},
                                            {IDC_SHAPE_STRESS, m_shapeStress},
                                            {IDC_LOAD, m_load}};
  for (const auto& [id, value] : results) showBox(id, value);
  if (DialogWindow* w = window()) w->controls().SetText(IDC_SHAPE_NAME, m_shapeName);
}

void BendingShearLogic::OnCommand(UINT id) {
  switch (id) {
    case IDC_COMPUTE: OnComputeBox(); break;
    case IDC_APPLIED: OnAppliedForce(); break;
    default: break;
  }
}

// A stress needs a positive width b and a section with a second moment.
bool BendingShearLogic::widthUsable(const wchar_t* caption) const {
  const CSubSection* sub = subSection();
  if (sub == nullptr) {
    message(L"No current subsection", caption, MB_OK | MB_ICONERROR);
    return false;
  }
  // Written as !(m_b > 0.0) so a NaN width is refused as well; a width of 0 or below gives the
  // message and no result.
  if (!(m_b > 0.0) || !std::isfinite(m_b)) {
    message(L"Width of Shear Area (b) must be greater than zero", caption, MB_OK | MB_ICONERROR);
    return false;
  }
  const double ix = sub->getValue(kIxValue);
  if (!(ix > 0.0) || !std::isfinite(ix)) {
    message(L"The section has no second moment about the X axis", caption, MB_OK | MB_ICONERROR);
    return false;
  }
  return true;
}

// ---- Compute Q and Stress ----

// The box is read and refused when it has no extent (nothing drawn, nothing
// journalled); else it is shown over the view, the sub-section sums the
// first moment of the part inside it under the applied load condition, the
// sums are journalled as the automation computes them, and the shear stress
// is V Q / (b Ix). An element that the box cuts at a corner makes the sum
// inexact, which the user is told.
void BendingShearLogic::OnComputeBox() {
  // A box that fails to read leaves every result as it was.
  if (!UpdateData(TRUE)) return;
  // Equal coordinates are refused too: xmin 2 and xmax 2 give no box. The overlay is cleared so an
  // earlier box is not left drawn.
  if (m_xmin >= m_xmax || m_ymin >= m_ymax) {
    m_redraw.clearBoxOverlay();
    message(L"Invalid box definition", L"Box Stress", MB_OK | MB_ICONERROR);
    return;
  }
  if (!widthUsable(L"Box Stress")) return;
  CSubSection* sub = subSection();
  Point<double> corner1(m_xmin, m_ymin, 0.0), corner2(m_xmax, m_ymax, 0.0);
  m_redraw.setBoxOverlay(corner1, corner2);
  double force = 0.0, q = 0.0, third = 0.0;
  bool cornerCut = false;
  // boxForce fills the force, q, a third sum and whether a corner element was cut; only q and
  // cornerCut are used here.
  sub->boxForce(corner1, corner2, &force, &q, &third, &cornerCut);
  view().journal(L"Dim boxForce As Double, boxQ As Double");
  CString line;
  // The corners go into the journal in the order xmin, ymin, xmax, ymax, each through
  // JournalNumber.
  line.Format(L"boxForce = xscn.BendingBoxForce( %s,%s,%s,%s)", JournalNumber(m_xmin), JournalNumber(m_ymin),
              JournalNumber(m_xmax), JournalNumber(m_ymax));
  view().journal(line.GetString());
  line.Format(L"boxQ = xscn.BendingBoxQ( %s,%s,%s,%s)", JournalNumber(m_xmin), JournalNumber(m_ymin),
              JournalNumber(m_xmax), JournalNumber(m_ymax));
  view().journal(line.GetString());
  m_boxQ = q;
  // With V 1000, Q 2, b 0.5 and Ix 8 the stress is 1000 * 2 / (0.5 * 8) = 500; widthUsable has
  // made b and Ix positive.
  m_boxStress = m_V * q / (m_b * sub->getValue(kIxValue));
  showResults();
  // The results are shown before this message, so they are visible beneath it.
  if (cornerCut)
    message(
        L"An element at the corner of the box lies partially outside the box which causes inaccuracy,  "
        L"increase the density of the mesh to get more accurate results.",
        L"Box Summation", MB_OK);
}

// ---- a picked shape ----

void BendingShearLogic::shapePicked(CShapeAnalysis* shape) {
  // A null shape or a box that fails to read changes nothing.
  if (shape == nullptr || !UpdateData(TRUE)) return;
  if (!widthUsable(L"Shape Shear Stress")) return;
  CSubSection* sub = subSection();
  double q = 0.0, stress = 0.0;
  // The members are set only after both calls succeed, so an exception leaves the previous shape's
  // name, Q and stress in place.
  try {
    q = sub->shapeQ(m_loadName, shape);
    stress = sub->shapeVQIxb(m_loadName, shape, m_V, m_b);
  } catch (const std::exception& e) {
    message(CString(e.what()), L"Computation Error", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  m_shapeName = shape->name();
  m_shapeQ = q;
  m_shapeStress = stress;
  // Two lines: the journal ends each of its lines itself.
  view().journal(L"Dim ShearStress As Double");
  CString line;
  // Both names pass through JournalQuotedText before they are placed between the quotes.
  line.Format(L"ShearStress=xscn.ShapeVQIb(\"%s\",\"%s\",%s,%s)",
              static_cast<const wchar_t*>(JournalQuotedText(m_loadName)),
              static_cast<const wchar_t*>(JournalQuotedText(m_shapeName)), JournalNumber(m_V), JournalNumber(m_b));
  view().journal(line.GetString());
  showResults();
}

// ---- Applied Force ----

void BendingShearLogic::OnAppliedForce() {
  if (!UpdateData(TRUE)) return;
  // Every m_source other than kShapeStress takes the box stress.
  const double stress = m_source == kShapeStress ? m_shapeStress : m_boxStress;
  const double length = m_width * m_spacing;
  // With stress 500, width 0.2 and spacing 1.5 the length is 0.3 and the load 150; the load is set
  // even when the warning follows.
  m_load = stress * length;
  // Only the stress is taken as an absolute value: a negative length, such as a negative width,
  // also counts as under kLeastLength.
  if (std::fabs(stress) < kLeastStress || length < kLeastLength) message(L"Undefined inputs", L"Fastener Load", MB_OK);
  showResults();
}

// ---- picking ----

void BendingShearLogic::boxFocused(int id) {
  switch (id) {
    case IDC_XMIN:
    // Both boxes of a corner share one target, since one pick fills x and y together.
    case IDC_YMIN: m_target = PickTarget::Corner1; break;
    case IDC_XMAX:
    case IDC_YMAX: m_target = PickTarget::Corner2; break;
    case IDC_B: m_target = PickTarget::Width; break;
    case IDC_SPACING: m_target = PickTarget::Spacing; break;
    // Any other box clears the target and returns without touching a first pick or the view's
    // slot.
    default: m_target = PickTarget::None; return;
  }
  // A two-point measurement begun for another box is dropped when focus moves.
  m_haveFirstPick = false;
  // Picked points reach this dialog before the bending dialog.
  if (m_open) m_picking.setShapeSelectionDialog(this);
}

void BendingShearLogic::pointPicked(Point<double> location) {
  auto show = [this](int id, double value) {
    if (DialogWindow* w = window()) {
      CString text;
      text.Format(L"%g", value);
      w->controls().SetText(id, text);
    }
  };
  switch (m_target) {
    case PickTarget::None: return;
    case PickTarget::Corner1:
    case PickTarget::Corner2: {
      // A corner takes one pick; the target then returns to None, so the next pick needs the focus
      // to enter a box again.
      const bool first = m_target == PickTarget::Corner1;
      (first ? m_xmin : m_xmax) = location.x;
      (first ? m_ymin : m_ymax) = location.y;
      show(first ? IDC_XMIN : IDC_XMAX, location.x);
      show(first ? IDC_YMIN : IDC_YMAX, location.y);
      m_target = PickTarget::None;
      return;
    }
    case PickTarget::Width:
    case PickTarget::Spacing: {
      // The first click is only stored; the second gives the distance, so picks at (0,0) and (3,4)
      // set 5. The target stays, so further pairs measure again.
      if (!m_haveFirstPick) {
        m_firstPick = location;
        m_haveFirstPick = true;
        return;
      }
      const double distance = std::hypot(location.x - m_firstPick.x, location.y - m_firstPick.y);
      const bool width = m_target == PickTarget::Width;
      (width ? m_b : m_spacing) = distance;
      show(width ? IDC_B : IDC_SPACING, distance);
      m_haveFirstPick = false;
      return;
    }
  }
}

// ---- reset ----

void BendingShearLogic::reset() {
  // m_load and every input keep their values; only the box and shape results are cleared.
  m_boxQ = m_boxStress = 0.0;
  m_shapeQ = m_shapeStress = 0.0;
  m_shapeName.Empty();
  showResults();
}

// The name is set before the results are cleared, so later shape picks use the new load condition.
void BendingShearLogic::reset(const CString& loadConditionName) {
  m_loadName = loadConditionName;
  reset();
}
