/*
 * Builds the rows of the result pane's elastic and plastic lists from a sub-section and turns each
 * row into its five cell texts. Elastic rows come from a fixed table whose read function either
 * asks getValue for a fixed code or reads a member; ElasticPropertyRows drops the mass-centroid
 * rows without densities, shows noise as 0 and appends Eref from ReferenceModulus. Plastic rows
 * take their values from SectionPropertyValue, and only when PlasticPropertiesAvailable holds.
 * ListCellTexts formats the value with ListValueText, at the decimals DisplayDecimalsOf gives, and
 * takes the unit from ReferenceModulusUnit or from getUnits.
 */
#include "lorimant/analyses/SectionPropertyLists.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "drevoline/section/CSubSection.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "lorimant/analyses/SectionPropertiesXml.h"
#include "lorimant/analyses/SectionPropertyValues.h"

namespace {

using Reader = double (*)(const CSubSection&);

// Gives each getValue code a plain function of the Reader type, so a table row can name it as a
// function pointer beside the capture-free lambdas that read members.
template <int Code>
double code(const CSubSection& s) {
  return s.getValue(Code);
}

// One row of the elastic list as the table gives it; massCentroid rows need
// a density of every material.
struct ElasticRowSpec {
  const wchar_t* group;
  const wchar_t* symbol;
  const wchar_t* description;
  Reader read;
  // The code handed to getUnits for the unit text; it is kept apart from the value's code because
  // several rows share a unit, e.g. McgX and McgY use 135 of CGx and all four section moduli use
  // 156.
  int unitCode;
  bool massCentroid;
};

// The texts keep their blanks and spellings: " Moments of Inertia",
// "Minumum", the double blanks.
const ElasticRowSpec kElasticRows[] = {
    {L"Area", L"Ae", L"Area factored by elastic modulus", code<18>, 18, false},
    {L"", L"Ag", L"Geometric Area", code<17>, 17, false},
    {L"", L"Pang", L"Principal angle (counterclockwise)", code<40>, 40, false},
    {L"Centroids", L"CGx", L"Center of gravity global x  coordinate factored by elastic modulus", code<135>, 135,
     false},
    {L"", L"CGy", L"Center of gravity global y coordinate factored by elastic modulus", code<136>, 136, false},
    {L"", L"McgX", L"Center of mass, global x coordinate", [](const CSubSection& s) { return s.densityCentroid.x; },
     135, true},
    {L"", L"McgY", L"Center of mass, global y coordinate", [](const CSubSection& s) { return s.densityCentroid.y; },
     135, true},
    {L" Moments of Inertia", L"Ix", L"2nd moment of inertia about centroidal x-axis", code<76>, 76, false},
    {L"", L"Iy", L"2nd moment of inertia about centroidal y-axis", code<74>, 74, false},
    {L"", L"Ixy", L"Product of inertia about centroidal axes", code<75>, 75, false},
    {L"", L"Ip", L"Polar moment of inertia", code<189>, 189, false},
    {L"", L"Ixa", L"2nd moment of inertia about global x-axis", code<87>, 87, false},
    {L"", L"Iya", L"2nd moment of inertia about global y-axis", code<86>, 86, false},
    {L"", L"Ixya", L"Product of inertia about global axes system", code<88>, 88, false},
    {L"", L"Imin", L"Minimum 2nd moment of inertia", code<119>, 119, false},
    {L"", L"Imax", L"Maximum 2nd moment of inertia", code<118>, 119, false},
    {L"Radius of Gyrations", L"Kx", L"Radius of gyration about centroidal x-axis",
     [](const CSubSection& s) { return s.IrxE(); }, 187, false},
    {L"", L"Ky", L"Radius of gyration about centroidal y-axis", [](const CSubSection& s) { return s.IryE(); }, 188,
     false},
    {L"", L"Kp", L"Polar radius of gyration", [](const CSubSection& s) { return s.IrE(); }, 186, false},
    {L"", L"Kmin", L"Minumum radius of gyration", code<185>, 185, false},
    {L"", L"Kmax", L"Maximum radius of gyration", code<184>, 184, false},
    {L"Section Modulus", L"Sx", L"Elastic Section Modulus about x-axis  (Ixc/Ymax)",
     [](const CSubSection& s) { return s.elasticModulusX; }, 156, false},
    {L"", L"Sy", L"Elastic Section Modulus about y-axis (Iyc/Xmax)",
     [](const CSubSection& s) { return s.elasticModulusY; }, 156, false},
    {L"", L"Sx", L"Elastic Section Modulus about principal x-axis  (Ixp/Ymax)",
     [](const CSubSection& s) { return s.elasticModulusXp; }, 156, false},
    {L"", L"Sy", L"Elastic Section Modulus about principal y-axis (Iyp/Xmax)",
     [](const CSubSection& s) { return s.elasticModulusYp; }, 156, false},
};

// One row of the plastic list: its value is GetValue's for valueId.
struct PlasticRowSpec {
  const wchar_t* group;
  const wchar_t* symbol;
  const wchar_t* description;
  // The identifier SectionPropertyValue is asked for, in the automation numbering rather than
  // getValue's codes.
  int valueId;
  int unitCode;
};

// "princiapl" and "y-axi" are spelled so.
const PlasticRowSpec kPlasticRows[] = {
    {L"Section Modulus", L"Zx", L"Plastic Section Modulus about centroidal x-axis", 38, 203},
    {L"", L"Zy", L"Plastic Section Modulus about centroidal y-axis", 39, 204},
    {L"", L"Zxp", L"Plastic Section Modulus about principal x-axis", 44, 154},
    {L"", L"Zyp", L"Plastic Section Modulus about principal y-axis", 45, 155},
    {L"Plastic Centroid", L"Pcg x", L"X Location of area bisection relative  to origin", 64, 194},
    {L"", L"Pcg y", L"Y Location of area bisection relative to origin", 65, 195},
    {L"Shape Factors", L"Kx", L"Shape Factor about centroidal x-axis", 34, 206},
    {L"", L"Ky", L"Shape Factor about centroidal y-axis", 35, 206},
    {L"", L"Kxp", L"Shape Factor about principal x-axis", 36, 206},
    {L"", L"Kyp", L"Shape Factor about principal y-axis", 37, 206},
    {L"Moment Capacity", L"MxMax", L"Max bending moment about centroidal x-axis, Zy*YieldStress", 40, 198},
    {L"", L"MyMax", L"Max bending moment about centroidal y-axis, Zx*YieldStress", 41, 199},
    {L"", L"MxpMax", L"Max bending moment about principal x-axis, Zyp*YieldStress", 46, 200},
    {L"", L"MypMax", L"Max bending moment about principal y-axi, Zxp*YieldStress", 47, 201},
    {L"Moment Yield", L"MxYield", L"Yield moment about x-axis", 42, 198},
    {L"", L"MyYield", L"Yield moment about y-axis", 43, 199},
    {L"", L"MxpYield", L"Yield moment about principal x-axis", 48, 200},
    {L"", L"MypYield", L"Yield moment about princiapl y-axis", 49, 201},
};

// Values that small are shown as 0: what is left of a sum that cancels.
double withoutNoise(double v) { return std::fabs(v) < 1e-8 ? 0.0 : v; }

}  // namespace

std::vector<PropertyListRow> ElasticPropertyRows(const CSubSection& sub) {
  std::vector<PropertyListRow> rows;
  // withoutNoise runs first, so a cancelled area of 3e-9 counts as 0; an area of 5e-7 is no noise
  // but still falls below 1e-6, and the list stays empty.
  if (!sub.scnPrpUTD() || withoutNoise(sub.getValue(18)) < 1e-6) return rows;
  // Read once for the whole list; every mass-centroid row depends on it.
  const bool density = sub.isDensityDefined();
  for (const ElasticRowSpec& spec : kElasticRows) {
    // Leaving out McgX and McgY turns 25 table rows into 23.
    if (spec.massCentroid && !density) continue;
    // Each shown value is cleaned the same way: a product of inertia of 3e-12 is listed as 0.
    rows.push_back({spec.group, spec.symbol, withoutNoise(spec.read(sub)), spec.unitCode, spec.description});
  }
  // What the weighted values are relative to, as the XML export says it.
  if (const double reference = ReferenceModulus(sub); reference > 0.0)
    rows.push_back({L"Reference Modulus", L"Eref", reference, kReferenceModulusUnitCode,
                    L"Lowest E in the section: each area counts E / Eref times"});
  return rows;
}

std::vector<PropertyListRow> PlasticPropertyRows(const CSubSection& sub) {
  std::vector<PropertyListRow> rows;
  // Without this gate the list would show whatever plastic values the sub-section still holds.
  if (!PlasticPropertiesAvailable(sub)) return rows;
  for (const PlasticRowSpec& spec : kPlasticRows)
    rows.push_back(
        {spec.group, spec.symbol, SectionPropertyValue(sub, spec.valueId).value(), spec.unitCode, spec.description});
  return rows;
}

// 4 decimals when the sub-section has no model to take a precision from.
int DisplayDecimalsOf(const CSubSection& sub) { return sub.scn() != nullptr ? sub.scn()->displayPrecision : 4; }

CString ListValueText(double value, int decimals) {
  // In the C locale, whatever the user's: room for any double.
  char text[400];
  // A precision of 20 becomes 15 and -3 becomes 0, keeping to_chars within the buffer and within a
  // double's digits.
  const int places = std::clamp(decimals, 0, 15);
  // A value that would read as zero at that many places keeps its digits.
  const bool tiny = value != 0.0 && std::isfinite(value) && std::fabs(value) < 0.5 * std::pow(10.0, -places);
  // One byte is held back for the terminator; the widest fixed output, about 309 integer digits
  // plus a sign, a point and 15 decimals, fits in the rest.
  const auto end = std::to_chars(text, text + sizeof text - 1, value,
                                 tiny ? std::chars_format::scientific : std::chars_format::fixed, places)
                       .ptr;
  *end = '\0';
  return CString(text);
}

std::array<CString, 5> ListCellTexts(const PropertyListRow& row, CBaseSubSection& units, int decimals) {
  CString unit;
  // -2 takes the modulus unit of the output system, -1 leaves the unit empty, and every other code
  // is resolved by the sub-section.
  if (row.unitCode == kReferenceModulusUnitCode)
    unit = ReferenceModulusUnit();
  else if (row.unitCode != -1)
    units.getUnits(row.unitCode, unit);
  return {CString(row.group), CString(row.symbol), ListValueText(row.value, decimals), unit, CString(row.description)};
}
