// The dialog that asks for a point: "X" and "Y".
#pragma once

#include "analysis/views/CommonDialogLogic.h"
#include "lorimant/ui/AttachedWindow.h"

class C2dPoint : public HeldRulesWindow<C2dPointLogic> {
 public:
  // Both coordinates 0; parent may be null.
  explicit C2dPoint(wxWindow* parent = nullptr);

 protected:
  void CreateControls() override;
  // Shows the point and puts the focus in the x box.
  BOOL OnInitDialog() override;
};
