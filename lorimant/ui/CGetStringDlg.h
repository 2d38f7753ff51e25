// The dialog that asks one question for one text.
#pragma once

#include "analysis/views/CommonDialogLogic.h"
#include "lorimant/ui/AttachedWindow.h"

class CGetStringDlg : public HeldRulesWindow<CGetStringLogic> {
 public:
  // Prompt and answer empty; parent may be null.
  explicit CGetStringDlg(wxWindow* parent = nullptr);

 protected:
  void CreateControls() override;
  // Shows the members; a long question wraps instead of widening the
  // dialog past the screen.
  BOOL OnInitDialog() override;
};
