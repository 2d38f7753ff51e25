// The print information dialog's window.
#include "lorimant/ui/PrintInfoWindow.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include <functional>

namespace {

// A column of title-block cells: label box and value box side by side.
wxSizer* cellColumn(int first, int last, const std::function<wxTextCtrl*(int id)>& edit) {
  // Two columns, a label box and a value box; only the value column grows with the window.
  auto* grid = new wxFlexGridSizer(2, wxSize(4, 4));
  grid->AddGrowableCol(1);
  // first and last are inclusive indexes into kLabelIds and kValueIds, so (2, 6) makes five rows.
  for (int i = first; i <= last; ++i) {
    wxTextCtrl* label = edit(PrintInfoLogic::kLabelIds[i]);
    label->SetMinSize(wxSize(130, -1));
    grid->Add(label, 0, wxEXPAND);
    wxTextCtrl* value = edit(PrintInfoLogic::kValueIds[i]);
    value->SetMinSize(wxSize(170, -1));
    grid->Add(value, 1, wxEXPAND);
  }
  return grid;
}

}  // namespace

PrintInfoWindow::PrintInfoWindow(CPrintInfoDlg& info, wxWindow* parent)
    : HeldRulesWindow(PrintInfoLogic::IDD, parent, "Print Information", info) {}

void PrintInfoWindow::CreateControls() {
  using L = PrintInfoLogic;
  auto edit = [this](int id) { return AddEdit(id); };

  auto* cells = new wxStaticBoxSizer(wxHORIZONTAL, this, "Title Block (label, value)");
  // The left column holds cells 0 and 1 and the right column holds cells 2 to 6: seven cells in
  // all.
  cells->Add(cellColumn(0, 1, edit), 1, wxALIGN_TOP | wxALL, 5);
  cells->Add(cellColumn(2, 6, edit), 1, wxALIGN_TOP | wxALL, 5);

  auto* texts = new wxFlexGridSizer(2, wxSize(4, 4));
  texts->AddGrowableCol(1);
  // Row 2 holds the multiline Title box, which takes the extra height.
  texts->AddGrowableRow(2);
  AddLabelledEdit(texts, L::IDC_COMPANY, "Company");
  AddLabelledEdit(texts, L::IDC_PREPARED_BY, "Prepared By");
  AddLabelledEdit(texts, L::IDC_TITLE, "Title", wxTE_MULTILINE)->SetMinSize(wxSize(-1, 70));

  auto* location = new wxStaticBoxSizer(wxHORIZONTAL, this, "Title Location");
  wxWindow* box = location->GetStaticBox();
  location->Add(AddRadio(L::IDC_BOTTOM, "Bottom", true, box), 0, wxALL, 5);
  location->Add(AddRadio(L::IDC_TOP, "Top", false, box), 0, wxALL, 5);

  auto* options = new wxBoxSizer(wxHORIZONTAL);
  options->Add(location, 0, wxALL, 5);
  options->AddSpacer(10);
  options->Add(AddCheck(L::IDC_CONSTRUCTION_INFO, "Construction Info"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  options->Add(AddCheck(L::IDC_MATERIALS, "Materials"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(cells, 0, wxEXPAND | wxALL, 5);
  top->Add(texts, 1, wxEXPAND | wxALL, 5);
  top->Add(options, 0, wxEXPAND | wxALL, 0);
  // The OK button uses IDC_OK, not IDOK, so it reaches OnClickedOk; with OnOK empty, Enter never
  // closes the dialog.
  top->Add(MakeOkCancelRow(L::IDC_OK), 0, wxEXPAND | wxALL, 5);
  SetSizer(top);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnClickedOk(); }, L::IDC_OK);
}

BOOL PrintInfoWindow::OnInitDialog() {
  // The rules' OnInit runs before the base initialisation, so the settings are in place before
  // they are shown.
  logic().OnInit();
  return CDialog::OnInitDialog();
}

void PrintInfoWindow::OnClickedOk() {
  // If reading the controls fails, the dialog stays open and the profile is not written.
  if (!UpdateData(TRUE)) return;
  logic().WriteProfile();
  EndDialog(IDOK);
}
