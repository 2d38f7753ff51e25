// The window of the bending dialog.
#include "lorimant/ui/CUnrestrainedBendingDlg.h"
#include "lorimant/view/SectionDialogs.h"
#include "lorimant/view/services/ServiceParts.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "lorimant/ui/BendingDialogParts.h"
#include "lorimant/ui/CElasticBendingShear.h"
#include "lorimant/ui/DialogSizers.h"
#include "lorimant/ui/ExceptionReport.h"
#include "platform/core/DigitGrouping.h"
#include "platform/ui/CListCtrlEx.h"

namespace {

using B = BendingDialogLogic;

// Pixel width of the number boxes in both the input and the result field groups.
constexpr int kUnrestrainedNumberWidth = 110;
// The background of the rows of the extreme stress locations.
constexpr COLORREF kMarkedRow = RGB(255, 250, 205);

// An edit of X or Y ends only with a number.
int endNumberEdit(wxWindow*, int, int, CString& text, DWORD_PTR, CListCtrlExModel&, BOOL commit) {
  // Only the parse result matters and the parsed value is discarded: a committed "12.5" gives 1,
  // while a committed "abc" or any cancelled edit gives 0.
  double value = 0.0;
  return commit && ParseCDouble(text, value) ? 1 : 0;
}

}  // namespace

// Only hands the rules to the base; the controls are built later in CreateControls.
CUnrestrainedBendingDlg::CUnrestrainedBendingDlg(BendingDialogLogic& logic, wxWindow* parent)
    : BendingDialogWindow(logic, parent) {}

void CUnrestrainedBendingDlg::CreateControls() {
  auto* left = new wxBoxSizer(wxVERTICAL);
  left->Add(makeInputs(), 0, wxEXPAND | wxALL, 4);
  left->Add(makeLinePlot(), 0, wxEXPAND | wxALL, 4);
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  top->Add(left, 0, wxEXPAND);
  // The results group has proportion 1, so it takes the width left over by the input column.
  top->Add(makeResults(), 1, wxEXPAND | wxALL, 4);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  wxButton* shear = AddButton(B::IDC_SHEAR, "Bending Shear");
  shear->SetToolTip(
      "Compute the bending shear stress, and perform fastener calculations for loadcase with vertical shear only");
  buttons->Add(shear, 0, wxALL, 4);
  buttons->AddStretchSpacer();
  buttons->Add(AddButton(IDCANCEL, "Close"), 0, wxALL, 4);

  auto* all = new wxBoxSizer(wxVERTICAL);
  all->Add(top, 0, wxEXPAND);
  // The point list has proportion 1 and takes any spare height, while the rows above and below it
  // keep their natural size.
  all->Add(makePointList(), 1, wxEXPAND | wxALL, 4);
  all->Add(buttons, 0, wxEXPAND);
  SetSizer(all);
  // Must follow makePointList, because bindEvents binds a handler on m_list, which is null until
  // then.
  bindEvents();
}

wxSizer* CUnrestrainedBendingDlg::makeInputs() {
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(MakeFieldGroupAt(kInputFields, kUnrestrainedNumberWidth), 0, wxEXPAND);
  // Sized for the longer of the two unit lines.
  column->Add(AddLabel(B::IDC_UNITS, "UNITS: moments lb-in, stress psi, force lb"), 0, wxEXPAND | wxTOP, 4);
  return column;
}

wxSizer* CUnrestrainedBendingDlg::makeLinePlot() {
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(AddButton(B::IDC_SHOW_LINE, "Show Line Plot"), 0, wxRIGHT, 4);
  wxButton* off = AddButton(B::IDC_LINE_OFF, "Turn off Line Plot");
  off->SetToolTip("Remove the line plot");
  buttons->Add(off, 0);
  return MakeLinePlotColumn<BendingDialogLogic>(kLinePlotFields, {B::IDC_X1, B::IDC_Y1, B::IDC_X2, B::IDC_Y2}, buttons);
}

wxSizer* CUnrestrainedBendingDlg::makeResults() {
  wxSizer* grid = MakeFieldGroupAt(kResultFields, kUnrestrainedNumberWidth);
  return TitledGroup(this,
                     "Summing Results from the Mesh (will vary with density of the mesh but should approximate the "
                     "inputs)",
                     grid);
}

wxSizer* CUnrestrainedBendingDlg::makePointList() {
  m_list = new CListCtrlEx(this, B::IDC_POINTS, wxDefaultPosition, wxSize(-1, 150));
  const auto headings = B::columnHeadings();
  for (int c = 0; c < B::kColumns; ++c)
    m_list->InsertColumn(c, headings[static_cast<size_t>(c)], LVCFMT_CENTER, B::columnWidths()[static_cast<size_t>(c)]);
  FitListColumns(*m_list, B::columnHeadings(), B::columnWidths());
  // A single text control serves as the editor for every editable column; X and Y also get
  // endNumberEdit, so their edits end only on a number.
  m_editor = new wxTextCtrl(this, wxID_ANY);
  m_list->SetDefaultEditor(nullptr, m_editor, nullptr);
  m_list->SetColumnEditor(B::kX, nullptr, m_editor, endNumberEdit);
  m_list->SetColumnEditor(B::kY, nullptr, m_editor, endNumberEdit);
  // Only name, X and Y stay editable, and readList copies exactly these three columns back into
  // the rules.
  for (int c = 0; c < B::kColumns; ++c)
    if (c != B::kName && c != B::kX && c != B::kY) m_list->SetColumnReadOnly(c);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(AddButton(B::IDC_DELETE, "Delete Selected"), 0, wxRIGHT, 4);
  buttons->Add(AddButton(B::IDC_REFRESH, "Refresh Results"), 0);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(m_list, 1, wxEXPAND | wxBOTTOM, 4);
  column->Add(buttons, 0);
  return column;
}

void CUnrestrainedBendingDlg::bindEvents() {
  // These commands go straight to the rules. Delete, Refresh and the plot choice first copy the
  // list into the rules, so they act on the cells and selection as shown.
  for (int id : {B::IDC_APPLY, B::IDC_SHOW_LINE, B::IDC_LINE_OFF, B::IDC_SHEAR}) BindCommand(id);
  for (int id : {B::IDC_DELETE, B::IDC_REFRESH})
    Bind(
        wxEVT_BUTTON, [this, id](wxCommandEvent&) { runReadingList(static_cast<UINT>(id)); }, id);
  Bind(
      wxEVT_CHOICE, [this](wxCommandEvent&) { runReadingList(B::IDC_PLOT); }, B::IDC_PLOT);
  // Typing a name warns at once of one already used (ChangeValue, as the
  // exchange fills the box, sends no event).
  Bind(
      wxEVT_TEXT,
      [this](wxCommandEvent& event) {
        // With no rules attached the text is ignored. The name is read now and copied into the
        // guarded call.
        if (BendingDialogLogic* b = bending()) {
          const CString name = GetText(B::IDC_LOAD_NAME);
          RunGuarded([b, name] { b->loadConditionNameChanged(name); });
        }
        // Lets the text event go on to the other handlers as well.
        event.Skip();
      },
      B::IDC_LOAD_NAME);
  // Any change in the list is read back into the rules at once.
  Bind(EVT_LISTCTRLEX_CHANGED, [this](wxCommandEvent&) { readList(); });
  // Bound on the list itself, so the Delete key is seen only while the list has focus.
  m_list->Bind(wxEVT_KEY_DOWN, &CUnrestrainedBendingDlg::onListKey, this);
}

void CUnrestrainedBendingDlg::readList() {
  BendingDialogLogic* b = bending();
  if (b == nullptr || m_list == nullptr) return;
  // Reads only the rows that both sides have: 5 list rows and 3 rule rows read rows 0 to 2, so
  // neither side is indexed past its end.
  const int count = std::min(m_list->GetItemCount(), static_cast<int>(b->rows().size()));
  for (int row = 0; row < count; ++row) {
    for (int c : {B::kName, B::kX, B::kY}) b->editCell(row, c, m_list->GetItemText(row, c));
    b->selectRow(row, m_list->IsItemSelected(row));
  }
}

void CUnrestrainedBendingDlg::runReadingList(UINT id) {
  readList();
  // The rules get the command only after the list has been read into them.
  if (BendingDialogLogic* b = bending()) RunGuarded([b, id] { b->OnCommand(id); });
}

void CUnrestrainedBendingDlg::onListKey(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  BendingDialogLogic* b = bending();
  // Other keys, Delete while a cell is being edited (so it deletes a character in the editor) and
  // the case with no rules attached all pass on unchanged.
  if ((key != WXK_DELETE && key != WXK_NUMPAD_DELETE) || b == nullptr || m_list->IsEditing()) {
    event.Skip();
    return;
  }
  // The selection is read first so that OnDeleteKey removes the rows that are selected now.
  readList();
  RunGuarded([b] { b->OnDeleteKey(); });
}

void CUnrestrainedBendingDlg::layoutChanged() {
  BendingDialogLogic* b = bending();
  if (b == nullptr || m_list == nullptr) return;
  // Each of these controls takes its enabled state from the rules' layout for its id.
  for (int id : {B::IDC_SHEAR, B::IDC_PLOT, B::IDC_REFRESH}) GetDlgItem(id)->Enable(b->layout().enabled(id));
  // The list is rebuilt from scratch: it is emptied, then every rule row is inserted in order.
  m_list->DeleteAllItems();
  const auto& rows = b->rows();
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& r = rows[i];
    // Column 0 shows the row's kId cell; the loop below fills columns 1 onward.
    const int row = m_list->InsertItem(static_cast<int>(i), r.cells[B::kId]);
    for (int c = 1; c < B::kColumns; ++c) m_list->SetItemText(row, c, r.cells[static_cast<size_t>(c)]);
    // Marked rows get the pale yellow background; CLR_NONE is passed for their text colour.
    if (r.marked) m_list->SetRowColors(row, kMarkedRow, CLR_NONE);
    // The stress and strain cells show their own colour, with a text colour chosen to be readable
    // on it.
    m_list->SetCellColors(row, B::kStress, r.stressColour, ReadableTextOn(r.stressColour));
    m_list->SetCellColors(row, B::kStrain, r.strainColour, ReadableTextOn(r.strainColour));
  }
  // The columns are refitted after the new contents are in place.
  FitListColumns(*m_list, B::columnHeadings(), B::columnWidths());
}

std::unique_ptr<BendingDialogLogic> CreateUnrestrainedBendingDialog(SectionViewServices& view, wxWindow* parent,
                                                                    int restrained) {
  // restrained is handed to the rules: 1 for restrained, 0 for unrestrained.
  auto dialog = std::make_unique<BendingDialogLogic>(view, restrained);
  UseElasticBendingShearWindow(*dialog);
  // The window is not made here: the maker keeps parent and builds the window when the rules ask
  // for it. The cast holds because the maker is set on this BendingDialogLogic.
  dialog->setWindowMaker([parent](ModelessDialogLogic& logic) -> DialogWindow* {
    return new CUnrestrainedBendingDlg(static_cast<BendingDialogLogic&>(logic), parent);
  });
  return dialog;
}

void RegisterAnalysisDialogs(SectionDialogFactory& factory) {
  factory.registerMaker(SectionDialogKind::Bending, [](SectionViewServices& view) -> std::unique_ptr<SectionDialog> {
    // The factory's bending dialog is always made with 0 (unrestrained), over the parent found
    // from the view's context.
    return CreateUnrestrainedBendingDialog(view, CQHTDialogEx::ParentFor(ContextOf(view)), 0);
  });
}
