// The points-at-angles dialog's window.
#include "lorimant/ui/CPtsAtAnglesDlg.h"

CPtsAtAnglesDlg::CPtsAtAnglesDlg(wxWindow* parent)
    : HeldRulesWindow(CPtsAtAnglesLogic::IDD, parent,
                      "Evenly Distributed Points Given Radius and Start Angle End Angle") {}

void CPtsAtAnglesDlg::CreateControls() {
  LayOutFields(0, [this] { return MakeOkCancelRow(); });
}

void CPtsAtAnglesDlg::OnOK() {
  // UpdateData(TRUE) runs first, so the angle order is checked only on values that passed their
  // own checks; otherwise the dialog stays open.
  if (UpdateData(TRUE) && logic().AnglesInOrder()) EndDialog(IDOK);
}
