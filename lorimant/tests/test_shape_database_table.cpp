// The US steel shapes database: the generator on a small CSV, and the
// database the build wrote beside the program against the AISC figures.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

#include "lorimant/shapes/AISCShapesTable.h"

namespace shape_table_test {

namespace fs = std::filesystem;

// One read-only connection and a query helper.
class ShapesFile {
 public:
  explicit ShapesFile(const fs::path& file) {
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK) << file;
  }
  ~ShapesFile() { sqlite3_close(db_); }
  // The first column of the first row: its SQLite type and value.
  std::pair<int, double> number(const std::string& sql) const {
    // Prepares the query, steps once and returns the SQLite type and the value of column 0 of the
    // first row. The type is kept because sqlite3_column_double gives 0.0 for a NULL, so only the
    // type tells a blank cell from a zero. A failed prepare or a query with no row gives
    // {SQLITE_NULL, 0.0}.
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr), SQLITE_OK) << sql << sqlite3_errmsg(db_);
    std::pair<int, double> out{SQLITE_NULL, 0.0};
    if (s != nullptr && sqlite3_step(s) == SQLITE_ROW) out = {sqlite3_column_type(s, 0), sqlite3_column_double(s, 0)};
    // Finalizing a null statement is a harmless no-op in SQLite, so this also runs when the
    // prepare failed.
    sqlite3_finalize(s);
    return out;
  }
  // The value alone, for counts and figures whose storage type the test does not check.
  double value(const std::string& sql) const { return number(sql).second; }

 private:
  sqlite3* db_ = nullptr;
};

// Each test gets its own temporary directory, removed with everything in it after the test.
class ShapesTableFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the six X's in place, so the pattern must be a writable array and not a
    // string literal.
    char pattern[] = "/tmp/lorimant_shapes_XXXXXX";
    dir_ = mkdtemp(pattern);
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload keeps teardown from throwing if the directory is already gone.
    fs::remove_all(dir_, ec);
  }
  fs::path csv(const std::string& text) {
    // Every call writes the same shapes.csv, replacing the last one, so a loop can reuse it case
    // by case.
    const fs::path file = dir_ / "shapes.csv";
    // Binary mode writes the \r\n endings exactly as given. The temporary stream is flushed and
    // closed at the end of this statement, before the path is returned.
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }
  fs::path dir_;
};

// The header has 25 columns and ends in \r\n. Rows below must have the same number of cells.
const char* const kHeader =
    "EDI_Std_Nomenclature,AISC_Manual_Label,Type,W,A,d,b,t,tw,tf,bf,kdes,k1,Ix,Iy,Sx,Sy,rx,ry,Zx,Zy,J,Cw,ro,x\r\n";

TEST_F(ShapesTableFiles, BlankCellsBecomeNullAndNumbersReal) {
  const fs::path source = csv(std::string(kHeader) +
                              "W8X10,W8X10,W,10,2.96,7.89,,,0.17,0.205,3.94,0.505,0.5,30.8,2.09,7.81,1.06,3.22,0.841,"
                              "8.87,1.66,0.0426,30.9,,9\r\n"
                              "L4X4X1/2,L4X4X1/2,L,12.8,3.75,4,4,0.5,,,,0.875,,5.52,5.52,1.96,1.96,1.21,1.21,3.52,"
                              "3.52,0.322,0.444,2.23,\r\n"
                              "C15X50,C15X50,C,50,14.7,15,,,0.716,0.65,3.72,1.44,,404,11,53.8,3.77,5.24,0.865,68.5,"
                              "8.14,2.65,492,5.49,\r\n");
  const fs::path out = dir_ / "shapes.sqlite";
  // The returned count is the three data rows; the header is not counted.
  EXPECT_EQ(WriteAISCShapesDatabase(source, out), 3);
  ShapesFile db(out);
  EXPECT_EQ(db.value("SELECT COUNT(*) FROM AISCShapes1"), 3.0);
  // W8X10 leaves ro empty (",,9" at the end of its row), so ro is stored as NULL and not as 0.
  EXPECT_EQ(db.number("SELECT ro FROM AISCShapes1 WHERE AISC_Manual_Label='W8X10'").first, SQLITE_NULL);
  EXPECT_EQ(db.number("SELECT b FROM AISCShapes1 WHERE AISC_Manual_Label='W8X10'").first, SQLITE_NULL);
  EXPECT_EQ(db.number("SELECT tw FROM AISCShapes1 WHERE AISC_Manual_Label='L4X4X1/2'").first, SQLITE_NULL);
  // k1 is "0.5" in the W8X10 row; it must come back typed REAL.
  const auto k1 = db.number("SELECT k1 FROM AISCShapes1 WHERE AISC_Manual_Label='W8X10'");
  EXPECT_EQ(k1.first, SQLITE_FLOAT);
  EXPECT_EQ(k1.second, 0.5);
  EXPECT_EQ(db.value("SELECT J FROM AISCShapes1 WHERE AISC_Manual_Label='W8X10'"), 0.0426);
  EXPECT_EQ(db.value("SELECT COUNT(*) FROM AISCShapes1 WHERE Type='L'"), 1.0);
  // Columns the browser never reads are not kept.
  sqlite3* raw = nullptr;
  sqlite3_open(out.c_str(), &raw);
  // The CSV gives x as 9 for W8X10, yet the column is absent, so the statement cannot prepare and
  // the exec returns an error.
  EXPECT_NE(sqlite3_exec(raw, "SELECT x FROM AISCShapes1", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(raw);
}

TEST_F(ShapesTableFiles, BadInputIsRefusedAndLeavesNoFile) {
  const std::string good =
      "W8X10,W8X10,W,10,2.96,7.89,,,0.17,0.205,3.94,0.505,0.5,30.8,2.09,7.81,1.06,3.22,0.841,"
      "8.87,1.66,0.0426,30.9,,9\n";
  const struct {
    std::string text;
    const char* says;
  } cases[] = {
      {std::string(kHeader) + "W8X10,W8X10,W,10,2.96,7.89,,,0.17,0.205,3.94,-,0.5,30.8,2.09,7.81,1.06,3.22,0.841,"
                              "8.87,1.66,0.0426,30.9,,9\n",
       "kdes"},
      {std::string(kHeader) + good + good, "repeated label"},
      {std::string(kHeader) + "W8X10,W8X10,W\n", "cells"},
      {"AISC_Manual_Label,Type,W\nW8X10,W,10\n", "no column"},
  };
  for (const auto& c : cases) {
    // All cases share one output path, so each check that no file exists also shows that an
    // earlier case left nothing behind.
    const fs::path out = dir_ / "bad.sqlite";
    try {
      WriteAISCShapesDatabase(csv(c.text), out);
      // Reached only when the generator did not throw.
      ADD_FAILURE() << c.says << " was accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
    // Checked on both paths, thrown or not.
    EXPECT_FALSE(fs::exists(out)) << c.says;
  }
}

// The database the build wrote: every row of the AISC v15.0 CSV.
TEST(ShapesTableBuilt, HoldsTheAiscFigures) {
  // LORIMANT_AISC_SHAPES is the path the build wrote the database to; it is opened read-only.
  ShapesFile db(LORIMANT_AISC_SHAPES);
  EXPECT_EQ(db.value("SELECT COUNT(*) FROM AISCShapes1"), 2091.0);
  // Figures for W44X335, compared exactly with the stored values.
  const std::map<std::string, double> w44 = {{"d", 44},      {"tw", 1.03}, {"tf", 1.77}, {"bf", 15.9},
                                             {"kdes", 2.56}, {"k1", 1.75}, {"A", 98.5}};
  for (const auto& [column, value] : w44)
    EXPECT_EQ(db.value("SELECT " + column + " FROM AISCShapes1 WHERE AISC_Manual_Label='W44X335'"), value) << column;
  EXPECT_EQ(db.number("SELECT ro FROM AISCShapes1 WHERE AISC_Manual_Label='W44X335'").first, SQLITE_NULL);
  // These counts add up to 857 of the 2091 rows, so rows of other types are present but not
  // counted here.
  const std::map<std::string, double> types = {{"W", 283}, {"M", 18},  {"S", 28}, {"HP", 22}, {"WT", 283},
                                               {"MT", 14}, {"L", 137}, {"C", 32}, {"MC", 40}};
  for (const auto& [type, count] : types)
    EXPECT_EQ(db.value("SELECT COUNT(*) FROM AISCShapes1 WHERE Type='" + type + "'"), count) << type;
  // The licence goes beside the database.
  EXPECT_TRUE(fs::exists(fs::path(LORIMANT_AISC_SHAPES).parent_path() / "AISCShapes-LICENSE"));
}

}  // namespace shape_table_test
