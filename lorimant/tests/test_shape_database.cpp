// The standard steel shape browser's rules on the US database the build
// wrote: the family lists, property ranges and filters, and the dimensions
// a chosen section gives each profile dialog, in both unit systems.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "analysis/model/Globals.h"
#include "test_shape_database_support.h"

namespace shape_database_logic_test {

using shape_database_test::ShapeDatabaseTest;
using D = CFormedExtrudedDlg;

// The smallest and largest A of the given AISC types, read from the CSV.
std::pair<double, double> csvAreaRange(const std::vector<std::string>& types) {
  // The path is the CSV the build read the shapes from, so the area range below is checked against
  // the source rows rather than against the database.
  std::ifstream in(LORIMANT_AISC_SHAPES_CSV);
  std::string line;
  // The header row is read and dropped here so it never reaches std::stod below.
  std::getline(in, line);
  // Low starts at +infinity and high at -infinity, so the first matching row sets both; if no row
  // matches, the pair comes back as (inf, -inf).
  double low = std::numeric_limits<double>::infinity(), high = -low;
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::stringstream row(line);
    // Each comma ends a cell, with no handling of quotes, so cells[2] is the Type and cells[5] the
    // A counted from zero.
    for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
    // Columns: label 2, Type 3, A 6.
    if (std::find(types.begin(), types.end(), cells[2]) == types.end()) continue;
    low = std::min(low, std::stod(cells[5]));
    high = std::max(high, std::stod(cells[5]));
  }
  return {low, high};
}

// One profile kind with the number of sections its list must hold and the label that list must
// start with.
struct FamilyCount {
  int kind;
  std::size_t sections;
  const char* first;
};

TEST_F(ShapeDatabaseTest, FamilyListsHoldTheirTypes) {
  const FamilyCount cases[] = {
      {11, 297, "WT22X167.5"}, {12, 137, "L12X12X1-3/8"}, {14, 351, "W44X335"}, {15, 72, "C15X50"}};
  for (const FamilyCount& c : cases) {
    auto dialog = openProfile(c.kind);
    auto browser = browse(*dialog, 0);
    EXPECT_EQ(browser->sections().size(), c.sections) << c.kind;
    EXPECT_EQ(browser->sections().front(), CString(c.first)) << c.kind;
    // On the US database every one of these families offers 11 properties, and with no section
    // chosen yet the grid is empty.
    EXPECT_EQ(browser->properties().size(), 11u);
    EXPECT_TRUE(browser->grid().empty());
    // Each dialog is closed before the next kind opens its own.
    dialog->OnCancel();
  }
}

TEST_F(ShapeDatabaseTest, AreaRangeSpansTheFourTypesAndItsEndsFilterNothingOut) {
  auto dialog = openProfile(14);
  auto browser = browse(*dialog, 0);
  // With no property chosen the filter does nothing.
  browser->m_lower = 98.5;
  browser->m_upper = 98.5;
  browser->OnFilterSections();
  // All 351 sections of kind 14 survive, even though both ends were set to 98.5.
  EXPECT_EQ(browser->sections().size(), 351u);

  // Choosing a property sets the column from the text before the dash and overwrites m_lower and
  // m_upper with that column's smallest and largest value, replacing the 98.5 typed above.
  browser->OnSelchangePropertyList(L"A-Cross-section Area");
  EXPECT_EQ(browser->columnName(), "A");
  const auto [low, high] = csvAreaRange({"W", "M", "HP", "S"});
  EXPECT_EQ(browser->m_lower, low);
  EXPECT_EQ(browser->m_upper, high);
  // With the ends equal to the range itself nothing is removed, so both ends are inclusive.
  browser->OnFilterSections();
  EXPECT_EQ(browser->sections().size(), 351u);

  // 98.5 is the A of W44X335, as the grid test below reads, and no other section of the family has
  // it, so equal ends leave exactly that one.
  browser->m_lower = 98.5;
  browser->m_upper = 98.5;
  browser->OnFilterSections();
  EXPECT_EQ(labels(*browser), std::vector<std::string>{"W44X335"});
  EXPECT_TRUE(Hooks::messageBoxes().empty());
}

TEST_F(ShapeDatabaseTest, RangeFailureIsShownAndKeepsTheRange) {
  auto dialog = openProfile(14);
  auto browser = browse(*dialog, 0);
  // The ends are set before the bad property so the test can see that the failure leaves them as
  // they were.
  browser->m_lower = 1.5;
  browser->m_upper = 2.5;
  // Nonesuch, the text before the dash, becomes the column name, and the query for its range
  // fails.
  browser->OnSelchangePropertyList(L"Nonesuch-no such column");
  ASSERT_EQ(Hooks::messageBoxes().size(), 1u);
  const MessageBoxCall& box = Hooks::messageBoxes().front();
  // Find returning 0 requires the message to begin with this text; anything after it is not
  // checked.
  EXPECT_EQ(box.text.Find(L"Database extraction error, please inform the program's maintainers: no such column"), 0)
      << box.text.ToUtf8();
  EXPECT_EQ(box.caption, CString(L"Steel Shapes Database"));
  // Only the exclamation icon bit of the box type is compared, so other flags may be present.
  EXPECT_EQ(box.type & MB_ICONEXCLAMATION, MB_ICONEXCLAMATION);
  EXPECT_EQ(browser->m_lower, 1.5);
  EXPECT_EQ(browser->m_upper, 2.5);
}

TEST_F(ShapeDatabaseTest, W44X335FillsTheIBeamInCentimetresAndInches) {
  // Each parameter with its value in centimetres for unit system 0 and in inches for 1; 1 in =
  // 2.54 cm, so 44 gives 111.76, and the flange overhang (15.9 - 1.03) / 2 = 7.435 gives 18.8849.
  struct Expected {
    const wchar_t* parameter;
    double cm;
    double in;
  };
  // 44 x 15.9 in, tw 1.03, tf 1.77, kdes 2.56: r = kdes - tf = 0.79 in.
  const Expected expected[] = {
      {L"webLength", 111.76, 44},
      {L"webThickness", 2.6162, 1.03},
      {L"lowerLeftFlangeLength", 18.8849, 7.435},
      {L"upperLeftFlangeLength", 18.8849, 7.435},
      {L"lowerFlangeLength", 40.386, 15.9},
      {L"upperFlangeLength", 40.386, 15.9},
      {L"lowerLeftFlangeThickness", 4.4958, 1.77},
      {L"lowerRightFlangeThickness", 4.4958, 1.77},
      {L"upperLeftFlangeThickness", 4.4958, 1.77},
      {L"upperRightFlangeThickness", 4.4958, 1.77},
      {L"lowerLeftFilletRadius", 2.0066, 0.79},
      {L"lowerRightFilletRadius", 2.0066, 0.79},
      {L"upperLeftFilletRadius", 2.0066, 0.79},
      {L"upperRightFilletRadius", 2.0066, 0.79},
      {L"lowerAngle", 90, 90},
      {L"upperAngle", 90, 90},
      {L"toeRadius", -1, -1},
      {L"flangeRadius", 0, 0},
  };
  // The unit system is set before the dialog opens, and each pass opens its own dialog and
  // browser.
  for (const int units : {0, 1}) {
    doc->setUnitSystem(units);
    auto dialog = openProfile(14);
    auto browser = browse(*dialog, 0);
    ASSERT_TRUE(browser->OnSelchangeSectionList(L"W44X335"));
    for (const Expected& e : expected)
      EXPECT_NEAR(field(*dialog, e.parameter), units == 0 ? e.cm : e.in, 1e-12)
          << units << " " << CString(e.parameter).ToUtf8();
    EXPECT_EQ(dialog->m_name, CString(L"W44X335"));
    // The window shows the new values.
    EXPECT_EQ(window().c.GetText(D::IDC_NAME), CString(L"W44X335"));
    // The control's text must read 111.76 or 44 exactly, so the value is printed without trailing
    // zeros.
    EXPECT_EQ(window().c.GetText(1112), CString(units == 0 ? L"111.76" : L"44"));
    dialog->OnCancel();
  }
}

TEST_F(ShapeDatabaseTest, SlopedFlangesAnglesAndTeesFromAisc) {
  doc->setUnitSystem(1);
  // atan(1/6) in degrees; the S beam's flangeRadius and the channel's flangeSlope must both equal
  // it bit for bit.
  const double oneInSix = 9.462322208025617;
  auto beam = openProfile(14);
  ASSERT_TRUE(browse(*beam, 0)->OnSelchangeSectionList(L"S24X121"));
  EXPECT_EQ(field(*beam, L"flangeRadius"), oneInSix);
  beam->OnCancel();

  auto channel = openProfile(15);
  // The toe radius is read before the selection so the check below can show the AISC channel
  // leaves it as it was.
  const double toeBefore = field(*channel, L"toeRadius");
  ASSERT_TRUE(browse(*channel, 0)->OnSelchangeSectionList(L"C15X50"));
  EXPECT_EQ(field(*channel, L"flangeSlope"), oneInSix);
  EXPECT_EQ(field(*channel, L"webLength"), 15.0);
  EXPECT_EQ(field(*channel, L"lowerFlangeLength"), 3.72);
  // kdes 1.44 less tf 0.65
  EXPECT_NEAR(field(*channel, L"upperRightFilletRadius"), 0.79, 1e-15);
  EXPECT_EQ(field(*channel, L"toeRadius"), toeBefore);
  channel->OnCancel();

  auto angle = openProfile(12);
  ASSERT_TRUE(browse(*angle, 0)->OnSelchangeSectionList(L"L12X12X1-3/8"));
  for (const wchar_t* p : {L"webLength", L"flangeLength"}) EXPECT_EQ(field(*angle, p), 12.0);
  for (const wchar_t* p : {L"webThickness", L"flangeThickness", L"filletRadius", L"toeRadius"})
    EXPECT_EQ(field(*angle, p), 1.38);
  EXPECT_EQ(field(*angle, L"flangeAngle"), 90.0);
  angle->OnCancel();

  // WT7X365: d 11.2, bf 17.9, tw 3.07, tf 4.91, kdes 5.51.
  auto tee = openProfile(11);
  ASSERT_TRUE(browse(*tee, 0)->OnSelchangeSectionList(L"WT7X365"));
  EXPECT_EQ(field(*tee, L"webLength"), 11.2);
  EXPECT_EQ(field(*tee, L"totalFlangeLength"), 17.9);
  // The flange beside the web: (bf - tw) / 2 = (17.9 - 3.07) / 2 = 7.415.
  EXPECT_NEAR(field(*tee, L"rightFlangeLength"), (17.9 - 3.07) / 2, 1e-15);
  // kdes less tf: 5.51 - 4.91 = 0.6, which needs a tolerance in binary.
  EXPECT_NEAR(field(*tee, L"leftFilletRadius"), 0.6, 1e-12);
  EXPECT_EQ(field(*tee, L"toeRadius"), 0.0);
  tee->OnCancel();
}

TEST_F(ShapeDatabaseTest, GridShowsTheTabulatedPropertiesAndEmptyCells) {
  auto dialog = openProfile(14);
  auto browser = browse(*dialog, 0);
  ASSERT_TRUE(browser->OnSelchangeSectionList(L"W44X335"));
  const std::vector<ShapePropertyRow>& grid = browser->grid();
  // A W section shows 13 tabulated properties.
  ASSERT_EQ(grid.size(), 13u);
  EXPECT_EQ(grid[0].label, CString(L"W-Weight (lbs)"));
  EXPECT_EQ(grid[0].value, 335.0);
  EXPECT_EQ(grid[1].value, 98.5);
  EXPECT_EQ(grid[3].label, CString(L"Iy-Moment of Inertia Aabout Y-axis (in^4)"));
  EXPECT_EQ(grid[3].value, 1200.0);
  EXPECT_EQ(grid[11].value, 535000.0);
  EXPECT_EQ(grid[12].label, CString(L"ro-Polar radius of Gyration About shear center (in)"));
  // The ro row keeps its label but holds no value, so a missing figure is never shown as zero.
  EXPECT_FALSE(grid[12].value.has_value());
  // A filter empties the grid.
  browser->OnSelchangePropertyList(L"J-Torsional moment of inertia");
  // Filtering clears the chosen section even when every section passes, and the grid empties with
  // it.
  browser->OnFilterSections();
  EXPECT_TRUE(browser->grid().empty());
}

TEST_F(ShapeDatabaseTest, MissingDatabaseFilesAreNamed) {
  // The British and European paths from SetUp name files this test never writes, so all three
  // indices lack their file.
  gAISCShapesDatabase = CString::FromUtf8((root_ / "none.sqlite").string());
  const char* const messages[] = {"AISC Database file not found.", "BS4_1 Database file not found.",
                                  "European Database file not found."};
  auto dialog = openProfile(14);
  for (int index = 0; index < 3; ++index) {
    EXPECT_FALSE(CShapeDatabase::DatabaseFileExists(index));
    CShapeDatabase browser(14, dialog.get(), index);
    try {
      // InitialiseLists throws a std::runtime_error whose text names the database of the index.
      browser.InitialiseLists();
      // Reached only if nothing was thrown.
      ADD_FAILURE() << index;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), messages[index]);
    }
  }
}

}  // namespace shape_database_logic_test

// Typing on the closed section list, as on a sorted drop-down list: a
// prefix typed without a pause, the same letter again stepping on, a pause
// starting afresh, no match keeping the selection.
TEST(ListTypeAheadTest, TypingJumpsToTheNameTyped) {
  const std::vector<CString> items = {L"C10X15.3", L"C10X20", L"HP10X42", L"W10X100", L"W10X12", L"W12X14", L"WT5X11"};
  // One object carries the typed prefix and the time of the last key across all the calls below.
  ListTypeAhead typing;
  const struct {
    wchar_t ch;
    long long at;
    int current;
    int expected;
  } keys[] = {
      {L'w', 0, -1, 3},                                              // the first W
      {L'1', 100, 3, 3},                                             // "w1": W10X100 is shown and begins so
      {L'2', 200, 3, 5},                                             // "w12"
      {L'x', 300, 5, 5},                                             // "w12x"
      {L'W', 2000, 5, 6},                                            // after a pause: the W after the one shown
      {L'W', 2100, 6, 3},                                            // again: on round to the first W
      {L'W', 2200, 3, 4},  {L'h', 5000, 4, 2}, {L'z', 7000, 2, -1},  // nothing begins with z
      {L'c', 9000, -1, 0}, {L'c', 9100, 0, 1},
  };
  // Keys 100 apart extend the prefix, while the gap from 300 to 2000 counts as a pause; current is
  // the row shown before the key and expected the row after, -1 for none.
  for (const auto& key : keys)
    EXPECT_EQ(typing.Type(items, key.current, key.ch, key.at), key.expected) << static_cast<char>(key.ch) << key.at;
  // An empty list matches nothing and gives -1.
  EXPECT_EQ(ListTypeAhead().Type({}, -1, L'a', 0), -1);
}
