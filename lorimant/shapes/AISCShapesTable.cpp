// The AISC shapes CSV into the table AISCShapes1.
#include "lorimant/shapes/AISCShapesTable.h"

#include <sqlite3.h>

#include <charconv>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>

namespace {

const char* const kLabel = "AISC_Manual_Label";
const char* const kType = "Type";

[[noreturn]] void fail(const std::string& text) { throw std::runtime_error(text); }

// The cells of one CSV line (fields may be double-quoted, "" inside quotes).
std::vector<std::string> splitCsvLine(const std::string& line) {
  // Starts with one empty cell, so an empty line gives one blank cell and each comma opens the
  // next. For example, "a,,b" gives three cells with an empty middle one, and "x ""y""",3 gives
  // the cells x "y" and 3.
  std::vector<std::string> cells(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      // Inside quotes, a doubled quote stands for one literal quote, and both characters are
      // consumed.
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        cells.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        cells.back() += c;
      }
    } else if (c == '"') {
      // A quote that opens mid-cell only switches quoting on, so the text around it is kept:
      // ab"c,d" gives the single cell abc,d.
      quoted = true;
    } else if (c == ',') {
      cells.emplace_back();
    } else {
      cells.back() += c;
    }
  }
  return cells;
}

std::string trimmed(const std::string& s) {
  // Strips spaces, tabs and carriage returns from both ends. The carriage return matters because
  // lines read in binary mode from a CRLF file keep it. An all-blank string comes back empty.
  const std::size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// One open database with its file removed again unless committed.
class NewDatabase {
 public:
  // Removes any existing file first, so the table is created in an empty database; otherwise
  // CREATE TABLE would fail on an AISCShapes1 already there.
  explicit NewDatabase(const std::string& path) : m_path(path) {
    std::remove(path.c_str());
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
      fail("cannot create " + path);
  }
  // The file is removed unless keep() ran, so an exception thrown anywhere between construction
  // and keep() leaves nothing at the path.
  ~NewDatabase() {
    sqlite3_finalize(m_insert);
    sqlite3_close(m_db);
    if (!m_kept) std::remove(m_path.c_str());
  }
  void execute(const std::string& sql) {
    char* error = nullptr;
    // The message SQLite allocates is copied into a std::string and freed before throwing.
    if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      const std::string text = error != nullptr ? error : "SQLite error";
      sqlite3_free(error);
      fail(text);
    }
  }
  void prepareInsert(const std::string& sql) {
    // The insert is prepared once and reused for every row.
    if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &m_insert, nullptr) != SQLITE_OK) fail(sqlite3_errmsg(m_db));
  }
  sqlite3_stmt* insert() const { return m_insert; }
  void stepInsert() {
    // Every row must step to SQLITE_DONE. Resetting and clearing the bindings makes the next row
    // start with all parameters NULL.
    if (sqlite3_step(m_insert) != SQLITE_DONE) fail(sqlite3_errmsg(m_db));
    sqlite3_reset(m_insert);
    sqlite3_clear_bindings(m_insert);
  }
  // Called only after COMMIT, so only a committed database survives the destructor.
  void keep() { m_kept = true; }

 private:
  std::string m_path;
  sqlite3* m_db = nullptr;
  sqlite3_stmt* m_insert = nullptr;
  bool m_kept = false;
};

std::string createTableSql() {
  // Column order is the label, the type, then AISCShapesColumns in order. It must match the
  // positional parameters of insertSql and the binding loop; with 21 numeric columns the table has
  // 23.
  std::string sql = "CREATE TABLE AISCShapes1 (AISC_Manual_Label TEXT PRIMARY KEY NOT NULL, Type TEXT";
  for (const std::string& c : AISCShapesColumns()) sql += ", " + c + " REAL";
  return sql + ")";
}

std::string insertSql() {
  // 2 + 21 = 23 placeholders, bound by position 1 to 23.
  std::string sql = "INSERT INTO AISCShapes1 VALUES (?, ?";
  for (std::size_t i = 0; i < AISCShapesColumns().size(); ++i) sql += ", ?";
  return sql + ")";
}

// Binds one number cell (blank: NULL) to parameter index.
void bindNumber(sqlite3_stmt* insert, int index, const std::string& cell, int lineNumber, const std::string& column) {
  const std::string text = trimmed(cell);
  // A blank or whitespace-only cell is stored as NULL rather than 0.
  if (text.empty()) {
    sqlite3_bind_null(insert, index);
    return;
  }
  double value = 0.0;
  // from_chars must consume the whole trimmed text. "12.5in" stops at the i and fails, as does a
  // leading '+' or a value out of range.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size())
    fail("line " + std::to_string(lineNumber) + ", column " + column + ": \"" + text + "\" is no number");
  sqlite3_bind_double(insert, index, value);
}

}  // namespace

const std::vector<std::string>& AISCShapesColumns() {
  // This order is both the table's column order and the binding order.
  static const std::vector<std::string> columns = {"W",  "A",  "d",  "b",  "t",  "tw", "tf", "bf", "k1", "kdes", "Ix",
                                                   "Iy", "Sx", "Sy", "rx", "ry", "Zx", "Zy", "J",  "Cw", "ro"};
  return columns;
}

int WriteAISCShapesDatabase(const std::string& csvPath, const std::string& databasePath) {
  // Binary mode keeps the \r at line ends; trimmed removes it.
  std::ifstream in(csvPath, std::ios::binary);
  if (!in) fail("cannot read " + csvPath);
  std::string line;
  if (!std::getline(in, line)) fail(csvPath + " is empty");
  const std::vector<std::string> header = splitCsvLine(line);
  std::map<std::string, std::size_t> at;
  // emplace keeps the first of two header cells with the same name.
  for (std::size_t i = 0; i < header.size(); ++i) at.emplace(trimmed(header[i]), i);
  // wanted[i] is bound to parameter i + 1 from CSV cell source[i]; a wanted name absent from the
  // header fails before any file exists.
  std::vector<std::string> wanted = {kLabel, kType};
  wanted.insert(wanted.end(), AISCShapesColumns().begin(), AISCShapesColumns().end());
  std::vector<std::size_t> source;
  for (const std::string& name : wanted) {
    const auto found = at.find(name);
    if (found == at.end()) fail(csvPath + " has no column " + name);
    source.push_back(found->second);
  }

  NewDatabase db(databasePath);
  db.execute(createTableSql());
  db.prepareInsert(insertSql());
  // One transaction holds all inserts. A failing row throws past COMMIT, and the destructor
  // deletes the file.
  db.execute("BEGIN");
  std::set<std::string> labels;
  int lineNumber = 1, rows = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    if (trimmed(line).empty()) continue;
    const std::vector<std::string> cells = splitCsvLine(line);
    if (cells.size() != header.size())
      fail("line " + std::to_string(lineNumber) + " has " + std::to_string(cells.size()) + " cells, the header " +
           std::to_string(header.size()));
    const std::string label = trimmed(cells[source[0]]);
    // The set rejects a repeated label with its line number before the primary key would refuse
    // it.
    if (label.empty() || !labels.insert(label).second)
      fail("line " + std::to_string(lineNumber) + ": missing or repeated label \"" + label + "\"");
    const std::string type = trimmed(cells[source[1]]);
    // SQLITE_TRANSIENT makes SQLite copy the text, because label and type die at the end of this
    // iteration.
    sqlite3_bind_text(db.insert(), 1, label.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(db.insert(), 2, type.c_str(), -1, SQLITE_TRANSIENT);
    for (std::size_t i = 2; i < wanted.size(); ++i)
      bindNumber(db.insert(), static_cast<int>(i + 1), cells[source[i]], lineNumber, wanted[i]);
    db.stepInsert();
    ++rows;
  }
  db.execute("COMMIT");
  db.keep();
  // An input with only a header row yields an empty table and returns 0.
  return rows;
}
