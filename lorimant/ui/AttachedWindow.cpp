// The attachment of a dialog's window to its rules.
#include "lorimant/ui/AttachedWindow.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "lorimant/ui/ExceptionReport.h"
#include "platform/ui/CColorStatic.h"

namespace {

wxString textOf(const CString& text) { return wxString(text.GetString()); }

using Kind = DialogField::Kind;

// A check box and a button carry their own label.
bool ownLabel(const DialogField& f) { return f.kind == Kind::Check || f.kind == Kind::Button; }

// Which of a group's field columns take the width to spare: a column of
// boxes or lists stretched to it does, one of check boxes, buttons or
// boxes of their own width only does not.
std::vector<bool> growingColumns(const DialogFieldGroup& g) {
  // One flag for each column slot of a row: a group of perRow 3 gets three flags, all false at
  // first.
  std::vector<bool> grows(static_cast<std::size_t>(g.perRow), false);
  std::size_t slot = 0;
  for (const DialogField& f : g.fields) {
    if (!ownLabel(f) && f.stretch) grows[slot] = true;
    // A field that ends its row sends the next field back to slot 0; otherwise slots wrap after
    // perRow. With perRow 2 and fields A, B (endsRow), C, the slots are 0, 1, 0.
    slot = f.endsRow || f.unitEndsRow ? 0 : (slot + 1) % grows.size();
  }
  return grows;
}

// A field shows a unit: a word, or a box that the rules fill.
bool hasUnit(const DialogField& f) { return !f.unit.IsEmpty() || f.unitBoxWidth > 0; }

// How a field's control sits in its cell.
int controlFlags(const DialogField& f) {
  // A check box stays at its natural size, a button keeps to the right of its cell, and other
  // controls fill the cell only when they stretch.
  if (f.kind == Kind::Check) return wxALIGN_CENTER_VERTICAL;
  if (f.kind == Kind::Button) return wxALIGN_RIGHT;
  return f.stretch ? int(wxEXPAND) : 0;
}

}  // namespace

AttachedWindow::AttachedWindow(DialogLogic* rules, UINT templateId, wxWindow* parent, const wxString& caption)
    : CDialog(templateId, parent, caption) {
  // A null rules leaves the window unattached until attach supplies rules.
  if (rules != nullptr) {
    m_rules = rules;
    rules->setLayoutWindow(this);
  }
}

// The alive flag turns false before detaching, so a focus handler on a child that loses the focus
// during destruction does nothing.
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
  // The rules forget their window only while it is still this one, so a later window's attachment
  // stays as it is.
  if (rules != nullptr && rules->layoutWindow() == this) rules->setLayoutWindow(nullptr);
}

void AttachedWindow::DoDataExchange(CDataExchange* pDX) {
  // A detached window exchanges no data.
  if (m_rules != nullptr) m_rules->DoDataExchange(pDX);
}

void AttachedWindow::endModal(int code) { EndDialog(code); }

void AttachedWindow::BindFocus(int id, const wxEventTypeTag<wxFocusEvent>& type, std::function<void()> run) {
  wxWindow* control = FindWindow(id);
  if (control == nullptr) return;
  // The handler holds its own share of the alive flag, so it can still read the flag after the
  // window is gone.
  control->Bind(type, [this, alive = m_alive, run = std::move(run)](wxFocusEvent& event) {
    event.Skip();
    if (!*alive || m_rules == nullptr) return;
    RunGuarded(run);
  });
}

void AttachedWindow::LayOutFields(int boxWidth, const std::function<wxSizer*()>& makeButtons, wxSizer* after) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  // The fields' groups are made first, then after is added, then makeButtons runs, so creation
  // order and keyboard order follow the page from top to bottom.
  for (wxSizer* group : MakeFieldGroups(boxWidth)) top->Add(group, 0, wxEXPAND | wxALL, 5);
  if (after != nullptr) top->Add(after, 0, wxEXPAND | wxALL, 5);
  top->Add(makeButtons(), 0, wxEXPAND | wxALL, 5);
  SetSizer(top);
}

wxWindow* AttachedWindow::AddFieldControl(const DialogField& f, wxWindow* owner) {
  // Right alignment matters only to the two edit kinds below.
  const long align = f.alignRight ? wxTE_RIGHT : 0;
  switch (f.kind) {
    case Kind::Choice: {
      wxArrayString items;
      for (const CString& item : f.items) items.Add(textOf(item));
      return AddCombo(f.id, items, false, owner);
    }
    case Kind::Check: return AddCheck(f.id, textOf(f.label), owner);
    case Kind::Button: return AddButton(f.id, textOf(f.label), owner);
    case Kind::ReadOnly: return AddEdit(f.id, wxTE_READONLY | align, owner);
    // An Edit field, and any kind the switch does not name, becomes the plain edit box below.
    case Kind::Edit: break;
  }
  return AddEdit(f.id, align, owner);
}

wxWindow* AttachedWindow::AddFieldLabel(const DialogField& f, wxWindow* owner) {
  // A labelId of 0 gives the label the static id.
  const int id = f.labelId != 0 ? f.labelId : wxID_STATIC;
  if (!f.colouredLabel) return AddLabel(id, textOf(f.label), owner);
  // A coloured label is made as a child of owner, or of the window when owner is null, and gets
  // the button-face colour as its background.
  auto* label = new CColorStatic(owner != nullptr ? owner : this, id, textOf(f.label));
  const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
  label->SetBkColor(RGB(face.Red(), face.Green(), face.Blue()));
  return label;
}

wxWindow* AttachedWindow::AddFieldUnit(const DialogField& f, wxWindow* owner) {
  const int id = f.unitId != 0 ? f.unitId : wxID_STATIC;
  // A unitBoxWidth of 0 or less gives a plain word. Otherwise the unit is a read-only box that
  // starts with the unit text and is at least that many pixels wide.
  if (f.unitBoxWidth <= 0) return AddLabel(id, textOf(f.unit), owner);
  wxTextCtrl* box = AddEdit(id, wxTE_READONLY, owner);
  box->ChangeValue(textOf(f.unit));
  box->SetMinSize(wxSize(f.unitBoxWidth, -1));
  return box;
}

void AttachedWindow::SetFieldWidth(const DialogField& f, wxWindow* control, int boxWidth) {
  // A negative field width falls back to boxWidth. A width of 0 sets no least width, and check
  // boxes and buttons keep their natural size.
  const int least = f.width >= 0 ? f.width : boxWidth;
  if (least <= 0 || ownLabel(f)) return;
  // A choice is never narrower than its longest item needs.
  control->SetMinSize(wxSize(f.kind == Kind::Choice ? std::max(least, control->GetBestSize().x) : least, -1));
}

wxSizer* AttachedWindow::MakeFieldGroup(const DialogFieldGroup& g, int boxWidth) {
  // When any field of the group has a unit that does not end its row, every field gets a unit
  // cell, even one whose unit is empty.
  const bool unitColumn =
      std::any_of(g.fields.begin(), g.fields.end(), [](const DialogField& f) { return hasUnit(f) && !f.unitEndsRow; });
  // A unit that ends its row may end a full one: a column more for it.
  const bool unitAtEnd =
      !unitColumn && std::any_of(g.fields.begin(), g.fields.end(), [](const DialogField& f) { return f.unitEndsRow; });
  // Each field takes a label cell, a control cell and, with a unit column, a unit cell.
  const int cellsPerField = unitColumn ? 3 : 2;
  // With one label a row, only the row's first field has a label cell.
  const int labelCells = g.labelPerRow ? 1 : g.perRow;
  // For example, perRow 2 with a label for each field and a unit column gives 2 + 2·2 = 6 cells.
  // perRow 3 with one label a row and a unit at the end gives 1 + 3·1 + 1 = 5.
  const int rowCells = labelCells + g.perRow * (cellsPerField - 1) + (unitAtEnd ? 1 : 0);
  const auto hasLabelCell = [&](int slot) { return !g.labelPerRow || slot == 0; };
  const DialogFieldSpacing& spacing = g.spacing;
  auto* grid = new wxFlexGridSizer(rowCells, wxSize(spacing.columnGap, spacing.rowGap));
  const std::vector<bool> grows = growingColumns(g);
  // This finds the grid column of each slot's control. With a label for each field and 3 cells a
  // field, slot 0's control is column 1 and slot 1's is column 4.
  for (int slot = 0, column = 0; slot < g.perRow; ++slot) {
    column += hasLabelCell(slot) ? 1 : 0;
    if (grows[static_cast<std::size_t>(slot)]) grid->AddGrowableCol(column);
    column += cellsPerField - 1;
  }
  // Only a titled group gets a static box. An id of 0 gives the box wxID_ANY.
  wxStaticBoxSizer* box =
      g.title.IsEmpty()
          ? nullptr
          : new wxStaticBoxSizer(new wxStaticBox(this, g.id != 0 ? g.id : wxID_ANY, textOf(g.title)), wxVERTICAL);
  // In a titled group, every control becomes a child of the static box.
  wxWindow* owner = box != nullptr ? box->GetStaticBox() : nullptr;
  int cell = 0;  // the cells filled on the present row
  const auto put = [&](wxWindow* window, int flags) {
    grid->Add(window, 0, flags | wxALL, spacing.border);
    ++cell;
  };
  // skip fills a cell with an empty spacer, so the grid's columns stay aligned.
  const auto skip = [&] {
    grid->AddSpacer(0);
    ++cell;
  };
  // A field that ends its row leaves the rest of it empty.
  const auto endRow = [&] {
    while (cell % rowCells != 0) skip();
    cell = 0;
  };
  // The headings row puts a blank over each label cell, the heading over the control and a blank
  // over the unit cell. Slots beyond the given headings get empty labels.
  if (!g.headings.empty()) {
    for (int slot = 0; slot < g.perRow; ++slot) {
      if (hasLabelCell(slot)) skip();
      const auto at = static_cast<std::size_t>(slot);
      put(AddLabel(wxID_STATIC, at < g.headings.size() ? textOf(g.headings[at]) : wxString(), owner),
          wxALIGN_CENTER_HORIZONTAL);
      if (unitColumn) skip();
    }
    endRow();
  }
  for (const DialogField& f : g.fields) {
    // With one label a row, the row's label stands for its later fields.
    const bool labelCell = !g.labelPerRow || cell == 0;
    // A field that carries its own label still takes an empty label cell, so its control lands in
    // the control column.
    if (labelCell && ownLabel(f))
      skip();
    else if (labelCell)
      put(AddFieldLabel(f, owner), wxALIGN_CENTER_VERTICAL);
    wxWindow* control = AddFieldControl(f, owner);
    // A box under a heading wider than itself is as wide as the heading.
    put(control, controlFlags(f) | (!g.headings.empty() && !ownLabel(f) ? int(wxEXPAND) : 0));
    // The least width is set after the control goes in the grid; SetFieldWidth skips check boxes
    // and buttons.
    SetFieldWidth(f, control, boxWidth);
    if (unitColumn || f.unitEndsRow) {
      wxWindow* unit = AddFieldUnit(f, owner);
      put(unit, wxALIGN_CENTER_VERTICAL);
      // m_units keeps the unit so that FieldUnit can find it by the field's id.
      m_units[f.id] = unit;
    }
    // The last cell of a row with a unit at the end is left to a field whose unit ends the row.
    // With rowCells 5, a full row closes after 4 cells, and endRow pads the fifth with a spacer.
    if (f.endsRow || f.unitEndsRow || cell == rowCells - (unitAtEnd ? 1 : 0)) endRow();
  }
  // An untitled group hands back its bare grid.
  if (box == nullptr) return grid;
  box->Add(grid, 1, wxEXPAND | wxALL, spacing.margin);
  return box;
}

wxSizer* AttachedWindow::MakeFieldGroupAt(std::size_t index, int boxWidth) {
  if (m_rules == nullptr) return nullptr;
  // The description is held in a local object, so the group passed on stays valid while it is
  // built.
  const DialogFields described = m_rules->fields();
  // An index past the last group throws, rather than building nothing.
  if (index >= described.groups().size()) throw std::logic_error("AttachedWindow: no such group of fields");
  return MakeFieldGroup(described.groups()[index], boxWidth);
}

std::vector<wxSizer*> AttachedWindow::MakeFieldGroups(int boxWidth) {
  std::vector<wxSizer*> sizers;
  // A detached window makes no groups.
  if (m_rules == nullptr) return sizers;
  const DialogFields described = m_rules->fields();
  for (const DialogFieldGroup& g : described.groups()) sizers.push_back(MakeFieldGroup(g, boxWidth));
  return sizers;
}

DialogField AttachedWindow::DescribedField(int id, const char* caller) const {
  // A detached window searches a default-made DialogFields.
  const DialogFields described = m_rules != nullptr ? m_rules->fields() : DialogFields();
  const DialogField* f = described.find(id);
  if (f == nullptr) throw std::logic_error(std::string(caller) + ": the rules describe no field " + std::to_string(id));
  return *f;
}

wxWindow* AttachedWindow::PlaceField(int id, const wxRect& box, const wxPoint& label, const wxPoint& unit,
                                     wxWindow* owner) {
  const DialogField f = DescribedField(id, "PlaceField");
  if (label != wxDefaultPosition) AddFieldLabel(f, owner)->SetPosition(label);
  wxWindow* control = AddFieldControl(f, owner);
  control->SetSize(box);
  if (unit != wxDefaultPosition) {
    // Here the unit is always a plain label with the unit's text, even when the field asks for a
    // unit box.
    wxStaticText* shown = AddLabel(wxID_STATIC, textOf(f.unit), owner);
    shown->SetPosition(unit);
    m_units[id] = shown;
  }
  return control;
}

AttachedWindow::FieldWindows AttachedWindow::MakeField(int id, wxWindow* owner) {
  const DialogField f = DescribedField(id, "MakeField");
  FieldWindows made;
  // A check box or button gets no separate label; label stays null.
  if (!ownLabel(f)) made.label = AddFieldLabel(f, owner);
  made.control = AddFieldControl(f, owner);
  // A unit is made for every field, so the header's empty label stands in when the field has no
  // unit.
  made.unit = AddFieldUnit(f, owner);
  m_units[id] = made.unit;
  return made;
}

wxWindow* AttachedWindow::FieldUnit(int id) const {
  const auto it = m_units.find(id);
  return it != m_units.end() ? it->second : nullptr;
}
