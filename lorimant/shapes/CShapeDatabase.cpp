// The standard steel shape browser: lists, property ranges and the filter.
// The chosen section's reading is in CShapeDatabaseSection.cpp.
#include "lorimant/shapes/CShapeDatabase.h"

#include <algorithm>
#include <charconv>
#include <cwctype>
#include <filesystem>
#include <stdexcept>

#include "lorimant/document/LorimantApplication.h"
#include "lorimant/shapes/ShapeDatabaseTables.h"
#include "platform/core/DataExchange.h"
#include "platform/core/Hooks.h"
#include "platform/sqldb/CSQLDatabase.h"

using namespace shape_database;

namespace {

// The property entries of each list.
const std::vector<const wchar_t*> kAiscProperties = {
    L"A-Cross-section Area",
    L"Iy-Moment of Inertia Aabout Y-axis",
    L"Sx-Elastic Section Modulus about X-axis",
    L"Sy-Elastic Section Modulus about Y",
    L"rx-Radius of Gyration about X-axis",
    L"ry-Radius of Gyration about Y-axis",
    L"Zx-Plastic Section Modulus about X-axis",
    L"Zy-Plastic Section Modulus about Y-axis",
    L"J-Torsional moment of inertia",
    L"Cw-Warping constant",
    L"ro-Polar radius of Gyration About shear center",
};
const std::vector<const wchar_t*> kBritishBeamProperties = {
    L"A-Cross-section Area",
    L"Ix-Moment of Inertias Aabout X-axis",
    L"Iy-Moment of Inertias Aabout Y-axis",
    L"rx-Radius of Gyration about X-axis",
    L"ry-Radius of Gyration about Y-axis",
    L"Zx-Plastic Modulus about X-Axis",
    L"Zy-Plastic Modulus about Y-Axis",
    L"J-Torsion Constant",
};
const std::vector<const wchar_t*> kBritishAngleProperties = {
    L"A-Cross-section Area",
    L"Ix-Moment of Inertias Aabout X-axis",
    L"Iy-Moment of Inertias Aabout Y-axis",
    L"Iu-Moment of Inertia Aabout u-axis",
    L"Iv-Moment of Inertia Aabout v-axis",
    L"rx-Radius of Gyration about X-axis",
    L"ry-Radius of Gyration about Y-axis",
};
// The European lists name their columns the same way, "Wel_y-..." filtering on "Wel_y". Channels
// use this list without its Avz entry (see propertyEntries).
const std::vector<const wchar_t*> kEuropeanBeamProperties = {
    L"Iy-Strong axis moment of inertia (mm^4)",          L"Wel_y-Strong axis elastic section modulus (mm^3)",
    L"Wpl_y-Strong axis plastic section modulus (mm^3)", L"Avz- Effective area for shear (mm^2)",
    L"iy-Radius of gyration about strong axis (mm)",     L"Iz-Weak axis moment of inertia (mm^4)",
    L"Wel_z-Weak axis elastic section modulus (mm^3)",   L"Wpl_z-Weak axis plastic section modulus (mm^3)",
    L"iz-Radius of gyration about weak axis (mm)",       L"Iw-Warping Constant (mm^6)",
};
const std::vector<const wchar_t*> kEuropeanAngleProperties = {
    L"Iy-Strong axis moment of inertia (mm^4)",          L"Wel_y-Strong axis elastic section modulus (mm^3)",
    L"iy-Radius of gyration about strong axis (mm)",     L"Iz-Weak axis moment of inertia (mm^4)",
    L"Wel_z-Weak axis elastic section modulus (mm^3)",   L"iz-Radius of gyration about weak axis (mm)",
    L"Iu-Moment of inertia about principal axis (mm^4)", L"Iv-Moment of inertia about principal axis (mm^4)",
    L"iu-Radius of gyration about principal axis (mm)",  L"iv-Radius of gyration about principal axis (mm)",
};

// The property list of a family in a database.
std::vector<const wchar_t*> propertyEntries(int databaseIndex, int family) {
  if (databaseIndex == CShapeDatabase::kAmerican) return kAiscProperties;
  if (databaseIndex == CShapeDatabase::kBritish) {
    if (family == CShapeDatabase::kAngles) return kBritishAngleProperties;
    if (family == CShapeDatabase::kIShapes || family == CShapeDatabase::kChannels) return kBritishBeamProperties;
    return {};
  }
  if (family == CShapeDatabase::kAngles) return kEuropeanAngleProperties;
  if (family == CShapeDatabase::kIShapes) return kEuropeanBeamProperties;
  if (family == CShapeDatabase::kChannels) {
    std::vector<const wchar_t*> entries = kEuropeanBeamProperties;
    // std::find compares pointers; the copy holds the same pointer as kEuropeanBeamProperties[3]
    // (Avz), so it is found, and the channel list keeps the other 9 entries.
    entries.erase(std::find(entries.begin(), entries.end(), kEuropeanBeamProperties[3]));  // no Avz
    return entries;
  }
  return {};
}

// The missing-file messages of the three databases.
const char* const kMissingFile[3] = {"AISC Database file not found.", "BS4_1 Database file not found.",
                                     "European Database file not found."};

}  // namespace

// Clamping keeps every index valid for kMissingFile and DatabasePath: 5 becomes 2 (European), -1
// becomes 0 (American).
CShapeDatabase::CShapeDatabase(int family, CFormedExtrudedDlg* owner, int databaseIndex)
    : m_family(family), m_owner(owner), m_databaseIndex(std::clamp(databaseIndex, 0, 2)) {}

CString CShapeDatabase::DatabasePath(int databaseIndex) {
  // Any index other than kAmerican or kBritish gives the European path.
  switch (databaseIndex) {
    case kAmerican: return gAISCShapesDatabase;
    case kBritish: return gBritishSteelDatabase;
    default: return gEuropeanSteelDatabase;
  }
}

bool CShapeDatabase::DatabaseFileExists(int databaseIndex) {
  const CString path = DatabasePath(databaseIndex);
  std::error_code ec;
  // The error_code overload makes an unreadable or missing path give false instead of throwing; an
  // empty path is refused before the file system is asked.
  return !path.IsEmpty() && std::filesystem::is_regular_file(path.ToUtf8(), ec);
}

void CShapeDatabase::showError(const CString& text) {
  AfxMessageBox(text, kMessageCaption, MB_OK | MB_ICONEXCLAMATION);
}

// ---- lists ----

void CShapeDatabase::InitialiseLists() {
  // Checked before opening, so a missing file gives its own message rather than the database's
  // error.
  if (!DatabaseFileExists(m_databaseIndex)) throw std::runtime_error(kMissingFile[m_databaseIndex]);
  CSQLDatabase db(DatabasePath(m_databaseIndex).GetString());
  db.connect();
  // The sections need the open database; the properties come from the fixed lists, so they are
  // filled after close.
  fillSections(db);
  db.close();
  fillProperties();
  showSections();
}

void CShapeDatabase::fillSections(CSQLDatabase& db) {
  m_sections.clear();
  // Each label is prefix + id; readSection later splits the label again to find the table and the
  // id.
  const auto add = [this](const std::vector<std::wstring>& ids, const wchar_t* prefix) {
    for (const std::wstring& id : ids) m_sections.push_back(CString(prefix) + CString(id));
  };
  if (m_databaseIndex == kAmerican) {
    // American sections all come from AISCShapes1, unprefixed; the other databases run one query
    // per table of the family, each table's ids carrying its prefix.
    add(db.fetchShapes(fill("select AISC_Manual_Label from AISCShapes1 where Type in %s", {aiscTypes(m_family)})), L"");
    return;
  }
  for (const ShapeTable& t : listTables(m_databaseIndex, m_family))
    add(db.fetchShapes(fill("Select id from %s", {t.table})), t.prefix);
}

void CShapeDatabase::fillProperties() {
  m_properties.clear();
  for (const wchar_t* entry : propertyEntries(m_databaseIndex, m_family)) m_properties.emplace_back(entry);
}

// ---- property range ----

void CShapeDatabase::OnSelchangePropertyList(const CString& entry) {
  // "Wel_y-Strong axis..." gives "Wel_y"; an entry with no "-" is taken whole. An empty column (an
  // empty entry or one starting with "-") leaves the previous filter column.
  const int dash = entry.Find(L'-');
  const std::string column = (dash < 0 ? entry : entry.Left(dash)).ToUtf8();
  if (column.empty()) return;
  // Set before the query, so after a failed query the filter column is the new one while the range
  // is still the old one.
  m_columnName = column;
  try {
    CSQLDatabase db(DatabasePath(m_databaseIndex).GetString());
    db.connect();
    const auto [lower, upper] = fetchRange(db, m_columnName);
    db.close();
    m_lower = lower;
    m_upper = upper;
  } catch (const std::exception& e) {
    showError(CString(L"Database extraction error, please inform the program's maintainers: ") +
              CString::FromUtf8(e.what()));
  }
  // Shown whether or not the query failed, so the display always matches m_lower and m_upper.
  showRange();
}

std::pair<double, double> CShapeDatabase::fetchRange(CSQLDatabase& db, const std::string& column) const {
  if (m_databaseIndex == kAmerican) {
    const std::string types = aiscRangeTypes(m_family);
    return {db.getDouble(fill("Select MIN(cast (%s As Double)) from AISCShapes1 where type in %s", {column, types})),
            db.getDouble(fill("Select MAX( cast(%s As Double )) from AISCShapes1 where type in %s", {column, types}))};
  }
  // The smallest minimum and the largest maximum over the family's tables;
  // a table without a value in the column has no say.
  std::optional<double> lower, upper;
  // Example: two tables with minimums 5 and 3 and maximums 40 and 60 give the range 3 to 60; when
  // no table has a value, the range is 0 to 0.
  for (const ShapeTable& t : rangeTables(m_databaseIndex, m_family)) {
    const std::string c = tableColumn(m_databaseIndex, t, column);
    const std::optional<double> low = optionalDouble(db, fill("Select MIN(CAST(%s as double)) from %s", {c, t.table}));
    const std::optional<double> high = optionalDouble(db, fill("Select MAX(CAST(%s as double)) from %s", {c, t.table}));
    if (low) lower = lower ? std::min(*lower, *low) : *low;
    if (high) upper = upper ? std::max(*upper, *high) : *high;
  }
  return {lower.value_or(0.0), upper.value_or(0.0)};
}

void CShapeDatabase::ExchangeRange(CDataExchange* pDX) {
  // Each pass binds id to one bound edit and value to the member it carries, so both edits go
  // through the same code.
  for (const auto& [id, value] : {std::pair{IDC_LOWER_BOUND, &m_lower}, std::pair{IDC_UPPER_BOUND, &m_upper}}) {
    // Reading: DDX_Text parses the edit into the double.
    if (pDX->m_bSaveAndValidate) {
      DDX_Text(pDX, id, *value);
      continue;
    }
    pDX->PrepareEditCtrl(id);
    char buffer[64];
    // std::to_chars with no format writes the shortest text that reads back to the same double:
    // 0.1 shows as "0.1". 64 chars hold any double, and result.ptr marks the end.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, *value);
    pDX->m_pControls->SetText(id, CString::FromUtf8(std::string_view(buffer, result.ptr - buffer)));
  }
}

// ---- filter ----

void CShapeDatabase::OnFilterSections() {
  // Without a chosen property the list, the grid and the display stay as they are.
  if (m_columnName.empty()) return;
  try {
    CSQLDatabase db(DatabasePath(m_databaseIndex).GetString());
    db.connect();
    // If a query throws, filter returns before it replaces m_sections, so the list stays; the grid
    // is still emptied and everything is shown again below.
    filter(db);
    db.close();
  } catch (const std::exception& e) {
    showError(CString::FromUtf8(e.what()));
  }
  // Emptied because the section the grid described may no longer be in the list.
  m_grid.clear();
  showSections();
  showGrid();
}

void CShapeDatabase::filter(CSQLDatabase& db) {
  // Both bounds are turned into SQL text once and used by every table's query.
  const std::string lower = sqlNumber(m_lower), upper = sqlNumber(m_upper);
  std::vector<CString> found;
  const auto add = [&found](const std::vector<std::wstring>& ids, const wchar_t* prefix) {
    for (const std::wstring& id : ids) found.push_back(CString(prefix) + CString(id));
  };
  if (m_databaseIndex == kAmerican) {
    // BETWEEN includes both ends. The CAST makes the column compare as a number.
    add(db.fetchShapes(fill("Select  AISC_Manual_Label from AISCShapes1 where Type in %s and (CAST(%s as double) "
                            "BETWEEN %s  and  %s)",
                            {aiscTypes(m_family), m_columnName, lower, upper})),
        L"");
  } else {
    for (const ShapeTable& t : filterTables(m_databaseIndex, m_family))
      add(db.fetchShapes(fill("Select id from %s where (CAST(%s as double) BETWEEN %s  and  %s)",
                              {t.table, tableColumn(m_databaseIndex, t, m_columnName), lower, upper})),
          t.prefix);
  }
  // The list is replaced only after every table's query succeeded.
  m_sections = std::move(found);
}

namespace {

// True when item begins with prefix, without regard to case.
bool beginsWith(const CString& item, const CString& prefix) {
  // A shorter item cannot begin with the prefix. The prefix is never empty here, since it holds at
  // least the typed key.
  if (item.GetLength() < prefix.GetLength()) return false;
  for (int i = 0; i < prefix.GetLength(); ++i)
    if (std::towlower(static_cast<wint_t>(item[i])) != std::towlower(static_cast<wint_t>(prefix[i]))) return false;
  return true;
}

}  // namespace

int ListTypeAhead::Type(const std::vector<CString>& items, int current, wchar_t ch, long long nowMs) {
  // The keys go on one prefix only within kPauseMs of the last key. A clock reading earlier than
  // the last key starts a new prefix.
  const bool goesOn = !m_typed.IsEmpty() && nowMs - m_lastMs >= 0 && nowMs - m_lastMs < kPauseMs;
  m_typed = goesOn ? m_typed + CString(ch) : CString(ch);
  m_lastMs = nowMs;
  // One letter typed over and over steps through the items of that letter;
  // a longer prefix is looked for from the item shown on.
  bool oneLetter = true;
  // True when every typed key is the same letter regardless of case, so "ww" counts as one letter
  // and "w1" does not.
  for (int i = 1; i < m_typed.GetLength(); ++i)
    oneLetter =
        oneLetter && std::towlower(static_cast<wint_t>(m_typed[i])) == std::towlower(static_cast<wint_t>(m_typed[0]));
  const CString prefix = oneLetter ? CString(ch) : m_typed;
  const int count = static_cast<int>(items.size());
  // One letter starts after the current item, so repeating "w" on W10, W12, WT5 with W10 current
  // gives W12. A longer prefix starts at the current item, so "W1" keeps W10 current.
  const int start = current < 0 ? 0 : oneLetter ? current + 1 : current;
  // The modulo wraps the search around to the top; an empty list runs no pass and gives -1.
  for (int k = 0; k < count; ++k) {
    const int i = (start + k) % count;
    if (beginsWith(items[static_cast<std::size_t>(i)], prefix)) return i;
  }
  return -1;
}
