// The standard steel shape browser on small made-up British and European
// databases: labels and prefixes, millimetres into the model's unit, the
// ranges over several tables, the filter's ends, and the refusals.
#include <gtest/gtest.h>

#include "test_shape_database_support.h"

namespace shape_database_fixture_test {

using shape_database_test::ShapeDatabaseTest;
using shape_database_test::writeDatabase;
using D = CFormedExtrudedDlg;

// Each test writes its own British file into root_, the path SetUp gave gBritishSteelDatabase.
TEST_F(ShapeDatabaseTest, BritishListsCarryTheirTablePrefixes) {
  writeBritish();
  auto angle = openProfile(12);
  // Angle labels carry the prefix of their table, EqLegs or UneqLegs, before the id as stored.
  EXPECT_EQ(labels(*browse(*angle, 1)), (std::vector<std::string>{"EqLegs-100x100x10", "EqLegs-200 x 200 x 24",
                                                                  "UneqLegs-150x90x10", "UneqLegs-75x50x6"}));
  // Seven properties are offered for angles and eight for beams.
  EXPECT_EQ(browse(*angle, 1)->properties().size(), 7u);
  auto beam = openProfile(14);
  // Beams come in table order, UB, UC then RSJ, not alphabetically; UBP has no rows and adds no
  // label.
  EXPECT_EQ(labels(*browse(*beam, 1)), (std::vector<std::string>{"UB-203x133x25", "UC-152x152x23", "RSJ-127x76x16"}));
  EXPECT_EQ(browse(*beam, 1)->properties().size(), 8u);
}

TEST_F(ShapeDatabaseTest, BritishMillimetresArriveInTheModelsUnit) {
  writeBritish();
  for (const int units : {0, 1}) {
    doc->setUnitSystem(units);
    auto angle = openProfile(12);
    ASSERT_TRUE(browse(*angle, 1)->OnSelchangeSectionList(L"EqLegs-100x100x10"));
    // 10 mm thick, 100 mm legs, r1 12 mm, r2 4.8 mm.
    const double tenMillimetres = units == 0 ? 1.0 : 0.39370078740157477;
    // The thickness is compared exactly, but the longer lengths use a tolerance, since 100 mm
    // converted need not equal ten times the converted 10 mm bit for bit.
    EXPECT_EQ(field(*angle, L"webThickness"), tenMillimetres);
    EXPECT_EQ(field(*angle, L"flangeThickness"), tenMillimetres);
    EXPECT_NEAR(field(*angle, L"webLength"), 10 * tenMillimetres, 1e-14);
    EXPECT_NEAR(field(*angle, L"filletRadius"), 1.2 * tenMillimetres, 1e-14);
    EXPECT_NEAR(field(*angle, L"toeRadius"), 0.48 * tenMillimetres, 1e-14);
    EXPECT_EQ(angle->m_name, CString(L"EqLegs-100x100x10"));
    angle->OnCancel();
  }
}

TEST_F(ShapeDatabaseTest, BritishShapesReadFromTheirTables) {
  writeBritish();
  // Blanks and dashes both separate the numbers of an angle's name.
  auto angle = openProfile(12);
  auto angles = browse(*angle, 1);
  // This row stores its radii and properties as text, which still has to read as numbers.
  ASSERT_TRUE(angles->OnSelchangeSectionList(L"EqLegs-200 x 200 x 24"));
  // No unit system is set here, and 200 mm arrives as 20.0.
  EXPECT_EQ(field(*angle, L"webLength"), 20.0);
  EXPECT_NEAR(field(*angle, L"webThickness"), 2.4, 1e-15);
  // Equal legs show their one column under both axes.
  ASSERT_GE(angles->grid().size(), 5u);
  // 600 is the row's Ixy, stored as the text '600', shown under both the X and Y rows.
  EXPECT_EQ(angles->grid()[1].value, 600.0);
  EXPECT_EQ(angles->grid()[2].value, 600.0);
  EXPECT_EQ(angles->grid().back().label, CString(L"J-Torsion constant (cm^4)"));

  auto beam = openProfile(14);
  ASSERT_TRUE(browse(*beam, 1)->OnSelchangeSectionList(L"RSJ-127x76x16"));
  EXPECT_NEAR(field(*beam, L"webLength"), 12.7, 1e-14);
  // The flange beside the web: (76 - 4.5) / 2 mm = 3.575.
  EXPECT_NEAR(field(*beam, L"lowerLeftFlangeLength"), (7.6 - 0.45) / 2, 1e-14);
  // The RSJ's r2 of 4.6 mm becomes the toe radius.
  EXPECT_NEAR(field(*beam, L"toeRadius"), 0.46, 1e-15);
  EXPECT_EQ(field(*beam, L"flangeRadius"), 0.0);

  auto channel = openProfile(15);
  auto channels = browse(*channel, 1);
  // Channel labels carry no table prefix.
  ASSERT_TRUE(channels->OnSelchangeSectionList(L"430x100x64"));
  EXPECT_EQ(field(*channel, L"webLength"), 43.0);
  EXPECT_EQ(field(*channel, L"upperFlangeLength"), 10.0);
  // A PFC gets a flange slope of 0 and a toe radius of 0.
  EXPECT_EQ(field(*channel, L"flangeSlope"), 0.0);
  EXPECT_EQ(field(*channel, L"toeRadius"), 0.0);
  // Eight rows, matching the PFC columns from A to J.
  EXPECT_EQ(channels->grid().size(), 8u);
  // Blanks around the numbers of a channel's name do not hide them.
  ASSERT_TRUE(channels->OnSelchangeSectionList(L"260 x 75 x 28"));
  EXPECT_EQ(field(*channel, L"webLength"), 26.0);
  EXPECT_NEAR(field(*channel, L"lowerFlangeLength"), 7.5, 1e-15);
  EXPECT_TRUE(Hooks::messageBoxes().empty());
}

TEST_F(ShapeDatabaseTest, MismatchedOrShortSectionLeavesTheDialogUnchanged) {
  writeBritish();
  auto channel = openProfile(15);
  auto browser = browse(*channel, 1);
  const std::vector<double> before = channel->m_dimensions;
  const CString name = channel->m_name;
  // Depth 302 mm against the name's 300.
  EXPECT_FALSE(browser->OnSelchangeSectionList(L"300x90x41"));
  // A label whose name gives too few numbers.
  auto angle = openProfile(12);
  const std::vector<double> angleBefore = angle->m_dimensions;
  // The name gives only two numbers, so reading a third throws, and the box shows the exception's
  // own text.
  EXPECT_FALSE(browse(*angle, 1)->OnSelchangeSectionList(L"EqLegs-100x100"));
  ASSERT_EQ(Hooks::messageBoxes().size(), 2u);
  EXPECT_EQ(Hooks::messageBoxes()[0].text, CString(L"Name of section and dimensions do not match"));
  EXPECT_EQ(Hooks::messageBoxes()[0].caption, CString(L"Steel Shapes Database"));
  EXPECT_EQ(Hooks::messageBoxes()[1].text, CString(L"invalid vector<T> subscript"));
  // After both refusals, the dimensions and the name equal their values from before the selection.
  EXPECT_EQ(channel->m_dimensions, before);
  EXPECT_EQ(channel->m_name, name);
  EXPECT_EQ(angle->m_dimensions, angleBefore);
}

TEST_F(ShapeDatabaseTest, AngleRangeSpansBothTablesAndFiltersBoth) {
  writeBritish();
  auto angle = openProfile(12);
  auto browser = browse(*angle, 1);
  // Equal legs' Ixy 100..600, unequal legs' Ix 50..400.
  browser->OnSelchangePropertyList(L"Ix-Moment of Inertias Aabout X-axis");
  // Equal angles answer Ix from their Ixy column, so the range takes 50 from UneqAngles and 600
  // from EqAngles.
  EXPECT_EQ(browser->m_lower, 50.0);
  EXPECT_EQ(browser->m_upper, 600.0);
  browser->m_lower = 100.0;
  browser->m_upper = 400.0;
  // Both ends are inclusive: Ixy 100 and Ix 400 stay, while 50, 146 and 600 fall out.
  browser->OnFilterSections();
  // After filtering, the unequal table's sections come before the equal one's.
  EXPECT_EQ(labels(*browser), (std::vector<std::string>{"UneqLegs-150x90x10", "EqLegs-100x100x10"}));
}

TEST_F(ShapeDatabaseTest, EuropeanAnglesParseTheirNames) {
  writeEuropean();
  auto angle = openProfile(12);
  auto browser = browse(*angle, 2);
  EXPECT_EQ(labels(*browser), (std::vector<std::string>{"EqLegs-L100x100x10", "UneqLegs-L60x40x4.5"}));
  ASSERT_TRUE(browser->OnSelchangeSectionList(L"EqLegs-L100x100x10"));
  // The L before the numbers is skipped, and 100 mm arrives as 10.
  EXPECT_EQ(field(*angle, L"webLength"), 10.0);
  EXPECT_EQ(field(*angle, L"flangeLength"), 10.0);
  EXPECT_EQ(field(*angle, L"webThickness"), 1.0);
  // Property values stay in the table's unit: 1770000 is the row's Iy_Iz unchanged.
  EXPECT_EQ(browser->grid().front().value, 1770000.0);
  // The name's 4.5 gives a decimal thickness, so the number reader must accept a point.
  ASSERT_TRUE(browser->OnSelchangeSectionList(L"UneqLegs-L60x40x4.5"));
  EXPECT_EQ(field(*angle, L"webLength"), 6.0);
  EXPECT_EQ(field(*angle, L"flangeLength"), 4.0);
  EXPECT_EQ(field(*angle, L"flangeThickness"), 0.45);
  // The unequal angle's r2 of 3 mm becomes the toe radius.
  EXPECT_NEAR(field(*angle, L"toeRadius"), 0.3, 1e-15);
}

TEST_F(ShapeDatabaseTest, EuropeanChannelsSpanBothTables) {
  writeEuropean();
  auto channel = openProfile(15);
  auto browser = browse(*channel, 2);
  // Nine properties are offered for European channels.
  EXPECT_EQ(browser->properties().size(), 9u);
  // UPE's Iy 10..20, UPN's 5..15.
  browser->OnSelchangePropertyList(L"Iy-Strong axis moment of inertia (mm^4)");
  EXPECT_EQ(browser->m_lower, 5.0);
  EXPECT_EQ(browser->m_upper, 20.0);
  browser->OnFilterSections();
  // With the full range, all four pass, in table order.
  EXPECT_EQ(labels(*browser), (std::vector<std::string>{"UPE80", "UPE100", "UPN80", "UPN100"}));

  ASSERT_TRUE(browser->OnSelchangeSectionList(L"UPN100"));
  EXPECT_NEAR(field(*channel, L"flangeSlope"), 4.573921259900861, 1e-14);  // atan(8 %)
  // UPN100's r2 of 4.5 mm gives the toe radius and its r1 of 8.5 mm the fillets.
  EXPECT_NEAR(field(*channel, L"toeRadius"), 0.45, 1e-15);
  EXPECT_NEAR(field(*channel, L"lowerRightFilletRadius"), 0.85, 1e-15);
  ASSERT_TRUE(browser->OnSelchangeSectionList(L"UPE80"));
  // UPE has parallel flanges, so the slope and toe radius are 0.
  EXPECT_EQ(field(*channel, L"flangeSlope"), 0.0);
  EXPECT_EQ(field(*channel, L"toeRadius"), 0.0);
  EXPECT_EQ(browser->grid()[7].label, CString(L"Wpl.z-Weak axis plastic section modulus (mm^3)"));
}

TEST_F(ShapeDatabaseTest, EuropeanBeamsFilterTheirWarpingConstantExactly) {
  writeEuropean();
  auto beam = openProfile(14);
  auto browser = browse(*beam, 2);
  EXPECT_EQ(labels(*browser), (std::vector<std::string>{"IPE200", "IPN200", "HEA100"}));
  browser->OnSelchangePropertyList(L"Iw-Warping Constant (mm^6)");
  // The smallest lw comes from H_IBeamProps and the largest from IPE_Props.
  EXPECT_EQ(browser->m_lower, 1234567.0);
  EXPECT_EQ(browser->m_upper, 12990000000.0);
  // Setting the upper end to the lower leaves only HEA100, so its seven-digit lw must compare
  // equal after passing through the range.
  browser->m_upper = 1234567.0;
  browser->OnFilterSections();
  EXPECT_EQ(labels(*browser), std::vector<std::string>{"HEA100"});
  EXPECT_TRUE(Hooks::messageBoxes().empty());

  ASSERT_TRUE(browser->OnSelchangeSectionList(L"IPN200"));
  EXPECT_EQ(field(*beam, L"flangeRadius"), 8.0);
  // IPN200's r2 of 4.5 mm gives the toe radius.
  EXPECT_NEAR(field(*beam, L"toeRadius"), 0.45, 1e-15);
  EXPECT_EQ(browser->grid().size(), 10u);
  ASSERT_TRUE(browser->OnSelchangeSectionList(L"HEA100"));
  EXPECT_EQ(field(*beam, L"flangeRadius"), 0.0);
  EXPECT_EQ(field(*beam, L"toeRadius"), 0.0);
  // The ninth row is lw, which HEA100 shows unchanged.
  EXPECT_EQ(browser->grid()[8].value, 1234567.0);
}

// A made-up US table: the fillet is kdes less tf only when that exceeds
// 0.001 in, else tf; a label holding a quote is looked up as written.
TEST_F(ShapeDatabaseTest, AiscFilletFallsBackToTheFlangeThicknessAndQuotedLabelsRead) {
  // The AISC path is pointed at a file in root_, written on the next line before any dialog opens.
  gAISCShapesDatabase = CString::FromUtf8((root_ / "AISCShapes.sqlite").string());
  // Columns left out of the INSERT, such as A, stay NULL.
  writeDatabase(root_ / "AISCShapes.sqlite",
                {"CREATE TABLE AISCShapes1 (AISC_Manual_Label TEXT PRIMARY KEY, Type, W, A, d, b, t, tw, tf, bf, kdes, "
                 "k1, Ix, Iy, Sx, Sy, rx, ry, Zx, Zy, J, Cw, ro)",
                 "INSERT INTO AISCShapes1 (AISC_Manual_Label, Type, W, d, tw, tf, bf, kdes) VALUES "
                 "('W10X1', 'W', 1, 10, 0.5, 1, 6, 1), ('W10X2', 'W', 2, 10, 0.5, 1, 6, 1.0005), "
                 "('W10X3', 'W', 3, 10, 0.5, 1, 6, 1.25), ('W10X4''A', 'W', 4, 10, 0.5, 0.75, 6, 1.5)"});
  struct FilletCase {
    const wchar_t* label;
    double fillet;
    double weight;
  };
  // kdes - tf is 0 for W10X1 and 0.0005 for W10X2, both at most 0.001, so tf is used; for W10X3 it
  // is 0.25; for W10X4'A, 1.5 - 0.75 gives 0.75. The doubled quote in the SQL stores one quote.
  const FilletCase cases[] = {{L"W10X1", 1.0, 1}, {L"W10X2", 1.0, 2}, {L"W10X3", 0.25, 3}, {L"W10X4'A", 0.75, 4}};
  // Inches, so the stored figures arrive unconverted.
  doc->setUnitSystem(1);
  auto beam = openProfile(14);
  auto browser = browse(*beam, 0);
  EXPECT_EQ(browser->sections().size(), 4u);
  for (const FilletCase& c : cases) {
    ASSERT_TRUE(browser->OnSelchangeSectionList(c.label)) << CString(c.label).ToUtf8();
    EXPECT_EQ(beam->m_name, CString(c.label));
    EXPECT_NEAR(field(*beam, L"upperRightFilletRadius"), c.fillet, 1e-12) << CString(c.label).ToUtf8();
    ASSERT_FALSE(browser->grid().empty());
    // The first grid row is W, the weight each row was given.
    EXPECT_EQ(browser->grid().front().value, c.weight);
  }
  EXPECT_TRUE(Hooks::messageBoxes().empty());
}

}  // namespace shape_database_fixture_test
