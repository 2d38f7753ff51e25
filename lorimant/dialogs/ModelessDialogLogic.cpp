// The window-free half of the modeless dialogs.
#include "lorimant/dialogs/ModelessDialogLogic.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "lorimant/document/CXSectionAnalysisDoc.h"
#include "lorimant/view/services/ViewContext.h"
#include "lorimant/view/services/ViewPicking.h"
#include "platform/core/Hooks.h"

ModelessDialogLogic::ModelessDialogLogic(UINT templateId, const wchar_t* caption, ViewContext& view)
    : m_templateId(templateId), m_caption(caption), m_view(view) {}

ModelessDialogLogic::~ModelessDialogLogic() {
  // The destructor unregisters and leaves the picks but calls no closed(). m_window is cleared and
  // the layout loses the window before the window is destroyed.
  unregister();
  if (m_points != nullptr) m_points->removePointDialog(this);
  if (DialogWindow* w = std::exchange(m_window, nullptr)) {
    setLayoutWindow(nullptr);
    w->destroyWindow();
  }
}

void ModelessDialogLogic::setWindow(DialogWindow* window) {
  m_window = window;
  // dynamic_cast gives null for a window that is not a DialogLayoutWindow, so only such windows
  // follow the layout.
  setLayoutWindow(dynamic_cast<DialogLayoutWindow*>(window));
}

CXSectionAnalysisDoc* ModelessDialogLogic::document() const { return m_view.GetDocument(); }

bool ModelessDialogLogic::isRegistered() const {
  const CXSectionAnalysisDoc* doc = document();
  return doc != nullptr && doc->IsModelessDialogOpen(const_cast<ModelessDialogLogic*>(this));
}

void ModelessDialogLogic::unregister() {
  if (isRegistered()) document()->UnregisterModelessDialog(this);
}

void ModelessDialogLogic::show() {
  // Each show registers the dialog again. The window is made only once, and with neither a maker
  // nor a window only the registration happens.
  if (CXSectionAnalysisDoc* doc = document()) doc->RegisterModelessDialog(this);
  if (m_window == nullptr && m_windowMaker) setWindow(m_windowMaker(*this));
  if (m_window != nullptr) m_window->showWindow();
}

void ModelessDialogLogic::DestroyWindow() {
  // open is read before unregister changes it, so closed() runs only when something was open.
  // Example: a second call finds no window and no registration, so it does nothing.
  const bool open = m_window != nullptr || isRegistered();
  unregister();
  if (open) closed();
  if (DialogWindow* w = m_window) {
    // m_window is cleared before the window is destroyed, so nothing here reaches it afterwards.
    setWindow(nullptr);
    w->destroyWindow();
  }
}

void ModelessDialogLogic::windowGone(DialogWindow* window) {
  // A report from a window other than the current one, or a null one, is ignored.
  if (window == nullptr || window != m_window) return;
  setWindow(nullptr);
  unregister();
  closed();
}

void ModelessDialogLogic::CloseDialog() {
  // The document that opened the dialog closes it, whichever is active now.
  if (isRegistered())
    document()->CloseModelessDialog(this);
  else
    DestroyWindow();
}

BOOL ModelessDialogLogic::UpdateData(BOOL saveAndValidate) {
  if (m_window == nullptr) return FALSE;
  return RunDataExchange(m_window->controls(), saveAndValidate, [this](CDataExchange* pDX) { DoDataExchange(pDX); });
}

void ModelessDialogLogic::takeViewPoints(ViewPicking& picking) {
  m_points = &picking;
  picking.addPointDialog(this);
}

void ModelessDialogLogic::post(std::function<void()> work) {
  if (m_window == nullptr) {
    work();
    return;
  }
  // The work holds only a weak_ptr to m_alive: once the dialog is destroyed, lock gives null and
  // the work is skipped.
  std::weak_ptr<bool> alive = m_alive;
  m_window->post([alive, work = std::move(work)] {
    if (alive.lock()) work();
  });
}

int ModelessDialogLogic::message(const wchar_t* text, const wchar_t* caption, UINT type) {
  return Hooks::messageBox(CString(text), CString(caption), type);
}

void ModelessDialogLogic::DDX_RoundedDouble(CDataExchange* pDX, int id, double& value, bool allowEmpty) {
  if (!pDX->m_bSaveAndValidate) {
    pDX->PrepareEditCtrl(id);
    // A finite value whose nearest whole number is -99999 shows the undefined text, so -99999.4
    // shows it too. NaN and infinities skip this test.
    if (std::isfinite(value) && std::llround(value) == static_cast<long long>(kUndefined)) {
      pDX->m_pControls->SetText(id, CString(kUndefinedText));
      return;
    }
    DDX_FMTCOMMA(pDX, id, value, allowEmpty);
    return;
  }
  CString text = pDX->m_pControls->GetText(id);
  text.Trim();
  // What the dialog showed for an undefined value reads back as that value.
  if (text.CompareNoCase(kUndefinedText) == 0) {
    pDX->PrepareEditCtrl(id);
    value = kUndefined;
    return;
  }
  // An empty box read on purpose is read as a number is: refused.
  if (text.IsEmpty() && allowEmpty) {
    // DDX_Text reads the empty text as a number and so refuses it.
    DDX_Text(pDX, id, value);
    return;
  }
  // Text other than the marker, and an empty box without allowEmpty, reach here with allowEmpty
  // passed as false.
  DDX_FMTCOMMA(pDX, id, value, false);
}

void ModelessDialogLogic::DDX_FormattedDouble(CDataExchange* pDX, int id, double& value, bool allowEmpty,
                                              const CString& format) {
  DDX_FMTDBL(pDX, id, value, format, allowEmpty);
}
