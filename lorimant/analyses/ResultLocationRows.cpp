// The results and location rows the bending and plastic dialogs share.
#include "lorimant/analyses/ResultLocationRows.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "analysis/model/CMetal.h"
#include "analysis/model/CResultLocation.h"
#include "analysis/model/CSectionForces.h"
#include "analysis/model/DspRecord.h"
#include "analysis/model/EUnitSystem.h"
#include "analysis/model/Globals.h"
#include "analysis/model/Utilities.h"
#include "lorimant/analyses/AnalysisDialogShared.h"
#include "lorimant/dialogs/ModelessDialogLogic.h"
#include "lorimant/view/services/ViewRedraw.h"
#include "lorimant/view/services/ViewResults.h"
#include "platform/core/DigitGrouping.h"

namespace {

// The Material cell keeps at most this many characters of the material's name.
constexpr int kMaterialChars = 75;
// The display priority of a line plot: above every other record.
constexpr int kLinePlotPriority = 8;

}  // namespace

// angle is a pointer to a member, so the caller chooses which CSectionForces angle fills naAngle,
// e.g. &CSectionForces::resultantNeutralAxisAngle; every other field is copied as it is.
BendingResults SummedBendingResults(const CSectionForces& sf, double CSectionForces::*angle) {
  BendingResults r;
  r.naX = sf.neutralPoint.x;
  r.naY = sf.neutralPoint.y;
  r.naAngle = sf.*angle;
  r.axial = sf.resultantForce;
  r.mx = sf.resultantMx;
  r.my = sf.resultantMy;
  r.momentNA = sf.resultantNeutralAxisMoment;
  r.resultant = sf.resultantMagnitude;
  r.maxStress = sf.maxStress;
  r.minStress = sf.minStress;
  r.maxStrain = sf.maxStrain;
  r.minStrain = sf.minStrain;
  return r;
}

std::array<CString, kLocationColumns> SharedLocationHeadings(const wchar_t* strainHeading) {
  // Any unit system other than SI gets inch and psi headings; the strain heading gets no unit.
  const bool us = gUnitSystem != SI;
  const CString length(us ? L" (in)" : L" (cm)");
  const CString stress(us ? L" (psi)" : L" (kPa)");
  return {CString(L"ID"),     CString(L"Name"),       L"X" + length,       L"Y" + length,
          L"Stress" + stress, CString(strainHeading), L"Fcy_l" + stress,   L"Fty_l" + stress,
          L"Fcu_l" + stress,  L"Ftu_l" + stress,      CString(L"Material")};
}

LocationRow<kLocationColumns> SharedLocationRow(int index, CResultLocation& location, const CSectionForces* sf,
                                                const wchar_t* strainFormat) {
  using analysis_dialogs::formatted;
  LocationRow<kLocationColumns> row;
  // The row only points at the caller's location and does not own it; DeleteSelectedLocations
  // later finds it by this pointer.
  row.location = &location;
  auto& c = row.cells;
  // The ID cell shows the index the caller passes.
  c[kLocationId].Format(L"%d", index);
  c[kLocationName] = location.label.Left(kLocationNameChars);
  c[kLocationX] = formatted(L"%.3f", location.location.x);
  c[kLocationY] = formatted(L"%.3f", location.location.y);
  c[kLocationStress] = WholeNumberText(location.value);
  // The location keeps its strain times 1000 already.
  c[kLocationStrain] = formatted(strainFormat, location.value2);
  // Without a material the four allowable cells and the Material cell stay empty.
  if (const CMetal* m = location.material) {
    c[kLocationFcy] = WholeNumberText(m->Fcy_L);
    c[kLocationFty] = WholeNumberText(m->Fty_L);
    c[kLocationFcu] = WholeNumberText(m->Fcu_L);
    c[kLocationFtu] = WholeNumberText(m->Ftu_L);
    c[kLocationMaterial] = m->name.Left(kMaterialChars);
  }
  // Without sf both colours stay kNoRowColour.
  if (sf != nullptr) {
    row.stressColour = ZeroGreenColour(location.value, sf->minStress, sf->maxStress);
    // The stored strain is divided back by 1000 before it is compared with sf's extremes, e.g. a
    // value2 of 2.5 is coloured as 0.0025.
    row.strainColour = ZeroGreenColour(location.value2 / 1000.0, sf->minStrain, sf->maxStrain);
  }
  // The model names its extremes "Max Stress Location" and "Min Stress Location".
  row.marked = location.label.Find(L"Max Stress") >= 0 || location.label.Find(L"Min Stress") >= 0;
  return row;
}

CString WholeNumberText(double value) {
  // NaN or an infinite value gives an empty cell.
  if (!std::isfinite(value)) return CString();
  // The value is rounded before the comparison, so any value that rounds to kUndefined shows
  // kUndefinedText.
  const long long whole = std::llround(value);
  if (whole == static_cast<long long>(ModelessDialogLogic::kUndefined))
    return CString(ModelessDialogLogic::kUndefinedText);
  return commatize(whole);
}

COLORREF ZeroGreenColour(double v, double low, double high) {
  // !(low <= high) also refuses NaN bounds, since every comparison with NaN is false.
  if (!std::isfinite(v) || !(low <= high)) return kNoRowColour;
  try {
    double r = 0, g = 0, b = 0;
    getColorZeroGreen(v, low, high, &r, &g, &b);
    // Each component is clamped to 0..1 and scaled to a byte, e.g. 0.5 gives 127.5, which lround
    // makes 128.
    auto byte = [](double c) { return static_cast<BYTE>(std::lround(std::clamp(c, 0.0, 1.0) * 255.0)); };
    return RGB(byte(r), byte(g), byte(b));
  } catch (const std::logic_error&) {
    return kNoRowColour;
  }
}

// Labels are taken by position in ids, so a zero id skips its field while the later ids keep their
// own labels.
void DescribeSummedResults(DialogFields& f, const std::array<int, 12>& ids, int perRow) {
  static constexpr const wchar_t* kLabels[] = {L"Point On NA  X",
                                               L"Point On NA  Y",
                                               L"Neutral Axis Angle",
                                               L"Total Axial Force",
                                               L"Moment About NA",
                                               L"Resultant Moment",
                                               L"Mx",
                                               L"My",
                                               L"Maximum Stress",
                                               L"Minimum Stress",
                                               L"Maximum Strain",
                                               L"Minimum Strain"};
  // Keeps the label table the same length as the twelve-element id array.
  static_assert(std::size(kLabels) == 12);
  f.group(CString(), perRow).spaced(kCompactFieldSpacing);
  for (std::size_t i = 0; i < ids.size(); ++i)
    if (ids[i] != 0) f.custom(ids[i], kLabels[i], {}).readOnly();
}

void LinePlotEnds::describe(DialogFields& f, int plotId, int& plot, std::vector<CString> kinds) {
  f.group().spaced(kCompactFieldSpacing);
  // The lambda holds plot by reference, so the caller's int must outlive the exchanges of f. An
  // index below zero, as when no item is selected, is stored as 0.
  const auto exchangePlot = [plotId, &plot](CDataExchange* pDX) {
    DDX_CBIndex(pDX, plotId, plot);
    if (plot < 0) plot = 0;
  };
  f.customChoice(plotId, L"Stress/Strain Plot", exchangePlot, std::move(kinds)).width(0).keepWidth();
  // The ends a little closer than the other cells.
  f.group(CString(), 2).spaced({0, 4, 3});
  const wchar_t* const labels[] = {L"X1", L"Y1", L"X2", L"Y2"};
  // labels and ends follow m_boxes' order, X1, Y1, X2, Y2.
  double* const ends[] = {&m_x1, &m_y1, &m_x2, &m_y2};
  for (std::size_t i = 0; i < m_boxes.size(); ++i)
    f.formatted(m_boxes[i], labels[i], *ends[i], CString(L"%.4f")).keepWidth();
}

bool LinePlotEnds::boxFocused(int id, DialogWindow* window) {
  // An id that is not one of the four boxes returns false and leaves any waiting end unchanged.
  if (std::find(m_boxes.begin(), m_boxes.end(), id) == m_boxes.end()) return false;
  m_waiting = id;
  if (window != nullptr) window->controls().SetText(id, CString());
  return true;
}

void LinePlotEnds::pointPicked(Point<double> location, DialogWindow* window) {
  if (m_waiting == 0) return;
  // Boxes 0 and 1 are the first end, so a wait on either fills both of its coordinates, e.g. focus
  // on Y1 and a pick at (2, 3) set m_x1 to 2 and m_y1 to 3.
  const bool first = m_waiting == m_boxes[0] || m_waiting == m_boxes[1];
  (first ? m_x1 : m_x2) = location.x;
  (first ? m_y1 : m_y2) = location.y;
  // Cleared before the window is updated, so a later pick without new focus changes nothing.
  m_waiting = 0;
  if (window == nullptr) return;
  using analysis_dialogs::formatted;
  window->controls().SetText(m_boxes[first ? 0 : 2], formatted(L"%.4f", location.x));
  window->controls().SetText(m_boxes[first ? 1 : 3], formatted(L"%.4f", location.y));
}

void LinePlotEnds::draw(CSubSection* sub, ViewRedraw& redraw, ViewResults& results) const {
  // The drawing context must be made current before the sub-section builds the plot record.
  if (sub == nullptr || !redraw.makeCurrent()) return;
  Point<double> p1 = first(), p2 = second();
  // The bars follow sub's displayedResult, the result the contours currently show.
  DspRecord* record = sub->displayLinePlot(p1, p2, sub->displayedResult);
  // A null record shows nothing and is not given a priority.
  if (record == nullptr) return;
  record->priority(kLinePlotPriority);
  results.ShowLinePlot(record);
}
