// The standard steel shape browser: the chosen section's dimensions for the
// owning profile dialog and its tabulated properties for the grid.
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "analysis/geometry/AngleUnits.h"
#include "analysis/model/Globals.h"
#include "lorimant/shapes/CFormedExtrudedDlg.h"
#include "lorimant/shapes/CShapeDatabase.h"
#include "lorimant/shapes/ShapeDatabaseTables.h"
#include "platform/core/Hooks.h"
#include "platform/sqldb/CSQLDatabase.h"

using namespace shape_database;
using Values = std::vector<CFormedExtrudedDlg::ParameterValue>;

namespace {

using angle_units::kRadiansToDegrees;
// Factors from tabulated units to the model's: inches or millimetres to centimetres, and
// centimetres to inches.
constexpr double kInchToCentimetre = 2.54;
constexpr double kMillimetreToCentimetre = 0.1;
constexpr double kCentimetreToInch = 0.39370078740157477;  // 1 / 2.54
// The flange slope of American S shapes and channels, 1 in 6, in degrees.
const double kOneInSix = std::atan(1.0 / 6.0) * kRadiansToDegrees;
// The flange slope of European IPN beams, in degrees.
constexpr double kIpnSlope = 8.0;
// Below this an AISC fillet radius (inches) is taken as the flange thickness.
constexpr double kSmallestFillet = 0.001;

// The model's length per tabulated inch (AISC) or millimetre (the others).
double perInch() { return gUnitSystem == SI ? kInchToCentimetre : 1.0; }
// Outside SI a millimetre becomes 0.1 cm times 0.3937, about 0.03937 in, so 254 mm gives 10 in.
double perMillimetre() {
  return gUnitSystem == SI ? kMillimetreToCentimetre : kMillimetreToCentimetre * kCentimetreToInch;
}

// The i-th value a query gave; the query gave too few when there is none.
double at(const std::vector<double>& values, std::size_t i) {
  // The exception reaches OnSelchangeSectionList, which shows its text and leaves the owning
  // dialog unchanged.
  if (i >= values.size()) throw std::out_of_range("invalid vector<T> subscript");
  return values[i];
}

// The numbers of a section name split at any of the separators; each read
// as the number it begins with after any blanks (0 when none).
std::vector<double> nameNumbers(const std::string& text, const char* separators) {
  // Example: "100 x 100 x 10" with separators " x" gives 100, 100, 10. Empty pieces between
  // adjacent separators are skipped by the end > start check.
  std::vector<double> numbers;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find_first_of(separators, start), text.size());
    if (end > start) {
      double value = 0.0;
      const char* first = text.data() + start;
      const char* last = text.data() + end;
      while (first != last && (*first == ' ' || *first == '\t')) ++first;
      // std::from_chars does not take a leading '+', so it is stepped over.
      if (first != last && *first == '+') ++first;
      // A piece that does not start with a number still counts, as 0, so the later numbers keep
      // their positions.
      if (std::from_chars(first, last, value).ec != std::errc()) value = 0.0;
      numbers.push_back(value);
    }
    // When no separator is left, end is text.size(), and start passes the end, which stops the
    // loop.
    start = end + 1;
  }
  return numbers;
}

// Case-sensitive, unlike beginsWith: "s" does not match L"S".
bool startsWith(const CString& text, const wchar_t* prefix) { return text.Find(prefix) == 0; }

// Grid rows: the database column and its label.
struct GridRow {
  const char* column;
  const wchar_t* label;
};
using GridRows = std::vector<GridRow>;

// readGrid reads each column from the AISCShapes1 row of the section's AISC_Manual_Label.
const GridRows kAiscRows = {
    {"W", L"W-Weight (lbs)"},
    {"A", L"A-Cross-section Area (in^2)"},
    {"Ix", L"Ix-Moment of Inertia Aabout X-axis (in^4)"},
    {"Iy", L"Iy-Moment of Inertia Aabout Y-axis (in^4)"},
    {"Sx", L"Sx-Elastic Section Modulus about X-axis (in^3)"},
    {"Sy", L"Sy-Elastic Section Modulus about Y (in^3)"},
    {"rx", L"rx-Radius of Gyration about X-axis (in)"},
    {"ry", L"ry-Radius of Gyration about Y-axis (in)"},
    {"Zx", L"Zx-Plastic Section Modulus about X-axis (in^3)"},
    {"Zy", L"Zy-Plastic Section Modulus about Y-axis (in^3)"},
    {"J", L"J-Torsional moment of inertia (in^4)"},
    {"Cw", L"Cw-Warping constant (in^6)"},
    {"ro", L"ro-Polar radius of Gyration About shear center (in)"},
};

const wchar_t* const kBritishIx = L"Ix-Moment of Inertia Aabout X-axis (cm^4)";
const wchar_t* const kBritishIy = L"Iy-Moment of Inertia Aabout Y-axis (cm^4)";
const wchar_t* const kBritishRx = L"rx-Radius of Gyration about X-axis (cm)";
const wchar_t* const kBritishRy = L"ry-Radius of Gyration about Y-axis (cm)";
const wchar_t* const kBritishArea = L"A-Cross-section Area (cm^2)";

// Both legs of an equal angle are alike, so Ix and Iy both read column Ixy, and rx and ry both
// read rxy.
const GridRows kBritishEqualAngleRows = {
    {"A", L"A-Area (cm^2)"}, {"Ixy", kBritishIx}, {"Ixy", kBritishIy}, {"rxy", kBritishRx}, {"rxy", kBritishRy}};
const GridRows kBritishUnequalAngleRows = {
    {"A", L"A-Area (cm^2)"}, {"Ix", kBritishIx}, {"Iy", kBritishIy}, {"rx", kBritishRx}, {"ry", kBritishRy}};
// Appended after the axis rows of both British angle kinds.
const GridRows kBritishAngleTail = {
    {"Iu", L"Iu-Moment of Inertia Aabout u-axis (cm^4)"},
    {"Iv", L"Iv-Moment of Inertia Aabout v-axis (cm^4)"},
    {"ru", L"ru-Radius of gyration about u principal axis (cm)"},
    {"rv", L"rv-Radius of gyration about v principal axis (cm)"},
    {"Zx", L"Zx-Moment of Inertia Aabout X-axis (cm^3)"},
    {"Zy", L"Zy-Moment of Inertia Aabout Y-axis (cm^3)"},
    {"J", L"J-Torsion constant (cm^4)"},
};
const GridRows kBritishChannelRows = {
    {"A", kBritishArea},
    {"Ix", kBritishIx},
    {"Iy", kBritishIy},
    {"rx", kBritishRx},
    {"ry", kBritishRy},
    {"Zx", L"Zx-Plastic Modulus about X-axis (cm^3)"},
    {"Zy", L"Zy-Plastic Modulus about Y-axis (cm^3)"},
    {"J", L"J-Torsion constant (cm^4)"},
};
const GridRows kBritishBeamRows = {
    {"A", kBritishArea},
    {"Ix", kBritishIx},
    {"Iy", kBritishIy},
    {"rx", kBritishRx},
    {"ry", kBritishRy},
    {"Zx", L"Zx-Plastic Modulus about x (cm^3)"},
    {"Zy", L"Zy-Plastic Modulus about y (cm^3)"},
    {"J", L"J Torsion Constant (cm^4)"},
};
// The axis rows open the grid of every European section except equal angles, which use
// kEuropeanEqualAngleRows instead.
const GridRows kEuropeanAxisRows = {
    {"Iy", L"Iy-Strong axis moment of inertia (mm^4)"},
    {"Wel_y", L"Wel.y-Strong axis elastic section modulus (mm^3)"},
    {"iy", L"iy-Radius of gyration about strong axis (mm)"},
    {"Iz", L"Iz-Weak axis moment of inertia (mm^4)"},
    {"Wel_z", L"Wel.z-Weak axis elastic section modulus (mm^3)"},
    {"iz", L"iz-Radius of gyration about weak axis (mm)"},
};
const GridRows kEuropeanPlasticRows = {
    {"Wpl_y", L"Wpl.y-Strong axis plastic section modulus (mm^3)"},
    {"Wpl_z", L"Wpl.z-Weak axis plastic section modulus (mm^3)"},
    {"lw", L"Iw-Warping constant (mm^6)"},
};
const GridRow kEuropeanShearArea = {"Avz", L"Avz- Effective area for shear (mm^2)"};
const GridRows kEuropeanEqualAngleRows = {
    {"Iy_Iz", L"Iy, Iz-Moments of inertia (mm^4)"},
    {"Wel_y_Wel_z", L"Wel.y, Wel_z Elastic section modulus (mm^3)"},
    {"iy_iz", L"iy,i Radius of Gyration (mm)"},
};
const GridRows kEuropeanPrincipalRows = {
    {"Iu", L"Iu Moment of Inertia about principal axis (mm^4)"},
    {"Iv", L"Iv Moment of Inertia about principal axis (mm^4)"},
    {"iu", L"iu Radius of gyration about principal axis (mm)"},
    {"iv", L"iv Radius of gyration about principal axis (mm)"},
};

// The parts are concatenated in the order given.
GridRows joined(std::initializer_list<GridRows> parts) {
  GridRows rows;
  for (const GridRows& p : parts) rows.insert(rows.end(), p.begin(), p.end());
  return rows;
}

// The fields of a channel (C dialog) from its dimensions in the model's unit.
Values channelValues(double depth, double web, double flange, double thickness, double fillet, double toe,
                     double slope) {
  // The lower and upper flanges take the same length, thickness and fillet, each at 90 degrees to
  // the web.
  return {{L"webLength", depth},
          {L"webThickness", web},
          {L"lowerFlangeLength", flange},
          {L"upperFlangeLength", flange},
          {L"lowerRightFlangeThickness", thickness},
          {L"upperRightFlangeThickness", thickness},
          {L"lowerRightFilletRadius", fillet},
          {L"upperRightFilletRadius", fillet},
          {L"lowerAngle", 90.0},
          {L"upperAngle", 90.0},
          {L"toeRadius", toe},
          {L"flangeSlope", slope}};
}

// The fields of an I-beam from its dimensions in the model's unit.
Values beamValues(double depth, double web, double flange, double thickness, double fillet, double toe, double slope) {
  // Each side's outstand beyond the web: a 200 flange with a 10 web gives 95 on each side.
  const double outstand = (flange - web) / 2.0;
  return {{L"webLength", depth},
          {L"webThickness", web},
          {L"lowerLeftFlangeLength", outstand},
          {L"upperLeftFlangeLength", outstand},
          {L"lowerFlangeLength", flange},
          {L"upperFlangeLength", flange},
          {L"lowerLeftFlangeThickness", thickness},
          {L"lowerRightFlangeThickness", thickness},
          {L"upperLeftFlangeThickness", thickness},
          {L"upperRightFlangeThickness", thickness},
          {L"lowerLeftFilletRadius", fillet},
          {L"lowerRightFilletRadius", fillet},
          {L"upperLeftFilletRadius", fillet},
          {L"upperRightFilletRadius", fillet},
          {L"lowerAngle", 90.0},
          {L"upperAngle", 90.0},
          {L"toeRadius", toe},
          {L"flangeRadius", slope}};
}

// The fields of an angle (L dialog) from its dimensions in the model's unit.
Values angleValues(double leg1, double leg2, double thickness, double fillet, double toe) {
  // The leg lengths are the only values that differ between the two legs; both take the one
  // thickness, at 90 degrees.
  return {
      {L"webLength", leg1},      {L"flangeLength", leg2}, {L"webThickness", thickness}, {L"flangeThickness", thickness},
      {L"filletRadius", fillet}, {L"toeRadius", toe},     {L"flangeAngle", 90.0}};
}

// Caught as std::exception in OnSelchangeSectionList, which shows this message.
[[noreturn]] void unknownSection() { throw std::logic_error("The section is not in the database"); }

}  // namespace

// What a chosen section gives: the owning dialog's values and where its
// tabulated properties are (the AISC table when gridTable is empty).
struct CShapeDatabase::Reading {
  // The values handed to the owning dialog; the grid's table, id and rows follow.
  Values values;
  std::string gridTable;
  std::string gridId;
  GridRows rows;
};

bool CShapeDatabase::OnSelchangeSectionList(const CString& label) {
  // An empty label gives false with no message, and the grid is left as it was.
  if (label.IsEmpty()) return false;
  try {
    CSQLDatabase db(DatabasePath(m_databaseIndex).GetString());
    db.connect();
    // The owner takes the values only after readSection has read them all without throwing; the
    // grid is read after that.
    const Reading reading = readSection(db, label);
    if (m_owner != nullptr) m_owner->takeStandardShape(label, reading.values);
    m_grid = readGrid(db, reading);
    db.close();
  } catch (const std::exception& e) {
    // The grid is emptied and shown, so the previous section's properties do not remain beside a
    // failed choice.
    AfxMessageBox(CString::FromUtf8(e.what()), kMessageCaption, MB_OK | MB_ICONEXCLAMATION);
    m_grid.clear();
    showGrid();
    return false;
  }
  showGrid();
  return true;
}

CShapeDatabase::Reading CShapeDatabase::readSection(CSQLDatabase& db, const CString& label) const {
  // The label turned into text for the SQL queries, used as the id wherever the label is the whole
  // id.
  const std::string key = sqlText(label);
  Reading r;
  if (m_databaseIndex == kAmerican) {
    // Tabulated inches become the model's unit: 2.54 cm in SI, 1 otherwise.
    const double u = perInch();
    r.rows = kAiscRows;
    r.gridId = key;
    if (m_family == kAngles) {
      const std::vector<double> v =
          db.fetchShapeDimensions(fill("Select d,b,t from AISCShapes1 where AISC_Manual_Label='%s'", {key}), 3);
      const double d = at(v, 0), b = at(v, 1), t = at(v, 2);
      // d becomes the second leg and b the first; t serves as thickness, fillet and toe. In SI d
      // 6, b 4, t 0.5 give legs 10.16 and 15.24 cm.
      r.values = angleValues(b * u, d * u, t * u, t * u, t * u);
      return r;
    }
    const std::vector<double> v =
        db.fetchShapeDimensions(fill("Select d,tw,tf,bf,kdes from AISCShapes1 where AISC_Manual_Label='%s'", {key}), 5);
    const double d = at(v, 0) * u, tw = at(v, 1) * u, tf = at(v, 2) * u, bf = at(v, 3) * u;
    // The fillet: the design k less the flange thickness (AISC's areas are
    // computed with it).
    const double fillet = at(v, 4) - at(v, 2) > kSmallestFillet ? (at(v, 4) - at(v, 2)) * u : tf;
    if (m_family == kTees) {
      r.values = {{L"webLength", d},
                  {L"webThickness", tw},
                  {L"rightFlangeLength", (bf - tw) / 2.0},
                  {L"rightFlangeThickness", tf},
                  {L"leftFlangeThickness", tf},
                  {L"totalFlangeLength", bf},
                  {L"rightFilletRadius", fillet},
                  {L"leftFilletRadius", fillet},
                  {L"flangeAngle", 90.0},
                  {L"toeRadius", 0.0}};
    } else if (m_family == kChannels) {
      r.values = channelValues(d, tw, bf, tf, fillet, 0.0, kOneInSix);
      // channelValues gives 12 entries; end() - 2 is toeRadius, so flangeSlope stays last.
      r.values.erase(r.values.end() - 2);  // the toe radius stays the user's
    } else {
      r.values = beamValues(d, tw, bf, tf, fillet, -1.0, startsWith(label, L"S") ? kOneInSix : 0.0);
    }
    return r;
  }

  // Every database below is in millimetres.
  const double u = perMillimetre();
  if (m_family == kAngles) {
    // "EqLegs-" is 7 characters and "UneqLegs-" is 9; the id after it is looked up, and any other
    // label throws.
    const bool equal = startsWith(label, L"EqLegs-");
    if (!equal && !startsWith(label, L"UneqLegs-")) unknownSection();
    const CString id = label.Mid(equal ? 7 : 9);
    const bool european = m_databaseIndex == kEuropean;
    // The legs and thickness come from the name, not from the table. A European id loses its first
    // character and splits at blanks and "x"; a British id also splits at "-". Example:
    // "150x90x10" gives legs 150 and 90, thickness 10 mm.
    const std::vector<double> legs = nameNumbers((european ? id.Mid(1) : id).ToUtf8(), european ? " x" : " -x");
    const double leg1 = at(legs, 0), leg2 = at(legs, 1), t = at(legs, 2);
    r.gridTable = equal ? "EqAngles" : "UneqAngles";
    r.gridId = sqlText(id);
    const std::vector<double> radii =
        db.fetchShapeDimensions(fill("Select r1,r2 from %s where id='%s'", {r.gridTable, r.gridId}), 2);
    r.values = angleValues(leg1 * u, leg2 * u, t * u, at(radii, 0) * u, at(radii, 1) * u);
    // European equal angles use the combined rows and unequal angles the axis rows; the principal
    // rows follow in both.
    if (european)
      r.rows = joined({equal ? kEuropeanEqualAngleRows : kEuropeanAxisRows, kEuropeanPrincipalRows});
    else
      r.rows = joined({equal ? kBritishEqualAngleRows : kBritishUnequalAngleRows, kBritishAngleTail});
    return r;
  }

  if (m_family == kChannels && m_databaseIndex == kBritish) {
    // The label's first two numbers are the depth and width, checked against D and B within 1 mm:
    // "150x75" with D 150 and B 75 passes, with B 77 it throws.
    const std::vector<double> name = nameNumbers(label.ToUtf8(), "x");
    const double depth = at(name, 0), width = at(name, 1);
    const std::vector<double> v = db.fetchShapeDimensions(fill("Select B,D,t,T_1,r from PFC where id='%s'", {key}), 5);
    const double B = at(v, 0), D = at(v, 1), t = at(v, 2), T = at(v, 3), radius = at(v, 4);
    if (std::fabs(D - depth) > 1.0 || std::fabs(B - width) > 1.0)
      throw std::logic_error("Name of section and dimensions do not match");
    // B is the flange, D the depth, t the web and T_1 the flange thickness; no toe and no slope.
    r.values = channelValues(D * u, t * u, B * u, T * u, radius * u, 0.0, 0.0);
    r.gridTable = "PFC";
    r.gridId = key;
    r.rows = kBritishChannelRows;
    return r;
  }

  if (m_family == kChannels) {
    r.gridId = key;
    r.rows = joined({kEuropeanAxisRows, kEuropeanPlasticRows});
    if (startsWith(label, L"UPN")) {
      const std::vector<double> v =
          db.fetchShapeDimensions(fill("Select h,b,tw,tf,r1,r2,slope from UPN where id='%s'", {key}), 7);
      // The toe is r2 only when positive. The slope column is taken as a percentage: 8 gives
      // atan(0.08), about 4.57 degrees.
      const double toe = at(v, 5) > 0.0 ? at(v, 5) * u : 0.0;
      const double slope = std::atan(at(v, 6) * 0.01) * kRadiansToDegrees;
      r.values = channelValues(at(v, 0) * u, at(v, 2) * u, at(v, 1) * u, at(v, 3) * u, at(v, 4) * u, toe, slope);
      r.gridTable = "UPN";
    } else if (startsWith(label, L"UPE")) {
      const std::vector<double> v =
          db.fetchShapeDimensions(fill("Select h,b,tw,tf,r from UPE where id='%s'", {key}), 5);
      // UPE gets no toe and no slope.
      r.values = channelValues(at(v, 0) * u, at(v, 2) * u, at(v, 1) * u, at(v, 3) * u, at(v, 4) * u, 0.0, 0.0);
      r.gridTable = "UPE";
    } else {
      unknownSection();
    }
    return r;
  }

  if (m_family == kIShapes && m_databaseIndex == kBritish) {
    // A British beam label is the table name, a "-", then the id. A label without "-" has an empty
    // table name and ends at unknownSection.
    const int dash = label.Find(L'-');
    const std::string table = dash < 0 ? std::string() : label.Left(dash).ToUtf8();
    r.gridTable = table;
    r.gridId = dash < 0 ? key : sqlText(label.Mid(dash + 1));
    r.rows = kBritishBeamRows;
    std::vector<double> v;
    if (table == "UB" || table == "UC" || table == "UBP")
      v = db.fetchShapeDimensions(fill("Select h,b,s,t,r from %s where id='%s'", {table, r.gridId}), 5);
    else if (table == "RSJ")
      v = db.fetchShapeDimensions(fill("Select h,b,s,t,r1,r2 from RSJ where id='%s'", {r.gridId}), 6);
    else
      unknownSection();
    // Only RSJ has a toe radius (r2); no British beam gets a slope.
    const double toe = table == "RSJ" ? at(v, 5) * u : 0.0;
    r.values = beamValues(at(v, 0) * u, at(v, 2) * u, at(v, 1) * u, at(v, 3) * u, at(v, 4) * u, toe, 0.0);
    return r;
  }

  if (m_family == kIShapes) {
    r.gridId = key;
    // The properties come from separate "_Props" tables under the same id; the shear area row
    // comes last.
    r.rows = joined({kEuropeanAxisRows, kEuropeanPlasticRows, {kEuropeanShearArea}});
    std::vector<double> v;
    const bool ipn = startsWith(label, L"IPN");
    if (ipn) {
      v = db.fetchShapeDimensions(fill("select h,b,tw,tf,r1,r2 from IPN where id = '%s'", {key}), 6);
      r.gridTable = "IPN_Props";
    } else if (startsWith(label, L"IPE")) {
      v = db.fetchShapeDimensions(fill("select h,b,tw,tf,r from IPE where id = '%s'", {key}), 5);
      r.gridTable = "IPE_Props";
    } else if (startsWith(label, L"H")) {
      v = db.fetchShapeDimensions(fill("select h,b,tw,tf,r from H_IBeam where id = '%s'", {key}), 5);
      r.gridTable = "H_IBeamProps";
    } else {
      unknownSection();
    }
    // IPN gets its r2 toe and the 8-degree slope; IPE and H beams get neither.
    const double toe = ipn ? at(v, 5) * u : 0.0;
    r.values =
        beamValues(at(v, 0) * u, at(v, 2) * u, at(v, 1) * u, at(v, 3) * u, at(v, 4) * u, toe, ipn ? kIpnSlope : 0.0);
    return r;
  }
  // Any other family (tees outside the American database) throws.
  unknownSection();
}

std::vector<ShapePropertyRow> CShapeDatabase::readGrid(CSQLDatabase& db, const Reading& reading) const {
  std::vector<ShapePropertyRow> rows;
  for (const GridRow& row : reading.rows) {
    // An empty gridTable means the AISC table, keyed by AISC_Manual_Label instead of id.
    const std::string sql =
        reading.gridTable.empty()
            ? fill("Select %s From AISCShapes1 where AISC_Manual_Label='%s'", {row.column, reading.gridId})
            : fill("Select %s From %s where id='%s'", {row.column, reading.gridTable, reading.gridId});
    // Each row is one query; an empty cell gives a row with no value.
    rows.push_back({row.label, optionalDouble(db, sql)});
  }
  return rows;
}
