// The standard steel shape browser on a real document and profile dialog
// (a window in memory): the US database the build wrote, and small made-up
// British and European databases that each test writes for itself.
#pragma once

#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "lorimant/document/LorimantApplication.h"
#include "lorimant/shapes/CFormedExtrudedDlg.h"
#include "lorimant/shapes/CShapeDatabase.h"
#include "test_profile_dialog_support.h"

namespace shape_database_test {

namespace fs = std::filesystem;

// Writes a new database file from SQL statements.
inline void writeDatabase(const fs::path& file, const std::vector<std::string>& statements) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  for (const std::string& sql : statements) {
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (error != nullptr ? error : "");
    sqlite3_free(error);
  }
  sqlite3_close(db);
}

// British fixture (millimetres; some numbers stored as text). The equal
// angles' Ixy spans 100..600 and the unequal angles' Ix 50..400. The PFC
// 300x90x41 has a depth of 302 mm against its name's 300; 260 x 75 x 28
// spells its name with blanks.
inline std::vector<std::string> britishFixture() {
  return {
      "CREATE TABLE EqAngles (id TEXT, r1, r2, A, Ixy, rxy, Iu, Iv, ru, rv, Zx, Zy, J)",
      "INSERT INTO EqAngles VALUES ('100x100x10', 12, 4.8, 19.2, 100, 3.04, 280, 73, 3.83, 1.95, 24.6, 24.6, 6.4)",
      "INSERT INTO EqAngles VALUES ('200 x 200 x 24', '18', '9', '90.6', '600', '6.06', 5230, 1360, 7.6, 3.87, 235, "
      "235, 176)",
      "CREATE TABLE UneqAngles (id TEXT, r1, r2, A, Ix, Iy, rx, ry, Iu, Iv, ru, rv, Zx, Zy, J)",
      "INSERT INTO UneqAngles VALUES ('150x90x10', 12, 4.8, 23.2, 400, 146, 4.8, 2.51, 477, 69, 4.53, 1.73, 33.9, "
      "15.4, 7.6)",
      "INSERT INTO UneqAngles VALUES ('75x50x6', 7, 2.4, 7.19, 50, 14.4, 2.38, 1.42, 59.6, 7.47, 2.88, 1.07, 8.01, "
      "3.81, 0.8)",
      "CREATE TABLE PFC (id TEXT, B, D, t, T_1, r, A, Ix, Iy, rx, ry, Zx, Zy, J)",
      "INSERT INTO PFC VALUES ('430x100x64', 100, 430, 11, 19, 15, 82.1, 21900, 722, 16.3, 2.97, 1220, 123, 63)",
      "INSERT INTO PFC VALUES ('300x90x41', 90, 302, 9, 15.5, 12, 52.7, 7220, 404, 11.7, 2.77, 568, 81.7, 28.8)",
      "INSERT INTO PFC VALUES ('260 x 75 x 28', 75, 260, 7, 12, 12, 35.1, 3620, 202, 10.2, 2.4, 324, 47.3, 11.7)",
      "CREATE TABLE UB (id TEXT, h, b, s, t, r, A, Ix, Iy, rx, ry, Zx, Zy, J)",
      "INSERT INTO UB VALUES ('203x133x25', 203.2, 133.2, 5.7, 7.8, 7.6, 32, 2340, 308, 8.56, 3.1, 258, 71, 5.96)",
      "CREATE TABLE UC (id TEXT, h, b, s, t, r, A, Ix, Iy, rx, ry, Zx, Zy, J)",
      "INSERT INTO UC VALUES ('152x152x23', 152.4, 152.2, 5.8, 6.8, 7.6, 29.2, 1250, 400, 6.54, 3.7, 182, 80.1, 4.63)",
      "CREATE TABLE UBP (id TEXT, h, b, s, t, r, A, Ix, Iy, rx, ry, Zx, Zy, J)",
      "CREATE TABLE RSJ (id TEXT, h, b, s, t, r1, r2, A, Ix, Iy, rx, ry, Zx, Zy, J)",
      "INSERT INTO RSJ VALUES ('127x76x16', 127, 76, 4.5, 9.6, 9.4, 4.6, 21.1, 569, 60.8, 5.19, 1.7, 104, 26.4, 6.4)",
  };
}

// European fixture (millimetres). SQLite's column names ignore case, so a
// table holds Iy or iy, not both: a radius query reads the moment. The unequal angles carry a thickness of
// 4.5 mm; UPE's Iy spans 10..20 and UPN's 5..15; H_IBeamProps holds a
// seven-digit warping constant 1234567, the smallest of all.
inline std::vector<std::string> europeanFixture() {
  return {
      "CREATE TABLE EqAngles (id TEXT, r1, r2, Iy_Iz, Wel_y_Wel_z, Iu, Iv)",
      "INSERT INTO EqAngles VALUES ('L100x100x10', 12, 6, 1770000, 24600, 2800000, 730000)",
      "CREATE TABLE UneqAngles (id TEXT, r1, r2, Iy, Wel_y, Iz, Wel_z, Iu, Iv)",
      "INSERT INTO UneqAngles VALUES ('L60x40x4.5', 6, 3, 152000, 3800, 53000, 1750, 180000, 25000)",
      "CREATE TABLE UPE (id TEXT, h, b, tw, tf, r, Iy, Wel_y, Iz, Wel_z, Wpl_y, Wpl_z, lw)",
      "INSERT INTO UPE VALUES ('UPE80', 80, 50, 4, 7, 10, 10, 26.4, 25.5, 8, 31.2, 15.7, 221000000)",
      "INSERT INTO UPE VALUES ('UPE100', 100, 55, 4.5, 7.5, 10, 20, 41.4, 38.3, 11, 48.0, 21.0, 464000000)",
      "CREATE TABLE UPN (id TEXT, h, b, tw, tf, r1, r2, slope, Iy, Wel_y, Iz, Wel_z, Wpl_y, Wpl_z, lw)",
      "INSERT INTO UPN VALUES ('UPN80', 80, 45, 6, 8, 8, 4, 8, 5, 26.5, 19.4, 6.36, 31.8, 12.1, 176000000)",
      "INSERT INTO UPN VALUES ('UPN100', 100, 50, 6, 8.5, 8.5, 4.5, 8, 15, 41.2, 29.3, 8.49, 49.0, 16.2, 412000000)",
      "CREATE TABLE IPE (id TEXT, h, b, tw, tf, r)",
      "INSERT INTO IPE VALUES ('IPE200', 200, 100, 5.6, 8.5, 12)",
      "CREATE TABLE IPN (id TEXT, h, b, tw, tf, r1, r2)",
      "INSERT INTO IPN VALUES ('IPN200', 200, 90, 7.5, 11.3, 7.5, 4.5)",
      "CREATE TABLE H_IBeam (id TEXT, h, b, tw, tf, r)",
      "INSERT INTO H_IBeam VALUES ('HEA100', 96, 100, 5, 8, 12)",
      "CREATE TABLE IPE_Props (id TEXT, Iy, Wel_y, Wpl_y, Avz, Iz, Wel_z, Wpl_z, lw)",
      "INSERT INTO IPE_Props VALUES ('IPE200', 19430000, 194300, 220600, 1400, 1424000, 28470, 44610, 12990000000)",
      "CREATE TABLE IPN_Props (id TEXT, Iy, Wel_y, Wpl_y, Avz, Iz, Wel_z, Wpl_z, lw)",
      "INSERT INTO IPN_Props VALUES ('IPN200', 21400000, 214000, 250000, 1430, 1170000, 26000, 43500, 10500000000)",
      "CREATE TABLE H_IBeamProps (id TEXT, Iy, Wel_y, Wpl_y, Avz, Iz, Wel_z, Wpl_z, lw)",
      "INSERT INTO H_IBeamProps VALUES ('HEA100', 3490000, 72800, 83000, 756, 1340000, 26800, 41100, 1234567)",
  };
}

class ShapeDatabaseTest : public basic_shape_test::ProfileShapeTest {
 protected:
  using D = CFormedExtrudedDlg;

  void SetUp() override {
    ProfileShapeTest::SetUp();
    saved_ = {gAISCShapesDatabase, gBritishSteelDatabase, gEuropeanSteelDatabase};
    gAISCShapesDatabase = CString::FromUtf8(LORIMANT_AISC_SHAPES);
    gBritishSteelDatabase = CString::FromUtf8((root_ / "BritishSteel.sqlite").string());
    gEuropeanSteelDatabase = CString::FromUtf8((root_ / "EuropeanSteel.sqlite").string());
  }
  void TearDown() override {
    gAISCShapesDatabase = saved_[0];
    gBritishSteelDatabase = saved_[1];
    gEuropeanSteelDatabase = saved_[2];
    ProfileShapeTest::TearDown();
  }
  void writeBritish() { writeDatabase(root_ / "BritishSteel.sqlite", britishFixture()); }
  void writeEuropean() { writeDatabase(root_ / "EuropeanSteel.sqlite", europeanFixture()); }

  static double field(D& dialog, const wchar_t* parameter) {
    const double* value = dialog.parameterField(parameter);
    EXPECT_NE(value, nullptr) << CString(parameter).ToUtf8();
    return value == nullptr ? 0.0 : *value;
  }
  // The browser of the dialog's family on database index, its lists filled.
  static std::unique_ptr<CShapeDatabase> browse(D& dialog, int databaseIndex) {
    auto browser = std::make_unique<CShapeDatabase>(dialog.member().shapeType, &dialog, databaseIndex);
    browser->InitialiseLists();
    return browser;
  }
  static std::vector<std::string> labels(const CShapeDatabase& browser) {
    std::vector<std::string> out;
    for (const CString& s : browser.sections()) out.push_back(s.ToUtf8());
    return out;
  }

 private:
  std::vector<CString> saved_;
};

}  // namespace shape_database_test
