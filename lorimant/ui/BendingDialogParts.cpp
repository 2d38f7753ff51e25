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

// The labels of the summed results, in the order of MakeSummedResults' ids.
constexpr const char* kSummedResultLabels[] = {"Point On NA  X",
                                               "Point On NA  Y",
                                               "Neutral Axis Angle",
                                               "Total Axial Force",
                                               "Moment About NA",
                                               "Resultant Moment",
                                               "Mx",
                                               "My",
                                               "Maximum Stress",
                                               "Minimum Stress",
                                               "Maximum Strain",
                                               "Minimum Strain"};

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

wxFlexGridSizer* BendingDialogWindow::MakeSummedResults(const std::array<int, 12>& ids, int columns, int boxWidth) {
  static_assert(std::size(kSummedResultLabels) == 12);
  auto* grid = new wxFlexGridSizer(columns, wxSize(6, 3));
  for (int column = 1; column < columns; column += 2) grid->AddGrowableCol(column);
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (ids[i] == 0) continue;
    grid->Add(new wxStaticText(this, wxID_ANY, kSummedResultLabels[i]), 0, wxALIGN_CENTER_VERTICAL);
    wxTextCtrl* box = AddEdit(ids[i], wxTE_READONLY);
    box->SetMinSize(wxSize(boxWidth, -1));
    grid->Add(box, 1, wxEXPAND);
  }
  return grid;
}
