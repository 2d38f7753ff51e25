/*
 * Carries out one field-exchange pass, member by member. Each exchange call first takes the next
 * field position from nextField, which counts calls in order and records the column name during a
 * Name pass. That position indexes the fetched row in a Fixup pass, or plus one gives the
 * statement parameter in a Value pass. The RFX_ functions only forward to the matching exchange
 * method, so a record set must make its calls in the same column order in every pass.
 */
#include "platform/sqldb/CFieldExchange.h"

#include "platform/sqldb/CDBException.h"
#include "platform/sqldb/SqliteSupport.h"

int CFieldExchange::nextField(const wchar_t* column) {
  // A parameter field throws before it is counted or named.
  if (m_nFieldType == param) {
    AfxThrowDBException(L"Record set parameters are not supported: " + CString(column));
  }
  if (m_nOperation == Name) {
    m_columns.emplace_back(column);
  }
  // Post-increment gives the first bound column position 0, the second 1, and so on.
  return m_count++;
}

// Valid only in a Fixup pass, where the record set has set m_row. at() throws std::out_of_range
// for a position past the row's values.
sqlite3_value* CFieldExchange::loadValue(int field) const { return m_row->at(static_cast<std::size_t>(field)); }

void CFieldExchange::exchangeText(const wchar_t* column, CString& value, int maxLength) {
  const int field = nextField(column);
  // Length is counted in CString characters. In Fixup the stored text is checked before it is
  // assigned, so the member stays unchanged when it is too long. In Value the member itself is
  // checked before it is bound.
  const auto tooLong = [&](const CString& text) {
    if (text.GetLength() > maxLength) {
      CString message;
      message.Format(L"The text of column %s is longer than %d characters", column, maxLength);
      AfxThrowDBException(message);
    }
  };
  switch (m_nOperation) {
    case Fixup: {
      CString text(sqldb::readText(loadValue(field)));
      tooLong(text);
      value = text;
      break;
    }
    case Value:
      tooLong(value);
      // SQLite parameters count from 1, so field 0 binds ?1.
      m_statement->bindText(field + 1, value.str());
      break;
    case MarkForAddNew: value.Empty(); break;
    case Name: break;
  }
}

void CFieldExchange::exchangeBool(const wchar_t* column, BOOL& value) {
  const int field = nextField(column);
  switch (m_nOperation) {
    // Read through readDouble, so any non-zero number reads TRUE: 2 or 0.5 gives TRUE, 0 gives
    // FALSE.
    case Fixup: value = sqldb::readDouble(loadValue(field)) != 0.0 ? TRUE : FALSE; break;
    case Value: m_statement->bindInt(field + 1, value ? 1 : 0); break;
    case MarkForAddNew: value = FALSE; break;
    case Name: break;
  }
}

void CFieldExchange::exchangeDouble(const wchar_t* column, double& value) {
  const int field = nextField(column);
  switch (m_nOperation) {
    case Fixup: value = sqldb::readDouble(loadValue(field)); break;
    case Value: m_statement->bindDouble(field + 1, value); break;
    case MarkForAddNew: value = 0.0; break;
    case Name: break;
  }
}

// The column type and scale are ignored; only the name, the member and the maximum length reach
// the exchange.
void RFX_Text(CFieldExchange* pFX, const wchar_t* szName, CString& value, int nMaxLength, int, short) {
  pFX->exchangeText(szName, value, nMaxLength);
}

void RFX_Bool(CFieldExchange* pFX, const wchar_t* szName, BOOL& value) { pFX->exchangeBool(szName, value); }

void RFX_Double(CFieldExchange* pFX, const wchar_t* szName, double& value) { pFX->exchangeDouble(szName, value); }
