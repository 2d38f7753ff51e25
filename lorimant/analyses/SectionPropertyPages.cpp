/*
 * Builds the content of the section properties sheet without any window. SectionSheetPlan picks
 * the pages, three static PageBox tables give each page's boxes in layout order, and PageTexts
 * turns one table into display strings for one sub-section. Each box is read through PageBoxValue,
 * which dispatches on its source to the automation identifier lookup, the sub-section's getValue
 * code or a getter function, and PageValueText then formats the number. Group titles and labels go
 * separately through PageUnitText, which swaps the unit marks for the names of the current unit
 * system. The tables are const arrays with static storage, so the spans handed out stay valid for
 * the whole run.
 */
#include "lorimant/analyses/SectionPropertyPages.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "drevoline/section/CSubSection.h"
#include "lorimant/analyses/SectionPropertiesXml.h"
#include "lorimant/analyses/SectionPropertyValues.h"

namespace {

// Short aliases so each table row fits on a line; the source decides which of number and getter
// PageBoxValue uses for that row.
constexpr PageSource kId = PageSource::valueId;
constexpr PageSource kCode = PageSource::code;
constexpr PageSource kGetter = PageSource::getter;

// The three elastic radius-of-gyration boxes read through these wrappers instead of a code,
// because PageBox::getter holds a plain function of a const CSubSection&, which a member function
// pointer does not convert to.
double radiusX(const CSubSection& s) { return s.IrxE(); }
double radiusY(const CSubSection& s) { return s.IryE(); }
double radiusPolar(const CSubSection& s) { return s.IrE(); }

// Area-based values by automation identifier, the export's geometric group.
const PageBox kGeometricBoxes[] = {
    {0, L"", L"", L"Section Area (u^2)", kId, 1, nullptr, nullptr},
    {0, L"", L"Center of Area (u)", L"X", kId, 2, nullptr, nullptr},
    {0, L"", L"Center of Area (u)", L"Y", kId, 3, nullptr, nullptr},
    {0, L"", L"MOI Relative to Centroid (u^4)", L"Ix (about Xc)", kId, 6, nullptr, nullptr},
    {0, L"", L"MOI Relative to Centroid (u^4)", L"Iy (about Yc)", kId, 7, nullptr, nullptr},
    {0, L"", L"MOI Relative to Centroid (u^4)", L"Ixy", kId, 8, nullptr, nullptr},
    {0, L"", L"MOI Relative To Axis System (u^4)", L"Ix (about X)", kId, 19, nullptr, nullptr},
    {0, L"", L"MOI Relative To Axis System (u^4)", L"Iy (about Y)", kId, 20, nullptr, nullptr},
    {0, L"", L"MOI Relative To Axis System (u^4)", L"Ixy", kId, 21, nullptr, nullptr},
    {0, L"", L"", L"Principal Angle (deg)", kId, 11, nullptr, nullptr},
    {1, L"", L"Radius of Gyration (u)", L"Kx (About Xc)", kId, 16, nullptr, nullptr},
    {1, L"", L"Radius of Gyration (u)", L"Ky (about Yc)", kId, 17, nullptr, nullptr},
    {1, L"", L"Radius of Gyration (u)", L"Kmin", kId, 14, nullptr, nullptr},
    {1, L"", L"Radius of Gyration (u)", L"Kmax", kId, 15, nullptr, nullptr},
    {1, L"", L"Radius of Gyration (u)", L"Kp (Polar)", kId, 29, nullptr, nullptr},
    {1, L"", L"Principal MOI (u^4)", L"I Min", kId, 10, nullptr, nullptr},
    {1, L"", L"Principal MOI (u^4)", L"I Max", kId, 9, nullptr, nullptr},
    {1, L"", L"Principal MOI (u^4)", L"Ipolar", kId, 18, nullptr, nullptr},
    {1, L"", L"Centroidal Elastic Section Modulii (u^3)", L"Ixc/Ymax", kId, 22, nullptr, nullptr},
    {1, L"", L"Centroidal Elastic Section Modulii (u^3)", L"Iyc/Xmax", kId, 23, nullptr, nullptr},
    {1, L"", L"Principal Elastic Section Modulii (u^3)", L"Ixp/Ymax", kId, 24, nullptr, nullptr},
    {1, L"", L"Principal Elastic Section Modulii (u^3)", L"Iyp/Xmax", kId, 25, nullptr, nullptr},
};

// Modulus-weighted values by the sub-section's own codes and getters.
const PageBox kElasticBoxes[] = {
    {0, L"", L"", L"Section Area", kCode, 18, nullptr, nullptr},
    {0, L"", L"Center of Area", L"X", kCode, 135, nullptr, nullptr},
    {0, L"", L"Center of Area", L"Y", kCode, 136, nullptr, nullptr},
    {0, L"", L"Moment of Inertia Relative to Centroidal Axes (u^4)", L"Ix (about Xc)", kCode, 76, nullptr, nullptr},
    {0, L"", L"Moment of Inertia Relative to Centroidal Axes (u^4)", L"Iy (about Yc)", kCode, 74, nullptr, nullptr},
    {0, L"", L"Moment of Inertia Relative to Centroidal Axes (u^4)", L"Ixy", kCode, 75, nullptr, nullptr},
    {0, L"", L"Moment of Inertia Relative to Centroidal Axes (u^4)", L"Ipolar", kCode, 189, nullptr, nullptr},
    {0, L"", L"", L"Principal Angle", kCode, 40, nullptr, nullptr},
    {1, L"", L"Principal Moment of Inertia (u^4)", L"I Min", kCode, 119, nullptr, nullptr},
    {1, L"", L"Principal Moment of Inertia (u^4)", L"I Max", kCode, 118, nullptr, nullptr},
    {1, L"", L"MOI Relative To Axis System (u^4)", L"Iy (about Y)", kCode, 86, nullptr, nullptr},
    {1, L"", L"MOI Relative To Axis System (u^4)", L"Ix (about X)", kCode, 87, nullptr, nullptr},
    {1, L"", L"MOI Relative To Axis System (u^4)", L"Ixy", kCode, 88, nullptr, nullptr},
    {1, L"", L"Radius of Gyration (u)", L"Kp (Polar)", kGetter, 0, radiusPolar, nullptr},
    {1, L"", L"Radius of Gyration (u)", L"Kx (About Xc)", kGetter, 0, radiusX, nullptr},
    {1, L"", L"Radius of Gyration (u)", L"Ky (about Yc)", kGetter, 0, radiusY, nullptr},
    {1, L"", L"Radius of Gyration (u)", L"Kmin", kCode, 185, nullptr, nullptr},
    {1, L"", L"Radius of Gyration (u)", L"Kmax", kCode, 184, nullptr, nullptr},
};

// Column titles of the plastic page: kCentroidal frames every column 0 row and kPrincipal every
// column 1 row.
constexpr const wchar_t* kCentroidal = L"Centroidal Axes System";
constexpr const wchar_t* kPrincipal = L"Principal Axes System";
// The principal axes system's hinge is measured from the centroid, the
// centroidal one's from the origin of the model: the titles say so.
constexpr const wchar_t* kAxes = L"Plastic Neutral Axes (u)";
constexpr const wchar_t* kPrincipalAxes = L"Plastic Neutral Axes, from Centroid (u)";
// kModuli, kCapacities and kYield appear in both columns, while kAxes is used only in column 0 and
// kPrincipalAxes only in column 1.
constexpr const wchar_t* kModuli = L"Plastic Section Modulus (u^3)";
constexpr const wchar_t* kCapacities = L"Moment Capacities (moment)";
constexpr const wchar_t* kYield = L"Yield Moments (moment)";

// The unit marks of the texts and a value code of the sub-section whose
// unit each stands for.
struct UnitMark {
  const wchar_t* mark;
  // A code passed to getUnits to learn the unit, not a value shown here; 135 is also the elastic
  // Center of Area X box's code, so "(u)" takes the unit of that length.
  int unitCode;
};
// None of the marks occurs inside another, so "(u)" is never matched inside "(u^2)" or "(u^4)".
const UnitMark kUnitMarks[] = {
    {L"(u)", 135}, {L"(u^2)", 18}, {L"(u^3)", 156}, {L"(u^4)", 76}, {L"(moment)", 198},
};

// The plastic values by automation identifier, in two axis systems; the
// tooltips keep their double blanks.
const PageBox kPlasticBoxes[] = {
    {0, kCentroidal, kAxes, L"X", kId, 64, nullptr,
     L"In the centroidal axis system, the X  of vertical axis of the plastic hinge (sum of yield forces balance on "
     L"either side)"},
    {0, kCentroidal, kAxes, L"Y", kId, 65, nullptr,
     L"In the centroidal axis system, the Y  of horizontal axis of the plastic hinge (sum of yield forces balance on "
     L"either side)"},
    {0, kCentroidal, kModuli, L"Zx", kId, 38, nullptr,
     L"Plastic Section Modulus:  First moment of balanced areas about an axis parallel to the centroidal X axis. "
     L"Zx*fy=Mpx"},
    {0, kCentroidal, kModuli, L"Zy", kId, 39, nullptr,
     L"Plastic Section Modulus:  First moment of balanced areas about an axis parallel to the centroidal Y axis. "
     L"Zy*fy=Mpy"},
    {0, kCentroidal, L"Shape \"K\" Factors  2 Q/(I/c)", L"Kx", kId, 34, nullptr,
     L"Shape factor (ratio of plastic moment to yield moment Mp/My) about the centroidal X axis.  Mpx = Kx*Myx"},
    {0, kCentroidal, L"Shape \"K\" Factors  2 Q/(I/c)", L"Ky", kId, 35, nullptr,
     L"Shape factor (ratio of plastic moment to yield moment Mp/My) about the centroidal Y axis. Mpy = ky*Myy"},
    {0, kCentroidal, kCapacities, L"MxCapacity", kId, 40, nullptr, nullptr},
    {0, kCentroidal, kCapacities, L"MyCapacity", kId, 41, nullptr, nullptr},
    {0, kCentroidal, kYield, L"Mx", kId, 42, nullptr, nullptr},
    {0, kCentroidal, kYield, L"My", kId, 43, nullptr, nullptr},
    {1, kPrincipal, kPrincipalAxes, L"X", kId, 66, nullptr, nullptr},
    {1, kPrincipal, kPrincipalAxes, L"Y", kId, 67, nullptr, nullptr},
    {1, kPrincipal, kModuli, L"Zxp", kId, 44, nullptr,
     L"Plastic Section Modulus:  First moment of balanced areas about an axis parallel to the principal X axis. "
     L"Zx*fy=Mpx"},
    {1, kPrincipal, kModuli, L"Zyp", kId, 45, nullptr,
     L"Plastic Section Modulus:  First moment of balanced areas about an axis parallel to the principal Y axis. "
     L"Zy*fy=Mpy"},
    {1, kPrincipal, L"Shape \"K\" Factors", L"Kxp", kId, 36, nullptr,
     L"Shape factor (ratio of plastic moment to yield moment Mp/My) about the principal X axis. Mpx = Kx*Myx"},
    {1, kPrincipal, L"Shape \"K\" Factors", L"Kyp", kId, 37, nullptr,
     L"Shape factor (ratio of plastic moment to yield moment Mp/My) about the principal Y axis. Mpy = Ky*Mpy"},
    {1, kPrincipal, kCapacities, L"MxpCapacity", kId, 46, nullptr, nullptr},
    {1, kPrincipal, kCapacities, L"MypCapacity", kId, 47, nullptr, nullptr},
    {1, kPrincipal, kYield, L"Mxp", kId, 48, nullptr, nullptr},
    {1, kPrincipal, kYield, L"Myp", kId, 49, nullptr, nullptr},
};

}  // namespace

// Exactly one of two things follows the availability check: the plastic page is appended third,
// keeping the enum's order, or plasticMessage is set; a caller never gets both the plastic page
// and the message.
SectionSheetPlanResult SectionSheetPlan(const CSubSection& sub) {
  SectionSheetPlanResult plan;
  plan.pages = {SectionSheetPage::geometric, SectionSheetPage::elastic};
  if (PlasticPropertiesAvailable(sub))
    plan.pages.push_back(SectionSheetPage::plastic);
  else
    plan.plasticMessage = true;
  return plan;
}

// The arrays convert to spans over static storage, and their sizes (22, 18 and 20) come from the
// initializers, so adding a row changes the span without any other edit here.
std::span<const PageBox> GeometricPageBoxes() { return kGeometricBoxes; }
std::span<const PageBox> ElasticPageBoxes() { return kElasticBoxes; }
std::span<const PageBox> PlasticPageBoxes() { return kPlasticBoxes; }

// Each mark found is replaced at every occurrence by "(" + unit + ")", with getUnits filling the
// unit for that mark's code; marks absent from the text cost no getUnits call. For example
// "Principal MOI (u^4)" calls getUnits(76) only and keeps the rest of the text as it is.
CString PageUnitText(const wchar_t* text, CBaseSubSection& units) {
  CString shown(text);
  for (const UnitMark& mark : kUnitMarks) {
    if (shown.Find(mark.mark) < 0) continue;
    CString unit;
    units.getUnits(mark.unitCode, unit);
    shown.Replace(mark.mark, CString(L"(") + unit + L")");
  }
  return shown;
}

CString PageValueText(double v, int decimals) {
  // Values within 1e-8 of zero become exactly 0, so noise such as -3e-9 shows as "0.000" at three
  // decimals instead of "-0.000".
  if (std::fabs(v) < 1e-8) v = 0.0;
  // "%.*f" in the C locale: up to 309 digits before the point.
  std::string text(400, '\0');
  // Precision is clamped to 0..15: decimals 20 gives 15 places and -2 gives none, so 1.75 then
  // shows as "2".
  const auto result =
      std::to_chars(text.data(), text.data() + text.size(), v, std::chars_format::fixed, std::clamp(decimals, 0, 15));
  // to_chars writes no terminator and reports the end in ptr. With 400 chars the widest fixed
  // output (sign, 309 digits, point and 15 decimals) fits, so ptr marks the end of a complete
  // number and the string is cut to exactly the written characters.
  text.resize(static_cast<std::size_t>(result.ptr - text.data()));
  return CString(text.c_str());
}

double PageBoxValue(const PageBox& box, const CSubSection& sub) {
  switch (box.source) {
    // An identifier with no reader gives 0.0 rather than an error, so such a box shows as 0.
    case PageSource::valueId: return SectionPropertyValue(sub, box.number).value_or(0.0);
    case PageSource::code: return sub.getValue(box.number);
    case PageSource::getter: return box.getter(sub);
  }
  // Reached only for a source value outside the three enumerators.
  return 0.0;
}

// One text per box in the boxes' order, so texts[i] belongs to boxes[i]; the same decimals go to
// every box.
std::vector<CString> PageTexts(std::span<const PageBox> boxes, const CSubSection& sub, int decimals) {
  std::vector<CString> texts;
  texts.reserve(boxes.size());
  for (const PageBox& box : boxes) texts.push_back(PageValueText(PageBoxValue(box, sub), decimals));
  return texts;
}
