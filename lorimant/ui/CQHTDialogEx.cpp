// The window of a modeless dialog.
#include "lorimant/ui/CQHTDialogEx.h"

#include <wx/button.h>
#include <wx/sizer.h>

#include "lorimant/ui/ExceptionReport.h"
#include "lorimant/view/SectionViewHost.h"
#include "lorimant/view/services/ViewContext.h"

CQHTDialogEx::CQHTDialogEx(ModelessDialogLogic& logic, wxWindow* parent)
    : AttachedWindow(&logic, logic.templateId(), parent, wxString(logic.caption().GetString())) {}

CQHTDialogEx::~CQHTDialogEx() {
  // Only a window still attached tells its rules; detaching first leaves it without them by the
  // time windowGone runs.
  if (ModelessDialogLogic* rules = logic()) {
    detach();
    rules->windowGone(this);
  }
}

wxWindow* CQHTDialogEx::ParentFor(const ViewContext& view) {
  // A view whose section host is not a wxWindow gives null.
  auto* canvas = dynamic_cast<wxWindow*>(view.sectionHost());
  return canvas != nullptr ? wxGetTopLevelParent(canvas) : nullptr;
}

void CQHTDialogEx::showWindow() {
  if (IsShown()) {
    // Already open: the members may have changed while it was shown.
    UpdateData(FALSE);
    Raise();
    return;
  }
  ShowModeless();
}

void CQHTDialogEx::destroyWindow() {
  // Detaching before Destroy makes the later destructor find no rules, so windowGone is not called
  // for a dialog that closed the window itself.
  detach();
  Hide();
  Destroy();
}

void CQHTDialogEx::post(std::function<void()> work) {
  // The work runs later from the event loop, after the current event, and what it throws is shown
  // instead of escaping the loop.
  CallAfter([work = std::move(work)] { RunGuarded(work); });
}

void CQHTDialogEx::OnOK() {
  if (ModelessDialogLogic* rules = logic()) RunGuarded([rules] { rules->OnOK(); });
}

void CQHTDialogEx::OnCancel() {
  if (ModelessDialogLogic* rules = logic()) RunGuarded([rules] { rules->OnCancel(); });
}

void CQHTDialogEx::BindCommand(int id) {
  Bind(
      wxEVT_BUTTON,
      [this, id](wxCommandEvent&) {
        // The rules are looked up at each click, so a click after detaching does nothing.
        if (ModelessDialogLogic* rules = logic()) RunGuarded([rules, id] { rules->OnCommand(static_cast<UINT>(id)); });
      },
      id);
}

void CQHTDialogEx::CreateControls() {
  LayOutFields(kDialogBoxWidth, [this] { return MakeButtonRow("OK"); });
}

wxSizer* CQHTDialogEx::MakeButtonRow(const wxString& okLabel) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->AddStretchSpacer();
  row->Add(AddButton(IDOK, okLabel), 0, wxALL, 5);
  row->Add(AddButton(IDCANCEL, "Cancel"), 0, wxALL, 5);
  // Enter presses OK.
  SetDefaultButton(IDOK);
  return row;
}
