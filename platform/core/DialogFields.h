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
// drop-down list to pick from or a check box (its label its own text).
struct DialogField {
  enum class Kind { Edit, ReadOnly, Choice, Check };

  int id = 0;
  CString label;
  // The id of the label, for rules that retitle or hide it (0: a plain label).
  int labelId = 0;
  // The next field of the group starts a new row (the rest of this one empty).
  bool endsRow = false;
  // Shown after the control (empty: no unit).
  CString unit;
  Kind kind = Kind::Edit;
  // The entries of a drop-down list, top to bottom.
  std::vector<CString> items;
  // Moves the member to (showing) or from (reading) the control.
  std::function<void(CDataExchange*)> exchange;
};

// Fields shown together, in a box titled title (none when it is empty),
// perRow fields side by side on each row.
struct DialogFieldGroup {
  CString title;
  std::vector<DialogField> fields;
  int perRow = 1;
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

  // The field described last: shown in a read-only box.
  DialogFields& readOnly();
  // The field described last: shown with unit after it.
  DialogFields& unit(const CString& unit);
  // The field described last: its label has control id labelId.
  DialogFields& labelled(int labelId);
  // The field described last ends its row; the next starts a new one.
  DialogFields& endRow();

  const std::vector<DialogFieldGroup>& groups() const { return m_groups; }
  // The field of control id (null when there is none).
  const DialogField* find(int id) const;
  // Moves every field in the order described; a refused one stops the
  // exchange (CDataExchange::Fail).
  void exchange(CDataExchange* pDX) const;

 private:
  DialogFields& add(int id, const CString& label, DialogField::Kind kind, std::function<void(CDataExchange*)> exchange);
  DialogField& last();

  std::vector<DialogFieldGroup> m_groups;
};
