// The window parts the bending dialogs share.
#include "lorimant/ui/BendingDialogParts.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "lorimant/ui/DialogSizers.h"

namespace {

// Width of a line-plot coordinate box.
constexpr int kLinePlotBoxWidth = 80;

}  // namespace

COLORREF ReadableTextOn(COLORREF background) {
  if (background == CLR_NONE) return CLR_NONE;
  const int r = background & 0xFF, g = (background >> 8) & 0xFF, b = (background >> 16) & 0xFF;
  return 299 * r + 587 * g + 114 * b < 128000 ? RGB(255, 255, 255) : RGB(0, 0, 0);
}

wxSizer* BendingDialogWindow::makeLinePlotColumn(int plotId, const wxArrayString& kinds,
                                                 const std::array<int, 4>& boxIds, wxSizer* buttons) {
  auto* plot = new wxBoxSizer(wxHORIZONTAL);
  plot->Add(new wxStaticText(this, wxID_ANY, "Stress/Strain Plot"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  plot->Add(AddCombo(plotId, kinds, false), 0);

  auto* points = new wxFlexGridSizer(4, wxSize(4, 3));
  const char* const labels[] = {"X1", "Y1", "X2", "Y2"};
  for (std::size_t i = 0; i < boxIds.size(); ++i) {
    points->Add(new wxStaticText(this, wxID_ANY, labels[i]), 0, wxALIGN_CENTER_VERTICAL);
    wxTextCtrl* box = AddEdit(boxIds[i]);
    box->SetMinSize(wxSize(kLinePlotBoxWidth, -1));
    points->Add(box, 0);
  }
  auto* line = new wxBoxSizer(wxVERTICAL);
  line->Add(points, 0, wxEXPAND | wxBOTTOM, 4);
  line->Add(buttons, 0);

  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(plot, 0, wxBOTTOM, 4);
  column->Add(TitledGroup(this, "Line Plot", line), 0, wxEXPAND);
  return column;
}
