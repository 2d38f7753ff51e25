/*
 * Opens an SQLite file chosen from a connect text and keeps it as the object's one connection.
 * DataSourceName pulls the DSN value out of the text, DataSourceFile maps that name to a file
 * through the per-user data-source settings or else the profile folder, and OpenEx checks, opens
 * and guards the file before storing the handle. Every failure is thrown as CDBException with
 * SQL_ERROR and a message. OpenEx and the destructor both call Close first, so the handle and the
 * connect text are set only together, while a connection is open.
 */
#include "platform/sqldb/CDatabase.h"

#include "platform/core/Settings.h"
#include "platform/sqldb/SqliteSupport.h"
#include "platform/sqldb/sql_exception.h"

#include <sqlite3.h>

IMPLEMENT_DYNAMIC(CDBException, CException)
IMPLEMENT_DYNAMIC(CDatabase, CObject)

CDBException::CDBException(int retCode, const CString& error) : m_nRetCode(retCode), m_strError(error) {}

CString CDBException::ErrorText() const { return m_strError; }

void AfxThrowDBException(const CString& error) { throw CDBException(SQL_ERROR, error); }

namespace {

// Where the data sources are described, as ODBC keeps them per user.
constexpr const wchar_t* kDataSourcesKey = L"Software\\ODBC\\ODBC.INI\\";

}  // namespace

CDatabase::~CDatabase() { Close(); }

CString CDatabase::DataSourceName(const wchar_t* connect) {
  CString text(connect);
  text.Trim();
  if (text.Left(5).CompareNoCase(L"ODBC;") == 0) {
    text = text.Mid(5);
  }
  int start = 0;
  // Tokenize moves start below zero once no token is left, which ends the loop. Parts without '='
  // are skipped. Example: "ODBC; DSN = x" loses its prefix, gives the part " DSN = x", the trimmed
  // key "DSN" and the value "x".
  for (CString part = text.Tokenize(L";", start); start >= 0; part = text.Tokenize(L";", start)) {
    const int equals = part.Find(L'=');
    if (equals < 0) {
      continue;
    }
    CString key = part.Left(equals);
    if (key.Trim().CompareNoCase(L"DSN") == 0) {
      CString value = part.Mid(equals + 1);
      return value.Trim();
    }
  }
  // Reached only when no part has a DSN key, so the function either returns a name or throws.
  AfxThrowDBException(L"Data source name not found and no default driver specified: " + CString(connect));
}

CString CDatabase::DataSourceFile(const CString& dataSource) {
  // A name holding '/' or '\' is refused, so it can neither reach another settings key nor put the
  // fallback file outside the profile folder.
  if (dataSource.IsEmpty() || dataSource.FindOneOf(L"/\\") >= 0) {
    AfxThrowDBException(L"Invalid data source name: " + dataSource);
  }
  HKEY key = nullptr;
  CString file;
  // The settings value is used only when the key opens, its Database value reads and that value is
  // non-empty. In every other case the name "x" gives "<profile folder>/x.sqlite".
  if (RegOpenKey(HKEY_CURRENT_USER, CString(kDataSourcesKey) + dataSource, &key) == ERROR_SUCCESS &&
      RegQueryString(key, L"Database", file) == ERROR_SUCCESS && !file.IsEmpty()) {
    return file;
  }
  return GetProfileFolder() + L"/" + dataSource + L".sqlite";
}

BOOL CDatabase::OpenEx(const wchar_t* connect, DWORD options) {
  // Closing first means a failed open leaves the object closed rather than still on its earlier
  // connection.
  Close();
  const CString file = DataSourceFile(DataSourceName(connect));
  const std::string name = sqldb::plainFileName(file.ToUtf8());
  if (const std::string reason = sqldb::unopenableReason(name); !reason.empty())
    AfxThrowDBException(CString::FromUtf8(reason) + L": " + file);
  // A write-protected file is opened read-only whatever was asked.
  const int flags =
      (options & openReadOnly) || !sqldb::writePermitted(name) ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
  sqlite3* db = nullptr;
  std::string refusal;
  // A failed open can still hand back a handle that carries the error text; a null handle means
  // SQLite could not allocate one.
  if (sqlite3_open_v2(name.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    refusal = db ? sqlite3_errmsg(db) : "out of memory";
  } else {
    // The guard steps run only after a successful open. Any sql_exception becomes the refusal, so
    // one path below both closes the handle and throws.
    try {
      sqldb::guardConnection(db);
      sqldb::limitGrowth(db);
      refusal = sqldb::untrustedSchemaReason(db);
    } catch (const sql_exception& e) {
      refusal = e.what();
    }
  }
  // The handle and the connect text are stored only after every check has passed.
  if (refusal.empty()) {
    m_db = db;
    m_strConnect = connect;
    return TRUE;
  }
  // sqlite3_close_v2 accepts a null handle, so this also covers the case where the open gave none.
  sqlite3_close_v2(db);
  AfxThrowDBException(CString::FromUtf8(refusal) + L": " + file);
}

void CDatabase::Close() {
  if (m_db) {
    sqlite3_close_v2(m_db);
    m_db = nullptr;
  }
  m_strConnect.Empty();
}
