// The windows dialog's window.
#include "lorimant/ui/WindowListWindow.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>

WindowListWindow::WindowListWindow(wxWindow* parent) : HeldRulesWindow(WindowListLogic::IDD, parent, "Windows") {}

void WindowListWindow::CreateControls() {
  auto* list = new wxListBox(this, WindowListLogic::IDC_WINDOWS, wxDefaultPosition, wxSize(320, 180));
  // A double click on a title acts like pressing Activate.
  list->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnOK(); });
  auto* buttons = new wxBoxSizer(wxVERTICAL);
  buttons->Add(AddButton(IDOK, "Activate"), 0, wxEXPAND | wxBOTTOM, 5);
  buttons->Add(AddButton(IDCANCEL, "Cancel"), 0, wxEXPAND);
  // Enter activates the chosen window.
  SetDefaultButton(IDOK);
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  // Proportion 1 gives the list all the extra room when the dialog is resized.
  top->Add(list, 1, wxEXPAND | wxALL, 10);
  top->Add(buttons, 0, wxTOP | wxRIGHT | wxBOTTOM, 10);
  SetSizer(top);
}

BOOL WindowListWindow::OnInitDialog() {
  auto* list = static_cast<wxListBox*>(GetDlgItem(WindowListLogic::IDC_WINDOWS));
  // The list is cleared before filling, so initialising again does not add the titles twice.
  list->Clear();
  for (const CString& title : logic().m_windows) list->Append(wxString(title.GetString()));
  // The base runs after the list holds the titles, so its initialisation already sees them.
  return CDialog::OnInitDialog();
}
