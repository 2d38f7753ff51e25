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
  // The groups of the fields of both bending rules, in the order they
  // describe them: the inputs, the line plot's two, the summed results.
  static constexpr std::size_t kInputFields = 0, kLinePlotFields = 1, kResultFields = 3;

  // The rules' line plot fields (LinePlotEnds::describe, the group of
  // the combo at plotGroup, the ends' next): the combo over the "Line
  // Plot" group of X1, Y1, X2, Y2 (boxIds), buttons below; the boxes wait
  // for a pick when they gain the focus (boxFocused).
  template <class Rules>
  wxSizer* MakeLinePlotColumn(std::size_t plotGroup, const std::array<int, 4>& boxIds, wxSizer* buttons) {
    wxSizer* column = makeLinePlotColumn(plotGroup, buttons);
    for (int id : boxIds) BindFocus(id, wxEVT_SET_FOCUS, [this, id] { rules<Rules>()->boxFocused(id); });
    return column;
  }

 private:
  wxSizer* makeLinePlotColumn(std::size_t plotGroup, wxSizer* buttons);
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
