// The value dialog's window.
#include "lorimant/ui/CAskValueDlg.h"

CAskValueDlg::CAskValueDlg(wxWindow* parent) : HeldRulesWindow(CAskValueLogic::IDD, parent, "Value") {}

void CAskValueDlg::CreateControls() {
  LayOutQuestion(CAskValueLogic::IDC_PROMPT, "Insert Question Here", CAskValueLogic::IDC_VALUE, 220);
}

BOOL CAskValueDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The base call shows the members first, so the wrapping works on the rules' question, not on
  // the placeholder.
  WrapQuestion(CAskValueLogic::IDC_PROMPT);
  return TRUE;
}
