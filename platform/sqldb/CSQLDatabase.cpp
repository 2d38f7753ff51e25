/*
 * Stores material records in an SQLite file: a Metals table with eight texts, an isotropic flag
 * and 37 numbers per row, and a Controls table of per-name lock flags. The column tables
 * kTextColumns and kValueColumns fix one order, which is the argument order of addMetal, editMetal
 * and getMetal, the parameter numbering of the generated SQL and the column order of reads.
 * storeMetal and loadMetal do the work behind those three calls. connect or createDatabase must
 * come first: handle throws while unconnected, and writableHandle also throws for a
 * write-protected file. The query helpers accept exactly one read-only statement.
 */
#include "platform/sqldb/CSQLDatabase.h"

#include "platform/core/CSafeFile.h"

#include "platform/core/CString.h"
#include "platform/sqldb/SqliteSupport.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cwchar>
#include <filesystem>
#include <string_view>

using sqldb::Statement;

namespace {

// The number of text columns, which are also positions 0 through 7 of a metal row.
constexpr int kTextCount = 8;

// Pairs a text column's SQL name with the size of the caller's buffer for it.
struct TextColumn {
  const char* name;
  std::size_t capacity;  // of the caller's buffer, terminating zero included
};

// The eight texts of a metal, in the order of the calls' arguments.
constexpr std::array<TextColumn, kTextCount> kTextColumns = {{
    {"Name", CSQLDatabase::NameCapacity},
    {"Family", CSQLDatabase::FamilyCapacity},
    {"Form", CSQLDatabase::FormCapacity},
    {"Temper", CSQLDatabase::TemperCapacity},
    {"Size", CSQLDatabase::SizeCapacity},
    {"Spec", CSQLDatabase::SpecCapacity},
    {"Units", CSQLDatabase::UnitsCapacity},
    {"UNS", CSQLDatabase::UnsCapacity},
}};

// The 37 numbers of a metal, in the order of the calls' arguments.
constexpr std::array<const char*, CSQLDatabase::MetalValueCount> kValueColumns = {
    "E",
    "Ec",
    "Density",
    "Thickness",
    "Ftu_L",
    "Ftu_LT",
    "Fty_L",
    "Fty_LT",
    "Fcy_L",
    "Fcy_LT",
    "Fcu_L",
    "Fcu_LT",
    "Fsu_LT",
    "Fsu_L",
    "Nu",
    "G",
    "Fbru15",
    "Fbru20",
    "Fbry15",
    "Fbry20",
    "Red",
    "Green",
    "Blue",
    "AlphaTensionL",
    "AlphaTensionLT",
    "AlphaCompressionL",
    "AlphaCompressionLT",
    "NYieldTensionL",
    "NYieldTensionLT",
    "NYieldCompressionL",
    "NYieldCompressionLT",
    "NUltimateTensionL",
    "NUltimateTensionLT",
    "NUltimateCompressionL",
    "NUltimateCompressionLT",
    "MaxTensileStrain",
    "MaxCompressionStrain",
};

// Parameter and column positions of a metal row: the texts, the flag, then
// the numbers.
constexpr int kFlagIndex = kTextCount;
// A row's positions are 0-7 for the texts, 8 for the flag and 9-45 for the numbers; each SQL
// parameter number is its position plus one.
constexpr int kFirstValueIndex = kTextCount + 1;
// 8 texts + 1 flag + 37 numbers = 46 columns.
constexpr int kMetalColumnCount = kFirstValueIndex + CSQLDatabase::MetalValueCount;

// The columns that getList may filter on.
constexpr std::array<const char*, 4> kFilterColumns = {"Family", "Name", "Spec", "UNS"};

// Maps a position to its column name: 0 gives "Name", 8 gives "Isotropic", 9 gives "E" and 45
// gives "MaxCompressionStrain". Only positions 0 through 45 are valid.
std::string columnName(int index) {
  if (index < kTextCount) {
    return kTextColumns[index].name;
  }
  if (index == kFlagIndex) {
    return "Isotropic";
  }
  return kValueColumns[index - kFirstValueIndex];
}

std::string metalColumnList() {
  std::string list;
  for (int i = 0; i < kMetalColumnCount; ++i) {
    // Gives "Name,Family,Form,...,MaxCompressionStrain" in position order.
    list += (i ? "," : "") + columnName(i);
  }
  return list;
}

// The numeric columns carry no declared type: a column of REAL affinity
// stores a whole-numbered value as an integer and gives -0.0 back as +0.0,
// whereas an untyped column keeps every double's bits.
std::string metalTableSql() {
  std::string sql = "CREATE TABLE Metals (";
  for (int i = 0; i < kMetalColumnCount; ++i) {
    sql += (i ? ", " : "") + columnName(i);
    // Only Name is NOT NULL. The other texts are TEXT, the flag defaults to 0, and the numbers get
    // no type for the reason given above.
    if (i == 0) {
      sql += " TEXT NOT NULL";
    } else if (i < kTextCount) {
      sql += " TEXT";
    } else if (i == kFlagIndex) {
      sql += " INTEGER NOT NULL DEFAULT 0";
    }
  }
  // Name is not unique, so lookups by name take the earliest row. The index serves those lookups.
  return sql + "); CREATE INDEX MetalsByName ON Metals (Name);";
}

const std::string& insertMetalSql() {
  static const std::string sql = [] {
    std::string values;
    for (int i = 1; i <= kMetalColumnCount; ++i) {
      // Gives "?1,?2,...,?46".
      values += (i > 1 ? ",?" : "?") + std::to_string(i);
    }
    // Inserts only when no row already has the name bound to ?1. Adding a duplicate name therefore
    // changes nothing, and storeMetal returns false.
    return "INSERT INTO Metals (" + metalColumnList() + ") SELECT " + values +
           " WHERE NOT EXISTS (SELECT 1 FROM Metals WHERE Name = ?1)";
  }();
  return sql;
}

const std::string& updateMetalSql() {
  static const std::string sql = [] {
    std::string assignments;
    // Starts at position 1, so Name is never assigned; Family gets ?2 and so on. Every row with
    // the name ?1 is updated.
    for (int i = 1; i < kMetalColumnCount; ++i) {
      assignments += (i > 1 ? ", " : "") + columnName(i) + " = ?" + std::to_string(i + 1);
    }
    return "UPDATE Metals SET " + assignments + " WHERE Name = ?1";
  }();
  return sql;
}

const std::string& selectMetalSql() {
  // Reads the earliest row with the name, matching the order the listings use.
  static const std::string sql = "SELECT " + metalColumnList() + " FROM Metals WHERE Name = ?1 ORDER BY rowid LIMIT 1";
  return sql;
}

const std::string& copyMetalSql() {
  static const std::string sql = [] {
    std::string rest;
    for (int i = 1; i < kMetalColumnCount; ++i) {
      // Copies every column except Name from the earliest row named ?1, with ?2 as the new name.
      // Nothing is inserted when the source is missing or ?2 is already in use.
      rest += "," + columnName(i);
    }
    return "INSERT INTO Metals (" + metalColumnList() + ") SELECT ?2" + rest +
           " FROM Metals WHERE Name = ?1 AND NOT EXISTS (SELECT 1 FROM Metals WHERE Name = ?2)"
           " ORDER BY rowid LIMIT 1";
  }();
  return sql;
}

// The length of the zero-terminated text in a buffer of capacity characters;
// throws when no zero ends it within capacity - 1 characters.
std::size_t boundedLength(const wchar_t* text, const TextColumn& column) {
  // A null buffer is an error here; callers that allow null buffers skip them elsewhere.
  if (!text) {
    throw sql_exception(std::string("no buffer was given for the ") + column.name + " text");
  }
  // wcsnlen reads at most capacity characters. With capacity 4, "abc" followed by a zero gives 3;
  // four characters without a zero give 4 and throw "longer than 3 characters".
  const std::size_t length = wcsnlen(text, column.capacity);
  if (length == column.capacity) {
    throw sql_exception(std::string("the ") + column.name + " text is longer than " +
                        std::to_string(column.capacity - 1) + " characters");
  }
  return length;
}

// Everything up to the matching commit runs as one transaction; leaving the
// scope without commit rolls it back.
class Transaction {
 public:
  // BEGIN IMMEDIATE takes the write lock at once rather than at the first write, and throws if it
  // cannot.
  explicit Transaction(sqlite3* db) : db_(db) { sqldb::execute(db_, "BEGIN IMMEDIATE"); }
  ~Transaction() {
    if (db_) {
      // The rollback's result is ignored, so the destructor cannot throw.
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  // db_ is cleared only after COMMIT succeeds. If COMMIT throws, the destructor still rolls back.
  void commit() {
    sqldb::execute(db_, "COMMIT");
    db_ = nullptr;
  }

 private:
  sqlite3* db_;
};

// The wide string of a LIKE pattern that matches texts containing text.
std::wstring containsPattern(const std::wstring& text) {
  // Escapes the wildcard characters and the escape character itself. "50%" gives "%50\%%", which
  // matches the ESCAPE '\' used by getList.
  std::wstring pattern = L"%";
  for (wchar_t c : text) {
    if (c == L'%' || c == L'_' || c == L'\\') {
      pattern += L'\\';
    }
    pattern += c;
  }
  return pattern + L"%";
}

const char* filterColumn(const std::wstring& column) {
  for (const char* name : kFilterColumns) {
    // The match ignores case and returns the fixed spelling, so only one of the four listed names
    // ever reaches the SQL text. "family" gives "Family"; any other name throws.
    if (sqlite3_stricmp(wideToUtf8(column).c_str(), name) == 0) {
      return name;
    }
  }
  throw sql_exception("no such column: " + wideToUtf8(column));
}

// Only semicolons and whitespace may follow the first statement. "SELECT 1; " passes, while
// "SELECT 1; SELECT 2" fails.
bool isStatementEnd(std::string_view tail) {
  for (char c : tail) {
    if (c != ';' && c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') {
      return false;
    }
  }
  return true;
}

}  // namespace

CSQLDatabase::CSQLDatabase(std::wstring path) : path_(std::move(path)) {}

CSQLDatabase::~CSQLDatabase() { close(); }

// Every read goes through here, so an unconnected object throws instead of handing SQLite a null
// handle.
sqlite3* CSQLDatabase::handle() {
  if (!db_) {
    throw sql_exception("the database is not connected");
  }
  return db_;
}

// Closes first, and stores the handle only after the open and the guard have both succeeded; on
// failure the new handle is closed and the file name is added to the message. It does not check
// write permission or the schema, which connect does.
void CSQLDatabase::open(int flags) {
  close();
  const std::string file = sqldb::plainFileName(wideToUtf8(path_));
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    const std::string message = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close_v2(db);
    throw sql_exception(message + ": " + file);
  }
  try {
    sqldb::guardConnection(db);
  } catch (const sql_exception& e) {
    sqlite3_close_v2(db);
    throw sql_exception(std::string(e.what()) + ": " + file);
  }
  db_ = db;
}

// Order of connect: refuse an unopenable file, open read-write or read-only by permission, record
// the protection, then limit growth and check the schema.
void CSQLDatabase::connect() {
  const std::string file = sqldb::plainFileName(wideToUtf8(path_));
  if (const std::string reason = sqldb::unopenableReason(file); !reason.empty())
    throw sql_exception(reason + ": " + file);
  // A write-protected file is opened read-only, so that nothing writes it
  // (root included, whom the system would let).
  const bool permitted = sqldb::writePermitted(file);
  open(permitted ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY);
  // Set after open, because open calls close, which resets the flag to false.
  writeProtected_ = !permitted;
  // Opening is lazy: reading the schema proves that the file is a database.
  std::string refusal;
  try {
    sqldb::limitGrowth(db_);
    refusal = sqldb::untrustedSchemaReason(db_);
  } catch (const sql_exception& e) {
    refusal = e.what();
  }
  // A refused file is closed, so no partly checked connection stays behind.
  if (!refusal.empty()) {
    close();
    throw sql_exception(refusal + ": " + wideToUtf8(path_));
  }
}

sqlite3* CSQLDatabase::writableHandle() {
  sqlite3* db = handle();
  if (writeProtected_)
    throw sql_exception("the database file is write-protected, so nothing is written to it: " + wideToUtf8(path_));
  return db;
}

// names_ is dropped first, so its statement does not outlive the connection it was prepared on.
void CSQLDatabase::close() {
  names_.reset();
  writeProtected_ = false;
  if (db_) {
    sqlite3_close_v2(db_);
    db_ = nullptr;
  }
}

// Refuses an existing path, so no file there is ever taken over. An error while checking, such as
// a denied directory, throws too. path_ is replaced only after both checks pass.
void CSQLDatabase::createDatabase(const std::wstring& path) {
  close();
  std::error_code error;
  const bool exists = std::filesystem::exists(std::filesystem::path(path), error);
  if (error) {
    throw sql_exception(error.message() + ": " + wideToUtf8(path));
  }
  if (exists) {
    throw sql_exception("a file already exists at " + wideToUtf8(path));
  }
  path_ = path;
  open(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

// fill runs on a database at the temporary path from CSafeFile. The inner scope ends, closing that
// connection, before file.Close is called; a throw from fill skips file.Close.
void CSQLDatabase::CreateDatabaseFile(const std::wstring& path, const std::function<void(CSQLDatabase&)>& fill) {
  CSafeFile file(path.c_str());
  const std::wstring temporary = file.GetTemporaryPath().GetString();
  {
    CSQLDatabase db(temporary);
    // The empty temporary is a new database to SQLite.
    db.open(SQLITE_OPEN_READWRITE);
    fill(db);
    db.close();
  }
  file.Close();
}

void CSQLDatabase::createMetalTable() {
  sqlite3* db = writableHandle();
  // The table and its index are created in one transaction, so neither exists without the other.
  Transaction transaction(db);
  sqldb::execute(db, metalTableSql().c_str());
  transaction.commit();
}

void CSQLDatabase::createControlsTable() {
  sqldb::execute(writableHandle(),
                 "CREATE TABLE Controls (Name TEXT NOT NULL PRIMARY KEY, User TEXT, "
                 "Locked INTEGER NOT NULL DEFAULT 0)");
}

void CSQLDatabase::UpdateControls(const std::wstring& name, const std::wstring& user, bool locked) {
  // Name is the primary key, so INSERT OR REPLACE keeps one row per name and replaces it on a
  // repeat.
  Statement statement(writableHandle(), "INSERT OR REPLACE INTO Controls (Name, User, Locked) VALUES (?1, ?2, ?3)");
  statement.bindText(1, name);
  statement.bindText(2, user);
  statement.bindInt(3, locked ? 1 : 0);
  statement.step();
}

bool CSQLDatabase::IsEditable(const std::wstring& name) {
  Statement statement(handle(), "SELECT Locked FROM Controls WHERE Name = ?1");
  statement.bindText(1, name);
  // A name with no row, or with Locked 0, is editable; only a non-zero Locked value gives false.
  return !(statement.step() && sqlite3_column_int64(statement.get(), 0) != 0);
}

// Every text length is checked before the statement is prepared, so a bad text writes nothing.
// With replace false the row is inserted unless its name exists; with true every row of that name
// is updated. Returns whether any row changed.
bool CSQLDatabase::storeMetal(bool replace, const wchar_t* const texts[], bool isotropic, const double values[]) {
  std::array<std::size_t, kTextCount> lengths{};
  for (int i = 0; i < kTextCount; ++i) {
    lengths[i] = boundedLength(texts[i], kTextColumns[i]);
  }
  Statement statement(writableHandle(), replace ? updateMetalSql() : insertMetalSql());
  for (int i = 0; i < kTextCount; ++i) {
    // The text is bound with its measured length, so only the part before the zero reaches the
    // database.
    statement.bindText(i + 1, std::wstring_view(texts[i], lengths[i]));
  }
  statement.bindInt(kFlagIndex + 1, isotropic ? 1 : 0);
  for (int i = 0; i < MetalValueCount; ++i) {
    statement.bindDouble(kFirstValueIndex + i + 1, values[i]);
  }
  statement.step();
  // sqlite3_changes reports the rows changed by the step just run.
  return sqlite3_changes(db_) > 0;
}

// A position outside 0 through 36 gives an empty text instead of reading past the table.
const char* CSQLDatabase::metalValueName(int i) {
  return i >= 0 && i < MetalValueCount ? kValueColumns[static_cast<std::size_t>(i)] : "";
}

// texts[0] is both the name looked up and a buffer written back; boundedLength throws when it is
// null.
bool CSQLDatabase::loadMetal(wchar_t* const texts[], bool* isotropic, double* const values[]) {
  const std::size_t nameLength = boundedLength(texts[0], kTextColumns[0]);
  Statement statement(handle(), selectMetalSql());
  statement.bindText(1, std::wstring_view(texts[0], nameLength));
  if (!statement.step()) {
    return false;
  }
  // Every text is checked before any buffer is written.
  std::array<std::wstring, kTextCount> stored;
  for (int i = 0; i < kTextCount; ++i) {
    stored[i] = sqldb::readText(statement.get(), i);
    // The buffer needs room for the zero as well: a capacity of 4 accepts at most 3 stored
    // characters.
    if (stored[i].size() >= kTextColumns[i].capacity) {
      throw sql_exception(std::string("the stored ") + kTextColumns[i].name + " text is longer than " +
                          std::to_string(kTextColumns[i].capacity - 1) + " characters");
    }
  }
  for (int i = 0; i < kTextCount; ++i) {
    // Null buffers are skipped, so callers can ask for only some texts.
    if (texts[i]) {
      // size() + 1 copies the terminating zero too.
      std::wmemcpy(texts[i], stored[i].c_str(), stored[i].size() + 1);
    }
  }
  if (isotropic) {
    *isotropic = sqlite3_column_int64(statement.get(), kFlagIndex) != 0;
  }
  // A stored value that is no number (a word, a blob) is refused with the
  // material and the field, never read as 0.
  for (int i = 0; i < MetalValueCount; ++i) {
    // Every number is checked before any output number is written, so a refused row changes no
    // double; the texts have already been written by this point.
    if (!sqldb::holdsNumber(statement.get(), kFirstValueIndex + i)) {
      throw sql_exception("Material \"" + wideToUtf8(stored[0]) + "\": the stored " + kValueColumns[i] +
                          " is not a number");
    }
  }
  for (int i = 0; i < MetalValueCount; ++i) {
    // Null pointers are skipped, as with the texts.
    if (values[i]) {
      *values[i] = sqldb::readDouble(statement.get(), kFirstValueIndex + i);
    }
  }
  return true;
}

bool CSQLDatabase::addMetal(const wchar_t* name, const wchar_t* family, const wchar_t* form, const wchar_t* temper,
                            const wchar_t* size, const wchar_t* spec, const wchar_t* units, const wchar_t* uns,
                            bool isotropic, double E, double Ec, double density, double thickness, double Ftu_L,
                            double Ftu_LT, double Fty_L, double Fty_LT, double Fcy_L, double Fcy_LT, double Fcu_L,
                            double Fcu_LT, double Fsu_LT, double Fsu_L, double nu, double G, double Fbru15,
                            double Fbru20, double Fbry15, double Fbry20, double red, double green, double blue,
                            double alphaTensionL, double alphaTensionLT, double alphaCompressionL,
                            double alphaCompressionLT, double nYieldTensionL, double nYieldTensionLT,
                            double nYieldCompressionL, double nYieldCompressionLT, double nUltimateTensionL,
                            double nUltimateTensionLT, double nUltimateCompressionL, double nUltimateCompressionLT,
                            double maxTensileStrain, double maxCompressionStrain) {
  // The texts are packed in kTextColumns order, which is the argument order.
  const wchar_t* const texts[] = {name, family, form, temper, size, spec, units, uns};
  const double values[] = {E,
                           Ec,
                           density,
                           thickness,
                           Ftu_L,
                           Ftu_LT,
                           Fty_L,
                           Fty_LT,
                           Fcy_L,
                           Fcy_LT,
                           Fcu_L,
                           Fcu_LT,
                           Fsu_LT,
                           Fsu_L,
                           nu,
                           G,
                           Fbru15,
                           Fbru20,
                           Fbry15,
                           Fbry20,
                           red,
                           green,
                           blue,
                           alphaTensionL,
                           alphaTensionLT,
                           alphaCompressionL,
                           alphaCompressionLT,
                           nYieldTensionL,
                           nYieldTensionLT,
                           nYieldCompressionL,
                           nYieldCompressionLT,
                           nUltimateTensionL,
                           nUltimateTensionLT,
                           nUltimateCompressionL,
                           nUltimateCompressionLT,
                           maxTensileStrain,
                           maxCompressionStrain};
  // Ties the list length to MetalValueCount; the order must still match kValueColumns by hand.
  static_assert(std::size(values) == MetalValueCount);
  return storeMetal(false, texts, isotropic, values);
}

bool CSQLDatabase::editMetal(const wchar_t* name, const wchar_t* family, const wchar_t* form, const wchar_t* temper,
                             const wchar_t* size, const wchar_t* spec, const wchar_t* units, const wchar_t* uns,
                             bool isotropic, double E, double Ec, double density, double thickness, double Ftu_L,
                             double Ftu_LT, double Fty_L, double Fty_LT, double Fcy_L, double Fcy_LT, double Fcu_L,
                             double Fcu_LT, double Fsu_LT, double Fsu_L, double nu, double G, double Fbru15,
                             double Fbru20, double Fbry15, double Fbry20, double red, double green, double blue,
                             double alphaTensionL, double alphaTensionLT, double alphaCompressionL,
                             double alphaCompressionLT, double nYieldTensionL, double nYieldTensionLT,
                             double nYieldCompressionL, double nYieldCompressionLT, double nUltimateTensionL,
                             double nUltimateTensionLT, double nUltimateCompressionL, double nUltimateCompressionLT,
                             double maxTensileStrain, double maxCompressionStrain) {
  // Same packing as addMetal; only the replace flag given to storeMetal differs.
  const wchar_t* const texts[] = {name, family, form, temper, size, spec, units, uns};
  const double values[] = {E,
                           Ec,
                           density,
                           thickness,
                           Ftu_L,
                           Ftu_LT,
                           Fty_L,
                           Fty_LT,
                           Fcy_L,
                           Fcy_LT,
                           Fcu_L,
                           Fcu_LT,
                           Fsu_LT,
                           Fsu_L,
                           nu,
                           G,
                           Fbru15,
                           Fbru20,
                           Fbry15,
                           Fbry20,
                           red,
                           green,
                           blue,
                           alphaTensionL,
                           alphaTensionLT,
                           alphaCompressionL,
                           alphaCompressionLT,
                           nYieldTensionL,
                           nYieldTensionLT,
                           nYieldCompressionL,
                           nYieldCompressionLT,
                           nUltimateTensionL,
                           nUltimateTensionLT,
                           nUltimateCompressionL,
                           nUltimateCompressionLT,
                           maxTensileStrain,
                           maxCompressionStrain};
  // The length check guards against a missing or extra number in the list.
  static_assert(std::size(values) == MetalValueCount);
  return storeMetal(true, texts, isotropic, values);
}

bool CSQLDatabase::getMetal(wchar_t* name, wchar_t* family, wchar_t* form, wchar_t* temper, wchar_t* size,
                            wchar_t* spec, wchar_t* units, wchar_t* uns, bool* isotropic, double* E, double* Ec,
                            double* density, double* thickness, double* Ftu_L, double* Ftu_LT, double* Fty_L,
                            double* Fty_LT, double* Fcy_L, double* Fcy_LT, double* Fcu_L, double* Fcu_LT,
                            double* Fsu_LT, double* Fsu_L, double* nu, double* G, double* Fbru15, double* Fbru20,
                            double* Fbry15, double* Fbry20, double* red, double* green, double* blue,
                            double* alphaTensionL, double* alphaTensionLT, double* alphaCompressionL,
                            double* alphaCompressionLT, double* nYieldTensionL, double* nYieldTensionLT,
                            double* nYieldCompressionL, double* nYieldCompressionLT, double* nUltimateTensionL,
                            double* nUltimateTensionLT, double* nUltimateCompressionL, double* nUltimateCompressionLT,
                            double* maxTensileStrain, double* maxCompressionStrain) {
  // Output buffers in kTextColumns order; texts[0] also carries the name to look up.
  wchar_t* const texts[] = {name, family, form, temper, size, spec, units, uns};
  double* const values[] = {E,
                            Ec,
                            density,
                            thickness,
                            Ftu_L,
                            Ftu_LT,
                            Fty_L,
                            Fty_LT,
                            Fcy_L,
                            Fcy_LT,
                            Fcu_L,
                            Fcu_LT,
                            Fsu_LT,
                            Fsu_L,
                            nu,
                            G,
                            Fbru15,
                            Fbru20,
                            Fbry15,
                            Fbry20,
                            red,
                            green,
                            blue,
                            alphaTensionL,
                            alphaTensionLT,
                            alphaCompressionL,
                            alphaCompressionLT,
                            nYieldTensionL,
                            nYieldTensionLT,
                            nYieldCompressionL,
                            nYieldCompressionLT,
                            nUltimateTensionL,
                            nUltimateTensionLT,
                            nUltimateCompressionL,
                            nUltimateCompressionLT,
                            maxTensileStrain,
                            maxCompressionStrain};
  // A null pointer among these skips that number.
  static_assert(std::size(values) == MetalValueCount);
  return loadMetal(texts, isotropic, values);
}

bool CSQLDatabase::matlExists(const std::wstring& name) {
  // Reports whether any row has the name, however many there are.
  Statement statement(handle(), "SELECT 1 FROM Metals WHERE Name = ?1 LIMIT 1");
  statement.bindText(1, name);
  return statement.step();
}

// Removes the material's rows and its Controls row in one transaction, so neither goes without the
// other. The result reports the Metals rows only; a Controls row is removed even when no metal
// matched.
bool CSQLDatabase::deleteMaterial(const std::string& name) {
  sqlite3* db = writableHandle();
  Transaction transaction(db);
  Statement metals(db, "DELETE FROM Metals WHERE Name = ?1");
  metals.bindUtf8(1, name);
  metals.step();
  // Read before the next step, which would replace the change count.
  const bool deleted = sqlite3_changes(db) > 0;
  Statement controls(db, "DELETE FROM Controls WHERE Name = ?1");
  controls.bindUtf8(1, name);
  controls.step();
  transaction.commit();
  return deleted;
}

void CSQLDatabase::deleteAll() {
  sqlite3* db = writableHandle();
  // Preparing the first statement outside the transaction lets a file
  // without the table fail with SQLite's own "no such table: Metals".
  Statement metals(db, "DELETE FROM Metals");
  // Both statements are prepared before the transaction begins, so a missing table fails before
  // anything is deleted.
  Statement controls(db, "DELETE FROM Controls");
  Transaction transaction(db);
  metals.step();
  controls.step();
  transaction.commit();
}

void CSQLDatabase::createSimilarTable(const std::wstring& name, const std::wstring& newName) {
  // The new name must fit the Name buffer, so getMetal can later read the copy back.
  boundedLength(newName.c_str(), kTextColumns[0]);
  Statement statement(writableHandle(), copyMetalSql());
  statement.bindText(1, name);
  statement.bindText(2, newName);
  statement.step();
  // When nothing was copied, a missing source is reported before a name that is already taken.
  if (sqlite3_changes(db_) > 0) {
    return;
  }
  if (!matlExists(name)) {
    throw sql_exception("no material is named " + wideToUtf8(name));
  }
  throw sql_exception("a material named " + wideToUtf8(newName) + " already exists");
}

std::vector<std::wstring> CSQLDatabase::getList(const std::wstring& column, const std::wstring& text) {
  // Only a listed column name can enter the SQL text, and the searched text is bound. GROUP BY
  // gives each name once, ordered by its first row. For example, column "spec" with "AMS" lists
  // every name whose Spec contains AMS; SQLite's LIKE ignores ASCII case by default.
  const std::string sql = std::string("SELECT Name FROM Metals WHERE ") + filterColumn(column) +
                          " LIKE ?1 ESCAPE '\\' GROUP BY Name ORDER BY MIN(rowid)";
  Statement statement(handle(), sql);
  statement.bindText(1, containsPattern(text));
  std::vector<std::wstring> names;
  while (statement.step()) {
    names.push_back(sqldb::readText(statement.get(), 0));
  }
  return names;
}

void CSQLDatabase::prepGetMetalNames() {
  // Any earlier listing is finalized before a new one is prepared.
  names_.reset();
  names_ = std::make_unique<Statement>(handle(), "SELECT Name, Units FROM Metals ORDER BY rowid");
}

// The listing statement is dropped at the end or on an error, so prepGetMetalNames must run again
// before the next listing. At the end, name and units keep their previous contents.
bool CSQLDatabase::getNextMetalName(std::wstring& name, std::wstring& units) {
  if (!names_) {
    throw sql_exception("no listing of metal names was started");
  }
  bool row = false;
  try {
    row = names_->step();
  } catch (...) {
    names_.reset();
    throw;
  }
  if (!row) {
    names_.reset();
    return false;
  }
  name = sqldb::readText(names_->get(), 0);
  units = sqldb::readText(names_->get(), 1);
  return true;
}

// Refuses a text holding no statement, more than one statement, or a statement that writes, so
// these helpers can only read.
Statement CSQLDatabase::query(const std::string& sql) {
  std::string_view tail;
  Statement statement(handle(), sql, &tail);
  if (!statement) {
    throw sql_exception("the SQL text holds no statement");
  }
  if (!isStatementEnd(tail)) {
    throw sql_exception("the SQL text holds more than one statement");
  }
  if (!sqlite3_stmt_readonly(statement.get())) {
    throw sql_exception("only a query may be run here");
  }
  return statement;
}

std::vector<std::wstring> CSQLDatabase::fetchShapes(const std::string& sql) {
  Statement statement = query(sql);
  std::vector<std::wstring> shapes;
  while (statement.step()) {
    shapes.push_back(sqldb::readText(statement.get(), 0));
  }
  return shapes;
}

std::vector<double> CSQLDatabase::fetchShapeDimensions(const std::string& sql, int n) {
  Statement statement = query(sql);
  std::vector<double> values;
  if (!statement.step()) {
    return values;
  }
  // Reads the first row only: at most n values, fewer when the query has fewer columns, and an
  // empty vector when there is no row.
  const int count = std::min(n, sqlite3_column_count(statement.get()));
  for (int i = 0; i < count; ++i) {
    values.push_back(sqldb::readDouble(statement.get(), i));
  }
  return values;
}

double CSQLDatabase::getDouble(const std::string& sql) {
  Statement statement = query(sql);
  // A query with no row or no column throws, so the function never returns a value it did not
  // read.
  if (!statement.step() || sqlite3_column_count(statement.get()) < 1) {
    throw sql_exception("the query gave no value: " + sql);
  }
  return sqldb::readDouble(statement.get(), 0);
}
