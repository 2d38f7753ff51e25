// What the bending and plastic dialogs share about their results: the
// summed results copied from the section forces, and the lists of result
// locations, each row holding the location it was filled from.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "drevoline/section/CSubSection.h"
#include "lorimant/dialogs/ModelessDialogLogic.h"
#include "platform/core/CString.h"
#include "platform/core/DialogFields.h"
#include "platform/core/Types.h"

class CResultLocation;
class CSectionForces;
class ViewRedraw;
class ViewResults;

// The most characters of a location's name in a row.
inline constexpr int kLocationNameChars = 120;
// No colour of its own (a list's CLR_NONE).
inline constexpr COLORREF kNoRowColour = 0xFFFFFFFFu;

// The summed results of the last application or solution.
struct BendingResults {
  double naX = 0.0, naY = 0.0, naAngle = 0.0;
  double axial = 0.0, momentNA = 0.0, mx = 0.0, my = 0.0;
  double maxStress = 0.0, minStress = 0.0, maxStrain = 0.0, minStrain = 0.0;
  double resultant = 0.0;
};

// The results sf holds, the neutral-axis angle being sf.*angle. The elastic
// dialog shows the applied angle (CSectionForces::neutralAxisAngle: the
// input angle when restrained, else the one the applied moments give) and
// checks the resultant's angle, recomputed from the summed moments, against
// it. The plastic dialog shows the resultant's angle
// (resultantNeutralAxisAngle: the zero-stress line found in the solved
// mesh), since its applied angle is the input itself and would show
// nothing the solution found.
BendingResults SummedBendingResults(const CSectionForces& sf, double CSectionForces::*angle);

// The results summed over the mesh as read-only fields, perRow a row, close
// together: ids are their boxes in the order "Point On NA  X", "Point On NA
// Y", "Neutral Axis Angle", "Total Axial Force", "Moment About NA",
// "Resultant Moment", "Mx", "My", "Maximum Stress", "Minimum Stress",
// "Maximum Strain", "Minimum Strain" (0: a result the dialog does not
// show). The dialog's own exchange shows them.
void DescribeSummedResults(DialogFields& f, const std::array<int, 12>& ids, int perRow);

// The columns both lists of result locations begin with, in this order.
enum LocationColumn {
  kLocationId,
  kLocationName,
  kLocationX,
  kLocationY,
  kLocationStress,
  kLocationStrain,
  kLocationFcy,
  kLocationFty,
  kLocationFcu,
  kLocationFtu,
  kLocationMaterial,
  kLocationColumns
};

// The headings of the shared columns, each number's heading with its unit
// in the section's unit system ("X (in)" or "X (cm)", "Stress (psi)" or
// "Stress (kPa)", the allowables likewise); strainHeading names the strain
// column, whose numbers have no unit.
std::array<CString, kLocationColumns> SharedLocationHeadings(const wchar_t* strainHeading);

// One row of a list of result locations: the location it shows and its cells.
template <std::size_t N>
struct LocationRow {
  CResultLocation* location = nullptr;
  std::array<CString, N> cells;
  COLORREF stressColour = kNoRowColour;
  COLORREF strainColour = kNoRowColour;
  bool marked = false;  // a minimum or maximum stress location
  bool selected = false;
};

// The shared cells of location's row number index: ID, name (at most 120
// characters), X and Y ("%.3f"), stress and the material's L allowables as
// whole numbers, strain times 1000 with strainFormat, material name (at most
// 75 characters); stress and strain coloured between sf's extremes (none
// without sf); the extreme stress locations marked.
LocationRow<kLocationColumns> SharedLocationRow(int index, CResultLocation& location, const CSectionForces* sf,
                                                const wchar_t* strainFormat);

// The same as a row of N columns, the columns past the shared ones empty.
template <std::size_t N>
LocationRow<N> LocationRowOf(int index, CResultLocation& location, const CSectionForces* sf,
                             const wchar_t* strainFormat) {
  static_assert(N >= kLocationColumns);
  const LocationRow<kLocationColumns> shared = SharedLocationRow(index, location, sf, strainFormat);
  LocationRow<N> row;
  row.location = shared.location;
  std::copy(shared.cells.begin(), shared.cells.end(), row.cells.begin());
  row.stressColour = shared.stressColour;
  row.strainColour = shared.strainColour;
  row.marked = shared.marked;
  return row;
}

// A whole number grouped in the user's locale, "undef" for -99999.
CString WholeNumberText(double value);
// The zero-green colour of v between low and high; none when the range is unusable.
COLORREF ZeroGreenColour(double v, double low, double high);

// The two ends of a bending dialog's line plot, typed into X1, Y1, X2, Y2
// or picked: focus entering one of those boxes makes the next picked point
// fill that end.
class LinePlotEnds {
 public:
  // The boxes X1, Y1, X2, Y2 by control id.
  explicit LinePlotEnds(const std::array<int, 4>& boxes) : m_boxes(boxes) {}
  // The fields of the line plot: the combo plotId of kinds labelled
  // "Stress/Strain Plot" (its index in plot, 0 when none is picked), then
  // X1, Y1, X2, Y2 two a row with "%.4f"; two groups, close together,
  // every control keeping its own width.
  void describe(DialogFields& f, int plotId, int& plot, std::vector<CString> kinds);
  // Focus entered box id: true when it is one of the four, which then
  // waits for a pick and is emptied in window (may be null).
  bool boxFocused(int id, DialogWindow* window);
  // A picked point fills the waiting end, whose two boxes show it; the
  // other end's boxes keep what was typed. Nothing when no end waits.
  void pointPicked(Point<double> location, DialogWindow* window);
  void stopWaiting() { m_waiting = 0; }
  Point<double> first() const { return Point<double>(m_x1, m_y1, 0.0); }
  Point<double> second() const { return Point<double>(m_x2, m_y2, 0.0); }
  // The bars of sub's displayed result along the line, drawn in redraw's
  // context and added to the picture by results above everything else;
  // nothing without sub or when redraw cannot draw.
  void draw(CSubSection* sub, ViewRedraw& redraw, ViewResults& results) const;

 private:
  std::array<int, 4> m_boxes;
  double m_x1 = 0.0, m_y1 = 0.0, m_x2 = 0.0, m_y2 = 0.0;
  int m_waiting = 0;
};

// Deletes from sub the result locations of the rows selected from firstRow
// on; a row whose location the sub-section no longer holds is skipped.
template <class Row>
void DeleteSelectedLocations(CSubSection& sub, const std::vector<Row>& rows, std::size_t firstRow) {
  auto& held = sub.resultLocations;
  for (std::size_t i = firstRow; i < rows.size(); ++i) {
    if (!rows[i].selected) continue;
    auto at = std::find(held.begin(), held.end(), rows[i].location);
    if (at == held.end()) continue;
    delete *at;
    held.erase(at);
  }
}
