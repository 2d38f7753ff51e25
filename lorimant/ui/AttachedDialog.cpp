// The attachment of a dialog's window to its rules.
#include "lorimant/ui/AttachedDialog.h"

#include "lorimant/ui/ExceptionReport.h"

AttachedDialog::AttachedDialog(DialogState* rules, UINT templateId, wxWindow* parent, const wxString& caption)
    : CDialog(templateId, parent, caption) {
  // A null rules leaves the dialog unattached until attach supplies rules.
  if (rules != nullptr) {
    m_rules = rules;
    rules->setLayoutWindow(this);
  }
}

AttachedDialog::~AttachedDialog() {
  *m_alive = false;
  // The alive flag turns false before detaching, so a focus handler that is still bound to a child
  // does nothing from the start of destruction on.
  detach();
}

void AttachedDialog::attach(DialogState& rules) {
  m_rules = &rules;
  rules.setLayoutWindow(this);
  layoutChanged();
}

void AttachedDialog::detach() {
  DialogState* rules = std::exchange(m_rules, nullptr);
  // The rules forget their window only while it is still this dialog, so rules that another window
  // has since taken keep that window.
  if (rules != nullptr && rules->layoutWindow() == this) rules->setLayoutWindow(nullptr);
}

void AttachedDialog::endModal(int code) { EndDialog(code); }

void AttachedDialog::BindFocus(int id, const wxEventTypeTag<wxFocusEvent>& type, std::function<void()> run) {
  wxWindow* control = FindWindow(id);
  if (control == nullptr) return;
  // The handler holds its own share of the alive flag, so it can still read the flag after the
  // dialog is gone.
  control->Bind(type, [this, alive = m_alive, run = std::move(run)](wxFocusEvent& event) {
    event.Skip();
    if (!*alive || m_rules == nullptr) return;
    RunGuarded(run);
  });
}
