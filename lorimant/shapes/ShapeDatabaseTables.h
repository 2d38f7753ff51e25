// What the standard steel shape browser knows of the three shape
// databases: the tables of each family, the AISC type lists, the column
// names each table uses, and the composition of the SQL texts.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/CString.h"

class CSQLDatabase;

namespace shape_database {

// A table of sections: its name, the prefix its ids carry in the section
// list, and whether it holds equal-leg angles (one column for both axes).
struct ShapeTable {
  const char* table;
  const wchar_t* prefix;
  bool equalLegs;
};

// format with each "%s" replaced by the next argument.
std::string fill(const char* format, std::initializer_list<std::string> arguments);
// A number for an SQL text: every digit a double needs ("%.17g", C locale).
std::string sqlNumber(double value);
// A label or id for an SQL text between single quotes (a quote doubled).
std::string sqlText(const CString& text);
// The first column of the first row of sql; none when it is NULL or there is no row.
std::optional<double> optionalDouble(CSQLDatabase& db, const std::string& sql);

// The AISC Type list of a family, "('W','M','HP','S')" for I-shapes; the
// one the property range uses writes the channels "('C', 'MC')".
std::string aiscTypes(int family);
std::string aiscRangeTypes(int family);
// The British (1) or European (2) tables of a family: those the section
// list is read from, those a property's range spans, those the filter reads.
const std::vector<ShapeTable>& listTables(int databaseIndex, int family);
const std::vector<ShapeTable>& rangeTables(int databaseIndex, int family);
const std::vector<ShapeTable>& filterTables(int databaseIndex, int family);
// The column of table that holds the property column: the European warping
// constant is stored as "lw", and the equal-leg tables keep one column for
// both axes.
std::string tableColumn(int databaseIndex, const ShapeTable& table, const std::string& column);

}  // namespace shape_database
