// The attachment of a dialog's window to its rules.
#include "lorimant/ui/AttachedWindow.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "lorimant/ui/ExceptionReport.h"

namespace {

wxString textOf(const CString& text) { return wxString(text.GetString()); }

}  // namespace

AttachedWindow::AttachedWindow(DialogLogic* rules, UINT templateId, wxWindow* parent, const wxString& caption)
    : CDialog(templateId, parent, caption) {
  if (rules != nullptr) {
    m_rules = rules;
    rules->setLayoutWindow(this);
  }
}

AttachedWindow::~AttachedWindow() {
  *m_alive = false;
  detach();
}

void AttachedWindow::attach(DialogLogic& rules) {
  m_rules = &rules;
  rules.setLayoutWindow(this);
  layoutChanged();
}

void AttachedWindow::detach() {
  DialogLogic* rules = std::exchange(m_rules, nullptr);
  if (rules != nullptr && rules->layoutWindow() == this) rules->setLayoutWindow(nullptr);
}

void AttachedWindow::DoDataExchange(CDataExchange* pDX) {
  if (m_rules != nullptr) m_rules->DoDataExchange(pDX);
}

void AttachedWindow::endModal(int code) { EndDialog(code); }

void AttachedWindow::BindFocus(int id, const wxEventTypeTag<wxFocusEvent>& type, std::function<void()> run) {
  wxWindow* control = FindWindow(id);
  if (control == nullptr) return;
  control->Bind(type, [this, alive = m_alive, run = std::move(run)](wxFocusEvent& event) {
    event.Skip();
    if (!*alive || m_rules == nullptr) return;
    RunGuarded(run);
  });
}

void AttachedWindow::LayOutFields(int boxWidth, const std::function<wxSizer*()>& makeButtons, wxSizer* after) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  for (wxSizer* group : MakeFieldGroups(boxWidth)) top->Add(group, 0, wxEXPAND | wxALL, 5);
  if (after != nullptr) top->Add(after, 0, wxEXPAND | wxALL, 5);
  top->Add(makeButtons(), 0, wxEXPAND | wxALL, 5);
  SetSizer(top);
}

std::vector<wxSizer*> AttachedWindow::MakeFieldGroups(int boxWidth) {
  std::vector<wxSizer*> sizers;
  if (m_rules == nullptr) return sizers;
  const DialogFields described = m_rules->fields();
  for (const DialogFieldGroup& g : described.groups()) {
    const bool units =
        std::any_of(g.fields.begin(), g.fields.end(), [](const DialogField& f) { return !f.unit.IsEmpty(); });
    auto* grid = new wxFlexGridSizer(units ? 3 : 2, wxSize(0, 0));
    grid->AddGrowableCol(1);
    wxStaticBoxSizer* box = g.title.IsEmpty() ? nullptr : new wxStaticBoxSizer(wxVERTICAL, this, textOf(g.title));
    wxWindow* owner = box != nullptr ? box->GetStaticBox() : nullptr;
    for (const DialogField& f : g.fields) {
      wxWindow* control = nullptr;
      if (f.kind == DialogField::Kind::Choice) {
        wxArrayString items;
        for (const CString& item : f.items) items.Add(textOf(item));
        grid->Add(AddLabel(wxID_STATIC, textOf(f.label), owner), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
        control = AddCombo(f.id, items, false, owner);
        grid->Add(control, 1, wxEXPAND | wxALL, 5);
      } else {
        control = AddLabelledEdit(grid, f.id, textOf(f.label),
                                  f.kind == DialogField::Kind::ReadOnly ? wxTE_READONLY : 0, owner);
      }
      // A choice is never narrower than its longest item needs.
      if (boxWidth > 0)
        control->SetMinSize(
            wxSize(f.kind == DialogField::Kind::Choice ? std::max(boxWidth, control->GetBestSize().x) : boxWidth, -1));
      if (units) grid->Add(AddLabel(wxID_STATIC, textOf(f.unit), owner), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    }
    if (box == nullptr) {
      sizers.push_back(grid);
    } else {
      box->Add(grid, 1, wxEXPAND);
      sizers.push_back(box);
    }
  }
  return sizers;
}
