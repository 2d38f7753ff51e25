// The number-with-bounds dialog's window.
#include "lorimant/ui/CGetReal.h"

CGetReal::CGetReal(wxWindow* parent) : AttachedWindow(this, IDD, parent, "Floating Point Value") {}

void CGetReal::CreateControls() {
  LayOutFields(180, [this] { return MakeOkCancelRow(); });
}

BOOL CGetReal::OnInitDialog() {
  CDialog::OnInitDialog();
  FocusControl(IDC_VALUE, true);
  return FALSE;
}
