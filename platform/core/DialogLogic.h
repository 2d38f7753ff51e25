// The base of every dialog's rules (no window system): the members they
// move to and from the controls (DoDataExchange) and what they decide
// about the controls beyond their values: which are hidden, which are
// disabled and the items of its lists. Every dialog's rules keep it in one
// place (DialogLogic) and tell the window attached to them
// (DialogLayoutWindow, the wx AttachedWindow) whenever it, or anything else
// the window shows beyond values, changes, and when the dialog ends; tests
// read it directly.
#pragma once

#include <map>
#include <set>
#include <vector>

#include "platform/core/CString.h"
#include "platform/core/DataExchange.h"
#include "platform/core/DialogFields.h"

class DialogLayout {
 public:
  // Every control is shown and enabled and has no items until told otherwise.
  bool shown(int id) const { return m_hidden.count(id) == 0; }
  bool enabled(int id) const { return m_disabled.count(id) == 0; }
  void show(int id, bool on) { on ? void(m_hidden.erase(id)) : void(m_hidden.insert(id)); }
  void enable(int id, bool on) { on ? void(m_disabled.erase(id)) : void(m_disabled.insert(id)); }
  // Every control enabled again (hidden ones stay hidden).
  void enableAll() { m_disabled.clear(); }
  // The items of a drop-down list, top to bottom (empty for an unknown id).
  const std::vector<CString>& items(int id) const {
    static const std::vector<CString> none;
    const auto it = m_items.find(id);
    return it != m_items.end() ? it->second : none;
  }
  void setItems(int id, std::vector<CString> items) { m_items[id] = std::move(items); }

 private:
  std::set<int> m_hidden;
  std::set<int> m_disabled;
  std::map<int, std::vector<CString>> m_items;
};

// A window that shows its rules' layout.
class DialogLayoutWindow {
 public:
  virtual ~DialogLayoutWindow() = default;
  // The one notice of the rules to their window: the layout, or what else
  // the window shows beyond values (list rows, label colours), changed.
  // Hide, show, enable and refill the controls as the rules say (values
  // are moved separately by the data exchange).
  virtual void layoutChanged() = 0;
  // The rules ended the dialog: a modal window ends its run with code
  // (IDOK, IDCANCEL...). A window without a modal run has none to end.
  virtual void endModal(int /*code*/) {}
};

// The rules' half of the attachment: the layout store and the window told
// of its changes. A window attaches itself when it is made and detaches as
// it goes; rules without a window (tests, a closed dialog) tell no one.
class DialogLogic {
 public:
  // The dialog's labelled fields, each with its member, in the order they
  // are shown and exchanged (see DialogFields.h); rules without fields
  // describe none.
  virtual void DescribeFields(DialogFields& /*fields*/) {}
  // The fields described (made afresh: they refer to the members).
  DialogFields fields() {
    DialogFields described;
    DescribeFields(described);
    return described;
  }
  // Moves the members to and from the controls (TRUE: read, FALSE: show):
  // by default the fields' exchange; rules with more to move override it.
  virtual void DoDataExchange(CDataExchange* pDX) { fields().exchange(pDX); }

  const DialogLayout& layout() const { return m_layout; }
  // The window told of every change (null: none).
  void setLayoutWindow(DialogLayoutWindow* window) { m_layoutWindow = window; }
  DialogLayoutWindow* layoutWindow() const { return m_layoutWindow; }
  // The code the rules ended the dialog with (IDCANCEL before they did),
  // and whether they did.
  int EndCode() const { return m_endCode; }
  bool Ended() const { return m_ended; }

 protected:
  DialogLogic() = default;
  virtual ~DialogLogic() = default;
  DialogLogic(const DialogLogic&) = delete;
  DialogLogic& operator=(const DialogLogic&) = delete;

  // One control enabled or shown, the window told when that changed it.
  void enableControl(int id, bool on) {
    if (m_layout.enabled(id) == on) return;
    m_layout.enable(id, on);
    tellLayoutChanged();
  }
  void showControl(int id, bool on) {
    if (m_layout.shown(id) == on) return;
    m_layout.show(id, on);
    tellLayoutChanged();
  }
  // Several changes at once: change the layout here, then call tellLayoutChanged.
  DialogLayout& editLayout() { return m_layout; }
  // Tells the attached window that what it shows changed.
  void tellLayoutChanged() const {
    if (m_layoutWindow != nullptr) m_layoutWindow->layoutChanged();
  }
  // Ends the dialog with code: recorded, and the attached window's modal
  // run ended with it (rules without a window only record it).
  void endDialog(int code) {
    m_endCode = code;
    m_ended = true;
    if (m_layoutWindow != nullptr) m_layoutWindow->endModal(code);
  }
  // A dialog run again has not ended yet.
  void resetEnd() {
    m_endCode = 2;  // IDCANCEL
    m_ended = false;
  }

 private:
  DialogLayout m_layout;
  DialogLayoutWindow* m_layoutWindow = nullptr;
  int m_endCode = 2;  // IDCANCEL
  bool m_ended = false;
};
