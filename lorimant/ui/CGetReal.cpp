// The number-with-bounds dialog's window.
#include "lorimant/ui/CGetReal.h"

CGetReal::CGetReal(wxWindow* parent) : HeldRulesWindow(CGetRealLogic::IDD, parent, "Floating Point Value") {}

void CGetReal::CreateControls() {
  LayOutFields(180, [this] { return MakeOkCancelRow(); });
}

BOOL CGetReal::OnInitDialog() {
  CDialog::OnInitDialog();
  // The value box takes the focus here, and returning FALSE leaves it there rather than letting
  // the framework choose.
  FocusControl(CGetRealLogic::IDC_VALUE, true);
  return FALSE;
}
