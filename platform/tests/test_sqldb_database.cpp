// The database service over SQLite: the material database's calls round-trip
// metals exactly and refuse texts that do not fit the callers' buffers; the
// shape calls run the caller's queries and read numbers stored as text.
#include "platform/sqldb/CSQLDatabase.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/sqldb/SqliteSupport.h"
#include "platform/tests/SqlTestSupport.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

namespace fs = std::filesystem;

namespace {

// A folder of its own under the system's temporary folder, removed afterwards.
class TempFolder {
 public:
  // mkdtemp replaces the XXXXXX in the string's buffer in place and creates the folder, so
  // afterwards pattern holds the new folder's path.
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "sqldb-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
  }
  // Removes the folder together with everything the test left in it.
  ~TempFolder() { fs::remove_all(path_); }
  fs::path operator/(const char* name) const { return path_ / name; }

 private:
  fs::path path_;
};

// One material in the form the add, edit and get calls take it: eight texts, the isotropic flag
// and 37 numbers, in call order.
struct Metal {
  std::array<std::wstring, 8> texts;  // name, family, form, temper, size, spec, units, UNS
  bool isotropic = false;
  std::array<double, 37> values{};
};

template <std::size_t... I>
bool addMetal(CSQLDatabase& db, const Metal& m, std::index_sequence<I...>) {
  const auto& t = m.texts;
  return db.addMetal(t[0].c_str(), t[1].c_str(), t[2].c_str(), t[3].c_str(), t[4].c_str(), t[5].c_str(), t[6].c_str(),
                     t[7].c_str(), m.isotropic, m.values[I]...);
}

bool addMetal(CSQLDatabase& db, const Metal& m) { return addMetal(db, m, std::make_index_sequence<37>()); }

// Unlike add and get, this has no two-argument wrapper, so the tests pass the index sequence
// themselves.
template <std::size_t... I>
bool editMetal(CSQLDatabase& db, const Metal& m, std::index_sequence<I...>) {
  const auto& t = m.texts;
  return db.editMetal(t[0].c_str(), t[1].c_str(), t[2].c_str(), t[3].c_str(), t[4].c_str(), t[5].c_str(), t[6].c_str(),
                      t[7].c_str(), m.isotropic, m.values[I]...);
}

// Output buffers of exactly the callers' capacities.
struct MetalBuffers {
  // Each capacity counts the terminating zero, so a name holds at most 119 characters.
  wchar_t name[120] = {};
  wchar_t family[50] = {};
  wchar_t form[50] = {};
  wchar_t temper[20] = {};
  wchar_t size[50] = {};
  wchar_t spec[120] = {};
  wchar_t units[10] = {};
  wchar_t uns[50] = {};
  bool isotropic = false;
  std::array<double, 37> values{};

  // Copies the key without a terminator; the zero comes from the value-initialised array. The key
  // must therefore be shorter than 120 characters.
  explicit MetalBuffers(const std::wstring& key) { key.copy(name, key.size()); }
  // Each text is read up to its first zero, so the result can be compared with the Metal that was
  // stored.
  Metal metal() const { return {{name, family, form, temper, size, spec, units, uns}, isotropic, values}; }
};

template <std::size_t... I>
bool getMetal(CSQLDatabase& db, MetalBuffers& b, std::index_sequence<I...>) {
  // name is the lookup key going in. The other texts, the flag and the 37 values are written only
  // when the call succeeds.
  return db.getMetal(b.name, b.family, b.form, b.temper, b.size, b.spec, b.units, b.uns, &b.isotropic, &b.values[I]...);
}

bool getMetal(CSQLDatabase& db, MetalBuffers& b) { return getMetal(db, b, std::make_index_sequence<37>()); }

// The default aluminium of a new database, in the order of the add call.
Metal aluminium() {
  return {{L"Aluminum Default", L"Aluminum Alloys", L"Clad Sheet", L"T3", L"", L"AMS-QQ-A-250/5", L"USCSin", L"A92024"},
          false,
          {10000000, 10200000,   0.101,      -1,        62000,     62000,   45000,  45000,  37000, 37000,
           62000,    62000,      40000,      40000,     0.33,      4000000, 105000, 131000, 75000, 90000,
           0.5,      0.5,        0,          0.002,     0.002,     0.002,   0.002,  50,     50,    13,
           13,       12.6969847, 12.6969847, 7.8824039, 7.8824039, 0.12,    -0.12}};
}

// Its UNS text is the same as aluminium's, which the filter test relies on when all three metals
// match "A92024".
Metal steel() {
  return {{L"Steel Default", L"Steel Alloys", L"Strip", L"", L"", L"AMS-5046, Type 2", L"USCSin", L"A92024"},
          false,
          {2.85e7, 2.92e7,    0.283,     -1,        170000,    170000,   155000, 155000, 155000, 155000,
           170000, 170000,    156000,    156000,    0.32,      11000000, 347000, 440000, 312000, 346000,
           0,      0.5,       0.7,       0.002,     0.002,     0.002,    0.002,  13,     13,     13,
           13,     32.430709, 32.430709, 32.430709, 32.430709, 0.02,     -0.02}};
}

// A metal whose 37 numbers all differ (so a swapped column shows) and include
// values that a lossy store changes: -0, the smallest subnormal, infinity, a
// NaN with a payload and the largest double.
Metal exoticMetal() {
  // The name has non-ASCII characters to exercise the wide-text round trip. The temper is 19
  // characters, the most its 20-slot buffer can hold with its zero.
  Metal m{{L"Ti-6Al-4V \u00e5\u03b2", L"Titanium", L"Plate", std::wstring(19, L'T'), L"1.5\u2033",
           L"AMS 4911 \"annealed\"", L"SIcm", L"R56400"},
          true,
          {}};
  // 1/(i + 3) gives 37 distinct values, from 1/3 down to 1/39, before the special values overwrite
  // five of them.
  for (int i = 0; i < 37; ++i) {
    m.values[i] = 1.0 / (i + 3);
  }
  m.values[3] = -0.0;
  m.values[20] = std::numeric_limits<double>::denorm_min();
  m.values[21] = std::numeric_limits<double>::infinity();
  // The exact bit pattern is compared later, so a store that replaced NaNs with a standard NaN
  // would fail.
  m.values[22] = std::bit_cast<double>(std::uint64_t{0x7FF8000000000123});
  m.values[36] = -std::numeric_limits<double>::max();
  return m;
}

// Compares the bits of each double, because == would treat -0 as equal to 0 and a NaN as unequal
// to itself.
void expectSameMetal(const Metal& expected, const Metal& actual) {
  EXPECT_EQ(expected.texts, actual.texts);
  EXPECT_EQ(expected.isotropic, actual.isotropic);
  for (int i = 0; i < 37; ++i) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(expected.values[i]), std::bit_cast<std::uint64_t>(actual.values[i]))
        << "value " << i;
  }
}

class SqlDatabase : public ::testing::Test {
 protected:
  // A new material database with both tables.
  fs::path createMaterialDatabase() {
    // Each test of this fixture gets the same file name inside its own folder, and the tests open
    // their own CSQLDatabase on the returned path.
    const fs::path file = folder / "Quenholt.sqldb";
    CSQLDatabase db(file.wstring());
    // createDatabase comes before the table calls, which then add the Metals and Controls tables
    // to the new file.
    db.createDatabase(file.wstring());
    db.createMetalTable();
    db.createControlsTable();
    return file;
  }

  TempFolder folder;
};

TEST_F(SqlDatabase, MetalsRoundTripBitForBit) {
  const fs::path file = createMaterialDatabase();
  CSQLDatabase db(file.wstring());
  db.connect();
  const Metal exotic = exoticMetal();
  ASSERT_TRUE(addMetal(db, aluminium()));
  ASSERT_TRUE(addMetal(db, exotic));
  // Closing and reopening shows that the values come back from the file.
  db.close();

  CSQLDatabase again(file.wstring());
  again.connect();
  for (const Metal& m : {aluminium(), exotic}) {
    MetalBuffers buffers(m.texts[0]);
    ASSERT_TRUE(getMetal(again, buffers));
    expectSameMetal(m, buffers.metal());
  }
  EXPECT_TRUE(again.matlExists(exotic.texts[0]));
  // matlExists needs the whole name: a prefix of a stored name is not found.
  EXPECT_FALSE(again.matlExists(L"Ti-6Al-4V"));

  MetalBuffers missing(L"Unobtainium");
  missing.values[0] = 7.0;
  // A missing metal returns false and writes nothing, so values[0] keeps its 7.
  EXPECT_FALSE(getMetal(again, missing));
  EXPECT_EQ(missing.values[0], 7.0);
}

TEST_F(SqlDatabase, AddRefusesADuplicateNameAndEditReplaces) {
  CSQLDatabase db(createMaterialDatabase().wstring());
  db.connect();
  ASSERT_TRUE(addMetal(db, aluminium()));

  Metal changed = exoticMetal();
  changed.texts[0] = L"Aluminum Default";
  // Adding under an existing name returns false and leaves the old row as it was.
  EXPECT_FALSE(addMetal(db, changed));
  MetalBuffers unchanged(L"Aluminum Default");
  ASSERT_TRUE(getMetal(db, unchanged));
  expectSameMetal(aluminium(), unchanged.metal());

  EXPECT_TRUE(editMetal(db, changed, std::make_index_sequence<37>()));
  MetalBuffers edited(L"Aluminum Default");
  ASSERT_TRUE(getMetal(db, edited));
  expectSameMetal(changed, edited.metal());

  // Editing a name that is not stored returns false and does not create it.
  EXPECT_FALSE(editMetal(db, steel(), std::make_index_sequence<37>()));
  EXPECT_FALSE(db.matlExists(L"Steel Default"));
}

TEST_F(SqlDatabase, ControlsLockAMaterial) {
  CSQLDatabase db(createMaterialDatabase().wstring());
  db.connect();
  ASSERT_TRUE(addMetal(db, steel()));
  EXPECT_TRUE(db.IsEditable(L"Steel Default"));
  // Locking with true makes only that material not editable; a material with no controls row, such
  // as aluminium here, counts as editable.
  db.UpdateControls(L"Steel Default", L"jdoe", true);
  EXPECT_FALSE(db.IsEditable(L"Steel Default"));
  EXPECT_TRUE(db.IsEditable(L"Aluminum Default"));
  db.UpdateControls(L"Steel Default", L"jdoe", false);
  EXPECT_TRUE(db.IsEditable(L"Steel Default"));

  // Deleting a material forgets its lock with it.
  db.UpdateControls(L"Steel Default", L"jdoe", true);
  // The first delete returns true and a second returns false, as there is nothing left to remove.
  EXPECT_TRUE(db.deleteMaterial("Steel Default"));
  EXPECT_FALSE(db.deleteMaterial("Steel Default"));
  EXPECT_FALSE(db.matlExists(L"Steel Default"));
  EXPECT_TRUE(db.IsEditable(L"Steel Default"));
}

TEST_F(SqlDatabase, DeleteMaterialTakesAUtf8Name) {
  CSQLDatabase db(createMaterialDatabase().wstring());
  db.connect();
  const Metal exotic = exoticMetal();
  ASSERT_TRUE(addMetal(db, exotic));
  ASSERT_TRUE(addMetal(db, steel()));
  // The name is passed as UTF-8 bytes; the match shows these bytes are read as the UTF-8 form of
  // the wide name's last two characters.
  EXPECT_TRUE(db.deleteMaterial("Ti-6Al-4V \xC3\xA5\xCE\xB2"));
  EXPECT_FALSE(db.matlExists(exotic.texts[0]));
  EXPECT_TRUE(db.matlExists(L"Steel Default"));
}

TEST_F(SqlDatabase, CreateSimilarCopiesUnderANewName) {
  CSQLDatabase db(createMaterialDatabase().wstring());
  db.connect();
  ASSERT_TRUE(addMetal(db, exoticMetal()));
  ASSERT_TRUE(addMetal(db, steel()));
  // All columns are copied under the new name, and the source row stays.
  db.createSimilarTable(exoticMetal().texts[0], L"Ti copy");

  Metal expected = exoticMetal();
  expected.texts[0] = L"Ti copy";
  MetalBuffers copy(L"Ti copy");
  ASSERT_TRUE(getMetal(db, copy));
  expectSameMetal(expected, copy.metal());
  EXPECT_TRUE(db.matlExists(exoticMetal().texts[0]));

  // Copying fails when the new name already exists, when the source is missing, and when the new
  // name has 120 characters, one more than a name buffer holds. None of these leaves a row behind.
  EXPECT_THROW(db.createSimilarTable(L"Steel Default", L"Ti copy"), sql_exception);
  EXPECT_THROW(db.createSimilarTable(L"No Such Metal", L"Other"), sql_exception);
  EXPECT_THROW(db.createSimilarTable(L"Steel Default", std::wstring(120, L'x')), sql_exception);
  EXPECT_FALSE(db.matlExists(L"Other"));
}

TEST_F(SqlDatabase, NameListingRunsToItsEnd) {
  CSQLDatabase db(createMaterialDatabase().wstring());
  db.connect();
  ASSERT_TRUE(addMetal(db, aluminium()));
  ASSERT_TRUE(addMetal(db, exoticMetal()));
  ASSERT_TRUE(addMetal(db, steel()));

  db.prepGetMetalNames();
  std::wstring name = L"?", units = L"?";
  std::vector<std::pair<std::wstring, std::wstring>> listed;
  // Names come back in the order the metals were added here, each with its units, until the call
  // returns false.
  while (db.getNextMetalName(name, units)) {
    listed.emplace_back(name, units);
  }
  const std::vector<std::pair<std::wstring, std::wstring>> expected = {
      {L"Aluminum Default", L"USCSin"}, {exoticMetal().texts[0], L"SIcm"}, {L"Steel Default", L"USCSin"}};
  EXPECT_EQ(listed, expected);
  // The end closed the listing.
  EXPECT_THROW(db.getNextMetalName(name, units), sql_exception);
}

// getList returns the names whose column contains the text, ignoring case ("default" finds
// "Default"). Quotes, % and _ are matched as plain characters, so "0%" finds "50%" while "5_%"
// finds nothing.
TEST_F(SqlDatabase, FilterListTakesTextsAsData) {
  CSQLDatabase db(createMaterialDatabase().wstring());
  db.connect();
  Metal quoted = steel();
  quoted.texts[0] = L"Quoted";
  quoted.texts[1] = L"O'Neil's 50% alloys";
  ASSERT_TRUE(addMetal(db, aluminium()));
  ASSERT_TRUE(addMetal(db, quoted));
  ASSERT_TRUE(addMetal(db, steel()));

  using Names = std::vector<std::wstring>;
  // Each case gives a column, a search text and the expected names in the listing order.
  const struct {
    const wchar_t* column;
    const wchar_t* text;
    Names names;
  } cases[] = {
      {L"Family", L"O'Neil's", {L"Quoted"}},
      {L"Family", L"50%", {L"Quoted"}},
      {L"Family", L"0%", {L"Quoted"}},
      {L"Family", L"5_%", {}},  // % and _ are plain characters here
      {L"Family", L"alloys", {L"Aluminum Default", L"Quoted", L"Steel Default"}},
      {L"Name", L"default", {L"Aluminum Default", L"Steel Default"}},
      {L"Spec", L"AMS-5046", {L"Quoted", L"Steel Default"}},
      {L"Spec", L"MIL-HDBK-5", {}},
      {L"UNS", L"A92024", {L"Aluminum Default", L"Quoted", L"Steel Default"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(db.getList(c.column, c.text), c.names) << c.column << " " << c.text;
  }
  // A column argument that is not a column name is refused with an exception rather than run.
  EXPECT_THROW(db.getList(L"Name = '' OR 1 --", L"x"), sql_exception);
}

TEST_F(SqlDatabase, TextsBeyondTheCallersBuffersAreRefused) {
  const fs::path file = createMaterialDatabase();
  CSQLDatabase db(file.wstring());
  db.connect();

  // Each text at its capacity (no room left for the terminating zero).
  const std::array<std::size_t, 8> capacities = {120, 50, 50, 20, 50, 120, 10, 50};
  // Each round makes one text exactly as long as its capacity and gives the metal a distinct name,
  // so one refusal cannot hide another.
  for (std::size_t i = 0; i < capacities.size(); ++i) {
    Metal m = steel();
    m.texts[0] = L"Long " + std::to_wstring(i);
    m.texts[i] = std::wstring(capacities[i], L'x');
    EXPECT_THROW(addMetal(db, m), sql_exception) << "text " << i;
    // A refused add leaves no row under that name.
    EXPECT_FALSE(db.matlExists(m.texts[0]));
  }

  // A buffer filled to its end without a zero is read no further than its
  // capacity (the address sanitizer would see a read past it).
  wchar_t temper[20];
  // Filled with 'T' and no zero: the add must stop reading at the 20th slot and throw.
  std::fill(std::begin(temper), std::end(temper), L'T');
  EXPECT_THROW(db.addMetal(L"Unterminated", L"", L"", temper, L"", L"", L"USCSin", L"", false, 1, 2, 3, 4, 5, 6, 7, 8,
                           9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31,
                           32, 33, 34, 35, 36, 37),
               sql_exception);

  // A name of 119 characters fills its buffer exactly.
  Metal longest = steel();
  // 119 characters plus the zero fill the 120-slot name buffer exactly, and the name round-trips.
  longest.texts[0] = std::wstring(119, L'n');
  ASSERT_TRUE(addMetal(db, longest));
  MetalBuffers back(longest.texts[0]);
  ASSERT_TRUE(getMetal(db, back));
  expectSameMetal(longest, back.metal());

  // A stored text too long for its buffer (written by another program) is
  // refused and no buffer is written.
  runSql(file, "INSERT INTO Metals (Name, Family, Units) VALUES ('Foreign', 'F', 'ABCDEFGHIJ')");
  MetalBuffers foreign(L"Foreign");
  foreign.family[0] = L'?';
  foreign.values[0] = 5.0;
  EXPECT_THROW(getMetal(db, foreign), sql_exception);
  // The refusal comes before any output is written: family keeps '?', units keeps its zero and
  // values[0] keeps 5.
  EXPECT_EQ(foreign.family[0], L'?');
  EXPECT_EQ(foreign.units[0], L'\0');
  EXPECT_EQ(foreign.values[0], 5.0);
}

// deleteAll empties Metals and Controls: the lock on steel is gone, so it reads as editable, and
// the listing yields nothing.
TEST_F(SqlDatabase, DeleteAllEmptiesBothTables) {
  CSQLDatabase db(createMaterialDatabase().wstring());
  db.connect();
  ASSERT_TRUE(addMetal(db, aluminium()));
  ASSERT_TRUE(addMetal(db, steel()));
  db.UpdateControls(L"Steel Default", L"jdoe", true);
  db.deleteAll();
  EXPECT_FALSE(db.matlExists(L"Aluminum Default"));
  EXPECT_TRUE(db.IsEditable(L"Steel Default"));
  db.prepGetMetalNames();
  std::wstring name, units;
  EXPECT_FALSE(db.getNextMetalName(name, units));
}

// With no tables, the SQLite error text is passed through unchanged as the exception's message.
TEST_F(SqlDatabase, DeleteAllWithoutTablesFailsWithSqlitesMessage) {
  const fs::path file = folder / "bare.sqldb";
  CSQLDatabase db(file.wstring());
  db.createDatabase(file.wstring());
  try {
    db.deleteAll();
    FAIL() << "deleteAll succeeded";
  } catch (const sql_exception& e) {
    EXPECT_STREQ(e.what(), "no such table: Metals");
  }
}

// connect does not create a missing file, and after a failed connect the object stays unconnected,
// so later calls throw.
TEST_F(SqlDatabase, ConnectOpensOnlyExistingDatabases) {
  const fs::path missing = folder / "missing.sqldb";
  CSQLDatabase db(missing.wstring());
  EXPECT_THROW(db.connect(), sql_exception);
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_THROW(db.matlExists(L"x"), sql_exception);  // still not connected

  const fs::path text = folder / "notes.sqldb";
  std::ofstream(text) << "These are not the tables you are looking for.\n"
                         "They are not even a database, only a text long enough to be read.\n";
  CSQLDatabase notDatabase(text.wstring());
  EXPECT_THROW(notDatabase.connect(), sql_exception);

  // A directory is refused just as a file that is not a database is.
  CSQLDatabase directory((folder / ".").wstring());
  EXPECT_THROW(directory.connect(), sql_exception);
}

TEST_F(SqlDatabase, CreateDatabaseRefusesAnExistingFile) {
  const fs::path file = createMaterialDatabase();
  {
    CSQLDatabase db(file.wstring());
    db.connect();
    ASSERT_TRUE(addMetal(db, steel()));
  }
  // createDatabase takes its own path argument, not the constructor's, and refuses a path that
  // already exists.
  CSQLDatabase again(L"elsewhere");
  EXPECT_THROW(again.createDatabase(file.wstring()), sql_exception);
  CSQLDatabase check(file.wstring());
  check.connect();
  EXPECT_TRUE(check.matlExists(L"Steel Default"));
}

// The bytes of a file, to show that a refused database was left untouched.
std::string fileBytes(const fs::path& file) {
  // Read in binary mode so the bytes compare exactly before and after.
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Uses the steady clock, so a change to the system time does not distort the measured time.
double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A database file is data the user may have been sent: one that holds code
// of its own is refused when it is opened, quickly, naming the file and what
// it holds, and nothing is written to it.
TEST_F(SqlDatabase, DatabasesHoldingCodeAreRefusedAtOnce) {
  const struct {
    const char* sql;
    const char* named;
  } cases[] = {
      // An insert would never end: each row the trigger adds fires it again.
      {"CREATE TRIGGER grow AFTER INSERT ON Metals BEGIN "
       "INSERT INTO Metals (Name) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
       "SELECT hex(randomblob(1000)) FROM n; END;",
       "trigger \"grow\""},
      {"CREATE VIEW Alloys AS SELECT Name FROM Metals;", "view \"Alloys\""},
      {"CREATE VIRTUAL TABLE Notes USING fts5(text);", "virtual table \"Notes\""},
  };
  for (const auto& c : cases) {
    // createMaterialDatabase reuses one file name, and createDatabase refuses an existing file, so
    // the file is removed at the end of each round.
    const fs::path file = createMaterialDatabase();
    runSql(file, c.sql);
    const std::string before = fileBytes(file);
    const auto start = std::chrono::steady_clock::now();
    CSQLDatabase db(file.wstring());
    try {
      db.connect();
      // If connect let the database through, this insert would fire the trigger, and the
      // one-second bound would also catch it.
      addMetal(db, steel());
      ADD_FAILURE() << c.named << " was opened";
    } catch (const sql_exception& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("the database holds code the program does not run"), std::string::npos) << message;
      EXPECT_NE(message.find(c.named), std::string::npos) << message;
      EXPECT_NE(message.find(file.string()), std::string::npos) << message;
    }
    EXPECT_LT(secondsSince(start), 1.0) << c.named;
    EXPECT_EQ(fileBytes(file), before) << c.named;
    fs::remove(file);
  }
}

// A field far longer than any the program stores is refused before it is
// read whole: quickly, with a reason, whatever call meets it.
TEST_F(SqlDatabase, AFieldBeyondTheBoundIsRefusedUnread) {
  // The steel row is stored normally first, so only its Family column carries the long text.
  const fs::path file = createMaterialDatabase();
  {
    CSQLDatabase db(file.wstring());
    db.connect();
    ASSERT_TRUE(addMetal(db, steel()));
  }
  // 4 MiB of text in the family of the steel, written behind the class's back.
  runSql(file, "UPDATE Metals SET Family = printf('%.*c', 4194304, 'x');");
  CSQLDatabase db(file.wstring());
  db.connect();
  const auto start = std::chrono::steady_clock::now();
  MetalBuffers out(L"Steel Default");
  try {
    getMetal(db, out);
    ADD_FAILURE() << "the long field was read";
  } catch (const sql_exception& e) {
    EXPECT_EQ(std::string(e.what()), "a stored text or value is longer than " + std::to_string(sqldb::kMaxFieldBytes) +
                                         " bytes, more than the program reads");
  }
  // getList reads the same column and is refused in the same way.
  EXPECT_THROW(db.getList(L"Family", L"x"), sql_exception);
  EXPECT_LT(secondsSince(start), 1.0);
  EXPECT_EQ(out.family[0], L'\0');               // nothing written to the caller's buffers
  EXPECT_TRUE(db.matlExists(L"Steel Default"));  // other columns still answer
}

// A write-protected database is read but never written, even by root, whom
// the system lets write anything: the refusal names the file.
TEST_F(SqlDatabase, AWriteProtectedDatabaseIsNeverWritten) {
  const fs::path file = createMaterialDatabase();
  {
    CSQLDatabase db(file.wstring());
    db.connect();
    ASSERT_TRUE(addMetal(db, steel()));
  }
  // Read-only for owner, group and others.
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string before = fileBytes(file);
  CSQLDatabase db(file.wstring());
  db.connect();
  EXPECT_TRUE(db.matlExists(L"Steel Default"));
  const std::string refusal = "the database file is write-protected, so nothing is written to it: " + file.string();
  // One call for each kind of write the class makes; each must fail with the same message, naming
  // the path.
  const std::function<void()> writes[] = {
      [&] { addMetal(db, aluminium()); },
      [&] { editMetal(db, steel(), std::make_index_sequence<37>()); },
      [&] { db.deleteMaterial("Steel Default"); },
      [&] { db.deleteAll(); },
      [&] { db.UpdateControls(L"Steel Default", L"someone", true); },
      [&] { db.createSimilarTable(L"Steel Default", L"Steel Copy"); },
  };
  for (std::size_t i = 0; i < std::size(writes); ++i) {
    try {
      writes[i]();
      ADD_FAILURE() << "write " << i << " succeeded";
    } catch (const sql_exception& e) {
      EXPECT_EQ(std::string(e.what()), refusal) << i;
    }
  }
  EXPECT_EQ(fileBytes(file), before);
  // Gives the owner write permission back once the checks are done.
  fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
}

// A query stops after its time whatever it asks, and the connection answers
// the next one.
TEST_F(SqlDatabase, AQueryThatNeverEndsIsStopped) {
  const fs::path file = createMaterialDatabase();
  CSQLDatabase db(file.wstring());
  db.connect();
  const auto start = std::chrono::steady_clock::now();
  try {
    // A recursive query with no end. getDouble throws once kMaxStatementMilliseconds have passed.
    db.getDouble("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT count(*) FROM n");
    ADD_FAILURE() << "the endless query ended";
  } catch (const sql_exception& e) {
    EXPECT_EQ(std::string(e.what()), "the statement ran longer than " +
                                         std::to_string(sqldb::kMaxStatementMilliseconds / 1000) +
                                         " s and was stopped");
  }
  const double seconds = secondsSince(start);
  // The stop comes no sooner than the limit and within 5 s after it.
  EXPECT_GE(seconds, sqldb::kMaxStatementMilliseconds / 1000.0);
  EXPECT_LT(seconds, sqldb::kMaxStatementMilliseconds / 1000.0 + 5.0);
  // The connection still answers after the stop.
  EXPECT_EQ(db.getDouble("SELECT 7"), 7.0);
  // The file may not grow past the bound on a database's size.
  EXPECT_EQ(db.getDouble("PRAGMA max_page_count") * db.getDouble("PRAGMA page_size"),
            static_cast<double>(sqldb::kMaxDatabaseBytes));
}

// The shape databases: a table like AISC's with its numbers stored as text.
class SqlShapeDatabase : public ::testing::Test {
 protected:
  // Runs the SQL script to create the shape database in the temporary folder, then connects. The
  // script must not be empty.
  void SetUp() override {
    std::ifstream script(LORIMANT_TEST_DATA "/sqldb/aisc_shapes.sql");
    std::stringstream text;
    text << script.rdbuf();
    ASSERT_FALSE(text.str().empty());
    runSql(file, text.str());
    db.connect();
  }

  // Members are initialised in declaration order: folder before file, which is built from it, and
  // file before db, which is opened on it.
  TempFolder folder;
  fs::path file = folder / "AISCShapes.sqlite";
  CSQLDatabase db{file.wstring()};
};

// The first column of each row is returned in order, and a query with no rows gives an empty list.
TEST_F(SqlShapeDatabase, FetchShapesListsTheFirstColumn) {
  EXPECT_EQ(db.fetchShapes("select AISC_Manual_Label from AISCShapes1 where Type in ('W','M','HP','S')"),
            (std::vector<std::wstring>{L"W44X335", L"W8X10", L"S3X5.7"}));
  EXPECT_TRUE(db.fetchShapes("select AISC_Manual_Label from AISCShapes1 where Type in ('HP')").empty());
}

TEST_F(SqlShapeDatabase, DimensionsAreReadFromText) {
  // Each of the asked-for columns is parsed from text into a double.
  EXPECT_EQ(db.fetchShapeDimensions("Select d,tw,tf,bf,k1 from AISCShapes1 where AISC_Manual_Label='W8X10'", 5),
            (std::vector<double>{7.89, 0.17, 0.205, 3.94, 0.5625}));
  // A leading blank is skipped; "–" (no value) reads as 0.
  EXPECT_EQ(db.fetchShapeDimensions("Select d,tw,tf,bf,k1 from AISCShapes1 where AISC_Manual_Label='WT22X167.5'", 5),
            (std::vector<double>{22, 1.03, 1.77, 15.9, 1.3125}));
  EXPECT_EQ(db.fetchShapeDimensions("Select d,tw,tf,bf,K1 from AISCShapes1 where AISC_Manual_Label='C15X50'", 5),
            (std::vector<double>{15, 0.716, 0.65, 3.72, 0}));
  EXPECT_EQ(db.fetchShapeDimensions("Select d,b,t from AISCShapes1 where AISC_Manual_Label='L4X4X1/2'", 3),
            (std::vector<double>{4, 4, 0.5}));
  // Fewer values than asked for: the query's columns, or nothing for a missing row.
  EXPECT_EQ(db.fetchShapeDimensions("Select d,b,t from AISCShapes1 where AISC_Manual_Label='L4X4X1/2'", 5).size(), 3u);
  const std::vector<double> none =
      db.fetchShapeDimensions("Select d,tw,tf,bf,k1 from AISCShapes1 where AISC_Manual_Label='W99X999'", 5);
  EXPECT_TRUE(none.empty());
  // An empty result has no element 0, so callers must check the size before indexing.
  EXPECT_THROW(none.at(0), std::out_of_range);
}

TEST_F(SqlShapeDatabase, GetDoubleReadsOneValue) {
  // Reads the first column of the first row; the casts turn the stored text into a number first.
  EXPECT_EQ(db.getDouble("Select MIN(cast (A As Double)) from AISCShapes1 where type in ('C', 'MC')"), 14.7);
  EXPECT_EQ(db.getDouble("Select MAX( cast(A As Double )) from AISCShapes1 where type in ('C', 'MC')"), 17.1);
  EXPECT_EQ(db.getDouble("Select W From AISCShapes1 where AISC_Manual_Label='WT22X167.5'"), 167.5);
  // The ro of W8X10 reads as 0.
  EXPECT_EQ(db.getDouble("Select ro From AISCShapes1 where AISC_Manual_Label='W8X10'"), 0.0);
  // A query with no row throws, and so does a column that does not exist.
  EXPECT_THROW(db.getDouble("Select W From AISCShapes1 where AISC_Manual_Label='none'"), sql_exception);
  EXPECT_THROW(db.getDouble("Select nothing From AISCShapes1"), sql_exception);
}

TEST_F(SqlShapeDatabase, OnlySingleQueriesRun) {
  // Statements other than a query are refused, and so is a second statement after a semicolon.
  EXPECT_THROW(db.fetchShapes("DELETE FROM AISCShapes1"), sql_exception);
  EXPECT_THROW(db.fetchShapes("select AISC_Manual_Label from AISCShapes1 where AISC_Manual_Label='x'; "
                              "DELETE FROM AISCShapes1"),
               sql_exception);
  // Blank text is refused. A single query followed by a semicolon and spaces still runs and gives
  // all 7 rows.
  EXPECT_THROW(db.fetchShapes("   "), sql_exception);
  EXPECT_EQ(db.fetchShapes("select AISC_Manual_Label from AISCShapes1;  ").size(), 7u);
}

}  // namespace
