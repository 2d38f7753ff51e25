// The window parts the bending dialogs share.
#include "lorimant/ui/BendingDialogParts.h"

#include <iterator>

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "lorimant/ui/DialogSizers.h"

namespace {

// Width of a line-plot coordinate box.
constexpr int kLinePlotBoxWidth = 80;

}  // namespace

// CLR_NONE passes through. Red is the low byte and blue the third. The weights sum to 1000, so
// this asks whether their weighted mean is under 128. Pure blue gives 29070 and white text; grey
// 128 gives exactly 128000 and black text.
COLORREF ReadableTextOn(COLORREF background) {
  if (background == CLR_NONE) return CLR_NONE;
  const int r = background & 0xFF, g = (background >> 8) & 0xFF, b = (background >> 16) & 0xFF;
  return 299 * r + 587 * g + 114 * b < 128000 ? RGB(255, 255, 255) : RGB(0, 0, 0);
}

// The plot group's fields head the column. The next group's boxes, at kLinePlotBoxWidth, and the
// buttons below them form the titled Line Plot group.
wxSizer* BendingDialogWindow::makeLinePlotColumn(std::size_t plotGroup, wxSizer* buttons) {
  wxSizer* plot = MakeFieldGroupAt(plotGroup);
  auto* line = new wxBoxSizer(wxVERTICAL);
  line->Add(MakeFieldGroupAt(plotGroup + 1, kLinePlotBoxWidth), 0, wxEXPAND | wxBOTTOM, 4);
  line->Add(buttons, 0);

  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(plot, 0, wxBOTTOM, 4);
  column->Add(TitledGroup(this, "Line Plot", line), 0, wxEXPAND);
  return column;
}
