// A dialog's fields, each named once: the control id of its box, the label
// and unit shown beside it and the member it shows and reads. The rules of
// a dialog describe them in one function (DialogLogic::DescribeFields);
// the same list moves the values both ways (exchange, in the order the
// fields were described) and tells the window which labelled controls to
// build and how to group them (the wx half: AttachedWindow::MakeFieldGroups).
// So a field is one line of the rules, beside its member and control id.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/DataExchange.h"

#include <functional>
#include <vector>

// One labelled control: an edit box (typed in, or read-only), a
// drop-down list to pick from, a check box (its label its own text) or a
// button (its label its own text, nothing to exchange) in a field's place.
struct DialogField {
  enum class Kind { Edit, ReadOnly, Choice, Check, Button };

  int id = 0;
  CString label;
  // The id of the label, for rules that retitle or hide it (0: a plain label).
  int labelId = 0;
  // The label is drawn in the text colour the window gives it (a required
  // value's label red until the value is given), on the dialog's face.
  bool colouredLabel = false;
  // The next field of the group starts a new row (the rest of this one empty).
  bool endsRow = false;
  // Shown after the control (empty: no unit).
  CString unit;
  // The id of the unit's label, for rules that rename it (0: a plain label).
  int unitId = 0;
  // The unit takes the cell after the control (the next field's label
  // cell) and the row ends there, instead of a column of units.
  bool unitEndsRow = false;
  // The unit is shown in a read-only box at least this wide (0: a label).
  int unitBoxWidth = 0;
  // The least width of the control in pixels: -1 the window's box width,
  // 0 its natural width.
  int width = -1;
  // The control fills the width of its column (else it keeps its own).
  bool stretch = true;
  // The text of the box is aligned right (numbers in a column).
  bool alignRight = false;
  Kind kind = Kind::Edit;
  // The entries of a drop-down list, top to bottom.
  std::vector<CString> items;
  // Moves the member to (showing) or from (reading) the control.
  std::function<void(CDataExchange*)> exchange;
};

// The room in pixels around each label, control and unit of a group and
// between its columns and rows.
struct DialogFieldSpacing {
  int border = 5;
  int columnGap = 0;
  int rowGap = 0;
  // The room between a titled group's box and its cells.
  int margin = 0;
};

// Cells close together: no border, 6 pixels between columns, 3 between rows.
inline constexpr DialogFieldSpacing kCompactFieldSpacing{0, 6, 3};

// Fields shown together, in a box titled title (none when it is empty),
// perRow fields side by side on each row.
struct DialogFieldGroup {
  CString title;
  std::vector<DialogField> fields;
  int perRow = 1;
  // The control id of the group's box, for rules that hide it whole (0: none).
  int id = 0;
  DialogFieldSpacing spacing;
  // Headings over the controls' columns, one a field of a row, left to
  // right, on a row of their own above the fields (none when empty); a
  // box under a wider heading is as wide as the heading.
  std::vector<CString> headings;
  // Only the first field of a row has a label cell: the row's label,
  // the rest of its fields boxes beside it.
  bool labelPerRow = false;
};

class DialogFields {
 public:
  // Starts a group that the next fields join, perRow of them on a row;
  // fields described before the first group form an untitled one.
  DialogFields& group(const CString& title = CString(), int perRow = 1);

  // A double in an edit box ("%.15g"; "Please enter a number." when the
  // text is none).
  DialogFields& number(int id, const CString& label, double& value);
  // The same, refused outside [minValue, maxValue] with the range prompt.
  DialogFields& number(int id, const CString& label, double& value, double minValue, double maxValue);
  // An int in an edit box, refused outside [minValue, maxValue].
  DialogFields& integer(int id, const CString& label, int& value, int minValue, int maxValue);
  // A float in an edit box ("%.6g").
  DialogFields& number(int id, const CString& label, float& value);
  // A double through a printf format (DDX_FMTDBL: a blank box keeps the value).
  DialogFields& formatted(int id, const CString& label, double& value, const CString& format);
  // A double in a read-only box ("%.15g"), shown and never read back
  // (its text could lose digits, or hold no double at all).
  DialogFields& shown(int id, const CString& label, double& value);
  // A computed result in a read-only box (DDX_Result: 6 significant
  // digits, 0 for noise below 1e-12 times scale(), judged when shown);
  // never read back.
  DialogFields& result(int id, const CString& label, double& value, std::function<double()> scale);
  // A text in an edit box.
  DialogFields& text(int id, const CString& label, CString& value);
  // The index of the picked entry of a drop-down list of items (none
  // given: the rules' layout fills the list).
  DialogFields& choice(int id, const CString& label, int& index, std::vector<CString> items = {});
  // A check box labelled label: 1 ticked, 0 not.
  DialogFields& check(int id, const CString& label, int& state);
  // A control whose exchange is the dialog's own (a result shown only
  // when computed, for instance).
  DialogFields& custom(int id, const CString& label, std::function<void(CDataExchange*)> exchange);
  // A drop-down list of items whose exchange is the dialog's own.
  DialogFields& customChoice(int id, const CString& label, std::function<void(CDataExchange*)> exchange,
                             std::vector<CString> items);
  // A button labelled label in the place of a field, at the right of the
  // controls' column; it moves no value.
  DialogFields& button(int id, const CString& label);

  // The group described last: its box has control id (see DialogFieldGroup::id).
  DialogFields& groupId(int id);
  // The group described last: spaced as spacing says.
  DialogFields& spaced(const DialogFieldSpacing& spacing);
  // The fields are read (and refused) in the order of ids, the ones not
  // named after them in the order described; for a dialog whose checks
  // run in another order than its fields are shown.
  DialogFields& readOrder(std::vector<int> ids);
  // The group described last: headings over its columns of controls.
  DialogFields& headings(std::vector<CString> titles);
  // The group described last: one label a row (see DialogFieldGroup::labelPerRow).
  DialogFields& labelPerRow();

  // The field described last: shown in a read-only box.
  DialogFields& readOnly();
  // The field described last: shown with unit after it (its label
  // control unitId when not 0).
  DialogFields& unit(const CString& unit, int unitId = 0);
  // The field described last: shown with unit in the cell after it, its
  // row ending there (the group keeps no column of units for it).
  DialogFields& unitEndingRow(const CString& unit, int unitId = 0);
  // The field described last: its control at least pixels wide (0: its
  // natural width) instead of the window's box width.
  DialogFields& width(int pixels);
  // The field described last keeps its own width in its column (not
  // stretched to the column's).
  DialogFields& keepWidth();
  // The field described last: its label has control id labelId.
  DialogFields& labelled(int labelId);
  // The field described last: its label has control id labelId and is
  // drawn in the colour the window gives it.
  DialogFields& colouredLabel(int labelId);
  // The field described last: its unit shown in a read-only box at least
  // pixels wide, which the rules may fill through the unit's id.
  DialogFields& unitInBox(int pixels);
  // The field described last: its text aligned right in its box.
  DialogFields& alignedRight();
  // The field described last ends its row; the next starts a new one.
  DialogFields& endRow();

  const std::vector<DialogFieldGroup>& groups() const { return m_groups; }
  // The field of control id (null when there is none).
  const DialogField* find(int id) const;
  // Moves every field in the order they are read (readOrder, else as
  // described); a refused one stops the exchange (CDataExchange::Fail).
  void exchange(CDataExchange* pDX) const;

 private:
  DialogFields& add(int id, const CString& label, DialogField::Kind kind, std::function<void(CDataExchange*)> exchange);
  DialogField& last();
  DialogFieldGroup& lastGroup();

  std::vector<DialogFieldGroup> m_groups;
  std::vector<int> m_readOrder;
};
