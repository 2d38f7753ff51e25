// The dialog that asks one question for one number.
#pragma once

#include "analysis/views/CommonDialogLogic.h"
#include "lorimant/ui/AttachedWindow.h"

class CAskValueDlg : public HeldRulesWindow<CAskValueLogic> {
 public:
  // Prompt empty, value 0; parent may be null.
  explicit CAskValueDlg(wxWindow* parent = nullptr);

 protected:
  void CreateControls() override;
  // Shows the members; a long question wraps instead of widening the
  // dialog past the screen.
  BOOL OnInitDialog() override;
};
