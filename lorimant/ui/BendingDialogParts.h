// What the windows of the bending and plastic bending dialogs share: the
// plot combo over the line-plot group, the grid of summed results, the
// colours of their list cells and the widths of their list columns.
#pragma once

#include <array>
#include <cstddef>

#include <wx/arrstr.h>
#include <wx/font.h>
#include <wx/sizer.h>
#include <wx/string.h>

#include "lorimant/ui/CQHTDialogEx.h"
#include "platform/core/CString.h"
#include "platform/core/Types.h"
#include "platform/ui/CListCtrlEx.h"

class wxSizer;

// The base of the two bending windows.
class BendingDialogWindow : public CQHTDialogEx {
 public:
  using CQHTDialogEx::CQHTDialogEx;

 protected:
  // "Stress/Strain Plot" with the combo plotId of kinds, over the "Line
  // Plot" group: X1, Y1, X2, Y2 (boxIds, in that order) in a row, buttons
  // below; the boxes wait for a pick when they gain the focus (boxFocused).
  template <class Rules>
  wxSizer* MakeLinePlotColumn(int plotId, const wxArrayString& kinds, const std::array<int, 4>& boxIds,
                              wxSizer* buttons) {
    wxSizer* column = makeLinePlotColumn(plotId, kinds, boxIds, buttons);
    for (int id : boxIds) BindFocus(id, wxEVT_SET_FOCUS, [this, id] { rules<Rules>()->boxFocused(id); });
    return column;
  }

  // The results summed over the mesh, as rows of label and read-only box
  // (boxWidth pixels at least) in a grid of columns (2: one result a row,
  // 4: two): the ids of their boxes in the order "Point On NA  X", "Point
  // On NA  Y", "Neutral Axis Angle", "Total Axial Force", "Moment About
  // NA", "Resultant Moment", "Mx", "My", "Maximum Stress", "Minimum
  // Stress", "Maximum Strain", "Minimum Strain"; 0 for a result the
  // dialog does not show.
  wxFlexGridSizer* MakeSummedResults(const std::array<int, 12>& ids, int columns, int boxWidth);

 private:
  wxSizer* makeLinePlotColumn(int plotId, const wxArrayString& kinds, const std::array<int, 4>& boxIds,
                              wxSizer* buttons);
};

// Black text on a light background, white on a dark one.
COLORREF ReadableTextOn(COLORREF background);

inline wxString HeadingText(const CString& heading) { return wxString(heading.GetString()); }
inline wxString HeadingText(const wchar_t* heading) { return wxString(heading); }

// Each column of list at least its layout width, wider where its heading or
// a cell needs it.
template <class Heading, std::size_t N>
void FitListColumns(CListCtrlEx& list, const std::array<Heading, N>& headings, const std::array<int, N>& widths) {
  const wxFont font = list.GetLabelFont();
  for (std::size_t c = 0; c < N; ++c) {
    const int column = static_cast<int>(c);
    list.AutoSizeColumn(column, false);
    int width = 0, height = 0;
    list.GetTextExtent(HeadingText(headings[c]), &width, &height, nullptr, nullptr, &font);
    const int least = std::max(widths[c], width + 24);
    if (list.GetColSize(column) < least) list.SetColSize(column, least);
  }
}
