// The text dialog's window.
#include "lorimant/ui/CGetStringDlg.h"

CGetStringDlg::CGetStringDlg(wxWindow* parent) : HeldRulesWindow(CGetStringLogic::IDD, parent, wxEmptyString) {}

void CGetStringDlg::CreateControls() {
  LayOutQuestion(CGetStringLogic::IDC_PROMPT, "String Caption", CGetStringLogic::IDC_ANSWER, 260);
}

BOOL CGetStringDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Wrapping follows the base call, so it works on the rules' question rather than on the
  // placeholder text.
  WrapQuestion(CGetStringLogic::IDC_PROMPT);
  return TRUE;
}
