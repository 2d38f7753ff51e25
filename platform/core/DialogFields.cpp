// A dialog's fields, described once, exchanged and laid out from one list.
#include "platform/core/DialogFields.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

// Rejects perRow below 1 before anything is added, so a refused call leaves the list unchanged.
// The new group becomes the last one, which later fields join and which the group modifiers
// (groupId, spaced, headings, labelPerRow) change.
DialogFields& DialogFields::group(const CString& title, int perRow) {
  if (perRow < 1) throw std::logic_error("DialogFields: a group shows at least one field a row");
  DialogFieldGroup g;
  g.title = title;
  g.perRow = perRow;
  m_groups.push_back(std::move(g));
  return *this;
}

DialogFields& DialogFields::add(int id, const CString& label, DialogField::Kind kind,
                                std::function<void(CDataExchange*)> exchange) {
  // A field added before any group() call gets an untitled group with one field a row, made here.
  if (m_groups.empty()) group();
  DialogField field;
  field.id = id;
  field.label = label;
  field.kind = kind;
  field.exchange = std::move(exchange);
  // The field always goes into the last group, and the field modifiers reach it through last(). So
  // a modifier must follow its own field in the chain, before the next field is added.
  m_groups.back().fields.push_back(std::move(field));
  return *this;
}

// Looks only at the last group. After group("A").number(...).group("B"), a call to readOnly()
// throws even though group A holds a field.
DialogField& DialogFields::last() {
  if (m_groups.empty() || m_groups.back().fields.empty())
    throw std::logic_error("DialogFields: no field described yet");
  return m_groups.back().fields.back();
}

DialogFieldGroup& DialogFields::lastGroup() {
  if (m_groups.empty()) throw std::logic_error("DialogFields: no group described yet");
  return m_groups.back();
}

DialogFields& DialogFields::number(int id, const CString& label, double& value) {
  // The lambda keeps a reference to value, so the member must outlive this list and every copy of
  // its exchange functions.
  return add(id, label, DialogField::Kind::Edit, [id, &value](CDataExchange* pDX) { DDX_Text(pDX, id, value); });
}

DialogFields& DialogFields::number(int id, const CString& label, double& value, double minValue, double maxValue) {
  return add(id, label, DialogField::Kind::Edit, [id, &value, minValue, maxValue](CDataExchange* pDX) {
    DDX_Text(pDX, id, value);
    DDV_MinMaxDouble(pDX, value, minValue, maxValue);
  });
}

DialogFields& DialogFields::integer(int id, const CString& label, int& value, int minValue, int maxValue) {
  return add(id, label, DialogField::Kind::Edit, [id, &value, minValue, maxValue](CDataExchange* pDX) {
    DDX_Text(pDX, id, value);
    DDV_MinMaxInt(pDX, value, minValue, maxValue);
  });
}

DialogFields& DialogFields::number(int id, const CString& label, float& value) {
  return add(id, label, DialogField::Kind::Edit, [id, &value](CDataExchange* pDX) { DDX_Text(pDX, id, value); });
}

DialogFields& DialogFields::formatted(int id, const CString& label, double& value, const CString& format) {
  return add(id, label, DialogField::Kind::Edit,
             [id, &value, format](CDataExchange* pDX) { DDX_FMTDBL(pDX, id, value, format, false); });
}

DialogFields& DialogFields::shown(int id, const CString& label, double& value) {
  return add(id, label, DialogField::Kind::ReadOnly, [id, &value](CDataExchange* pDX) {
    // Writes only when showing (m_bSaveAndValidate false). When reading, the lambda does nothing,
    // so the member keeps its value whatever the box holds.
    if (!pDX->m_bSaveAndValidate) DDX_Text(pDX, id, value);
  });
}

DialogFields& DialogFields::result(int id, const CString& label, double& value, std::function<double()> scale) {
  // scale is called on every exchange, not once here, so the noise threshold follows the state at
  // the time the value is shown.
  return add(id, label, DialogField::Kind::ReadOnly,
             [id, &value, scale = std::move(scale)](CDataExchange* pDX) { DDX_Result(pDX, id, value, scale()); });
}

DialogFields& DialogFields::text(int id, const CString& label, CString& value) {
  return add(id, label, DialogField::Kind::Edit, [id, &value](CDataExchange* pDX) { DDX_Text(pDX, id, value); });
}

DialogFields& DialogFields::choice(int id, const CString& label, int& index, std::vector<CString> items) {
  // The DialogFields& that add returns is dropped here. last() then reaches the field just added,
  // so the items can be attached to it.
  add(id, label, DialogField::Kind::Choice, [id, &index](CDataExchange* pDX) { DDX_CBIndex(pDX, id, index); });
  last().items = std::move(items);
  return *this;
}

DialogFields& DialogFields::check(int id, const CString& label, int& state) {
  return add(id, label, DialogField::Kind::Check, [id, &state](CDataExchange* pDX) { DDX_Check(pDX, id, state); });
}

DialogFields& DialogFields::custom(int id, const CString& label, std::function<void(CDataExchange*)> exchange) {
  return add(id, label, DialogField::Kind::Edit, std::move(exchange));
}

DialogFields& DialogFields::customChoice(int id, const CString& label, std::function<void(CDataExchange*)> exchange,
                                         std::vector<CString> items) {
  add(id, label, DialogField::Kind::Choice, std::move(exchange));
  last().items = std::move(items);
  return *this;
}

DialogFields& DialogFields::button(int id, const CString& label) {
  // An empty function: exchange() tests for it and skips the button.
  return add(id, label, DialogField::Kind::Button, {});
}

DialogFields& DialogFields::groupId(int id) {
  lastGroup().id = id;
  return *this;
}

DialogFields& DialogFields::spaced(const DialogFieldSpacing& spacing) {
  lastGroup().spacing = spacing;
  return *this;
}

DialogFields& DialogFields::readOrder(std::vector<int> ids) {
  m_readOrder = std::move(ids);
  return *this;
}

DialogFields& DialogFields::headings(std::vector<CString> titles) {
  lastGroup().headings = std::move(titles);
  return *this;
}

DialogFields& DialogFields::labelPerRow() {
  lastGroup().labelPerRow = true;
  return *this;
}

DialogFields& DialogFields::readOnly() {
  last().kind = DialogField::Kind::ReadOnly;
  return *this;
}

DialogFields& DialogFields::unit(const CString& unit, int unitId) {
  last().unit = unit;
  last().unitId = unitId;
  return *this;
}

DialogFields& DialogFields::unitEndingRow(const CString& unit, int unitId) {
  // The qualification is needed because the parameter named unit hides the member function unit.
  this->unit(unit, unitId);
  last().unitEndsRow = true;
  return *this;
}

DialogFields& DialogFields::width(int pixels) {
  last().width = pixels;
  return *this;
}

DialogFields& DialogFields::keepWidth() {
  last().stretch = false;
  return *this;
}

DialogFields& DialogFields::labelled(int labelId) {
  last().labelId = labelId;
  return *this;
}

DialogFields& DialogFields::colouredLabel(int labelId) {
  // Sets labelId itself, so labelled() need not also be called for this field.
  last().labelId = labelId;
  last().colouredLabel = true;
  return *this;
}

DialogFields& DialogFields::unitInBox(int pixels) {
  last().unitBoxWidth = pixels;
  return *this;
}

DialogFields& DialogFields::alignedRight() {
  last().alignRight = true;
  return *this;
}

DialogFields& DialogFields::endRow() {
  last().endsRow = true;
  return *this;
}

// A linear scan in group order. When two fields share an id, the first one described is returned.
const DialogField* DialogFields::find(int id) const {
  for (const DialogFieldGroup& g : m_groups)
    for (const DialogField& f : g.fields)
      if (f.id == id) return &f;
  return nullptr;
}

// The order is built completely before any value moves. An id in the read order that no field has
// throws, and then no control is touched. Example: fields 10, 20 and 30 described in that order,
// with readOrder {30, 10}, are exchanged as 30, 10, 20.
void DialogFields::exchange(CDataExchange* pDX) const {
  std::vector<const DialogField*> order;
  for (int id : m_readOrder) {
    const DialogField* f = find(id);
    if (f == nullptr) throw std::logic_error("DialogFields: the read order names a field not described");
    order.push_back(f);
  }
  for (const DialogFieldGroup& g : m_groups)
    for (const DialogField& f : g.fields)
      if (std::find(order.begin(), order.end(), &f) == order.end()) order.push_back(&f);
  // Fields with no exchange function, such as buttons, are passed over.
  for (const DialogField* f : order)
    if (f->exchange) f->exchange(pDX);
}
