// The point dialog's window.
#include "lorimant/ui/C2dPoint.h"

C2dPoint::C2dPoint(wxWindow* parent) : HeldRulesWindow(C2dPointLogic::IDD, parent, wxEmptyString) {}

void C2dPoint::CreateControls() {
  LayOutFields(0, [this] { return MakeOkCancelRow(); });
}

BOOL C2dPoint::OnInitDialog() {
  CDialog::OnInitDialog();
  // The x box takes the focus here, so the method returns FALSE and the framework leaves the focus
  // where it is.
  FocusControl(C2dPointLogic::IDC_X, true);
  return FALSE;
}
