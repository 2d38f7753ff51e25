// The window of every modeless dialog of the section view: a dialog of its
// rules' template and caption whose controls exchange with the rules
// (ModelessDialogLogic) and whose buttons run them. It is made when its
// dialog is shown and destroys itself when its dialog closes; whichever
// goes first, the window or its dialog, the other forgets it at once, and
// the dialog is unregistered from its document exactly once (the
// attachment of AttachedWindow). Subclasses build the controls of their
// template.
#pragma once

#include <functional>

#include "lorimant/dialogs/ModelessDialogLogic.h"
#include "lorimant/ui/AttachedWindow.h"

class wxWindow;

class CQHTDialogEx : public AttachedWindow, public DialogWindow {
 public:
  // The window of logic, over parent (may be null).
  CQHTDialogEx(ModelessDialogLogic& logic, wxWindow* parent);
  // Tells its dialog that the window is gone, unless the dialog went first.
  ~CQHTDialogEx() override;

  // The dialog's rules (null once the window was told to go).
  ModelessDialogLogic* logic() const { return rules<ModelessDialogLogic>(); }

  // ---- the window as the rules see it ----
  CDialogControls& controls() override { return *this; }
  void showWindow() override;
  // Forgets its dialog at once and leaves the deletion to wx.
  void destroyWindow() override;
  void post(std::function<void()> work) override;

  // The number conversions of the modeless dialogs (no window needed).
  static void DDX_RoundedDouble(CDataExchange* pDX, int id, double& value, bool allowEmpty) {
    ModelessDialogLogic::DDX_RoundedDouble(pDX, id, value, allowEmpty);
  }
  static void DDX_FormattedDouble(CDataExchange* pDX, int id, double& value, bool allowEmpty, const CString& format) {
    ModelessDialogLogic::DDX_FormattedDouble(pDX, id, value, allowEmpty, format);
  }

  // The window an opener of view's dialogs puts them over: the top-level
  // window of the view's canvas (null without one).
  static wxWindow* ParentFor(const ViewContext& view);

 protected:
  // OK, Cancel (also Escape and the close box) and other buttons run the
  // rules; what they throw is shown.
  void OnOK() override;
  void OnCancel() override;
  // Binds a button of the template to the rules' OnCommand.
  void BindCommand(int id);
  // By default the rules' fields, then OK and Cancel.
  void CreateControls() override;
  // A row of the buttons at the bottom right: OK labelled okLabel, Cancel.
  wxSizer* MakeButtonRow(const wxString& okLabel);
  // The least width of a number box of the modeless dialogs (MakeFieldGroups).
  static constexpr int kDialogBoxWidth = 120;
};
