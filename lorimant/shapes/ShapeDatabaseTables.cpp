// The tables and SQL texts of the standard steel shape databases.
#include "lorimant/shapes/ShapeDatabaseTables.h"

#include <charconv>
#include <map>
#include <utility>

#include "lorimant/shapes/CShapeDatabase.h"
#include "platform/sqldb/CSQLDatabase.h"

namespace shape_database {

namespace {

// The only table with equalLegs set is this one, which is the flag tableColumn uses to rename
// columns.
constexpr ShapeTable kEqAngles{"EqAngles", L"EqLegs-", true};
constexpr ShapeTable kUneqAngles{"UneqAngles", L"UneqLegs-", false};

using TableKey = std::pair<int, int>;  // database index, family
using TableMap = std::map<TableKey, std::vector<ShapeTable>>;

// A missing key returns a static empty vector, so callers always get a reference that stays valid.
const std::vector<ShapeTable>& lookUp(const TableMap& map, int databaseIndex, int family) {
  static const std::vector<ShapeTable> none;
  const auto found = map.find({databaseIndex, family});
  return found == map.end() ? none : found->second;
}

constexpr int kBritish = CShapeDatabase::kBritish;
constexpr int kEuropean = CShapeDatabase::kEuropean;
constexpr int kAngles = CShapeDatabase::kAngles;
constexpr int kIShapes = CShapeDatabase::kIShapes;
constexpr int kChannels = CShapeDatabase::kChannels;

const std::vector<ShapeTable> kBritishBeams = {
    {"UB", L"UB-", false}, {"UC", L"UC-", false}, {"UBP", L"UBP-", false}, {"RSJ", L"RSJ-", false}};

// Equal-leg replacements of the property columns.
const std::map<std::string, std::string> kBritishEqualLegs = {
    {"rx", "rxy"}, {"ry", "rxy"}, {"Ix", "Ixy"}, {"Iy", "Ixy"}};
// Equal legs share one property for both axes, so each per-axis column maps to the shared column.
const std::map<std::string, std::string> kEuropeanEqualLegs = {{"iy", "iy_iz"},          {"iz", "iy_iz"},
                                                               {"Iy", "Iy_Iz"},          {"Iz", "Iy_Iz"},
                                                               {"Wel_y", "Wel_y_Wel_z"}, {"Wel_z", "Wel_y_Wel_z"}};

}  // namespace

// Each "%s" takes the next argument in order. Once the arguments run out, any further "%s" is
// copied as text, and surplus arguments are ignored. fill("SELECT %s FROM %s", {"a", "t"}) gives
// "SELECT a FROM t". The arguments go in unchanged.
std::string fill(const char* format, std::initializer_list<std::string> arguments) {
  std::string out;
  auto next = arguments.begin();
  for (const char* p = format; *p != '\0'; ++p) {
    if (p[0] == '%' && p[1] == 's' && next != arguments.end()) {
      out += *next++;
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

std::string sqlNumber(double value) {
  char buffer[64];
  // Seventeen significant digits are enough to read back the same double, so 0.1 becomes
  // "0.10000000000000001". The string is built from the written range, so no terminator is needed.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
  return std::string(buffer, result.ptr);
}

std::string sqlText(const CString& text) {
  std::string out;
  // Doubles each single quote in the UTF-8 text, so it's becomes it''s. It adds no surrounding
  // quotes.
  for (char c : text.ToUtf8()) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out;
}

std::optional<double> optionalDouble(CSQLDatabase& db, const std::string& sql) {
  const std::vector<std::wstring> texts = db.fetchShapes(sql);
  // The query runs twice: first to see whether a value exists, then to read it. An empty result or
  // an empty first text gives nullopt.
  if (texts.empty() || texts.front().empty()) return std::nullopt;
  return db.getDouble(sql);
}

std::string aiscTypes(int family) {
  switch (family) {
    case CShapeDatabase::kTees: return "('WT','MT')";
    case kAngles: return "('L')";
    case kIShapes: return "('W','M','HP','S')";
    case kChannels: return "('C','MC')";
    // An unknown family yields a list holding only the empty type.
    default: return "('')";
  }
}

// Channels get the same two types written with a space. Every other family gets aiscTypes
// unchanged.
std::string aiscRangeTypes(int family) { return family == kChannels ? "('C', 'MC')" : aiscTypes(family); }

const std::vector<ShapeTable>& listTables(int databaseIndex, int family) {
  // The map is built once, on the first call. The American database has no entries, so every
  // family there gets the empty list.
  static const TableMap map = {
      {{kBritish, kAngles}, {kEqAngles, kUneqAngles}},
      {{kEuropean, kAngles}, {kEqAngles, kUneqAngles}},
      {{kBritish, kChannels}, {{"PFC", L"", false}}},
      {{kEuropean, kChannels}, {{"UPE", L"", false}, {"UPN", L"", false}}},
      {{kBritish, kIShapes}, kBritishBeams},
      {{kEuropean, kIShapes}, {{"IPE", L"", false}, {"IPN", L"", false}, {"H_IBeam", L"", false}}},
  };
  return lookUp(map, databaseIndex, family);
}

const std::vector<ShapeTable>& rangeTables(int databaseIndex, int family) {
  // The European beams' properties lie in tables of their own.
  static const std::vector<ShapeTable> europeanBeams = {
      {"H_IBeamProps", L"", false}, {"IPE_Props", L"", false}, {"IPN_Props", L"", false}};
  // European I-shapes read from their property tables. Every other pair reads from the listing
  // tables.
  if (databaseIndex == kEuropean && family == kIShapes) return europeanBeams;
  return listTables(databaseIndex, family);
}

const std::vector<ShapeTable>& filterTables(int databaseIndex, int family) {
  static const std::vector<ShapeTable> angles = {kUneqAngles, kEqAngles};
  static const std::vector<ShapeTable> europeanBeams = {
      {"H_IbeamProps", L"", false}, {"IPE_Props", L"", false}, {"IPN_Props", L"", false}};
  // Every non-American database gets the angle tables with unequal legs first.
  if (databaseIndex != CShapeDatabase::kAmerican && family == kAngles) return angles;
  if (databaseIndex == kEuropean && family == kIShapes) return europeanBeams;
  return listTables(databaseIndex, family);
}

std::string tableColumn(int databaseIndex, const ShapeTable& table, const std::string& column) {
  // The "Iw" rename applies to every table of a non-American database, before the equal-leg check.
  if (databaseIndex != CShapeDatabase::kAmerican && column == "Iw") return "lw";
  if (!table.equalLegs) return column;
  // Any database other than British uses the European names. For example, the British EqAngles
  // table turns "Ix" into "Ixy", while UneqAngles keeps "Ix".
  const auto& replacements = databaseIndex == kBritish ? kBritishEqualLegs : kEuropeanEqualLegs;
  const auto found = replacements.find(column);
  return found == replacements.end() ? column : found->second;
}

}  // namespace shape_database
