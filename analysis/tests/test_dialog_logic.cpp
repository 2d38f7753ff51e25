// The rules of the common small dialogs, the print information dialog and
// the unit-system dialog, run over controls held in memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <string>

#include "analysis/model/Globals.h"
#include "analysis/views/CUnitsLogic.h"
#include "analysis/views/CommonDialogLogic.h"
#include "analysis/views/PrintInfoLogic.h"
#include "platform/core/Hooks.h"
#include "platform/core/Settings.h"
#include "platform/tests/TempConfigHome.h"

namespace {

// Runs the form's DoDataExchange over the in-memory controls: with save FALSE it fills the
// controls from the form, with TRUE it reads them back into the form. It returns what
// RunDataExchange returns, which the angle cases show is FALSE when a field fails its check.
template <class Form>
BOOL exchange(CDialogControls& controls, Form& form, BOOL save) {
  return RunDataExchange(controls, save, [&](CDataExchange* pDX) { form.DoDataExchange(pDX); });
}

// Each test starts and ends with the recorded hooks cleared, so message boxes from one test are
// not counted in another. The global unit system is restored because the units test sets it to
// USCS.
class DialogForms : public ::testing::Test {
 protected:
  void SetUp() override {
    Hooks::reset();
    saved_ = gUnitSystem;
  }
  void TearDown() override {
    Hooks::reset();
    gUnitSystem = saved_;
  }
  EUnitSystem saved_ = SI;
};

// The values of the profile section "Print Information", read from the store file.
std::map<std::wstring, std::wstring> printInformationKeys() {
  // With no store file the stream fails at once and the map stays empty.
  std::ifstream in(Settings::StoreFile().ToUtf8());
  std::map<std::wstring, std::wstring> keys;
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    // A section header makes `inside` true only when it ends with the tail and has text before it.
    // A bare "[\Print Information]" does not match.
    if (!line.empty() && line[0] == '[') {
      const std::string tail = "\\Print Information]";  // the key path's last name
      inside = line.size() > tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
      continue;
    }
    const auto eq = line.find('=');
    // Splits at the first '=', so a value keeps any later '=' signs. Lines without one are
    // skipped, and a repeated key keeps its last value.
    if (inside && eq != std::string::npos) keys[CString(line.substr(0, eq)).str()] = CString(line.substr(eq + 1)).str();
  }
  return keys;
}

}  // namespace

TEST_F(DialogForms, PointsAtAnglesRangesAndOrder) {
  CPtsAtAnglesLogic form;
  CMemoryControls c;
  // Before any read, the four fields show the defaults radius 10, 8 points, start 0 and end 360.
  for (int id : {885, 886, 887, 888}) c.Add(id);
  ASSERT_TRUE(exchange(c, form, FALSE));
  EXPECT_EQ(c.GetText(885), CString(L"10"));
  EXPECT_EQ(c.GetText(886), CString(L"8"));
  EXPECT_EQ(c.GetText(887), CString(L"0"));
  EXPECT_EQ(c.GetText(888), CString(L"360"));

  const wchar_t* radiusRange = L"Please enter a number between 0.001 and 10000.";
  const wchar_t* pointsRange = L"Please enter a number between 1 and 200.";
  const wchar_t* angleRange = L"Please enter a number between 0 and 360.";
  // Each row holds the four field texts, the prompt expected on a failed read (null when the read
  // succeeds), the control that should then hold focus, and whether the angles count as in order.
  const struct {
    const wchar_t *radius, *points, *start, *end;
    const wchar_t* prompt;  // null: read
    int focus;
    bool inOrder;
  } cases[] = {
      {L"10", L"8", L"90", L"90", nullptr, 0, true},
      {L"0.001", L"200", L"0", L"360", nullptr, 0, true},
      {L"10", L"8", L"100", L"90", nullptr, 0, false},
      {L"0", L"8", L"0", L"360", radiusRange, 885, true},
      {L"10000.5", L"8", L"0", L"360", radiusRange, 885, true},
      {L"10", L"0", L"0", L"360", pointsRange, 886, true},
      {L"10", L"201", L"0", L"360", pointsRange, 886, true},
      {L"10", L"8", L"-1", L"360", angleRange, 887, true},
      {L"10", L"8", L"0", L"360.5", angleRange, 888, true},
      {L"10", L"eight", L"0", L"360", L"Please enter a number.", 886, true},
  };
  // Hooks are reset and a fresh form is made for each row, so every row sees only its own message
  // boxes. The rows show the bounds are inclusive: 0.001 and 200 read, while 0 and 201 are
  // refused. Equal angles (90 and 90) count as in order.
  for (const auto& t : cases) {
    Hooks::reset();
    CPtsAtAnglesLogic read;
    c.SetText(885, t.radius), c.SetText(886, t.points), c.SetText(887, t.start), c.SetText(888, t.end);
    const std::string label = CString(t.radius).ToUtf8() + " " + CString(t.points).ToUtf8() + " " +
                              CString(t.start).ToUtf8() + " " + CString(t.end).ToUtf8();
    const BOOL ok = exchange(c, read, TRUE);
    EXPECT_EQ(ok, t.prompt == nullptr) << label;
    // A refused field gives exactly one prompt and moves focus to that field; for example, "eight"
    // in the points field focuses 886.
    if (!ok) {
      ASSERT_EQ(Hooks::messageBoxes().size(), 1u) << label;
      EXPECT_EQ(Hooks::messageBoxes()[0].text.str(), t.prompt) << label;
      EXPECT_EQ(c.Focused(), t.focus) << label;
      continue;
    }
    EXPECT_EQ(read.AnglesInOrder(), t.inOrder) << label;
    if (t.inOrder) {
      EXPECT_TRUE(Hooks::messageBoxes().empty()) << label;
      continue;
    }
    // Start 100 with end 90 reads without a prompt, but after AnglesInOrder there is exactly one
    // box, with a stop icon.
    ASSERT_EQ(Hooks::messageBoxes().size(), 1u) << label;
    const MessageBoxCall& box = Hooks::messageBoxes()[0];
    EXPECT_EQ(box.text, CString(L"End angle must be greater than start angle"));
    EXPECT_EQ(box.caption, CString(L"Points At Radius"));
    EXPECT_EQ(box.type & MB_ICONMASK, MB_ICONSTOP);
  }
}

TEST_F(DialogForms, PrintInformationOkWritesEverySettingAndReadsItBack) {
  // Points the settings store at a temporary home, so the profile this test writes and reads is
  // its own.
  test_support::TempConfigHome config;
  // Nothing written yet: reading keeps what the settings hold.
  CPrintInfoDlg untouched;
  untouched.m_company = L"Kept";
  // With nothing stored, reading leaves every field as it was: the company stays "Kept", the title
  // location stays -1 and the labels stay empty.
  PrintInfoLogic::ReadProfile(untouched);
  EXPECT_EQ(untouched.m_company, CString(L"Kept"));
  EXPECT_EQ(untouched.m_titleLocation, -1);
  EXPECT_EQ(untouched.m_label[3], CString());

  CPrintInfoDlg info;
  info.m_titleLocation = CPrintInfoDlg::Bottom;
  info.m_note = L"note";
  PrintInfoLogic form(info);
  CMemoryControls c;
  // Seven label and value edits, five more controls, and a two-button radio group whose index is
  // the title location.
  for (int i = 0; i < 7; ++i) c.Add(PrintInfoLogic::kLabelIds[i]), c.Add(PrintInfoLogic::kValueIds[i]);
  for (int id : {243, 680, 684, 292, 683}) c.Add(id);
  c.AddRadioGroup({186, 864});

  form.OnInit();
  EXPECT_EQ(info.m_titleLocation, 1);  // opening sets Top
  ASSERT_TRUE(exchange(c, form, FALSE));
  // Title location 1 selects the second radio button, 864.
  EXPECT_EQ(c.GetRadio(186), 1);
  EXPECT_EQ(c.GetCheck(864), BST_CHECKED);

  for (int i = 0; i < 7; ++i) {
    c.SetText(PrintInfoLogic::kLabelIds[i], CString(L"Label ") + CString(std::to_string(i)));
    c.SetText(PrintInfoLogic::kValueIds[i], CString(L"Value ") + CString(std::to_string(i)));
  }
  c.SetText(243, L"Company");
  c.SetText(680, L"Preparer");
  c.SetText(684, L"Line one\nLine two");
  c.SetCheck(292, BST_CHECKED);
  // The order matters: the exchange first copies the controls into the form's data, and
  // WriteProfile then stores that data.
  ASSERT_TRUE(exchange(c, form, TRUE));
  form.WriteProfile();

  std::map<std::wstring, std::wstring> expected;
  for (int i = 0; i < 7; ++i) {
    expected[L"label" + std::to_wstring(i)] = L"Label " + std::to_wstring(i);
    expected[L"field" + std::to_wstring(i)] = L"Value " + std::to_wstring(i);
  }
  expected[L"company"] = L"Company";
  expected[L"preparedBy"] = L"Preparer";
  expected[L"title"] = L"Line one\\nLine two";  // the store escapes the line feed
  expected[L"titleLocation"] = L"1";
  // Check 292 was set, so it is stored as 1. Materials was never checked, so it is stored as 0.
  expected[L"constructionInfo"] = L"1";
  expected[L"materials"] = L"0";
  EXPECT_EQ(printInformationKeys(), expected);
  // A print without the dialog reads all of it back (the note excepted).
  CPrintInfoDlg read;
  // Set to TRUE first, so the stored 0 visibly overwrites it.
  read.m_materials = TRUE;
  PrintInfoLogic::ReadProfile(read);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(read.m_label[i], info.m_label[i]);
    EXPECT_EQ(read.m_field[i], info.m_field[i]);
  }
  EXPECT_EQ(read.m_company, CString(L"Company"));
  EXPECT_EQ(read.m_preparedBy, CString(L"Preparer"));
  EXPECT_EQ(read.m_title, CString(L"Line one\nLine two"));
  EXPECT_EQ(read.m_titleLocation, 1);
  EXPECT_EQ(read.m_constructionInfo, TRUE);
  EXPECT_EQ(read.m_materials, FALSE);
  EXPECT_EQ(read.m_note, CString());
  EXPECT_EQ(Settings::GetProfileString(L"Print Information", L"field6"), CString(L"Value 6"));
  // The form wrote the read values into `info`, the dialog object it was built on.
  EXPECT_EQ(info.m_company, CString(L"Company"));
  EXPECT_EQ(info.m_preparedBy, CString(L"Preparer"));
  EXPECT_EQ(info.m_title, CString(L"Line one\nLine two"));
  EXPECT_EQ(info.m_constructionInfo, TRUE);
  EXPECT_EQ(info.m_materials, FALSE);
  EXPECT_EQ(info.m_titleLocation, 1);
  EXPECT_EQ(info.m_note, CString(L"note"));  // no control shows it
}

TEST_F(DialogForms, UnitsReturnTheChoiceOnly) {
  CUnitsLogic form;
  CMemoryControls c;
  c.AddRadioGroup({397, 398});
  ASSERT_TRUE(exchange(c, form, FALSE));
  // The form starts with index 1 chosen.
  EXPECT_EQ(c.GetRadio(397), 1);  // USCS (in,lbf)
  EXPECT_EQ(c.GetCheck(398), BST_CHECKED);

  // The global is set before the save to show that choosing index 0 does not change it; the form
  // only records the choice.
  gUnitSystem = USCS;
  c.SetRadio(397, 0);
  ASSERT_TRUE(exchange(c, form, TRUE));
  EXPECT_TRUE(form.SelectionMade());
  EXPECT_EQ(form.m_selection, 0);
  EXPECT_EQ(gUnitSystem, USCS);

  // With no radio chosen, the exchange still succeeds. The missing choice is reported through
  // SelectionMade and one information box instead.
  c.SetRadio(397, -1);
  ASSERT_TRUE(exchange(c, form, TRUE));
  EXPECT_FALSE(form.SelectionMade());
  ASSERT_EQ(Hooks::messageBoxes().size(), 1u);
  EXPECT_EQ(Hooks::messageBoxes()[0].text, CString(L"Selection is required"));
  EXPECT_EQ(Hooks::messageBoxes()[0].caption, CString(L"Units Selection"));
  EXPECT_EQ(Hooks::messageBoxes()[0].type & MB_ICONMASK, MB_ICONINFORMATION);
}

TEST_F(DialogForms, QuestionsAndBoundsAreShownNotRead) {
  // Bounds whose shown text does not give them back (the largest double
  // reads as no number at all), and a question the window may have wrapped.
  CGetRealLogic real;
  // This sum is 0.30000000000000004, which is shown as "0.3"; reading "0.3" back would give a
  // different double.
  real.m_lower = 0.1 + 0.2;
  real.m_upper = std::numeric_limits<double>::max();
  CMemoryControls c;
  for (int id : {394, 395, 396}) c.Add(id);
  ASSERT_TRUE(exchange(c, real, FALSE));
  EXPECT_EQ(c.GetText(395), CString(L"0.3"));
  // Only the value field is changed, and the test checks that both bounds keep their exact values
  // after the read.
  c.SetText(394, L"2");
  ASSERT_TRUE(exchange(c, real, TRUE));
  EXPECT_TRUE(Hooks::messageBoxes().empty());
  EXPECT_EQ(real.m_value, 2.0);
  EXPECT_EQ(real.m_lower, 0.1 + 0.2);
  EXPECT_EQ(real.m_upper, std::numeric_limits<double>::max());

  CAskValueLogic ask;
  ask.m_prompt = L"Width of the flange";
  CMemoryControls a;
  a.Add(889), a.Add(896);
  ASSERT_TRUE(exchange(a, ask, FALSE));
  EXPECT_EQ(a.GetText(889), CString(L"Width of the flange"));
  // Text in the prompt control, here wrapped onto two lines, is never read back into m_prompt.
  a.SetText(889, L"Width of the\nflange");
  a.SetText(896, L"4");
  ASSERT_TRUE(exchange(a, ask, TRUE));
  EXPECT_EQ(ask.m_prompt, CString(L"Width of the flange"));
  EXPECT_EQ(ask.m_value, 4.0);
}
