// The windows dialog of the main frame: the open document windows in tab
// order; "Activate" (or a double click) brings the chosen one to the front.
#pragma once

#include "lorimant/document/WindowListLogic.h"
#include "lorimant/ui/AttachedWindow.h"

class WindowListWindow : public HeldRulesWindow<WindowListLogic> {
 public:
  // The dialog over parent (may be null); the opener fills the rules'
  // m_windows and presets their m_selection (logic()).
  explicit WindowListWindow(wxWindow* parent = nullptr);

 protected:
  void CreateControls() override;
  // Shows the titles, the preset one selected.
  BOOL OnInitDialog() override;
};
