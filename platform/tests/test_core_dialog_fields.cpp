// A dialog's fields described once: the same list moves every member both
// ways in the order described, refuses with the data exchange's prompts,
// and tells the window each field's label, unit, kind and group.
#include "platform/core/DialogFields.h"
#include "platform/core/DialogLogic.h"
#include "platform/core/Hooks.h"
#include "platform/tests/CStringPrinter.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// Rules of a small dialog: a length with a unit, a count in a range, a
// bound shown only, a name and a pick from a list, in two groups.
class Sample : public DialogLogic {
 public:
  enum { IDC_LENGTH = 10, IDC_COUNT = 11, IDC_BOUND = 12, IDC_NAME = 13, IDC_KIND = 14 };

  // Each call adds one field in the order it is shown and read, and a modifier such as unit()
  // changes only the field just added. Fields added before any group() call go into an untitled
  // first group, so this one call makes two groups: three fields, then two.
  void DescribeFields(DialogFields& f) override {
    // Text that is not a number is refused with "Please enter a number.", and a value outside 0 to
    // 100 with the range prompt. The test shows 100 is accepted and 100.5 is refused, so both
    // bounds are included.
    f.number(IDC_LENGTH, L"Length", m_length, 0.0, 100.0).unit(L"cm");
    f.integer(IDC_COUNT, L"Count", m_count, 1, 200);
    // A shown field is written to its control but skipped when reading, so any text typed into it
    // is ignored.
    f.shown(IDC_BOUND, L"Bound", m_bound);
    f.group(L"Naming");
    f.text(IDC_NAME, L"Name", m_name);
    // m_kind is a zero-based index into the items, exchanged as the combo's current selection.
    f.choice(IDC_KIND, L"Kind", m_kind, {L"Plate", L"Bar"});
  }

  double m_length = 2.5;
  int m_count = 8;
  // The sum is not exactly 0.3 as a double, yet the control shows "0.3". The read test compares
  // the member with this same expression to prove it was not read back.
  double m_bound = 0.1 + 0.2;
  CString m_name = L"web";
  int m_kind = 1;
};

// Four plain edit controls, plus a combo for the choice holding the same two items in the same
// order.
CMemoryControls controlsOf() {
  CMemoryControls c;
  for (int id : {Sample::IDC_LENGTH, Sample::IDC_COUNT, Sample::IDC_BOUND, Sample::IDC_NAME}) c.Add(id);
  c.AddCombo(Sample::IDC_KIND, {L"Plate", L"Bar"}, false);
  return c;
}

class DialogFieldsTest : public testing::Test {
 protected:
  // Clearing the hooks both before and after keeps each test's recorded message boxes to the ones
  // it caused.
  void SetUp() override { Hooks::reset(); }
  void TearDown() override { Hooks::reset(); }
};

TEST_F(DialogFieldsTest, DescribesLabelsUnitsKindsAndGroupsInOrder) {
  Sample rules;
  const DialogFields f = rules.fields();
  ASSERT_EQ(f.groups().size(), 2u);
  EXPECT_TRUE(f.groups()[0].title.IsEmpty());
  EXPECT_EQ(f.groups()[1].title, CString(L"Naming"));
  ASSERT_EQ(f.groups()[0].fields.size(), 3u);
  ASSERT_EQ(f.groups()[1].fields.size(), 2u);
  const DialogField& length = f.groups()[0].fields[0];
  EXPECT_EQ(length.id, Sample::IDC_LENGTH);
  EXPECT_EQ(length.label, CString(L"Length"));
  EXPECT_EQ(length.unit, CString(L"cm"));
  EXPECT_EQ(length.kind, DialogField::Kind::Edit);
  EXPECT_TRUE(f.groups()[0].fields[1].unit.IsEmpty());
  EXPECT_EQ(f.find(Sample::IDC_BOUND)->kind, DialogField::Kind::ReadOnly);
  const DialogField* kind = f.find(Sample::IDC_KIND);
  ASSERT_NE(kind, nullptr);
  EXPECT_EQ(kind->kind, DialogField::Kind::Choice);
  ASSERT_EQ(kind->items.size(), 2u);
  EXPECT_EQ(kind->items[1], CString(L"Bar"));
  // Looking up an id that was never described gives null instead of throwing.
  EXPECT_EQ(f.find(99), nullptr);
}

TEST_F(DialogFieldsTest, ShowsAndReadsEveryMemberThroughTheRulesExchange) {
  Sample rules;
  CMemoryControls c = controlsOf();
  // FALSE moves members into the controls and TRUE reads them back. The result is true only when
  // no field was refused.
  ASSERT_TRUE(RunDataExchange(c, FALSE, [&](CDataExchange* pDX) { rules.DoDataExchange(pDX); }));
  EXPECT_EQ(c.GetText(Sample::IDC_LENGTH), CString(L"2.5"));
  EXPECT_EQ(c.GetText(Sample::IDC_COUNT), CString(L"8"));
  EXPECT_EQ(c.GetText(Sample::IDC_BOUND), CString(L"0.3"));
  EXPECT_EQ(c.GetText(Sample::IDC_NAME), CString(L"web"));
  EXPECT_EQ(c.GetCurSel(Sample::IDC_KIND), 1);

  c.SetText(Sample::IDC_LENGTH, L"12.75");
  c.SetText(Sample::IDC_COUNT, L"200");
  // The read below still succeeds because the read-only bound is never parsed.
  c.SetText(Sample::IDC_BOUND, L"not a number");
  c.SetText(Sample::IDC_NAME, L"flange");
  c.SetCurSel(Sample::IDC_KIND, 0);
  ASSERT_TRUE(RunDataExchange(c, TRUE, [&](CDataExchange* pDX) { rules.DoDataExchange(pDX); }));
  EXPECT_EQ(rules.m_length, 12.75);
  EXPECT_EQ(rules.m_count, 200);
  // A bound is shown only: its text is never read back.
  EXPECT_EQ(rules.m_bound, 0.1 + 0.2);
  EXPECT_EQ(rules.m_name, CString(L"flange"));
  EXPECT_EQ(rules.m_kind, 0);
  // A successful read shows no prompt.
  EXPECT_TRUE(Hooks::messageBoxes().empty());
}

TEST_F(DialogFieldsTest, TheFirstRefusedFieldStopsTheReadWithItsPrompt) {
  struct Case {
    const wchar_t* length;
    const wchar_t* count;
    int focused;
    const wchar_t* prompt;
  };
  // Length is read before count, so each case names the first field refused. "abc" fails as text
  // before count's 0 is looked at. "100" passes length, so count's 0, which is below 1, is the
  // refusal shown.
  const Case cases[] = {
      {L"abc", L"0", Sample::IDC_LENGTH, L"Please enter a number."},
      {L"100.5", L"0", Sample::IDC_LENGTH, L"Please enter a number between 0 and 100."},
      {L"100", L"0", Sample::IDC_COUNT, L"Please enter an integer between 1 and 200."},
      {L"1", L"x", Sample::IDC_COUNT, L"Please enter an integer."},
  };
  for (const Case& t : cases) {
    // Resetting per case leaves exactly one message box for this case to check.
    Hooks::reset();
    Sample rules;
    CMemoryControls c = controlsOf();
    c.SetText(Sample::IDC_LENGTH, t.length);
    c.SetText(Sample::IDC_COUNT, t.count);
    // The name is changed so that finding m_name still "web" proves that reading stopped at the
    // refusal.
    c.SetText(Sample::IDC_NAME, L"changed");
    const std::wstring label = std::wstring(t.length) + L" / " + t.count;
    EXPECT_FALSE(RunDataExchange(c, TRUE, [&](CDataExchange* pDX) { rules.DoDataExchange(pDX); })) << label;
    ASSERT_EQ(Hooks::messageBoxes().size(), 1u) << label;
    EXPECT_EQ(Hooks::messageBoxes()[0].text.str(), t.prompt) << label;
    // The refused field's control receives the focus.
    EXPECT_EQ(c.Focused(), t.focused) << label;
    // The fields after the refused one were not read.
    EXPECT_EQ(rules.m_name, CString(L"web")) << label;
  }
}

// Rules of a two-a-row group: a retitled label, a row ended early and a
// check box.
class Paired : public DialogLogic {
 public:
  enum { IDC_ANGLE = 20, IDC_ANGLE_LABEL = 21, IDC_X = 22, IDC_HOLE = 23 };

  void DescribeFields(DialogFields& f) override {
    // The second argument sets how many fields share one row, here two.
    f.group(L"Place", 2);
    // labelled() records a separate id for the label control, and endRow() ends the row after the
    // angle, so X begins a new row.
    f.number(IDC_ANGLE, L"Angle", m_angle).unit(L"Deg").labelled(IDC_ANGLE_LABEL).endRow();
    f.number(IDC_X, L"X", m_x);
    // A check field exchanges its int member as the box's check state, 0 or 1.
    f.check(IDC_HOLE, L"Negative Area", m_hole);
  }

  double m_angle = 30.0;
  double m_x = 0.0;
  int m_hole = 0;
};

TEST_F(DialogFieldsTest, AGroupOfRowsKeepsItsLabelIdsRowEndsAndCheckBoxes) {
  Paired rules;
  const DialogFields f = rules.fields();
  ASSERT_EQ(f.groups().size(), 1u);
  EXPECT_EQ(f.groups()[0].perRow, 2);
  const DialogField& angle = *f.find(Paired::IDC_ANGLE);
  EXPECT_EQ(angle.labelId, static_cast<int>(Paired::IDC_ANGLE_LABEL));
  EXPECT_TRUE(angle.endsRow);
  EXPECT_EQ(angle.unit, CString(L"Deg"));
  // A field that was not labelled keeps labelId 0.
  EXPECT_EQ(f.find(Paired::IDC_X)->labelId, 0);
  EXPECT_FALSE(f.find(Paired::IDC_X)->endsRow);
  EXPECT_EQ(f.find(Paired::IDC_HOLE)->kind, DialogField::Kind::Check);
  EXPECT_EQ(f.find(Paired::IDC_HOLE)->label, CString(L"Negative Area"));

  // No control is added for IDC_ANGLE_LABEL, and both exchanges still succeed.
  CMemoryControls c;
  c.Add(Paired::IDC_ANGLE);
  c.Add(Paired::IDC_X);
  c.Add(Paired::IDC_HOLE);
  ASSERT_TRUE(RunDataExchange(c, FALSE, [&](CDataExchange* pDX) { rules.DoDataExchange(pDX); }));
  EXPECT_EQ(c.GetCheck(Paired::IDC_HOLE), 0);
  c.SetCheck(Paired::IDC_HOLE, 1);
  ASSERT_TRUE(RunDataExchange(c, TRUE, [&](CDataExchange* pDX) { rules.DoDataExchange(pDX); }));
  EXPECT_EQ(rules.m_hole, 1);
}

// Rules shown rotation first but checked as the values are: X, Y, then the rotation.
class Reordered : public DialogLogic {
 public:
  enum { IDC_ROTATION = 30, IDC_X = 31, IDC_Y = 32 };

  void DescribeFields(DialogFields& f) override {
    f.group(L"Position", 2);
    // unitEndingRow() sets the unit and also marks that the unit ends the row.
    f.number(IDC_ROTATION, L"Rotation", m_rotation, -360.0, 360.0).unitEndingRow(L"Deg");
    f.number(IDC_X, L"X", m_x);
    f.number(IDC_Y, L"Y", m_y);
    // Only the reading order changes. Display order stays as described, so the rotation's unit
    // still ends the first row.
    f.readOrder({IDC_X, IDC_Y, IDC_ROTATION});
  }

  double m_rotation = 0.0, m_x = 0.0, m_y = 0.0;
};

// The rotation is 400, which is out of range, in every case. Because X and Y are read first, a bad
// X or Y is the prompt shown. Only when both parse does the rotation's range prompt appear.
TEST_F(DialogFieldsTest, TheReadOrderDecidesWhichRefusalIsShownFirst) {
  const struct {
    const wchar_t* rotation;
    const wchar_t* x;
    const wchar_t* y;
    int focused;
    const wchar_t* prompt;
  } cases[] = {
      {L"400", L"abc", L"0", Reordered::IDC_X, L"Please enter a number."},
      {L"400", L"0", L"abc", Reordered::IDC_Y, L"Please enter a number."},
      {L"400", L"0", L"0", Reordered::IDC_ROTATION, L"Please enter a number between -360 and 360."},
  };
  for (const auto& t : cases) {
    Hooks::reset();
    Reordered rules;
    CMemoryControls c;
    for (int id : {Reordered::IDC_ROTATION, Reordered::IDC_X, Reordered::IDC_Y}) c.Add(id);
    c.SetText(Reordered::IDC_ROTATION, t.rotation);
    c.SetText(Reordered::IDC_X, t.x);
    c.SetText(Reordered::IDC_Y, t.y);
    EXPECT_FALSE(RunDataExchange(c, TRUE, [&](CDataExchange* pDX) { rules.DoDataExchange(pDX); }));
    ASSERT_EQ(Hooks::messageBoxes().size(), 1u);
    EXPECT_EQ(Hooks::messageBoxes()[0].text.str(), t.prompt);
    EXPECT_EQ(c.Focused(), t.focused);
  }
  // Shown as described: the rotation first, its unit ending its row.
  const DialogFields f = Reordered().fields();
  EXPECT_EQ(f.groups()[0].fields[0].id, static_cast<int>(Reordered::IDC_ROTATION));
  EXPECT_TRUE(f.groups()[0].fields[0].unitEndsRow);
  // A read order naming a field never described is a programming error.
  DialogFields wrong;
  double v = 0.0;
  // readOrder() itself does not throw here. The unknown id 2 is rejected only when exchange()
  // runs.
  wrong.number(1, L"A", v).readOrder({2});
  CMemoryControls c;
  c.Add(1);
  // A bare DialogFields exchanges directly, with no DialogLogic around it.
  EXPECT_THROW(RunDataExchange(c, TRUE, [&](CDataExchange* pDX) { wrong.exchange(pDX); }), std::logic_error);
}

TEST_F(DialogFieldsTest, AModifierBeforeAnyFieldIsAProgrammingError) {
  DialogFields f;
  EXPECT_THROW(f.unit(L"cm"), std::logic_error);
  EXPECT_THROW(f.width(80), std::logic_error);
  EXPECT_THROW(f.keepWidth(), std::logic_error);
  EXPECT_THROW(f.spaced(kCompactFieldSpacing), std::logic_error);
  EXPECT_THROW(f.endRow(), std::logic_error);
  f.group(L"Empty");
  // A group does not count as a field, so a modifier right after group() is still refused.
  EXPECT_THROW(f.readOnly(), std::logic_error);
  EXPECT_THROW(f.labelled(5), std::logic_error);
  // A row holds at least one field.
  EXPECT_THROW(f.group(L"None a row", 0), std::logic_error);
}

}  // namespace
