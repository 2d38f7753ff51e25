/*
 * Wraps the SQLite C interface for the database classes. Statement owns one prepared statement,
 * binds its parameters and steps it, and throwLastError turns each failure into an sql_exception.
 * Each step and each execute runs under a StatementClock that sets a thread-local deadline. The
 * progress handler that guardConnection installs checks that deadline every kProgressSteps
 * virtual-machine steps and interrupts a statement that has passed it. The free functions check a
 * file before it is opened, guard a new connection, cap its growth and reject schemas that hold
 * triggers, views or virtual tables; the readers convert any stored type to a double or a wide
 * string the same way for a column as for an sqlite3_value.
 */
#include "platform/sqldb/SqliteSupport.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/CString.h"
#include "platform/sqldb/sql_exception.h"

#include <locale.h>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace sqldb {

namespace {

// Made once and never freed, so strtod_l reads '.' as the decimal point whatever locale the
// program has set.
locale_t cNumericLocale() {
  static const locale_t locale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Sign and exponent characters are included so that the scan in parseNumber keeps a number such as
// "1.5e-3" whole; strtod_l stops at any of them that is misplaced.
bool isNumberChar(char c) { return isDigit(c) || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-'; }

// The end of the time the statement being stepped on this thread may take;
// the epoch while none is.
thread_local std::chrono::steady_clock::time_point statementDeadline{};

// Gives the statement that is about to step its time, and takes it back
// when the step is over.
class StatementClock {
 public:
  // The enclosing deadline is saved so that a clock made while another is alive puts the earlier
  // deadline back when it ends.
  StatementClock() : saved_(statementDeadline) {
    statementDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kMaxStatementMilliseconds);
  }
  ~StatementClock() { statementDeadline = saved_; }
  StatementClock(const StatementClock&) = delete;
  StatementClock& operator=(const StatementClock&) = delete;

 private:
  std::chrono::steady_clock::time_point saved_;
};

// SQLite's progress callback: a non-zero answer interrupts the statement.
int pastDeadline(void*) {
  // A deadline still at the epoch means no clock is running, so a statement stepped outside any
  // StatementClock is never interrupted.
  return statementDeadline != std::chrono::steady_clock::time_point{} &&
         std::chrono::steady_clock::now() > statementDeadline;
}

// The virtual machine steps between two looks at the clock.
constexpr int kProgressSteps = 10000;

// The division truncates to whole seconds: 2500 milliseconds would read as 2 s.
const std::string& interruptedMessage() {
  static const std::string text =
      "the statement ran longer than " + std::to_string(kMaxStatementMilliseconds / 1000) + " s and was stopped";
  return text;
}

// A NaN cannot be stored as an SQLite real (SQLite turns it into NULL), so it
// travels as the 8 bytes of its representation.
constexpr int kDoubleBytes = sizeof(double);

}  // namespace

// Only the first statement of sql is prepared; when tail is given, it receives the unparsed rest
// so that a caller can prepare a script one statement at a time.
Statement::Statement(sqlite3* db, std::string_view sql, std::string_view* tail) : db_(db) {
  const char* rest = nullptr;
  const int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, &rest);
  if (rc != SQLITE_OK) {
    throwLastError(db);
  }
  if (tail) {
    *tail = sql.substr(static_cast<size_t>(rest - sql.data()));
  }
}

// The object owns its sqlite3_stmt; a moved-from object holds null and finalizes nothing.
Statement::~Statement() { reset(); }

Statement::Statement(Statement&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), stmt_(std::exchange(other.stmt_, nullptr)) {}

// The current statement is finalized before the other one is taken, so none is left unfinalized;
// the self check keeps an object from finalizing the statement it would keep.
Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    reset();
    db_ = std::exchange(other.db_, nullptr);
    stmt_ = std::exchange(other.stmt_, nullptr);
  }
  return *this;
}

void Statement::reset() {
  if (stmt_) {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }
}

// Any result other than a row or done throws, SQLITE_BUSY included; the clock's destructor runs
// while the exception unwinds, so the earlier deadline is always put back.
bool Statement::step() {
  StatementClock clock;
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) {
    return true;
  }
  if (rc == SQLITE_DONE) {
    return false;
  }
  throwLastError(db_);
}

void Statement::check(int rc) const {
  if (rc != SQLITE_OK) {
    throwLastError(db_);
  }
}

// Texts are turned into UTF-8 first, so every text goes into the file as UTF-8 whatever the width
// of wchar_t.
void Statement::bindText(int index, std::wstring_view text) { bindUtf8(index, wideToUtf8(text)); }

void Statement::bindUtf8(int index, std::string_view text) {
  // With SQLITE_TRANSIENT, SQLite copies the bytes, so the temporary string made by bindText may
  // die as soon as the call returns.
  check(sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

void Statement::bindDouble(int index, double value) {
  if (std::isnan(value)) {
    check(sqlite3_bind_blob(stmt_, index, &value, kDoubleBytes, SQLITE_TRANSIENT));
  } else {
    check(sqlite3_bind_double(stmt_, index, value));
  }
}

void Statement::bindInt(int index, long long value) { check(sqlite3_bind_int64(stmt_, index, value)); }

// A name that starts with "file:" could be read as a URI; the prefix keeps it a plain path, so
// "file:a.db" becomes "./file:a.db".
std::string plainFileName(std::string file) { return file.rfind("file:", 0) == 0 ? "./" + file : file; }

// An empty answer means no reason was found; a file that stat cannot reach also gives an empty
// answer. stat follows links, so a link is judged by its target.
std::string unopenableReason(const std::string& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return {};
  if (!S_ISREG(st.st_mode)) return "not a database file";
  if (st.st_size > kMaxDatabaseBytes) return "the database file is too large";
  return {};
}

// sqlite3_exec runs every statement of sql under this one clock, so the whole script shares a
// single deadline.
void execute(sqlite3* db, const char* sql) {
  StatementClock clock;
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    // Interrupted and too-big errors are worded by throwLastError; for any other error exec's own
    // message is preferred, with the connection's message as the fallback, and the message is
    // freed on both paths.
    if (sqlite3_errcode(db) == SQLITE_INTERRUPT || sqlite3_errcode(db) == SQLITE_TOOBIG) {
      sqlite3_free(message);
      throwLastError(db);
    }
    std::string text = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    throw sql_exception(text);
  }
}

void throwLastError(sqlite3* db) {
  // A null connection gets the fixed out-of-memory text.
  if (db && sqlite3_errcode(db) == SQLITE_INTERRUPT) throw sql_exception(interruptedMessage());
  if (db && sqlite3_errcode(db) == SQLITE_TOOBIG)
    throw sql_exception("a stored text or value is longer than " + std::to_string(kMaxFieldBytes) +
                        " bytes, more than the program reads");
  throw sql_exception(db ? sqlite3_errmsg(db) : "out of memory");
}

// Turns off triggers, views, schema trust and extension loading and turns on defensive mode; any
// setting SQLite refuses throws rather than leaving a connection that is only partly guarded.
void guardConnection(sqlite3* db) {
  const struct {
    int option;
    int value;
  } settings[] = {
      {SQLITE_DBCONFIG_ENABLE_TRIGGER, 0},        {SQLITE_DBCONFIG_ENABLE_VIEW, 0},
      {SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0},        {SQLITE_DBCONFIG_DEFENSIVE, 1},
      {SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0},
  };
  for (const auto& setting : settings)
    if (sqlite3_db_config(db, setting.option, setting.value, static_cast<int*>(nullptr)) != SQLITE_OK)
      throwLastError(db);
  // A text or blob longer than kMaxFieldBytes makes SQLite fail with SQLITE_TOOBIG, which
  // throwLastError words for the user.
  sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kMaxFieldBytes);
  sqlite3_progress_handler(db, kProgressSteps, pastDeadline, nullptr);
}

// max_page_count counts pages, so the byte cap is divided by the page size and rounded down: a cap
// of 1048576 bytes with 4096-byte pages gives 256. If the page size yields no row or zero, no
// limit is set.
void limitGrowth(sqlite3* db) {
  Statement size(db, "PRAGMA page_size");
  const long long pageBytes = size.step() ? sqlite3_column_int64(size.get(), 0) : 0;
  if (pageBytes > 0) execute(db, ("PRAGMA max_page_count = " + std::to_string(kMaxDatabaseBytes / pageBytes)).c_str());
}

// A virtual table has the type 'table', so it is found by the text of its CREATE statement. Up to
// five objects are named in rowid order and the rest are counted: seven found give five names and
// " and 2 more". An empty answer means none was found.
std::string untrustedSchemaReason(sqlite3* db) {
  Statement schema(db,
                   "SELECT type, name FROM sqlite_master WHERE type IN ('trigger', 'view') "
                   "OR (type = 'table' AND sql LIKE 'CREATE VIRTUAL TABLE%') ORDER BY rowid");
  std::string found;
  int count = 0;
  while (schema.step()) {
    const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(schema.get(), 0));
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(schema.get(), 1));
    const std::string kind = std::string(type ? type : "") == "table" ? "virtual table" : (type ? type : "");
    if (count < 5) found += std::string(count ? ", " : "") + kind + " \"" + (name ? name : "") + "\"";
    ++count;
  }
  if (count == 0) return {};
  if (count > 5) found += " and " + std::to_string(count - 5) + " more";
  return "the database holds code the program does not run (" + found + ")";
}

// A file that stat cannot reach counts as writable. Otherwise both the process's write access and
// at least one write bit in the mode are required, so a file marked read-only counts as protected
// even where access alone would allow writing.
bool writePermitted(const std::string& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return true;
  return ::access(file.c_str(), W_OK) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

// Reads the leading decimal number: blanks are skipped, then an optional sign, then digits or a
// point followed by a digit; anything else gives 0. "  -.5kg" gives -0.5, while "abc" and "." both
// give 0.
double parseNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && isBlank(text[i])) {
    ++i;
  }
  size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    ++i;
  }
  const bool hasDigit =
      i < text.size() && (isDigit(text[i]) || (text[i] == '.' && i + 1 < text.size() && isDigit(text[i + 1])));
  if (!hasDigit) {
    return 0.0;
  }
  // Only the characters a decimal number may hold go to strtod, so that it
  // cannot read hexadecimal numbers, "inf" or "nan" where SQLite would not.
  size_t end = i;
  while (end < text.size() && isNumberChar(text[end])) {
    ++end;
  }
  const std::string candidate(text.substr(start, end - start));
  return strtod_l(candidate.c_str(), nullptr, cNumericLocale());
}

namespace {

// Uniform access to a column of the current row and to a copied value, so
// that both convert alike.
struct ColumnSource {
  sqlite3_stmt* stmt;
  int column;
  int type() const { return sqlite3_column_type(stmt, column); }
  sqlite3_int64 integer() const { return sqlite3_column_int64(stmt, column); }
  double real() const { return sqlite3_column_double(stmt, column); }
  const unsigned char* text() const { return sqlite3_column_text(stmt, column); }
  const void* blob() const { return sqlite3_column_blob(stmt, column); }
  int bytes() const { return sqlite3_column_bytes(stmt, column); }
};

// The same interface as ColumnSource, over an sqlite3_value.
struct ValueSource {
  sqlite3_value* value;
  int type() const { return sqlite3_value_type(value); }
  sqlite3_int64 integer() const { return sqlite3_value_int64(value); }
  double real() const { return sqlite3_value_double(value); }
  const unsigned char* text() const { return sqlite3_value_text(value); }
  const void* blob() const { return sqlite3_value_blob(value); }
  int bytes() const { return sqlite3_value_bytes(value); }
};

template <class Source>
double toDouble(const Source& source) {
  // Integers are widened, reals pass through, texts are parsed by parseNumber and an 8-byte blob
  // is taken as the bits of a double. NULL and blobs of any other size give 0.
  switch (source.type()) {
    case SQLITE_INTEGER: return static_cast<double>(source.integer());
    case SQLITE_FLOAT: return source.real();
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(source.text());
      return parseNumber(std::string_view(text, static_cast<size_t>(source.bytes())));
    }
    case SQLITE_BLOB:
      if (source.bytes() == kDoubleBytes) {
        double value;
        std::memcpy(&value, source.blob(), kDoubleBytes);
        return value;
      }
      return 0.0;
    default: return 0.0;
  }
}

template <class Source>
std::wstring toText(const Source& source) {
  // text() before bytes(): the length is that of the converted text.
  const auto* text = reinterpret_cast<const char*>(source.text());
  // NULL gives an empty string rather than an error.
  if (!text) {
    return {};
  }
  return utf8ToWide(std::string_view(text, static_cast<size_t>(source.bytes())));
}

}  // namespace

double readDouble(sqlite3_stmt* stmt, int column) { return toDouble(ColumnSource{stmt, column}); }

double readDouble(sqlite3_value* value) { return toDouble(ValueSource{value}); }

// A text passes only when, after blanks are trimmed at both ends, it consists of number characters
// alone and strtod_l reads all of it: " 12.5 " passes, but "12.5 kg", "1-2" and an all-blank text
// fail. An 8-byte blob passes as a stored double, and integers, reals and NULL always pass.
bool holdsNumber(sqlite3_stmt* stmt, int column) {
  switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
      const std::string whole(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column)));
      size_t first = 0, last = whole.size();
      while (first < last && isBlank(whole[first])) ++first;
      while (last > first && isBlank(whole[last - 1])) --last;
      if (first == last) return false;
      const std::string number = whole.substr(first, last - first);
      char* end = nullptr;
      // Only decimal characters: no hexadecimal, "inf" or "nan".
      for (char c : number)
        if (!isNumberChar(c)) return false;
      strtod_l(number.c_str(), &end, cNumericLocale());
      return end == number.c_str() + number.size();
    }
    case SQLITE_BLOB: return sqlite3_column_bytes(stmt, column) == kDoubleBytes;
    default: return true;
  }
}

std::wstring readText(sqlite3_stmt* stmt, int column) { return toText(ColumnSource{stmt, column}); }

std::wstring readText(sqlite3_value* value) { return toText(ValueSource{value}); }

}  // namespace sqldb
