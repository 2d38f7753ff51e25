// The one way a dialog's window attaches to its rules: a dialog over rules
// that keep its members and layout (DialogLogic), whose data exchange is
// the rules' own, told of each change by layoutChanged and of the dialog's
// end by endModal. A window holds its rules (HeldRulesWindow: the small
// question dialogs, whose openers set and read the members through
// logic()) or is given them.
// Whichever goes first forgets the other: the window detaches from its
// rules as it goes, and rules that go first are forgotten by detach().
// Handlers bound to controls run only while both live: a child that has
// the focus when the window is destroyed still sends its focus-lost event,
// after the subclass is gone.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <wx/event.h>

#include "platform/core/DialogLogic.h"
#include "platform/ui/CDialog.h"

class AttachedWindow : public CDialog, public DialogLayoutWindow {
 public:
  // Stops the handlers and detaches from the rules.
  ~AttachedWindow() override;

  // By default a window shows no layout of its rules.
  void layoutChanged() override {}
  // The rules ended the dialog: its modal run ends with code.
  void endModal(int code) override;

 protected:
  // A dialog of templateId and caption over parent (may be null), attached
  // to rules when given.
  AttachedWindow(DialogLogic* rules, UINT templateId, wxWindow* parent, const wxString& caption);

  // Attaches to rules (a window that inherits its rules attaches once they
  // are made) and tells itself their layout.
  void attach(DialogLogic& rules);
  // The rules go first (or the window stops serving them): forgotten.
  void detach();
  // The rules' data exchange (nothing once detached).
  void DoDataExchange(CDataExchange* pDX) override;
  // The rules, as the subclass knows them (null once detached).
  template <class Rules>
  Rules* rules() const {
    return static_cast<Rules*>(m_rules);
  }
  // Runs run when control id gains (wxEVT_SET_FOCUS) or loses
  // (wxEVT_KILL_FOCUS) the focus, while the window and its rules live; what
  // run throws is shown, and the event goes on to the control.
  void BindFocus(int id, const wxEventTypeTag<wxFocusEvent>& type, std::function<void()> run);
  // The rules' fields (DescribeFields), one sizer a group in order: rows of
  // the group's fields side by side, each its label, control and (when a
  // field of the group has one) unit, in a box titled as the group when it
  // has a title, spaced as the group says; each box at least boxWidth
  // pixels wide (0: its natural width) unless the field names its own
  // width, a choice at least as wide as its longest item needs.
  std::vector<wxSizer*> MakeFieldGroups(int boxWidth = 0);
  // The group of the rules' fields at index alone, made as MakeFieldGroups
  // makes it: for a window that makes its groups among its other controls,
  // in the keyboard's order (null once detached).
  wxSizer* MakeFieldGroupAt(std::size_t index, int boxWidth = 0);
  // The unit label of field id (null for a field shown without one).
  wxWindow* FieldUnit(int id) const;
  // The window's layout for a dialog of fields: the groups of
  // MakeFieldGroups(boxWidth) one under the other, then after (when given),
  // then the row that makeButtons makes. The buttons are made after the
  // fields, so that the keyboard goes from the fields to the buttons.
  void LayOutFields(int boxWidth, const std::function<wxSizer*()>& makeButtons, wxSizer* after = nullptr);
  // Field id of the rules, made as the groups make it but placed by a
  // window whose controls sit at fixed positions: its label at label (none
  // when wxDefaultPosition), its control on box, then its unit at unit
  // (none when wxDefaultPosition), in that order, all children of owner
  // (the window when null). The control; throws std::logic_error when the
  // rules describe no field id.
  wxWindow* PlaceField(int id, const wxRect& box, const wxPoint& label = wxDefaultPosition,
                       const wxPoint& unit = wxDefaultPosition, wxWindow* owner = nullptr);
  // The windows of one field, for a window that puts them in its own sizers.
  struct FieldWindows {
    wxWindow* label = nullptr;  // null for a field that carries its own (a check box, a button)
    wxWindow* control = nullptr;
    wxWindow* unit = nullptr;  // an empty label for a field shown without a unit
  };
  // Field id of the rules, made as the groups make it (its label, control
  // and unit, in that order, children of owner: the window when null) but
  // neither placed nor sized; throws std::logic_error when the rules
  // describe no field id.
  FieldWindows MakeField(int id, wxWindow* owner = nullptr);

 private:
  wxSizer* MakeFieldGroup(const DialogFieldGroup& g, int boxWidth);
  // The rules' field id; throws std::logic_error naming caller when the
  // rules describe none.
  DialogField DescribedField(int id, const char* caller) const;
  wxWindow* AddFieldControl(const DialogField& f, wxWindow* owner);
  // A field's label (a coloured one when the field says so) and unit (a
  // label, or a read-only box when the field says so).
  wxWindow* AddFieldLabel(const DialogField& f, wxWindow* owner);
  wxWindow* AddFieldUnit(const DialogField& f, wxWindow* owner);
  // The least width of a field's control: its own, else boxWidth.
  static void SetFieldWidth(const DialogField& f, wxWindow* control, int boxWidth);

  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
  DialogLogic* m_rules = nullptr;
  std::map<int, wxWindow*> m_units;
};

// A window that holds its rules as a member: made after the window half,
// attached at once, detached and gone before the window half goes. The
// opener sets the rules' members through logic() before the modal run and
// reads them after it.
template <class Rules>
class HeldRulesWindow : public AttachedWindow {
 public:
  Rules& logic() { return m_logic; }
  const Rules& logic() const { return m_logic; }

 protected:
  HeldRulesWindow(UINT templateId, wxWindow* parent, const wxString& caption)
      : AttachedWindow(nullptr, templateId, parent, caption) {
    attach(m_logic);
  }
  // The same over rules made of args (rules that need what they edit).
  template <class... Args>
  HeldRulesWindow(UINT templateId, wxWindow* parent, const wxString& caption, Args&&... args)
      : AttachedWindow(nullptr, templateId, parent, caption), m_logic(std::forward<Args>(args)...) {
    attach(m_logic);
  }
  ~HeldRulesWindow() override { detach(); }

 private:
  Rules m_logic;
};
