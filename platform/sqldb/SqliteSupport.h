#pragma once

// Small helpers shared by the database service and the record sets:
// statement ownership and the reading and writing of texts and numbers.

#include <sqlite3.h>

#include <string>
#include <string_view>

namespace sqldb {

// Owns one prepared statement and finalizes it.
class Statement {
 public:
  Statement() = default;
  // Prepares the first statement of sql on db; throws sql_exception with
  // SQLite's message on failure. tail receives the unused rest when given.
  Statement(sqlite3* db, std::string_view sql, std::string_view* tail = nullptr);
  ~Statement();
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  sqlite3_stmt* get() const { return stmt_; }
  explicit operator bool() const { return stmt_ != nullptr; }

  // Steps once: true on a row, false when done; throws sql_exception on error.
  bool step();
  // Binds a UTF-8 copy of text to the 1-based parameter index.
  void bindText(int index, std::wstring_view text);
  // Binds a UTF-8 text to the 1-based parameter index.
  void bindUtf8(int index, std::string_view text);
  // Binds value so that it reads back with the same bits (see writeDouble).
  void bindDouble(int index, double value);
  void bindInt(int index, long long value);
  // Finalizes the statement (nothing when none is held).
  void reset();

 private:
  void check(int rc) const;

  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
};

// The name to give sqlite3_open_v2 for a file: one beginning with "file:"
// would be read as a URI where SQLite is built to accept them, so it gets a
// leading "./".
std::string plainFileName(std::string file);

// The largest database file opened (material and shape databases hold
// kilobytes to a few megabytes).
constexpr long long kMaxDatabaseBytes = 1ll << 30;

// Why file must not be given to SQLite: "not a database file" for a FIFO,
// device or folder (a FIFO would block its first read for ever), "the
// database file is too large" beyond kMaxDatabaseBytes; empty when it may
// (a missing file is left to SQLite's own refusal).
std::string unopenableReason(const std::string& file);

// The longest text or blob, and the largest row, that a connection reads or
// writes: far above any name or number the program stores, far below what
// would strain memory. A longer field in a file is refused before it is read.
constexpr int kMaxFieldBytes = 1 << 20;

// How long one statement may run before it is stopped.
constexpr int kMaxStatementMilliseconds = 2000;

// Sets up a connection just opened on a file the user may have been sent,
// so that the file cannot run code of its own: triggers and views are not
// run, functions named in the schema are untrusted, the schema cannot be
// written around SQLite's checks. A field longer than kMaxFieldBytes is
// refused, and each statement
// stepped through Statement or execute stops after kMaxStatementMilliseconds.
// Throws sql_exception when SQLite refuses a setting.
void guardConnection(sqlite3* db);

// Why the schema of db is refused: a trigger, a view or a virtual table,
// none of which the program makes, named with the reason; empty when none
// is there. Throws sql_exception when the schema cannot be read.
std::string untrustedSchemaReason(sqlite3* db);

// Keeps the file of db from growing past kMaxDatabaseBytes (a change that
// would is refused); reads the file's page size, so it also proves that the
// file is a database. Throws sql_exception on failure.
void limitGrowth(sqlite3* db);

// Whether a file that exists may be written: false when it has no write
// permission bit set or the user may not write it (root included, whom the
// system lets write anything), as the program's other writers decide.
bool writePermitted(const std::string& file);

// Runs sql (one or more statements without results); throws sql_exception
// with SQLite's message on failure.
void execute(sqlite3* db, const char* sql);

// Throws sql_exception carrying SQLite's current message for db.
[[noreturn]] void throwLastError(sqlite3* db);

// Parses the leading decimal number of a text as SQLite's CAST does (leading
// blanks skipped, optional sign, the longest numeric prefix; nothing numeric
// gives 0), but correctly rounded and independent of the locale.
double parseNumber(std::string_view text);

// The column of the current row as a double: integers and reals as they are,
// texts through parseNumber, NULL as 0, an 8-byte blob as the bits written by
// bindDouble (a NaN), any other blob as 0.
double readDouble(sqlite3_stmt* stmt, int column);
// The same for a value copied with sqlite3_value_dup.
double readDouble(sqlite3_value* value);

// True when the column of the current row holds a number that readDouble
// gives whole: an integer, a real, NULL, an 8-byte blob, or a text that is
// one decimal number and nothing else (blanks around it aside).
bool holdsNumber(sqlite3_stmt* stmt, int column);

// The column of the current row as a wide text; NULL as an empty text.
std::wstring readText(sqlite3_stmt* stmt, int column);
// The same for a value copied with sqlite3_value_dup.
std::wstring readText(sqlite3_value* value);

}  // namespace sqldb
