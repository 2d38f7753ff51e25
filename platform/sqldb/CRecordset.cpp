/*
 * Serves a record set from an in-memory copy of its rows. Open runs a Name pass to learn the bound
 * columns and connects, if needed through a CDatabase the set owns. readRecords then copies every
 * row into the Cursor, and moveTo with loadFields runs Fixup passes that fill the members from the
 * current copy. AddNew and Edit only set m_pending; Update builds an INSERT or UPDATE, binds the
 * members in a Value pass and reads the stored row back to refresh or append its copy. Delete
 * removes the row by rowid and marks its copy deleted, so moves skip it.
 */
#include "platform/sqldb/CRecordset.h"

#include "platform/sqldb/SqliteSupport.h"
#include "platform/sqldb/sql_exception.h"

#include <sqlite3.h>

#include <cwctype>
#include <optional>
#include <utility>
#include <vector>

IMPLEMENT_DYNAMIC(CRecordset, CObject)

namespace {

// Runs f, turning SQLite failures into the record set's exception.
template <class F>
auto guarded(F&& f) {
  // Returns whatever f returns. Only sql_exception is turned into CDBException; other exceptions
  // pass through unchanged.
  try {
    return f();
  } catch (const sql_exception& e) {
    AfxThrowDBException(CString::FromUtf8(e.what()));
  }
}

// The keyword must be followed by whitespace or the end of the text: "SELECT a FROM t" is a query,
// while "SELECTED" or "[tblX]" is taken as a table name. Callers trim the text first, so the
// keyword starts at position 0.
bool isSelectText(const CString& sql) {
  return sql.Left(6).CompareNoCase(L"SELECT") == 0 &&
         (sql.GetLength() == 6 || std::iswspace(static_cast<wint_t>(sql[6])));
}

}  // namespace

// One record as read: its row id (0 for a query set) and copies of its
// column values, which stay valid after the statement is gone.
struct Record {
  long long rowid = 0;
  std::vector<sqlite3_value*> values;
  bool deleted = false;

  Record() = default;
  // The moved-from vector is left empty, so the source's destructor frees nothing that this record
  // now holds.
  Record(Record&& other) noexcept : rowid(other.rowid), values(std::move(other.values)), deleted(other.deleted) {}
  // Swapping hands this record's old values to other, which frees them when it is destroyed. Each
  // value is therefore freed exactly once.
  Record& operator=(Record&& other) noexcept {
    std::swap(rowid, other.rowid);
    std::swap(values, other.values);
    std::swap(deleted, other.deleted);
    return *this;
  }
  ~Record() { release(); }

  // Frees each duplicated value and empties the vector. Delete uses this to drop a deleted
  // record's data while keeping its slot.
  void release() {
    for (sqlite3_value* value : values) {
      sqlite3_value_free(value);
    }
    values.clear();
  }
};

struct CRecordset::Cursor {
  CString table;  // empty for a set over a SELECT text
  std::vector<CString> columns;
  std::vector<Record> records;
  std::size_t position = 0;
  bool readOnly = false;

  // Reads the current row of statement, whose bound columns start at first.
  Record readRow(sqlite3_stmt* statement, int first) const {
    Record record;
    // A positive first means column 0 holds the rowid, as in the table SELECT; rows of a query set
    // keep rowid 0.
    record.rowid = first > 0 ? sqlite3_column_int64(statement, 0) : 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      // sqlite3_value_dup copies the value, so it outlives the statement. A null result means the
      // copy could not be allocated.
      sqlite3_value* value = sqlite3_value_dup(sqlite3_column_value(statement, first + static_cast<int>(i)));
      if (!value) {
        throw std::bad_alloc();
      }
      record.values.push_back(value);
    }
    return record;
  }

  // The stored record of the table with that row id, if there is one.
  std::optional<Record> fetch(sqlite3* db, long long rowid) const {
    // Builds "SELECT rowid, A, B FROM <table> WHERE rowid = ?1". A row that no longer exists gives
    // nullopt.
    CString sql = L"SELECT rowid";
    for (const CString& column : columns) {
      sql += L", " + column;
    }
    sql += L" FROM " + table + L" WHERE rowid = ?1";
    sqldb::Statement statement(db, sql.ToUtf8());
    statement.bindInt(1, rowid);
    if (!statement.step()) {
      return std::nullopt;
    }
    return readRow(statement.get(), 1);
  }
};

CRecordset::CRecordset(CDatabase* pDatabase) : m_pDatabase(pDatabase) {}

CRecordset::~CRecordset() { Close(); }

CString CRecordset::GetDefaultConnect() { return L"ODBC;"; }

CString CRecordset::GetDefaultSQL() { return CString(); }

void CRecordset::DoFieldExchange(CFieldExchange*) {}

BOOL CRecordset::IsOpen() const { return m_cursor != nullptr; }

// A closed set counts as EOF, so callers need no separate open check before indexing.
BOOL CRecordset::IsEOF() const { return !m_cursor || m_cursor->position >= m_cursor->records.size(); }

void CRecordset::requireOpen() const {
  if (!m_cursor) {
    AfxThrowDBException(L"The record set is not open.");
  }
}

void CRecordset::requireUpdatable() const {
  requireOpen();
  // A set over a SELECT text has no table name, so it is read-only whatever the open options say.
  if (m_cursor->readOnly || m_cursor->table.IsEmpty()) {
    AfxThrowDBException(L"The record set is read-only.");
  }
  // The records stay readable after the connection is closed; changing
  // them needs it.
  if (!m_pDatabase || !m_pDatabase->IsOpen()) {
    AfxThrowDBException(L"The database connection is closed.");
  }
}

void CRecordset::requireCurrent() const {
  // IsEOF is tested first, so the index below is in range.
  if (IsEOF() || m_cursor->records[m_cursor->position].deleted) {
    AfxThrowDBException(L"No current record.");
  }
}

// Creates and owns a CDatabase only when none was given. A connection that is already open is used
// as it is.
void CRecordset::connect() {
  if (!m_pDatabase) {
    m_ownDatabase = std::make_unique<CDatabase>();
    m_pDatabase = m_ownDatabase.get();
  }
  if (m_pDatabase->IsOpen()) {
    return;
  }
  try {
    m_pDatabase->OpenEx(GetDefaultConnect(), CDatabase::noOdbcDialog);
  } catch (...) {
    if (m_ownDatabase) {
      m_ownDatabase.reset();
      m_pDatabase = nullptr;
    }
    throw;
  }
}

CString CRecordset::columnList() const {
  CString list;
  for (const CString& column : m_cursor->columns) {
    // Columns A and B give "A, B".
    list += list.IsEmpty() ? column : L", " + column;
  }
  return list;
}

BOOL CRecordset::Open(UINT, const wchar_t* lpszSQL, DWORD dwOptions) {
  Close();
  connect();
  CFieldExchange fx(CFieldExchange::Name);
  DoFieldExchange(&fx);
  // At least one column must be bound, and the count must equal m_nFields. For example, three RFX_
  // calls with m_nFields 2 throw.
  if (fx.m_columns.empty() || fx.m_columns.size() != m_nFields) {
    CString message;
    message.Format(L"The record set binds %d columns and declares %u fields.", static_cast<int>(fx.m_columns.size()),
                   m_nFields);
    AfxThrowDBException(message);
  }
  auto cursor = std::make_unique<Cursor>();
  cursor->columns = std::move(fx.m_columns);
  cursor->readOnly = (dwOptions & readOnly) != 0;
  // The cursor is installed before reading because readRecords and moveTo work through m_cursor.
  m_cursor = std::move(cursor);
  try {
    readRecords(lpszSQL ? CString(lpszSQL) : GetDefaultSQL());
    moveTo(0);
  } catch (...) {
    Close();
    throw;
  }
  return TRUE;
}

void CRecordset::readRecords(const CString& sql) {
  CString text(sql);
  text.Trim();
  const bool query = isSelectText(text);
  if (!query) {
    // Any other text is used verbatim as the table name. With columns A and B, "[tblX]" becomes
    // "SELECT rowid, A, B FROM [tblX]".
    m_cursor->table = text;
    text = L"SELECT rowid, " + columnList() + L" FROM " + m_cursor->table;
  }
  // first is the index of the first bound column: 1 behind the rowid for a table, 0 for a query.
  const int first = query ? 0 : 1;
  guarded([&] {
    sqldb::Statement statement(m_pDatabase->handle(), text.ToUtf8());
    // A false statement means the text held no statement. A query may give more columns than are
    // bound; the extra ones are never read.
    if (!statement || sqlite3_column_count(statement.get()) < first + static_cast<int>(m_cursor->columns.size())) {
      AfxThrowDBException(L"The query gives fewer columns than the record set binds: " + text);
    }
    while (statement.step()) {
      m_cursor->records.push_back(m_cursor->readRow(statement.get(), first));
    }
  });
}

void CRecordset::loadFields() {
  CFieldExchange fx(CFieldExchange::Fixup);
  // Callers reach this only when a record is current, so the index is valid.
  fx.m_row = &m_cursor->records[m_cursor->position].values;
  DoFieldExchange(&fx);
}

void CRecordset::moveTo(std::size_t from) {
  std::size_t& position = m_cursor->position;
  // Skips deleted records and stops at the size, which is EOF. The members are loaded only when a
  // record is current; at EOF they keep their last values.
  for (position = from; position < m_cursor->records.size() && m_cursor->records[position].deleted; ++position) {
  }
  if (!IsEOF()) {
    loadFields();
  }
}

void CRecordset::MoveFirst() {
  requireOpen();
  // Moving cancels any pending AddNew or Edit.
  m_pending = Pending::none;
  moveTo(0);
  if (IsEOF()) {
    AfxThrowDBException(L"The record set has no records.");
  }
}

void CRecordset::MoveNext() {
  requireOpen();
  // Throws only when already at EOF. Moving from the last record to past the end is allowed.
  if (IsEOF()) {
    AfxThrowDBException(L"Attempt to move past the end of the record set.");
  }
  m_pending = Pending::none;
  moveTo(m_cursor->position + 1);
}

// The members are cleared but the position does not change. Update later reloads the current
// record.
void CRecordset::AddNew() {
  requireUpdatable();
  CFieldExchange fx(CFieldExchange::MarkForAddNew);
  DoFieldExchange(&fx);
  m_pending = Pending::add;
}

void CRecordset::Edit() {
  requireUpdatable();
  requireCurrent();
  m_pending = Pending::edit;
}

BOOL CRecordset::Update() {
  requireUpdatable();
  // Pending is cleared before anything can throw, so after a failed Update a new AddNew or Edit is
  // needed.
  const Pending pending = std::exchange(m_pending, Pending::none);
  if (pending == Pending::none) {
    AfxThrowDBException(L"Update without AddNew or Edit.");
  }
  const std::size_t count = m_cursor->columns.size();
  CString sql;
  if (pending == Pending::add) {
    CString parameters;
    for (std::size_t i = 1; i <= count; ++i) {
      // Three columns give "?1, ?2, ?3".
      parameters.AppendFormat(i > 1 ? L", ?%d" : L"?%d", static_cast<int>(i));
    }
    sql = L"INSERT INTO " + m_cursor->table + L" (" + columnList() + L") VALUES (" + parameters + L")";
  } else {
    CString assignments;
    for (std::size_t i = 0; i < count; ++i) {
      // Columns A and B give "A = ?1, B = ?2", and the rowid takes ?3.
      assignments.AppendFormat(i > 0 ? L", %s = ?%d" : L"%s = ?%d", m_cursor->columns[i].GetString(),
                               static_cast<int>(i + 1));
    }
    sql.Format(L"UPDATE %s SET %s WHERE rowid = ?%d", m_cursor->table.GetString(), assignments.GetString(),
               static_cast<int>(count + 1));
  }
  if (pending == Pending::edit) {
    // The current record must still exist at Update time, not only at Edit time.
    requireCurrent();
  }
  const long long rowid = pending == Pending::edit ? m_cursor->records[m_cursor->position].rowid : 0;
  sqlite3* db = m_pDatabase->handle();
  // The Value pass binds the members to ?1 through ?count. A positive sqlite3_changes tells
  // whether a row was written.
  const bool written = guarded([&] {
    sqldb::Statement statement(db, sql.ToUtf8());
    CFieldExchange fx(CFieldExchange::Value);
    fx.m_statement = &statement;
    DoFieldExchange(&fx);
    if (pending == Pending::edit) {
      statement.bindInt(static_cast<int>(count + 1), rowid);
    }
    statement.step();
    return sqlite3_changes(db) > 0;
  });
  std::optional<Record> stored =
      guarded([&] { return m_cursor->fetch(db, pending == Pending::add ? sqlite3_last_insert_rowid(db) : rowid); });
  if (pending == Pending::edit) {
    // The record as stored now, so that moving back to it shows the change.
    if (stored) {
      m_cursor->records[m_cursor->position] = std::move(*stored);
    }
  } else if (stored) {
    // An added record joins the end; the current record stays current.
    const bool atEnd = IsEOF();
    m_cursor->records.push_back(std::move(*stored));
    if (atEnd) {
      m_cursor->position = m_cursor->records.size();
    }
  }
  // The members are reloaded from the current record, so after an AddNew they again show that
  // record.
  if (!IsEOF()) {
    loadFields();
  }
  return written ? TRUE : FALSE;
}

void CRecordset::Delete() {
  requireUpdatable();
  requireCurrent();
  m_pending = Pending::none;
  // The reference stays valid because nothing is added to records before it is used.
  Record& record = m_cursor->records[m_cursor->position];
  sqlite3* db = m_pDatabase->handle();
  const bool deleted = guarded([&] {
    sqldb::Statement statement(db, (L"DELETE FROM " + m_cursor->table + L" WHERE rowid = ?1").ToUtf8());
    statement.bindInt(1, record.rowid);
    statement.step();
    return sqlite3_changes(db) > 0;
  });
  if (!deleted) {
    AfxThrowDBException(L"The record to delete was not found.");
  }
  // The slot is kept and marked, so other positions do not shift. Moves skip it, and
  // requireCurrent throws until the set moves on.
  record.deleted = true;
  record.release();
}

// Drops the pending change and every copied record. Only an owned connection is closed; a caller's
// CDatabase stays open.
void CRecordset::Close() {
  m_pending = Pending::none;
  m_cursor.reset();
  if (m_ownDatabase) {
    m_ownDatabase.reset();
    m_pDatabase = nullptr;
  }
}
