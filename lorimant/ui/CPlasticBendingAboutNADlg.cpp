// The window of the plastic bending dialog.
#include "lorimant/ui/CPlasticBendingAboutNADlg.h"

#include <algorithm>
#include <stdexcept>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "lorimant/shapes/CAddCriticalPoint.h"
#include "lorimant/ui/BendingDialogParts.h"
#include "lorimant/ui/DialogSizers.h"
#include "lorimant/ui/ExceptionReport.h"
#include "lorimant/ui/ShapeDialogWindows.h"
#include "lorimant/view/SectionDialogs.h"
#include "lorimant/view/services/ServiceParts.h"
#include "platform/ui/CListCtrlEx.h"

namespace {

using P = PlasticBendingLogic;

// Width handed to MakeFieldGroupAt for the input and result number boxes, narrower than the 120
// used by the other modeless dialogs.
constexpr int kPlasticNumberWidth = 110;
// The background of the rows of the extreme stress locations.
constexpr COLORREF kMarkedRowColour = RGB(255, 250, 205);

// Makes the list at least as wide as its columns, so that none is reached
// only by scrolling sideways; true when it had to grow.
bool widenToColumns(CListCtrlEx& list, size_t columns) {
  // The needed width is the row labels, the vertical scroll bar, 4 spare pixels and every column;
  // for example a 17-pixel bar, no labels and columns of 80 and 120 give 221, so a list whose
  // least width is 200 becomes 221 wide and true comes back.
  int total = list.GetRowLabelSize() + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, &list) + 4;
  for (size_t c = 0; c < columns; ++c) total += list.GetColSize(static_cast<int>(c));
  const wxSize least = list.GetMinSize();
  // The least width only grows, and its height is kept; false means the layout needs no refit.
  if (total <= least.GetWidth()) return false;
  list.SetMinSize(wxSize(total, least.GetHeight()));
  return true;
}

// A read-only list with the given columns.
template <class Heading, size_t N>
CListCtrlEx* makeList(wxWindow* parent, int id, const std::array<Heading, N>& headings,
                      const std::array<int, N>& widths, int height) {
  // The height is also the least height, so a sizer never squeezes the list below it; every column
  // is centred and read-only, and selection takes whole rows.
  auto* list = new CListCtrlEx(parent, id, wxDefaultPosition, wxSize(-1, height));
  list->SetMinSize(wxSize(-1, height));
  for (size_t c = 0; c < N; ++c) {
    list->InsertColumn(static_cast<int>(c), CString(headings[c]), LVCFMT_CENTER, widths[c]);
    list->SetColumnReadOnly(static_cast<int>(c));
  }
  list->SetSelectionMode(wxGrid::wxGridSelectRows);
  list->EnableGridLines(true);
  // Widening reads the widths FitListColumns just set, so it comes after it; its result is dropped
  // because no sizer holds the list yet.
  FitListColumns(*list, headings, widths);
  widenToColumns(*list, N);
  return list;
}

// cells[0] becomes the item and cells 1 to count-1 its other columns, so count must be at least 1;
// a negative index from InsertItem throws, and the rows already added stay in the list.
void insertRow(CListCtrlEx& list, int index, const CString* cells, size_t count) {
  const int row = list.InsertItem(index, cells[0]);
  if (row < 0) throw std::runtime_error("Unable to add item to list control.");
  for (size_t c = 1; c < count; ++c) list.SetItemText(row, static_cast<int>(c), cells[c]);
}

}  // namespace

CPlasticBendingAboutNADlg::CPlasticBendingAboutNADlg(PlasticBendingLogic& logic, wxWindow* parent)
    : BendingDialogWindow(logic, parent) {}

// Inputs, line plot and critical points stack on the left, where only the critical points group
// takes extra height; the results fill the rest of that top row, and the location list below takes
// the remaining height above the Close row.
void CPlasticBendingAboutNADlg::CreateControls() {
  auto* left = new wxBoxSizer(wxVERTICAL);
  left->Add(makeInputs(), 0, wxEXPAND | wxALL, 4);
  left->Add(makeLinePlot(), 0, wxEXPAND | wxALL, 4);
  left->Add(makeCriticalPoints(), 1, wxEXPAND | wxALL, 4);
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  top->Add(left, 0, wxEXPAND);
  top->Add(makeResults(), 1, wxEXPAND | wxALL, 4);

  auto* close = new wxBoxSizer(wxHORIZONTAL);
  close->AddStretchSpacer();
  // Close carries IDCANCEL, so it takes the cancel path.
  close->Add(AddButton(IDCANCEL, "Close"), 0, wxALL, 4);
  auto* all = new wxBoxSizer(wxVERTICAL);
  all->Add(top, 0, wxEXPAND);
  all->Add(makeLocations(), 1, wxEXPAND | wxALL, 4);
  all->Add(close, 0, wxEXPAND);
  SetSizer(all);
  bindEvents();
}

wxSizer* CPlasticBendingAboutNADlg::makeInputs() {
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(MakeFieldGroupAt(kInputFields, kPlasticNumberWidth), 0, wxEXPAND);
  column->Add(AddButton(P::IDC_SOLVE, "Solve"), 0, wxALIGN_RIGHT | wxTOP, 4);
  column->Add(AddLabel(P::IDC_UNITS, "UNITS: moments lb-in, stress psi, force lb"), 0, wxEXPAND | wxTOP, 4);
  return column;
}

wxSizer* CPlasticBendingAboutNADlg::makeResults() {
  wxSizer* grid = MakeFieldGroupAt(kResultFields, kPlasticNumberWidth);
  auto* text = new wxStaticText(this, wxID_ANY, "Summary Of Results, summing computed values at centers of elements");
  text->Wrap(300);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(text, 0, wxBOTTOM, 4);
  column->Add(grid, 1, wxEXPAND);
  return TitledGroup(this, "Results", column);
}

wxSizer* CPlasticBendingAboutNADlg::makeLinePlot() {
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(AddButton(P::IDC_SHOW_LINE, "Show Line Plot"), 0);
  return MakeLinePlotColumn<PlasticBendingLogic>(kLinePlotFields, {P::IDC_X1, P::IDC_Y1, P::IDC_X2, P::IDC_Y2},
                                                 buttons);
}

wxSizer* CPlasticBendingAboutNADlg::makeCriticalPoints() {
  // The critical list starts 100 pixels high and takes its group's extra height.
  m_critical = makeList(this, P::IDC_CRITICAL, P::criticalHeadings(), P::criticalWidths(), 100);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(AddButton(P::IDC_ADD_CRITICAL, "Add Critical Point"), 0, wxRIGHT, 4);
  buttons->Add(AddButton(P::IDC_CLEAR, "Clear"), 0);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(m_critical, 1, wxEXPAND | wxBOTTOM, 4);
  column->Add(buttons, 0);
  return TitledGroup(this, "Critical Points", column);
}

wxSizer* CPlasticBendingAboutNADlg::makeLocations() {
  // The location list is at least 140 pixels high and takes any extra height of its column.
  m_locations = makeList(this, P::IDC_POINTS, P::columnHeadings(), P::columnWidths(), 140);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(AddButton(P::IDC_DELETE, "Delete Selected"), 0, wxRIGHT, 4);
  buttons->Add(AddButton(P::IDC_REFRESH, "Refresh Results"), 0);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(m_locations, 1, wxEXPAND | wxBOTTOM, 4);
  column->Add(buttons, 0);
  return column;
}

void CPlasticBendingAboutNADlg::bindEvents() {
  // These buttons go to OnCommand as they are; Delete Selected and the plot choice first copy the
  // location list's selection into the rules.
  for (int id : {P::IDC_SOLVE, P::IDC_SHOW_LINE, P::IDC_ADD_CRITICAL, P::IDC_CLEAR, P::IDC_REFRESH}) BindCommand(id);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { runReadingSelection(P::IDC_DELETE); }, P::IDC_DELETE);
  Bind(
      wxEVT_CHOICE, [this](wxCommandEvent&) { runReadingSelection(P::IDC_PLOT); }, P::IDC_PLOT);
}

void CPlasticBendingAboutNADlg::runReadingSelection(UINT id) {
  PlasticBendingLogic* p = plastic();
  // Without its rules, as after the window is detached, nothing runs.
  if (p == nullptr) return;
  // Only rows present both in the list and in the rules are copied: with 5 list items and 3 rule
  // rows, rows 0 to 2 get their selection and the other two are ignored.
  const int count = std::min(m_locations->GetItemCount(), static_cast<int>(p->rows().size()));
  for (int row = 0; row < count; ++row) p->selectRow(row, m_locations->IsItemSelected(row));
  // The command runs after the selection is copied, so it sees the user's current choice; what it
  // throws is shown, not passed on.
  RunGuarded([p, id] { p->OnCommand(id); });
}

void CPlasticBendingAboutNADlg::layoutChanged() {
  // Calls that come before CreateControls has made both lists, or after the rules are gone, change
  // nothing.
  if (plastic() == nullptr || m_critical == nullptr || m_locations == nullptr) return;
  showCriticalRows();
  showLocationRows();
}

void CPlasticBendingAboutNADlg::showCriticalRows() {
  // Rebuilt from scratch each time, then the columns are fitted to the new texts.
  m_critical->DeleteAllItems();
  const auto& rows = plastic()->criticalRows();
  for (size_t i = 0; i < rows.size(); ++i) insertRow(*m_critical, static_cast<int>(i), rows[i].data(), rows[i].size());
  FitListColumns(*m_critical, P::criticalHeadings(), P::criticalWidths());
}

void CPlasticBendingAboutNADlg::showLocationRows() {
  m_locations->DeleteAllItems();
  const auto& rows = plastic()->rows();
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& r = rows[i];
    const int row = static_cast<int>(i);
    insertRow(*m_locations, row, r.cells.data(), r.cells.size());
    // Each marked row gets the pale background; the stress and strain cells take the rules'
    // colours, with text in the colour ReadableTextOn picks for them.
    if (r.marked) m_locations->SetRowColors(row, kMarkedRowColour, CLR_NONE);
    m_locations->SetCellColors(row, P::kStress, r.stressColour, ReadableTextOn(r.stressColour));
    m_locations->SetCellColors(row, P::kStrain, r.strainColour, ReadableTextOn(r.strainColour));
  }
  FitListColumns(*m_locations, P::columnHeadings(), P::columnWidths());
  // Cells wider than the headings widen the dialog with the list.
  if (widenToColumns(*m_locations, P::kColumns)) Fit();
}

std::unique_ptr<PlasticBendingLogic> CreatePlasticBendingDialog(SectionViewServices& view, wxWindow* parent) {
  auto dialog = std::make_unique<PlasticBendingLogic>(view);
  // The window is made only when the dialog is shown, over the parent captured here.
  dialog->setWindowMaker([parent](ModelessDialogLogic& logic) -> DialogWindow* {
    // The cast relies on the maker being called with the logic it was set on, a
    // PlasticBendingLogic.
    return new CPlasticBendingAboutNADlg(static_cast<PlasticBendingLogic&>(logic), parent);
  });
  // Each critical point adding step the rules prepare is handed to GiveWindow first.
  dialog->setAddPointPreparer([](CAddCriticalPoint& add) { GiveWindow(add); });
  return dialog;
}

void RegisterPlasticBendingDialog(SectionDialogFactory& factory) {
  factory.registerMaker(SectionDialogKind::PlasticBending,
                        [](SectionViewServices& view) -> std::unique_ptr<SectionDialog> {
                          // The parent is looked up each time a dialog is made: the top-level
                          // window of the view's canvas, or null without one.
                          return CreatePlasticBendingDialog(view, CQHTDialogEx::ParentFor(ContextOf(view)));
                        });
}
