// The wx dialog base: building, running, keys and the controls by id.
#include "platform/ui/CDialog.h"
#include "platform/ui/WxConvert.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/ctrlsub.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

// A function-local static, so all dialogs share one hook, created on first use.
CDialog::ModalHook& modalHook() {
  static CDialog::ModalHook hook;
  return hook;
}

using wx_convert::fromWx;
using wx_convert::toWx;

}  // namespace

// m_endCode starts as IDCANCEL, so a dialog that is never ended reports a cancel.
CDialog::CDialog(UINT templateId, wxWindow* parent, const wxString& caption)
    : m_templateId(templateId), m_parent(parent), m_caption(caption), m_endCode(IDCANCEL) {}

CDialog::~CDialog() = default;

void CDialog::SetModalHook(ModalHook hook) { modalHook() = std::move(hook); }

CDialog::ModalHook CDialog::GetModalHook() { return modalHook(); }

// Builds the window once, however often the dialog is run. The handlers are bound after Create,
// when the window exists. The OK and Cancel buttons call the virtual OnOK and OnCancel, so
// overrides of those apply.
void CDialog::Build() {
  if (m_built) return;
  wxDialog::Create(m_parent, wxID_ANY, m_caption, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE);
  m_built = true;
  Bind(wxEVT_CHAR_HOOK, &CDialog::OnCharHook, this);
  Bind(wxEVT_CLOSE_WINDOW, &CDialog::OnCloseBox, this);
  Bind(wxEVT_SHOW, &CDialog::OnShown, this);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, IDOK);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, IDCANCEL);
  CreateControls();
}

// Each run clears the ended flag before OnInitDialog, because OnInitDialog may itself call
// EndDialog, and DoModal checks for that.
void CDialog::Initialise() {
  Build();
  m_ended = false;
  m_endCode = IDCANCEL;
  OnInitDialog();
  // The members may have changed the texts: size the window to them.
  if (wxSizer* sizer = GetSizer()) sizer->SetSizeHints(this);
  Layout();
  CentreOnParent();
}

INT_PTR CDialog::DoModal() {
  Initialise();
  // Ended while it initialised: nothing to show, no loop to run.
  if (m_ended) {
    Hide();
    return m_endCode;
  }
  // With no hook, the result is the code that EndDialog passed to EndModal.
  if (!modalHook()) return ShowModal();
  // With a hook, the dialog is shown modeless and the hook drives it in place of a modal loop. It
  // is hidden again on the way out, and also when the hook throws.
  Show();
  const ModalHook hook = modalHook();  // the hook may replace itself
  try {
    hook(*this);
  } catch (...) {
    Hide();
    throw;
  }
  // A hook that returns without ending the dialog yields IDCANCEL.
  if (!m_ended) m_endCode = IDCANCEL;
  Hide();
  return m_endCode;
}

void CDialog::ShowModeless() {
  Initialise();
  if (!m_ended) Show();
}

// The code is stored before EndModal. In hook mode the dialog is not modal, so it is only hidden.
void CDialog::EndDialog(int result) {
  m_endCode = result;
  m_ended = true;
  if (IsModal())
    EndModal(result);
  else
    Hide();
}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
  return RunDataExchange(*this, saveAndValidate, [this](CDataExchange* pDX) { DoDataExchange(pDX); });
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  // When reading the controls fails, the dialog stays open.
  if (UpdateData(TRUE)) EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::DoDataExchange(CDataExchange*) {}

void CDialog::OnCharHook(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  // Escape cancels whatever control has the focus.
  if (key == WXK_ESCAPE) {
    OnCancel();
    return;
  }
  if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
    wxWindow* focus = wxWindow::FindFocus();
    auto* text = dynamic_cast<wxTextCtrl*>(focus);
    // A button takes Enter as its click; a box of several lines as a new line.
    if (dynamic_cast<wxButton*>(focus) != nullptr || (text != nullptr && text->IsMultiLine())) {
      event.Skip();
      return;
    }
    const wxWindow* ok = FindWindow(IDOK);
    // Enter acts as OK unless an OK button exists and is disabled. A dialog with no IDOK control
    // still gets OnOK.
    if (ok == nullptr || ok->IsEnabled()) OnOK();
    return;
  }
  event.Skip();
}

void CDialog::OnCloseBox(wxCloseEvent& event) {
  // A close that cannot be vetoed still records the cancel. Skip then lets wx go on with the
  // close.
  if (!event.CanVeto()) {
    EndDialog(IDCANCEL);
    event.Skip();
    return;
  }
  // A close that can be vetoed is vetoed, and the dialog ends through OnCancel instead, so an
  // override decides what happens.
  event.Veto();
  OnCancel();
}

void CDialog::OnShown(wxShowEvent& event) {
  event.Skip();
  if (event.IsShown() && m_pendingFocus != 0) {
    const int id = m_pendingFocus;
    // The pending id is cleared before FocusControl, so the focus is given once. The window is
    // shown at this point, so the call does not store it again.
    m_pendingFocus = 0;
    FocusControl(id, m_pendingSelectAll);
  }
}

// --- Builders ----------------------------------------------------------------

wxStaticText* CDialog::AddLabel(int id, const wxString& text, wxWindow* parent) {
  auto* label = new wxStaticText(parent != nullptr ? parent : this, id, wxEmptyString);
  // SetLabelText shows & as written instead of taking it as a mnemonic marker.
  label->SetLabelText(text);
  return label;
}

wxTextCtrl* CDialog::AddEdit(int id, long style, wxWindow* parent) {
  auto* edit =
      new wxTextCtrl(parent != nullptr ? parent : this, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, style);
  // The window system draws a read-only box as an editable one: the
  // background tells the user that it only shows.
  if ((style & wxTE_READONLY) != 0) edit->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
  return edit;
}

wxChoice* CDialog::AddCombo(int id, const wxArrayString& items, bool editable, wxWindow* parent) {
  wxWindow* owner = parent != nullptr ? parent : this;
  if (editable) return new wxComboBox(owner, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, items);
  return new wxChoice(owner, id, wxDefaultPosition, wxDefaultSize, items);
}

wxCheckBox* CDialog::AddCheck(int id, const wxString& label, wxWindow* parent) {
  return new wxCheckBox(parent != nullptr ? parent : this, id, label);
}

wxRadioButton* CDialog::AddRadio(int id, const wxString& label, bool firstOfGroup, wxWindow* parent) {
  wxWindow* owner = parent != nullptr ? parent : this;
  // A button that does not start a group joins the group started last. It throws if no group has
  // been started.
  if (!firstOfGroup && m_groups.find(m_lastGroup) == m_groups.end())
    throw std::logic_error("radio button " + std::to_string(id) + " has no group to join");
  auto* button = new wxRadioButton(owner, id, label, wxDefaultPosition, wxDefaultSize, firstOfGroup ? wxRB_GROUP : 0);
  if (firstOfGroup) {
    // The window system always keeps one button of a group checked: a
    // hidden button of the group stands for "none checked".
    RadioGroup& group = m_groups[id];
    // The hidden button is made right after the group's first button. It belongs to the group
    // until the next wxRB_GROUP, and SetRadio checks it to clear all the visible buttons.
    group.none = new wxRadioButton(owner, wxID_ANY, wxEmptyString);
    group.none->Hide();
    m_lastGroup = id;
  }
  // ids keeps the order in which buttons were added; GetRadio and SetRadio count indexes in this
  // order.
  m_groups[m_lastGroup].ids.push_back(id);
  return button;
}

wxButton* CDialog::AddButton(int id, const wxString& label, wxWindow* parent) {
  return new wxButton(parent != nullptr ? parent : this, id, label);
}

wxTextCtrl* CDialog::AddLabelledEdit(wxSizer* grid, int id, const wxString& label, long style, wxWindow* parent) {
  grid->Add(AddLabel(wxID_STATIC, label, parent), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  wxTextCtrl* edit = AddEdit(id, style, parent);
  grid->Add(edit, 1, wxEXPAND | wxALL, 5);
  return edit;
}

void CDialog::LayOutQuestion(int promptId, const wxString& placeholder, int boxId, int boxWidth) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(AddLabel(promptId, placeholder), 0, wxEXPAND | wxALL, 10);
  wxTextCtrl* box = AddEdit(boxId);
  box->SetMinSize(wxSize(boxWidth, -1));
  top->Add(box, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
  top->Add(MakeOkCancelRow(), 0, wxEXPAND | wxALL, 5);
  SetSizer(top);
}

void CDialog::WrapQuestion(int promptId) { static_cast<wxStaticText*>(GetDlgItem(promptId))->Wrap(kPromptWrapWidth); }

wxSizer* CDialog::MakeOkCancelRow(int okId, bool cancel) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->AddStretchSpacer();
  row->Add(AddButton(okId, "OK"), 0, wxALL, 5);
  if (cancel) row->Add(AddButton(IDCANCEL, "Cancel"), 0, wxALL, 5);
  // okId becomes the default button; control<wxButton> throws if that id is not a button.
  SetDefaultButton(okId);
  return row;
}

void CDialog::SetDefaultButton(int id) { control<wxButton>(id)->SetDefault(); }

// --- Controls by id ------------------------------------------------------------

wxWindow* CDialog::GetDlgItem(int id) const {
  // Before Build there are no controls, so every lookup throws. FindWindow can return the dialog
  // itself when id is the dialog's own id, so that case is refused as well.
  wxWindow* window = m_built ? FindWindow(id) : nullptr;
  if (window == nullptr || window == this)
    throw std::logic_error("the dialog " + std::to_string(m_templateId) + " has no control " + std::to_string(id));
  return window;
}

template <class T>
T* CDialog::control(int id) const {
  T* typed = dynamic_cast<T*>(GetDlgItem(id));
  if (typed == nullptr)
    throw std::logic_error("control " + std::to_string(id) + " of the dialog " + std::to_string(m_templateId) +
                           " is not of the kind the exchange needs");
  return typed;
}

CString CDialog::GetText(int id) const {
  wxWindow* window = GetDlgItem(id);
  // The combo box is tested before the choice so that an editable box gives its typed text rather
  // than its selected item.
  if (auto* text = dynamic_cast<wxTextCtrl*>(window)) return fromWx(text->GetValue());
  if (auto* combo = dynamic_cast<wxComboBox*>(window)) return fromWx(combo->GetValue());
  if (auto* choice = dynamic_cast<wxChoice*>(window)) return fromWx(choice->GetStringSelection());
  if (auto* label = dynamic_cast<wxStaticText*>(window)) return fromWx(label->GetLabelText());
  return fromWx(window->GetLabel());
}

void CDialog::SetText(int id, const CString& text) {
  wxWindow* window = GetDlgItem(id);
  if (auto* edit = dynamic_cast<wxTextCtrl*>(window)) {
    edit->ChangeValue(toWx(text));
  } else if (auto* combo = dynamic_cast<wxComboBox*>(window); combo != nullptr && !combo->HasFlag(wxCB_READONLY)) {
    combo->ChangeValue(toWx(text));
  } else if (auto* choice = dynamic_cast<wxChoice*>(window)) {
    // A text that is not among the items clears the selection.
    if (!choice->SetStringSelection(toWx(text))) choice->SetSelection(wxNOT_FOUND);
  } else if (auto* label = dynamic_cast<wxStaticText*>(window)) {
    label->SetLabelText(toWx(text));
  } else {
    window->SetLabel(toWx(text));
  }
}

void CDialog::LimitText(int id, int chars) {
  auto* edit = control<wxTextCtrl>(id);
  // The window system cuts a text longer than the limit: the limit never
  // goes below what the box shows, so a longer member is shown whole and
  // refused when read rather than shortened behind the user's back.
  unsigned long limit = chars > 0 ? static_cast<unsigned long>(chars) : 0;
  if (limit > 0) limit = std::max<unsigned long>(limit, edit->GetValue().length());
  edit->SetMaxLength(limit);
}

int CDialog::GetCheck(int id) const {
  wxWindow* window = GetDlgItem(id);
  // A radio button reports only checked or unchecked.
  if (auto* radio = dynamic_cast<wxRadioButton*>(window)) return radio->GetValue() ? BST_CHECKED : BST_UNCHECKED;
  auto* check = control<wxCheckBox>(id);
  if (check->Is3State())
    return check->Get3StateValue() == wxCHK_UNDETERMINED ? BST_INDETERMINATE
           : check->Get3StateValue() == wxCHK_CHECKED    ? BST_CHECKED
                                                         : BST_UNCHECKED;
  return check->GetValue() ? BST_CHECKED : BST_UNCHECKED;
}

void CDialog::SetCheck(int id, int state) {
  wxWindow* window = GetDlgItem(id);
  if (auto* radio = dynamic_cast<wxRadioButton*>(window)) {
    radio->SetValue(state == BST_CHECKED);
    return;
  }
  auto* check = control<wxCheckBox>(id);
  if (check->Is3State())
    check->Set3StateValue(state == BST_INDETERMINATE ? wxCHK_UNDETERMINED
                          : state == BST_CHECKED     ? wxCHK_CHECKED
                                                     : wxCHK_UNCHECKED);
  else
    check->SetValue(state == BST_CHECKED);
}

int CDialog::GetRadio(int firstId) const {
  const auto it = m_groups.find(firstId);
  if (it == m_groups.end())
    throw std::logic_error("the dialog " + std::to_string(m_templateId) + " has no radio group " +
                           std::to_string(firstId));
  const std::vector<int>& ids = it->second.ids;
  // Returns the index of the first checked button in add order, or -1 when the hidden "none"
  // button is checked.
  for (std::size_t i = 0; i < ids.size(); ++i)
    if (control<wxRadioButton>(ids[i])->GetValue()) return static_cast<int>(i);
  return -1;
}

void CDialog::SetRadio(int firstId, int index) {
  const auto it = m_groups.find(firstId);
  if (it == m_groups.end())
    throw std::logic_error("the dialog " + std::to_string(m_templateId) + " has no radio group " +
                           std::to_string(firstId));
  const RadioGroup& group = it->second;
  // Any index out of range, -1 included, checks the hidden button, so no visible button stays
  // checked.
  if (index >= 0 && index < static_cast<int>(group.ids.size()))
    control<wxRadioButton>(group.ids[static_cast<std::size_t>(index)])->SetValue(true);
  else
    group.none->SetValue(true);
}

// Combo boxes and list boxes alike: any control with a list of items.
int CDialog::GetCurSel(int id) const { return control<wxControlWithItems>(id)->GetSelection(); }

void CDialog::SetCurSel(int id, int index) {
  auto* choice = control<wxControlWithItems>(id);
  // An out-of-range index clears the selection instead of passing a bad index to wx.
  choice->SetSelection(index >= 0 && index < static_cast<int>(choice->GetCount()) ? index : wxNOT_FOUND);
}

void CDialog::FocusControl(int id, bool selectAll) {
  wxWindow* window = GetDlgItem(id);
  // A hidden window cannot take the focus, so the id is kept and OnShown gives the focus when the
  // window shows. SetFocus is still called now.
  if (!IsShown()) {
    // Given again when the window shows: before that it cannot hold it.
    m_pendingFocus = id;
    m_pendingSelectAll = selectAll;
  }
  window->SetFocus();
  if (auto* text = dynamic_cast<wxTextCtrl*>(window); text != nullptr && selectAll) text->SelectAll();
}
