/*
 * Decides whether an existing database file already holds exactly the metals that the running
 * macro's remaining journal calls would leave in a fresh database. It replays the add, edit and
 * delete calls ahead into a map by name, then checks the file's Metals table row by row. Each
 * expected row is first written to a scratch database and read back, so both sides of the
 * comparison come from a database read. It also notes one file as reused for the current run,
 * keyed by its canonical path and the run number, for a later check.
 */
#include "lorimant/automation/MaterialDatabaseReuse.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>

#include "lorimant/automation/JournalInterpreter.h"
#include "lorimant/automation/MaterialRecord.h"
#include "platform/sqldb/CSQLDatabase.h"

namespace {

bool isCall(const JournalCall& c, const wchar_t* member) { return c.member.CompareNoCase(member) == 0; }

bool textOf(const JournalValue& v, CString& out) {
  if (v.kind != JournalValue::Kind::Text) return false;
  out = v.text;
  return true;
}

bool flagOf(const JournalValue& v, bool& out) {
  if (v.kind == JournalValue::Kind::Boolean)
    out = v.flag;
  else if (v.kind == JournalValue::Kind::Number)
    out = v.number != 0.0;
  else
    return false;
  return true;
}

// The record an AddMaterialDef or EditMaterial call writes out: eight
// texts, the isotropic flag and 37 numbers.
bool recordOf(const JournalCall& c, MaterialRecord& record) {
  const auto texts = record.texts();
  const auto values = record.values();
  // The call must carry exactly the texts, one flag and the numbers, in that order; any other
  // count or kind rejects the whole scan.
  if (c.args.size() != texts.size() + 1 + values.size()) return false;
  for (std::size_t i = 0; i < texts.size(); ++i)
    if (!textOf(c.args[i], *texts[i])) return false;
  if (!flagOf(c.args[texts.size()], record.metal.isotropic)) return false;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const JournalValue& v = c.args[texts.size() + 1 + i];
    if (v.kind != JournalValue::Kind::Number) return false;
    *values[i] = v.number;
  }
  return true;
}

// The metals the calls ahead leave in an empty database, by name.
bool rowsAhead(std::map<std::wstring, MaterialRecord>& rows) {
  for (const JournalCall& c : JournalCallsAhead()) {
    // Calls after one of these act on another database, so the scan stops there.
    if (isCall(c, L"CreateDatabase") || isCall(c, L"ConnectDatabase") || isCall(c, L"FileOpen")) break;
    const bool add = isCall(c, L"AddMaterialDef");
    if (add || isCall(c, L"EditMaterial")) {
      MaterialRecord record;
      if (!recordOf(c, record)) return false;
      const std::wstring name = record.metal.name.ToStdWString();
      const bool taken = rows.count(name) != 0;
      // AddMaterialDef is replayed only for a new name and EditMaterial only for an existing one:
      // adding "Steel" twice keeps the first record.
      if (add != taken) rows.insert_or_assign(name, record);  // a refused call changes nothing
    } else if (isCall(c, L"DeleteMaterial")) {
      CString name;
      if (c.args.size() != 1 || !textOf(c.args[0], name)) return false;
      rows.erase(name.ToStdWString());
    } else if (isCall(c, L"DeleteAllMaterials")) {
      rows.clear();
    }
  }
  return true;
}

// Two NaNs count as the same value here, unlike with ==.
bool sameNumber(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

bool sameRecord(MaterialRecord& a, MaterialRecord& b) {
  const auto ta = a.texts(), tb = b.texts();
  for (std::size_t i = 0; i < ta.size(); ++i)
    if (*ta[i] != *tb[i]) return false;
  if (a.metal.isotropic != b.metal.isotropic) return false;
  const auto va = a.values(), vb = b.values();
  for (std::size_t i = 0; i < va.size(); ++i)
    if (!sameNumber(*va[i], *vb[i])) return false;
  return true;
}

// A database file in the temporary folder, removed with the object.
class ScratchDatabase {
 public:
  // A leftover file of the same name is removed first; the process id and counter keep each
  // scratch name distinct.
  ScratchDatabase()
      : m_path(std::filesystem::temp_directory_path() /
               ("lorimant-rows-" + std::to_string(::getpid()) + "-" + std::to_string(++s_count) + ".sqldb")),
        db(m_path.wstring()) {
    std::error_code ignored;
    std::filesystem::remove(m_path, ignored);
    db.createDatabase(m_path.wstring());
    db.createMetalTable();
    db.createControlsTable();
  }
  ~ScratchDatabase() {
    db.close();
    std::error_code ignored;
    std::filesystem::remove(m_path, ignored);
  }
  ScratchDatabase(const ScratchDatabase&) = delete;
  ScratchDatabase& operator=(const ScratchDatabase&) = delete;

 private:
  static inline int s_count = 0;
  std::filesystem::path m_path;

 public:
  CSQLDatabase db;
};

// The file a running macro uses again, with the run.
struct UsedAgain {
  std::wstring file;
  unsigned long run = 0;
};
UsedAgain gUsedAgain;

// weakly_canonical accepts paths that do not exist yet; on error the text is compared as given.
std::wstring canonical(const CString& file) {
  std::error_code error;
  const std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::path(file.ToUtf8()), error);
  return error ? file.ToStdWString() : p.wstring();
}

}  // namespace

// The expected row is read back after a write, so it matches what a database stores rather than
// the record as parsed.
bool StoredRecordEquals(CSQLDatabase& db, MaterialRecord& record) {
  ScratchDatabase scratch;
  MaterialRecord expected;
  MaterialRecord found;
  return record.write(scratch.db, false) && expected.read(scratch.db, record.metal.name) &&
         found.read(db, record.metal.name) && sameRecord(expected, found);
}

bool DatabaseHoldsRowsAhead(const CString& file) {
  // Outside a macro there is no journal to tell what the file should hold.
  if (JournalRunNumber() == 0) return false;
  std::map<std::wstring, MaterialRecord> rows;
  if (!rowsAhead(rows)) return false;
  try {
    CSQLDatabase existing(file.ToStdWString());
    existing.connect();
    // A file without a Metals table cannot hold the rows.
    if (existing.getDouble("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'Metals'") < 1)
      return false;
    // Equal counts plus a match for every expected name rule out extra rows in the file.
    if (existing.getDouble("SELECT count(*) FROM Metals") != static_cast<double>(rows.size())) return false;
    for (auto& row : rows)
      if (!StoredRecordEquals(existing, row.second)) return false;
    return true;
  } catch (...) {
    return false;
  }
}

void UseDatabaseAgainInThisRun(const CString& file) {
  gUsedAgain.file = canonical(file);
  gUsedAgain.run = JournalRunNumber();
}

bool DatabaseUsedAgainInThisRun(const CString& file) {
  // Run 0 never matches, and a file noted in an earlier run is not reused in a later one.
  return gUsedAgain.run != 0 && gUsedAgain.run == JournalRunNumber() && gUsedAgain.file == canonical(file);
}
