// Sub-section base: section-value guards, radii of gyration, principal-axis
// transforms and unit labels.
#include "analysis/model/CBaseSubSection.h"

#include <cmath>
#include <span>
#include <stdexcept>

#include "analysis/geometry/AngleUnits.h"
#include "analysis/model/CDot.h"
#include "analysis/model/CMetal.h"
#include "analysis/model/CResultLocation.h"
#include "analysis/model/CSectionForces.h"
#include "analysis/model/Globals.h"
#include "analysis/model/Utilities.h"

namespace {

using angle_units::kDegreesToRadians;

// How a radius of gyration treats a vanishing weight: the E and A families
// answer 0 below 1e-6, the M family -1 when the mass is not positive.
enum class WeightGuard { belowTiny, notPositive };

// A radius of gyration: sqrt((value i1 + value i2) / value w); i2 is 0 for
// a radius about one axis.
struct RadiusRow {
  // Code of the second moment read through getValue; i2 is added to it only when i2 is nonzero, so
  // a one-axis radius marks its second term with 0.
  SectionValue i1;
  SectionValue i2;
  // Code of the weight that divides the moments; guard picks what to answer when that weight
  // vanishes.
  SectionValue w;
  WeightGuard guard;
};

// Short names that keep the table rows on one line; the E and A families share one guard.
constexpr WeightGuard kE = WeightGuard::belowTiny;
constexpr WeightGuard kA = WeightGuard::belowTiny;
constexpr WeightGuard kM = WeightGuard::notPositive;

// Each enumerator is the index of its row in kRadiusTable, so the two must list their entries in
// the same order: kIrE, the nineteenth, selects {74, 76, 18, kE}.
enum RadiusKind {
  kIrxE,
  kIryE,
  kIrxEA,
  kIryEA,
  kIrxpE,
  kIrypE,
  kIrxM,
  kIryM,
  kIrxMA,
  kIryMA,
  kIrxpM,
  kIrypM,
  kIrxA,
  kIryA,
  kIrxAA,
  kIryAA,
  kIrxpA,
  kIrypA,
  kIrE,
  kIrEA,
  kIrA,
  kIrAA,
  kIrM,
  kIrMA,
};

// Rows of six per family (E over value 18, M over 20, A over 17), then six polar rows that pair
// two moment codes. IrE therefore gives sqrt((value 74 + value 76) / value 18).
constexpr RadiusRow kRadiusTable[] = {
    {76, 0, 18, kE},  {74, 0, 18, kE},  {86, 0, 18, kE},  {87, 0, 18, kE},  {142, 0, 18, kE}, {141, 0, 18, kE},
    {66, 0, 20, kM},  {68, 0, 20, kM},  {92, 0, 20, kM},  {93, 0, 20, kM},  {143, 0, 20, kM}, {144, 0, 20, kM},
    {60, 0, 17, kA},  {62, 0, 17, kA},  {78, 0, 17, kA},  {79, 0, 17, kA},  {145, 0, 17, kA}, {146, 0, 17, kA},
    {74, 76, 18, kE}, {86, 87, 18, kE}, {60, 62, 17, kA}, {78, 79, 17, kA}, {66, 68, 20, kM}, {92, 93, 20, kM},
};

// The weight is tested before any moment is read. For belowTiny a negative weight also gives 0;
// for notPositive a NaN weight fails w > 0 and gives -1. Example: moment 16 over weight 4 gives 2.
double radiusOfGyration(const CBaseSubSection& s, RadiusKind kind) {
  const RadiusRow& row = kRadiusTable[kind];
  const double w = s.getValue(row.w);
  if (row.guard == WeightGuard::belowTiny && w < 1e-6) return 0.0;
  if (row.guard == WeightGuard::notPositive && !(w > 0.0)) return -1.0;
  const double i = row.i2 == 0 ? s.getValue(row.i1) : s.getValue(row.i1) + s.getValue(row.i2);
  return std::sqrt(i / w);
}

// Unit forms of section values; L is the length label, M the modulus label.
enum class UnitForm { length, area, volume, fourth, sixth, degrees, modulus, lengthModulus, modulusPerVolume };

// Codes that share a unit form. unitGroupOf stops at the first list that holds a code, so a code
// listed twice would take the earlier group's form.
constexpr int kLengthCodes[] = {32,  33,  112, 113, 132, 133, 135, 136, 138, 139, 160,
                                161, 175, 176, 184, 185, 186, 187, 188, 194, 195};
constexpr int kAreaCodes[] = {17, 18, 19, 21, 190, 191, 192, 193, 196, 197};
constexpr int kVolumeCodes[] = {22, 23, 24, 25, 26, 122, 123, 154, 155, 156, 157, 158, 159, 203, 204};
constexpr int kFourthCodes[] = {5,  60, 61, 62, 63, 66, 67,  68,  69,  74,  75,  76,  77,  78,  81,
                                86, 87, 88, 89, 93, 95, 118, 119, 141, 142, 147, 148, 152, 153, 189};
constexpr int kSixthCodes[] = {28, 29, 46, 50, 51, 205};
constexpr int kDegreeCodes[] = {39, 40, 41};
constexpr int kModulusCodes[] = {42, 43, 44};
// Moments: the four plastic moment rows (capacity and yield), 201 included.
constexpr int kLengthModulusCodes[] = {198, 199, 200, 201};
constexpr int kModulusPerVolumeCodes[] = {202};

// A form with a view on its static code array; the span copies no codes.
struct UnitGroup {
  UnitForm form;
  std::span<const int> codes;
};

constexpr UnitGroup kUnitGroups[] = {
    {UnitForm::length, kLengthCodes},
    {UnitForm::area, kAreaCodes},
    {UnitForm::volume, kVolumeCodes},
    {UnitForm::fourth, kFourthCodes},
    {UnitForm::sixth, kSixthCodes},
    {UnitForm::degrees, kDegreeCodes},
    {UnitForm::modulus, kModulusCodes},
    {UnitForm::lengthModulus, kLengthModulusCodes},
    {UnitForm::modulusPerVolume, kModulusPerVolumeCodes},
};

// Linear search through every group; nullptr for a code in no list, which getUnits turns into an
// empty label.
const UnitGroup* unitGroupOf(int code) {
  for (const UnitGroup& group : kUnitGroups)
    for (int c : group.codes)
      if (c == code) return &group;
  return nullptr;
}

// Builds the label from the length label L and the modulus label M: area with L "cm" gives "cm²",
// modulusPerVolume with "GPa" and "cm" gives "GPa/cm³"; degrees uses neither. The last return
// covers a form value outside the enum.
CString unitLabel(UnitForm form, const CString& L, const CString& M) {
  switch (form) {
    case UnitForm::length: return L;
    case UnitForm::area: return L + L"\u00b2";
    case UnitForm::volume: return L + L"\u00b3";
    case UnitForm::fourth: return L + L"\u2074";
    case UnitForm::sixth: return L + L"\u2076";
    case UnitForm::degrees: return CString(L"degs");
    case UnitForm::modulus: return M;
    case UnitForm::lengthModulus: return L + M;
    case UnitForm::modulusPerVolume: return M + L"/" + L + L"\u00b3";
  }
  return CString();
}

// Rotation of (x, y) into axes turned by theta radians.
void rotateInto(double theta, double x, double y, Point<double>* out) {
  // Turning the axes by theta turns the point by -theta: theta 90° gives c 0 and s 1, so (1, 0)
  // becomes (0, -1).
  const double c = std::cos(theta);
  const double s = std::sin(theta);
  out->x = c * x + s * y;
  out->y = c * y - s * x;
}

}  // namespace

// One counter shared by every sub-section; it only grows.
unsigned long long CBaseSubSection::s_nameChanges = 0;

CBaseSubSection::CBaseSubSection() : m_name(nameGen()) {}

// Counted only when an index took this sub-section in (noteNameIndexed); otherwise the counter is
// left as it is.
CBaseSubSection::~CBaseSubSection() {
  // A new sub-section may take this one's address in a list: indexes by
  // name must not take it for this one.
  noteNameChanged();
  // The four owned lists are destroyed here; load conditions are shared_ptr members and are
  // released with them.
  for (CResultLocation* r : resultLocations) delete r;
  for (CDot* d : dots) delete d;
  for (CriticalPoint* p : criticalPoints) delete p;
  for (CObject* o : extremeValues) delete o;
}

// Every radius, EIYY, Myp, axialStress and model2Principal reach this through the virtual call, so
// on a class that does not override it they throw.
double CBaseSubSection::getValue(SectionValue) const { throw std::logic_error("Never call this"); }

double CBaseSubSection::Emin() const { throw std::logic_error("Uncallable function"); }

bool CBaseSubSection::isDensityDefined() const { throw std::logic_error("Never call me again."); }

bool CBaseSubSection::isFcyDefined() const { throw std::logic_error("Never call me again."); }

double CBaseSubSection::IrxE() const { return radiusOfGyration(*this, kIrxE); }
double CBaseSubSection::IryE() const { return radiusOfGyration(*this, kIryE); }
double CBaseSubSection::IrxEA() const { return radiusOfGyration(*this, kIrxEA); }
double CBaseSubSection::IryEA() const { return radiusOfGyration(*this, kIryEA); }
double CBaseSubSection::IrxpE() const { return radiusOfGyration(*this, kIrxpE); }
double CBaseSubSection::IrypE() const { return radiusOfGyration(*this, kIrypE); }
double CBaseSubSection::IrxM() const { return radiusOfGyration(*this, kIrxM); }
double CBaseSubSection::IryM() const { return radiusOfGyration(*this, kIryM); }
double CBaseSubSection::IrxMA() const { return radiusOfGyration(*this, kIrxMA); }
double CBaseSubSection::IryMA() const { return radiusOfGyration(*this, kIryMA); }
double CBaseSubSection::IrxpM() const { return radiusOfGyration(*this, kIrxpM); }
double CBaseSubSection::IrypM() const { return radiusOfGyration(*this, kIrypM); }
double CBaseSubSection::IrxA() const { return radiusOfGyration(*this, kIrxA); }
double CBaseSubSection::IryA() const { return radiusOfGyration(*this, kIryA); }
double CBaseSubSection::IrxAA() const { return radiusOfGyration(*this, kIrxAA); }
double CBaseSubSection::IryAA() const { return radiusOfGyration(*this, kIryAA); }
double CBaseSubSection::IrxpA() const { return radiusOfGyration(*this, kIrxpA); }
double CBaseSubSection::IrypA() const { return radiusOfGyration(*this, kIrypA); }
double CBaseSubSection::IrE() const { return radiusOfGyration(*this, kIrE); }
double CBaseSubSection::IrEA() const { return radiusOfGyration(*this, kIrEA); }
double CBaseSubSection::IrA() const { return radiusOfGyration(*this, kIrA); }
double CBaseSubSection::IrAA() const { return radiusOfGyration(*this, kIrAA); }
double CBaseSubSection::IrM() const { return radiusOfGyration(*this, kIrM); }
double CBaseSubSection::IrMA() const { return radiusOfGyration(*this, kIrMA); }

// Both factors come from overrides: Emin() and the modulus principal value 142.
double CBaseSubSection::EIYY() const { return Emin() * getValue(142); }

// The components 10 and 11 projected onto the E principal axis: θ 0 gives value 11, θ 90° gives
// −value 10.
double CBaseSubSection::Myp() const {
  const double theta = m_principalAngleE * kDegreesToRadians;
  return -std::sin(theta) * getValue(10) + std::cos(theta) * getValue(11);
}

// f is dereferenced, so it must not be null; m may be.
double CBaseSubSection::axialStress(const CSectionForces* f, const CMetal* m) const {
  const double ea = getValue(18);
  if (ea < 1e-6) return 0.0;
  const double weight = m != nullptr ? m->extra1 : 1.0;
  return weight * (f->axial / ea);
}

// Uses the stored angle m_principalAngleE and no translation, unlike model2Principal.
void CBaseSubSection::principal(Point<double>* in, Point<double>* out) const {
  rotateInto(m_principalAngleE * kDegreesToRadians, in->x, in->y, out);
}

// Translates to the centroid first, then turns by the angle that getValue(40) reports.
void CBaseSubSection::model2Principal(Point<double>* in, Point<double>* out) const {
  rotateInto(getValue(40) * kDegreesToRadians, in->x - centroid.x, in->y - centroid.y, out);
}

// The range test comes first, so a refused angle leaves all three outputs as they were. Example:
// angle 45, ixx 2, ixy 0, iyy 0 gives r1 1, r2 −1, r3 1; angle 0 returns the inputs unchanged.
void CBaseSubSection::transformMomentsOfInertia(double angle, double ixx, double ixy, double iyy, double* r1,
                                                double* r2, double* r3) {
  if (std::fabs(angle) > 45.0) throw std::logic_error("Principal angle is not in the range of -45 to +45");
  const double s = std::sin(angle * kDegreesToRadians);
  const double k = std::cos(angle * kDegreesToRadians);
  *r1 = k * k * ixx + s * s * iyy + 2.0 * s * k * ixy;
  *r2 = s * k * (iyy - ixx) + (k * k - s * s) * ixy;
  *r3 = k * k * iyy + s * s * ixx - 2.0 * s * k * ixy;
}

// Both labels are rewritten on every call, even for a code that has no unit.
void CBaseSubSection::getUnits(int code, CString& out) {
  const bool si = gUnitSystem == 0;
  lengthLabel = si ? L"cm" : L"in";
  modulusLabel = si ? L"GPa" : L"lb";
  // Emptied first, so a code found in no group leaves out empty.
  out.Empty();
  const UnitGroup* group = unitGroupOf(code);
  if (group == nullptr) return;
  // A moment is a stress times a volume: N·cm in SI (cm, N, kPa), lb·in
  // in US customary, as every other text of the program names them.
  out = group->form == UnitForm::lengthModulus ? CString(si ? L"N\u00b7cm" : L"lb\u00b7in")
                                               : unitLabel(group->form, lengthLabel, modulusLabel);
}

// insert fails only when client was seen before; only then are the dots scanned for a near
// duplicate, so a new client's first dot costs no scan. A null client is never checked and always
// adds a dot.
void CBaseSubSection::addDot(CString&, double x, double y, void* client) {
  const Point<double> candidate(x, y, 0.0);
  if (client != nullptr && !m_dotClients.insert(client).second) {
    for (const CDot* dot : dots)
      if (dot->client == client && (dot->location - candidate).length() < 1e-5) return;
  }
  // The rebuild starts once the client set outgrows the dots: with 10 dots, when it holds more
  // than 84 clients.
  dots.push_back(new CDot(candidate, this, client));
  // Clients whose dots went (deleted shapes) are dropped now and then.
  if (m_dotClients.size() > 2 * dots.size() + 64) dotsRestored();
}

// Afterwards the set holds exactly the non-null clients of the current dots.
void CBaseSubSection::dotsRestored() {
  m_dotClients.clear();
  for (const CDot* dot : dots)
    if (dot->client != nullptr) m_dotClients.insert(dot->client);
}

// Returns the first dot in insertion order that lies within 1e-4, not the nearest one; the
// distance returned may be 0.
double CBaseSubSection::findDot(Point<double>& p) const {
  for (const CDot* dot : dots) {
    const double d = (dot->location - p).length();
    if (d < 1e-4) return d;
  }
  return -1.0;
}

// std::erase drops every entry equal to dot; the delete runs only when something was removed, so a
// dot not in the list is left alone.
void CBaseSubSection::deleteDot(CDot* dot) {
  const auto before = dots.size();
  std::erase(dots, dot);
  if (dots.size() != before) delete dot;
}

// Dots are turned in place; their order and the client set stay as they were.
void CBaseSubSection::rotateDots(Point<double>& centre, double degrees) {
  for (CDot* dot : dots) dot->location.rotate(centre, degrees);
}
