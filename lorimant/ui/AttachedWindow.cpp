// The attachment of a dialog's window to its rules.
#include "lorimant/ui/AttachedWindow.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "lorimant/ui/ExceptionReport.h"

namespace {

wxString textOf(const CString& text) { return wxString(text.GetString()); }

// Which of a group's field columns take the width to spare: a column of
// boxes or lists does, one of check boxes only does not.
std::vector<bool> growingColumns(const DialogFieldGroup& g) {
  std::vector<bool> grows(static_cast<std::size_t>(g.perRow), false);
  std::size_t slot = 0;
  for (const DialogField& f : g.fields) {
    if (f.kind != DialogField::Kind::Check) grows[slot] = true;
    slot = f.endsRow ? 0 : (slot + 1) % grows.size();
  }
  return grows;
}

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

wxWindow* AttachedWindow::AddFieldControl(const DialogField& f, wxWindow* owner) {
  switch (f.kind) {
    case DialogField::Kind::Choice: {
      wxArrayString items;
      for (const CString& item : f.items) items.Add(textOf(item));
      return AddCombo(f.id, items, false, owner);
    }
    case DialogField::Kind::Check: return AddCheck(f.id, textOf(f.label), owner);
    case DialogField::Kind::ReadOnly: return AddEdit(f.id, wxTE_READONLY, owner);
    case DialogField::Kind::Edit: break;
  }
  return AddEdit(f.id, 0, owner);
}

wxSizer* AttachedWindow::MakeFieldGroup(const DialogFieldGroup& g, int boxWidth) {
  const bool units =
      std::any_of(g.fields.begin(), g.fields.end(), [](const DialogField& f) { return !f.unit.IsEmpty(); });
  const int cellsPerField = units ? 3 : 2;
  auto* grid = new wxFlexGridSizer(g.perRow * cellsPerField, wxSize(0, 0));
  const std::vector<bool> grows = growingColumns(g);
  for (int column = 0; column < g.perRow; ++column)
    if (grows[static_cast<std::size_t>(column)]) grid->AddGrowableCol(column * cellsPerField + 1);
  wxStaticBoxSizer* box = g.title.IsEmpty() ? nullptr : new wxStaticBoxSizer(wxVERTICAL, this, textOf(g.title));
  wxWindow* owner = box != nullptr ? box->GetStaticBox() : nullptr;
  int slot = 0;  // the fields on the present row
  // A field that ends its row leaves the rest of it empty.
  const auto endRow = [&] {
    for (; slot < g.perRow; ++slot)
      for (int cell = 0; cell < cellsPerField; ++cell) grid->AddSpacer(0);
    slot = 0;
  };
  for (const DialogField& f : g.fields) {
    ++slot;
    // A check box is its own label.
    if (f.kind == DialogField::Kind::Check)
      grid->AddSpacer(0);
    else
      grid->Add(AddLabel(f.labelId != 0 ? f.labelId : wxID_STATIC, textOf(f.label), owner), 0,
                wxALIGN_CENTER_VERTICAL | wxALL, 5);
    wxWindow* control = AddFieldControl(f, owner);
    const int fill = f.kind == DialogField::Kind::Check ? int(wxALIGN_CENTER_VERTICAL) : int(wxEXPAND);
    grid->Add(control, 1, fill | wxALL, 5);
    // A choice is never narrower than its longest item needs.
    if (boxWidth > 0 && f.kind != DialogField::Kind::Check)
      control->SetMinSize(
          wxSize(f.kind == DialogField::Kind::Choice ? std::max(boxWidth, control->GetBestSize().x) : boxWidth, -1));
    if (units) {
      wxStaticText* unit = AddLabel(wxID_STATIC, textOf(f.unit), owner);
      grid->Add(unit, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
      m_units[f.id] = unit;
    }
    if (f.endsRow || slot == g.perRow) endRow();
  }
  if (box == nullptr) return grid;
  box->Add(grid, 1, wxEXPAND);
  return box;
}

std::vector<wxSizer*> AttachedWindow::MakeFieldGroups(int boxWidth) {
  std::vector<wxSizer*> sizers;
  if (m_rules == nullptr) return sizers;
  const DialogFields described = m_rules->fields();
  for (const DialogFieldGroup& g : described.groups()) sizers.push_back(MakeFieldGroup(g, boxWidth));
  return sizers;
}

wxWindow* AttachedWindow::PlaceField(int id, const wxRect& box, const wxPoint& label, const wxPoint& unit,
                                     wxWindow* owner) {
  const DialogFields described = m_rules != nullptr ? m_rules->fields() : DialogFields();
  const DialogField* f = described.find(id);
  if (f == nullptr) throw std::logic_error("PlaceField: the rules describe no field " + std::to_string(id));
  if (label != wxDefaultPosition)
    AddLabel(f->labelId != 0 ? f->labelId : wxID_STATIC, textOf(f->label), owner)->SetPosition(label);
  wxWindow* control = AddFieldControl(*f, owner);
  control->SetSize(box);
  if (unit != wxDefaultPosition) {
    wxStaticText* shown = AddLabel(wxID_STATIC, textOf(f->unit), owner);
    shown->SetPosition(unit);
    m_units[id] = shown;
  }
  return control;
}

wxWindow* AttachedWindow::FieldUnit(int id) const {
  const auto it = m_units.find(id);
  return it != m_units.end() ? it->second : nullptr;
}
