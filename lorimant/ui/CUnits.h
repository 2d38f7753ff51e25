// The dialog that asks for a unit system: "SI (cm,kPa)" or "USCS (in,lbf)".
// It only returns the choice (m_selection after IDOK); the opener decides
// what it changes. There is no Cancel button: Escape and the close box
// cancel.
#pragma once

#include "analysis/views/CUnitsForm.h"
#include "lorimant/ui/AttachedDialog.h"

class CUnits : public CUnitsForm, public AttachedDialog {
 public:
  // USCS preselected; parent may be null.
  explicit CUnits(wxWindow* parent = nullptr);

 protected:
  void CreateControls() override;
  // Closes with IDOK when a system is selected, else says that one must be.
  void OnOK() override;
};
