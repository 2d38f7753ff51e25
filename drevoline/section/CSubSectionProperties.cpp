// Section properties of a sub-section: sums of the shapes' integrals,
// centroids, principal axes, radii of gyration and elastic section moduli.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/geometry/Bspline.h"
#include "analysis/geometry/CCompositeCurve.h"
#include "analysis/model/CMetal.h"
#include "drevoline/section/CShapeAnalysis.h"
#include "drevoline/section/CSubSection.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "drevoline/section/HoleCover.h"
#include "drevoline/section/PlaneTurn.h"

#include "platform/core/Hooks.h"
#include "platform/ole/COleDispatchException.h"

namespace {

using section_geometry::kDegToRad;
constexpr double kPi = 3.141592653589793;

// Ids whose value is kept as it is stored.
constexpr int kStoredIds[] = {10,  11,  17,  18,  19,  26,  39,  40,  41,  60,  61,  62,  63,  66,  67,  68,
                              74,  75,  76,  77,  78,  79,  80,  81,  83,  85,  86,  87,  88,  89,  92,  93,
                              94,  120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131, 141, 142, 143,
                              144, 145, 146, 147, 148, 151, 152, 153, 154, 155, 175, 176, 177, 178, 179, 180};
constexpr int kSettableIds[] = {17, 18, 26, 39, 40, 41, 120, 121, 122, 123, 124, 125, 147, 148, 152, 153};

// Shape values summed by the area pass and by the inertia pass.
constexpr int kAreaSums[] = {17, 19, 18, 120, 121, 122, 123, 124, 125};
constexpr int kPlasticSums[] = {170, 171, 172};
constexpr int kInertiaSums[] = {78, 79, 80, 86, 87, 88, 60, 61, 62, 74, 75, 76};
constexpr int kDensityInertiaSums[] = {92, 93, 94, 66, 67, 68};
constexpr int kYieldInertiaSums[] = {181, 182, 183, 178, 179, 180};

template <class F>
void eachShapeIn(const std::vector<CShapeAnalysis*>& shapes, F f) {
  for (CShapeAnalysis* s : shapes) f(s);
}

// Principal angle in degrees, folded into [-45, 45]. Equal moments (to
// rounding, relative to their size) give 45.
double principalAngleOf(double xx, double yy, double xy) {
  const double d = xx - yy;
  double a;
  if (std::fabs(d) <= 1e-10 * (std::fabs(xx) + std::fabs(yy)))
    a = kPi / 2.0;
  else {
    a = std::atan(2.0 * xy / d);
    if (xx < yy) a += kPi;
  }
  double deg = a / 2.0 / kDegToRad;
  if (deg > 45.0) deg -= 90.0;
  if (deg < -45.0) deg += 90.0;
  return deg;
}

Point<double> turned(const Point<double>& p, double deg) {
  const double c = std::cos(deg * kDegToRad);
  const double s = std::sin(deg * kDegToRad);
  return Point<double>(c * p.x - s * p.y, s * p.x + c * p.y, p.z);
}

// Whether angle a (radians) lies on the arc swept counter-clockwise from
// a0 to a1.
bool onSweep(double a, double a0, double a1) {
  const double twoPi = 2.0 * kPi;
  double t = std::fmod(a - a0, twoPi);
  if (t < 0.0) t += twoPi;
  return t <= a1 - a0 + 1e-12;
}

// The circle of a circular arc, with the counter-clockwise sweep it covers;
// false for any other arc.
bool circleOf(const Bspline& arc, CShapeAnalysis::FibreArc* out) {
  if (arc.deg() != 2 || !arc.isRational()) return false;
  Point<double> centre, start, end, corner;
  double a0 = 0.0, a1 = 0.0;
  arc.circleArgs(&centre, &start, &end, &corner, &a0, &a1);
  const double r = (start - centre).length();
  Point<double> mid;
  arc.eval((arc.startParameter() + arc.endParameter()) / 2.0, &mid, 1e-7);
  if (!(r > 0.0) || std::fabs((mid - centre).length() - r) > 1e-9 * r) return false;  // not a circular arc
  Point<double> tangent;
  arc.tangent(arc.startParameter(), &tangent);
  if (cross(start - centre, tangent).z < 0.0) {
    // Clockwise: the arc covers the counter-clockwise sweep from end to start.
    const double s = a0;
    a0 = a1;
    a1 = s + 2.0 * kPi;
  }
  out->centre = centre;
  out->r = r;
  out->a0 = a0;
  out->a1 = a1;
  return true;
}

// The points of a circular arc where x or y turned by -angle is extreme.
void circleExtremes(const CShapeAnalysis::FibreArc& c, double angle, std::vector<Point<double>>& out) {
  for (int k = 0; k < 4; ++k) {
    const double a = angle * kDegToRad + k * kPi / 2.0;
    if (onSweep(a, c.a0, c.a1)) out.push_back(c.centre + Point<double>(c.r * std::cos(a), c.r * std::sin(a), 0.0));
  }
}

// The shape's fibre bounds, built again when its boundary changed.
const CShapeAnalysis::KeptFibres& fibresOf(const CShapeAnalysis& s) {
  s.keptMoments();  // brings the change stamp up to date
  CShapeAnalysis::KeptFibres& f = s.keptFibres;
  if (f.stamp == s.keptStamp() && f.stamp != 0) return f;
  f.points.clear();
  f.circles.clear();
  int n = 0;
  std::unique_ptr<Point<double>[]> samples(s.computePolygon(&n));
  for (int i = 0; i < n; ++i) f.points.emplace_back(samples[i].x, samples[i].y, 0.0);
  POSITION pos = s.boundary->arcs().GetHeadPosition();
  while (pos) {
    const Bspline* arc = s.boundary->arcs().GetNext(pos);
    f.points.push_back(arc->startPoint());
    CShapeAnalysis::FibreArc c;
    if (circleOf(*arc, &c)) f.circles.push_back(c);
  }
  // The box in the model axes holds the circles' extremes at angle 0, as
  // the scan at that angle finds them.
  std::vector<Point<double>> extremes;
  for (const CShapeAnalysis::FibreArc& c : f.circles) circleExtremes(c, 0.0, extremes);
  f.lo0 = Point<double>(1e300, 1e300, 0.0);
  f.hi0 = Point<double>(-1e300, -1e300, 0.0);
  for (const std::vector<Point<double>>* set : {&f.points, &extremes})
    for (const Point<double>& p : *set) {
      f.lo0 = Point<double>(std::min(f.lo0.x, p.x), std::min(f.lo0.y, p.y), 0.0);
      f.hi0 = Point<double>(std::max(f.hi0.x, p.x), std::max(f.hi0.y, p.y), 0.0);
    }
  f.centre = f.lo0.x <= f.hi0.x ? (f.lo0 + f.hi0) * 0.5 : Point<double>();
  f.reach = 0.0;
  for (const Point<double>& p : f.points) f.reach = std::max(f.reach, (p - f.centre).length());
  for (const CShapeAnalysis::FibreArc& c : f.circles) f.reach = std::max(f.reach, (c.centre - f.centre).length() + c.r);
  f.stamp = s.keptStamp();
  return f;
}

}  // namespace

namespace {

// The era of the out-of-date marks (see CSubSection::m_markedInEra); 0 is
// no era, so that a sub-section's mark starts untrusted.
std::atomic<std::uint64_t> gMarkEra{1};

}  // namespace

void CSubSection::endMarkEra() { gMarkEra.fetch_add(1, std::memory_order_relaxed); }

namespace {

// Revisions come from one counter for the whole program: 0 is no revision.
std::atomic<std::uint64_t> gRevisions{0};

}  // namespace

std::uint64_t CSubSection::newRevision() { return gRevisions.fetch_add(1, std::memory_order_relaxed) + 1; }

void CSubSection::stamp(ResultStamp& r) {
  endMarkEra();
  r.revision = m_revision;
}

void CSubSection::setParent(CSubSection* p) {
  if (p != m_parent) endMarkEra();
  m_parent = p;
}

void CSubSection::cozzoneMade(CozzoneRun run) {
  m_cozzoneRun = run;
  if (run == CozzoneRun::None)
    m_cozzone = ResultStamp();
  else
    stamp(m_cozzone);
}

bool CSubSection::loadResultsCurrent(const std::shared_ptr<CLoadCondition>& lc) const {
  if (!lc) return false;
  for (const auto& [analysed, revision] : m_loadStamps)
    if (analysed.lock() == lc) return revision == m_revision;
  return false;
}

bool CSubSection::bendingUpToDate() const { return loadResultsCurrent(curAppLC()); }

void CSubSection::bendingUpToDate(bool utd) {
  // Load conditions that are gone need no stamp.
  std::erase_if(m_loadStamps, [](const auto& entry) { return entry.first.expired(); });
  if (!utd) {
    m_loadStamps.clear();
    return;
  }
  const std::shared_ptr<CLoadCondition> lc = curAppLC();
  if (!lc) return;
  endMarkEra();
  for (auto& entry : m_loadStamps)
    if (entry.first.lock() == lc) {
      entry.second = m_revision;
      return;
    }
  m_loadStamps.emplace_back(lc, m_revision);
}

void CSubSection::scnPrpUTD(bool utd) {
  if (utd) {
    stamp(m_properties);
    return;
  }
  const std::uint64_t era = gMarkEra.load(std::memory_order_relaxed);
  for (CSubSection* s = this; s != nullptr && s->m_markedInEra != era; s = s->m_parent) {
    s->m_revision = newRevision();
    s->m_markedInEra = era;
  }
}

// ---- value table ----

double CSubSection::getValue(SectionValue id) const {
  switch (id) {
    case 4: return Emin();
    case 12: return Mxp();
    case 13: return Myp();
    case 16: return m_values[17];
    case 20: return m_values[19];
    case 52: return IrxA();
    case 53: return IryA();
    case 54: return IrxpA();
    case 55: return IrypA();
    case 82: return IrxAA();
    case 84: return IryAA();
    case 90: return IrxEA();
    case 91: return IryEA();
    case 95: return IrMA();
    case 96: return IrxMA();
    case 97: return IryMA();
    case 98: return IrM();
    case 99: return IrxM();
    case 100: return IryM();
    case 101: return IrxpM();
    case 102: return IrypM();
    case 107: return IrE();
    case 108: return IrxE();
    case 109: return IryE();
    case 110: return IrxpE();
    case 111: return IrypE();
    case 114: return std::min(std::fabs(m_values[145]), std::fabs(m_values[146]));
    case 115: return std::max(std::fabs(m_values[145]), std::fabs(m_values[146]));
    case 116:
      return std::fabs(m_values[143]) > std::fabs(m_values[144]) ? std::fabs(m_values[143]) : std::fabs(m_values[144]);
    case 117:
      return std::fabs(m_values[143]) < std::fabs(m_values[144]) ? std::fabs(m_values[143]) : std::fabs(m_values[144]);
    case 118: return std::max(m_values[141], m_values[142]);
    case 119: return std::min(m_values[141], m_values[142]);
    case 132: return areaCentroid.x;
    case 133: return areaCentroid.y;
    case 134: return areaCentroid.z;
    case 135: return centroid.x;
    case 136: return centroid.y;
    case 137: return centroid.z;
    case 138: return densityCentroid.x;
    case 139: return densityCentroid.y;
    case 140: return densityCentroid.z;
    case 160: return principalFiber1.x;
    case 161: return principalFiber1.y;
    case 166: return std::max(IrxpA(), IrypA());
    case 167: return std::min(IrxpA(), IrypA());
    case 168: return IrA();
    case 169: return m_values[60] + m_values[62];
    case 184: return std::max(IrxpE(), IrypE());
    case 185: return std::min(IrxpE(), IrypE());
    case 186: return IrE();
    case 187: return IrxE();
    case 188: return IryE();
    case 189: return m_values[76] + m_values[74];
    default: break;
  }
  if (std::find(std::begin(kStoredIds), std::end(kStoredIds), id) != std::end(kStoredIds)) return m_values[id];
  AfxThrowOleDispatchException(1, L"Invalid value type");
}

void CSubSection::setValue(SectionValue id, double v) {
  if (id >= 132 && id <= 137) {
    Point<double>& p = id < 135 ? areaCentroid : centroid;
    (id % 3 == 0 ? p.x : id % 3 == 1 ? p.y : p.z) = v;
    return;
  }
  if (id >= 138 && id <= 140) {
    (id == 138 ? densityCentroid.x : id == 139 ? densityCentroid.y : densityCentroid.z) = v;
    return;
  }
  if (std::find(std::begin(kSettableIds), std::end(kSettableIds), id) != std::end(kSettableIds)) {
    m_values[id] = v;
    if (id == 40) m_principalAngleE = v;
  }
}

double CSubSection::Mxp() const {
  const double t = m_values[40] * kDegToRad;
  return std::cos(t) * getValue(10) + std::sin(t) * getValue(11);
}

// ---- materials ----

double CSubSection::Emin() const {
  double e = 1e12;
  bool bare = false;
  eachShapeIn(shapeVector(), [&](const CShapeAnalysis* s) {
    if (!s->material())
      bare = true;
    else
      e = std::min(e, s->material()->E());
  });
  return bare ? 1.0 : e;
}

bool CSubSection::isDensityDefined() const {
  bool all = true;
  eachShapeIn(shapeVector(),
              [&](const CShapeAnalysis* s) { all = all && s->material() && s->material()->density() > 0.0; });
  return all;
}

bool CSubSection::isFcyDefined() const {
  bool all = true;
  eachShapeIn(shapeVector(), [&](const CShapeAnalysis* s) {
    if (!s->isNegative()) all = all && s->material() && s->material()->Fcy() > 0.0;
  });
  return all;
}

bool CSubSection::arePlasticWeightsDefined() const {
  if (!isYieldsDefined()) return false;
  bool all = true;
  eachShapeIn(shapeVector(), [&](const CShapeAnalysis* s) {
    if (!s->isNegative()) all = all && s->nPlastic() > 0.0;
  });
  return all;
}

bool CSubSection::isYieldsDefined() const {
  bool all = true;
  eachShapeIn(shapeVector(), [&](const CShapeAnalysis* s) {
    if (!s->isNegative()) all = all && s->material() && s->material()->Fcy() >= 1.0 && s->material()->Fty() >= 1.0;
  });
  return all;
}

bool CSubSection::isUltimateDefined() const {
  bool all = true;
  eachShapeIn(shapeVector(), [&](const CShapeAnalysis* s) {
    if (!s->isNegative()) all = all && s->material() && s->material()->Fcu() >= 1.0 && s->material()->Ftu() >= 1.0;
  });
  return all;
}

namespace {

// Walks the shapes until one has no material (true) or a material fails
// allowablesOk (false); true when every material passes.
template <class Test>
bool allowablesUntilBare(const std::vector<CShapeAnalysis*>& shapes, Test allowablesOk) {
  for (const CShapeAnalysis* s : shapes) {
    if (s == nullptr) continue;
    const auto m = s->material();
    if (!m) return true;
    if (!allowablesOk(*m)) return false;
  }
  return true;
}

}  // namespace

bool CSubSection::isTensionLAllowablesDefined() const {
  return allowablesUntilBare(shapeVector(), [](CMetal& m) { return m.Fty() > 0.0 && m.Ftu() > 0.0; });
}

bool CSubSection::isCompressionLAllowablesDefined() const {
  return allowablesUntilBare(shapeVector(), [](CMetal& m) { return m.Fcy() > 0.0 && m.Fcu() > 0.0; });
}

bool CSubSection::isTensionCompressionYieldsUlimatesDefined() const {
  return isTensionLAllowablesDefined() && isCompressionLAllowablesDefined();
}

bool CSubSection::isRambergOsgoodParametersDefined() const {
  // The L tension and L compression cases, the ones the solutions evaluate.
  static constexpr size_t kCases[] = {0, 2};
  bool all = true;
  eachShapeIn(shapeVector(), [&](const CShapeAnalysis* s) {
    if (s->isNegative()) return;
    const auto m = s->material();
    if (!m) {
      all = false;
      return;
    }
    for (size_t c : kCases) all = all && m->alpha[c] > 0.0 && m->nYield[c] > 0.0 && m->nUltimate[c] > 0.0;
  });
  return all;
}

bool CSubSection::isMaterialDefined() const {
  bool all = true;
  eachShapeIn(shapeVector(), [&](const CShapeAnalysis* s) {
    const auto m = s->material();
    all = all && m && m->E() >= 0.0 && m->Gshear() >= 0.0 && m->Gbend() >= 0.0;
  });
  return all;
}

bool CSubSection::isMultipleMaterials() const {
  std::shared_ptr<CMetal> first;
  bool multiple = false;
  eachShapeIn(shapeVector(), [&](const CShapeAnalysis* s) {
    const auto m = s->material();
    if (s->isNegative() || !m || multiple) return;
    if (!first) {
      first = m;
      return;
    }
    auto differs = [](double a, double b) { return std::fabs(a - b) >= 1e-6; };
    multiple = m->name != first->name || differs(m->E(), first->E()) || differs(m->Gshear(), first->Gshear()) ||
               differs(m->Gbend(), first->Gbend()) || differs(m->nu(), first->nu()) ||
               differs(m->density(), first->density());
  });
  return multiple;
}

std::shared_ptr<CMetal> CSubSection::singleMaterial() const {
  if (isMultipleMaterials()) return nullptr;
  std::shared_ptr<CMetal> found;
  eachShapeIn(shapeVector(), [&](const CShapeAnalysis* s) {
    if (!found && !s->isNegative() && s->material()) found = s->material();
  });
  return found;
}

double CSubSection::minYield(bool L) const {
  const std::vector<CShapeAnalysis*> all = shapeVector();
  if (all.empty()) return 1e20;
  double y = 1e20;
  bool bare = false;
  eachShapeIn(all, [&](const CShapeAnalysis* s) {
    if (!s->material())
      bare = true;
    else
      y = std::min(y, s->material()->minYield(L));
  });
  return bare ? 1.0 : y;
}

void CSubSection::computeERatios() {
  const double emin = Emin();
  const bool multiple = isMultipleMaterials();
  eachShapeIn(shapeVector(), [&](const CShapeAnalysis* s) {
    if (auto m = s->material()) m->extra1 = multiple ? m->E() / emin : 1.0;
  });
}

void CSubSection::computePlasticRatios(bool L) {
  if (!isYieldsDefined()) return;
  const double least = minYield(L);
  const bool multiple = isMultipleMaterials();
  eachShapeIn(shapeVector(), [&](const CShapeAnalysis* s) {
    auto m = s->material();
    if (!m) return;
    const double y = m->minYield(L);
    if (!(y > 1.0)) return;
    const double w = multiple ? y / least : 1.0;
    if (!(w > 0.0)) throw std::logic_error("Plastic Weight is not correct.");
    m->extra2 = w;
  });
}

// ---- computation ----

std::vector<CShapeAnalysis*> CSubSection::shapeVector() const {
  if (m_scope != nullptr) return m_scope->shapes;
  std::vector<CShapeAnalysis*> out;
  std::unique_ptr<ShapeList> all = getShapesRecursive();
  POSITION pos = all->GetHeadPosition();
  while (pos) out.push_back(all->GetNext(pos));
  return out;
}

bool CSubSection::anyGeneratedNegativeNow() const {
  return m_scope != nullptr ? m_scope->generated : CShapeAnalysis::anyGeneratedNegative();
}

namespace {

// Takes the computation's scope for s while it lives (an outer one stays).
template <class Scope>
class ScopeTaken {
 public:
  ScopeTaken(const Scope*& slot, std::vector<CShapeAnalysis*> shapes) : m_slot(slot), m_outer(slot) {
    if (m_outer != nullptr) return;
    m_scope.shapes = std::move(shapes);
    m_scope.generated = CShapeAnalysis::anyGeneratedNegative();
    m_slot = &m_scope;
  }
  ~ScopeTaken() { m_slot = m_outer; }
  ScopeTaken(const ScopeTaken&) = delete;
  ScopeTaken& operator=(const ScopeTaken&) = delete;

 private:
  const Scope*& m_slot;
  const Scope* m_outer;
  Scope m_scope;
};

// The sum of the shapes' integrals takes a hole away whole: a hole that
// reaches outside the material would take away area that is not there.
// Refused, as the zero area is, by a wide text naming the hole. Holes
// without any solid are left to the zero-area failure, which says why.
void refuseHolesOutsideMaterial(const std::vector<CShapeAnalysis*>& shapes) {
  if (std::none_of(shapes.begin(), shapes.end(), [](const CShapeAnalysis* s) { return !s->isNegative(); })) return;
  const CShapeAnalysis* hole = hole_cover::firstHoleOutsideMaterial(shapes);
  if (hole == nullptr) return;
  static std::wstring text;
  text = L"The hole \"" + std::wstring(static_cast<const wchar_t*>(hole->name())) +
         L"\" reaches outside the material, so the section properties would take away area that is not there. "
         L"Unite the shapes (Union) to cut the material where the hole crosses its outline.";
  throw text.c_str();
}

}  // namespace

void CSubSection::compute(bool checkMaterials, int, bool) {
  CWaitCursor busy;
  ScopeTaken<ComputeScope> scope(m_scope, m_scope != nullptr ? std::vector<CShapeAnalysis*>() : shapeVector());
  try {
    computeERatios();
    computePlasticRatios(true);
    if (m_scope->shapes.empty()) {
      m_properties = ResultStamp();
      return;
    }
    if (checkMaterials)
      eachShapeIn(m_scope->shapes, [](const CShapeAnalysis* s) {
        if (auto m = s->material(); m && (m->E() < 0.0 || m->Gshear() < 0.0))
          throw std::logic_error("No material defined: the material \"" + m->name.ToUtf8() + "\" of the shape \"" +
                                 s->name().ToUtf8() + "\" has no " +
                                 (m->E() < 0.0 ? "elastic modulus (E)" : "shear modulus (G12)") + ".");
      });
    if (!current(m_properties)) {
      refuseHolesOutsideMaterial(m_scope->shapes);
      thickSectionProperties();
    }
  } catch (...) {
    m_properties = ResultStamp();
    throw;
  }
}

bool CSubSection::computeProperties() {
  ScopeTaken<ComputeScope> scope(m_scope, m_scope != nullptr ? std::vector<CShapeAnalysis*>() : shapeVector());
  try {
    if (m_model != nullptr) {
      POSITION pos = m_model->materials.GetHeadPosition();
      while (pos) {
        std::shared_ptr<CMetal> m = m_model->materials.GetNext(pos);
        if (m_model->isUsed(m)) m->computeStiffnessCompliance();
      }
    }
    compute(isMultipleMaterials(), 5, true);
  } catch (const wchar_t* text) {
    m_properties = ResultStamp();
    AfxMessageBox(text);
    return false;
  } catch (const char* text) {
    m_properties = ResultStamp();
    AfxMessageBox(text);
    return false;
  }
  if (m_scope->shapes.empty()) return false;
  stamp(m_properties);
  return true;
}

errMsg CSubSection::updateScnPrp(int method, bool b) {
  compute(isMultipleMaterials(), method, b);
  return errNone;
}

bool CSubSection::forceRecalcProperties() {
  m_properties = ResultStamp();
  return computeProperties();
}

void CSubSection::thickSectionProperties() {
  for (int id : {17, 18, 19, 120, 121, 122, 123, 124, 125}) m_values[id] = 0.0;
  areaFirstMomentsCG();
  discontiguousInertias();
  radiusGyrations();
  elasticSectionModulii();
  lastComputationName = m_name;
  stamp(m_properties);
}

void CSubSection::areaFirstMomentsCG() {
  double plastic[3] = {0.0, 0.0, 0.0};
  for (int id : kAreaSums) m_values[id] = 0.0;
  eachShapeIn(shapeVector(), [&](CShapeAnalysis* s) {
    s->orient();
    s->areaProperties();
    for (int id : kAreaSums) m_values[id] += s->getValue(id);
    if (s->nPlastic() > 0.0)
      for (int k = 0; k < 3; ++k) plastic[k] += s->getValue(kPlasticSums[k]);
  });
  if (m_values[18] < 1e-10) {
    m_properties = ResultStamp();
    throw L"Section properties calculation failed: area is zero or negative ";
  }
  const double A = m_values[17];
  areaCentroid = Point<double>(m_values[120] / A, m_values[121] / A, 0.0);
  centroid = Point<double>(m_values[122] / m_values[18], m_values[123] / m_values[18], 0.0);
  // Without densities (or plastic weights) there is no such centroid: the
  // area centroid stands in for it rather than 0 / 0.
  densityCentroid = m_values[19] != 0.0 ? Point<double>(m_values[124] / m_values[19], m_values[125] / m_values[19], 0.0)
                                        : areaCentroid;
  referencePoint =
      plastic[0] > 0.0 ? Point<double>(plastic[1] / plastic[0], plastic[2] / plastic[0], 0.0) : areaCentroid;
}

void CSubSection::discontiguousInertias() {
  for (int id : kInertiaSums) m_values[id] = 0.0;
  for (int id : kDensityInertiaSums) m_values[id] = 0.0;
  for (int id : kYieldInertiaSums) m_values[id] = 0.0;
  const bool density = isDensityDefined();
  // The plastic sums need plastic weights, which need usable yields: a
  // material without them leaves only the plastic sums out.
  const bool yield = arePlasticWeightsDefined();
  const bool generated = anyGeneratedNegativeNow();
  eachShapeIn(shapeVector(), [&](CShapeAnalysis* s) {
    // Holes count, through their negative sign-corrected values. Only a
    // solid lying inside a hole that the union generated stays out: the
    // hole already removes that region.
    if (generated && s->isPositiveInsideGeneratedNegative()) return;
    s->centroidInertias(this, density, yield);
    s->axesInertias();
    for (int id : kInertiaSums) m_values[id] += s->getValue(id);
    if (density)
      for (int id : kDensityInertiaSums) m_values[id] += s->getValue(id);
    if (yield)
      for (int id : kYieldInertiaSums) m_values[id] += s->getValue(id);
  });
  calcPrincipalAngle();
  calcIXXIYY();
  principalPropertiesThick();
  plasticValuesFromMesh();
}

void CSubSection::calcPrincipalAngle() {
  m_values[40] = principalAngleOf(m_values[74], m_values[76], m_values[75]);
  m_values[39] = principalAngleOf(m_values[60], m_values[62], m_values[61]);
  if (isDensityDefined()) m_values[41] = principalAngleOf(m_values[66], m_values[68], m_values[67]);
  if (arePlasticWeightsDefined()) m_values[177] = principalAngleOf(m_values[178], m_values[179], m_values[180]);
  m_principalAngleE = m_values[40];
  m_principalAngleA = m_values[39];
  m_principalAngleM = m_values[41];
}

void CSubSection::calcIXXIYY() {
  auto principal = [](double angle, double xx, double xy, double yy, double* first, double* second) {
    double product = 0.0;
    transformMomentsOfInertia(angle, xx, xy, yy, first, &product, second);
    // What is left of the product must be rounding, relative to the moments.
    if (std::fabs(product) > 1e-9 * (std::fabs(xx) + std::fabs(yy) + std::fabs(xy)))
      throw std::logic_error("Transformation of moments of inertia failed");
  };
  principal(m_values[40], m_values[74], m_values[75], m_values[76], &m_values[141], &m_values[142]);
  principal(m_values[39], m_values[60], m_values[61], m_values[62], &m_values[145], &m_values[146]);
  m_IminE = std::min(m_values[141], m_values[142]);
  m_ImaxE = std::max(m_values[141], m_values[142]);
  m_IminA = std::min(m_values[145], m_values[146]);
  m_ImaxA = std::max(m_values[145], m_values[146]);
}

void CSubSection::radiusGyrations() {
  const double A = m_values[17];
  if (A < 1e-6) return;
  m_values[83] = std::sqrt(m_values[60] / A);
  m_values[85] = std::sqrt(m_values[62] / A);
}

void CSubSection::fiberBox(double angle, Point<double>* min, Point<double>* max) const {
  *min = Point<double>(1e20, 1e20, 0.0);
  *max = Point<double>(-1e20, -1e20, 0.0);
  const double c = std::cos(-angle * kDegToRad), sn = std::sin(-angle * kDegToRad);
  auto widen = [&](const Point<double>& p) {
    const Point<double> d = p - areaCentroid;
    const Point<double> q(c * d.x - sn * d.y, sn * d.x + c * d.y, 0.0);
    min->x = std::min(min->x, q.x);
    min->y = std::min(min->y, q.y);
    max->x = std::max(max->x, q.x);
    max->y = std::max(max->y, q.y);
  };
  std::vector<Point<double>> extremes;
  auto scan = [&](const CShapeAnalysis::KeptFibres& f) {
    for (const Point<double>& p : f.points) widen(p);
    extremes.clear();
    for (const CShapeAnalysis::FibreArc& arc : f.circles) circleExtremes(arc, angle, extremes);
    for (const Point<double>& p : extremes) widen(p);
  };
  // Each shape's fibres lie in its kept box (model axes) and in a disc
  // about the box's centre: in the model axes the boxes give the extremes
  // (subtracting the centroid keeps their order); turned, a shape whose
  // disc cannot pass the extremes found so far is not scanned. The
  // extremes are the same as those of a scan of every fibre.
  struct Candidate {
    const CShapeAnalysis::KeptFibres* fibres;
    double x, y, reach;
    bool scanned;
  };
  std::vector<Candidate> candidates;
  for (const CShapeAnalysis* s : shapeVector()) {
    if (s->isNegative()) continue;
    const CShapeAnalysis::KeptFibres& f = fibresOf(*s);
    if (!(f.lo0.x <= f.hi0.x)) continue;
    if (angle == 0.0) {
      widen(f.lo0);
      widen(f.hi0);
      continue;
    }
    const Point<double> d = f.centre - areaCentroid;
    // The reach grows by a margin that covers the rounding of the turned
    // coordinates of the centre and of every fibre.
    const double reach = f.reach + 1e-12 * (f.reach + std::fabs(d.x) + std::fabs(d.y));
    candidates.push_back({&f, c * d.x - sn * d.y, sn * d.x + c * d.y, reach, false});
  }
  if (candidates.empty()) return;
  auto scanOnce = [&](Candidate& k) {
    if (!k.scanned) scan(*k.fibres);
    k.scanned = true;
  };
  // First the shapes that reach furthest each way, then any other that may
  // still pass them.
  auto furthest = [&](auto reachOf) {
    return std::max_element(candidates.begin(), candidates.end(),
                            [&](const Candidate& a, const Candidate& b) { return reachOf(a) < reachOf(b); });
  };
  scanOnce(*furthest([](const Candidate& k) { return k.x + k.reach; }));
  scanOnce(*furthest([](const Candidate& k) { return k.reach - k.x; }));
  scanOnce(*furthest([](const Candidate& k) { return k.y + k.reach; }));
  scanOnce(*furthest([](const Candidate& k) { return k.reach - k.y; }));
  for (Candidate& k : candidates)
    if (k.x - k.reach < min->x || k.x + k.reach > max->x || k.y - k.reach < min->y || k.y + k.reach > max->y)
      scanOnce(k);
}

void CSubSection::extremeFibersFromCG(Point<double>* min, Point<double>* max, bool principal) const {
  fiberBox(principal ? m_values[40] : 0.0, min, max);
}

void CSubSection::principalExtremeFibersFromCG(Point<double>* min, Point<double>* max) {
  const double angle = m_values[39];
  fiberBox(angle, min, max);
  principalFiber1 = areaCentroid + turned(*min, angle);
  principalFiber2 = areaCentroid + turned(*max, angle);
}

void CSubSection::elasticSectionModulii() {
  // A modulus is named by the axis it is about: Sx = Ix / c_y, where Ix
  // (value 62, the integral of y squared) is about the centroidal x axis
  // and c_y the farthest fibre from that axis; Sy = Iy / c_x with value 60.
  Point<double> lo, hi;
  extremeFibersFromCG(&lo, &hi, false);
  double cx = std::max(std::fabs(lo.x), std::fabs(hi.x));
  double cy = std::max(std::fabs(lo.y), std::fabs(hi.y));
  elasticModulusX = m_values[62] / cy;
  elasticModulusY = m_values[60] / cx;
  // The principal moments 145 and 146 are about the geometric principal
  // axes, so their fibres are measured along those axes too; the
  // modulus-weighted axes differ as soon as the materials do. Value 146
  // (the integral of v squared) is about the principal x axis.
  fiberBox(m_values[39], &lo, &hi);
  cx = std::max(std::fabs(lo.x), std::fabs(hi.x));
  cy = std::max(std::fabs(lo.y), std::fabs(hi.y));
  elasticModulusXp = m_values[146] / cy;
  elasticModulusYp = m_values[145] / cx;
}

void CSubSection::principalPropertiesThick() {
  m_values[128] = 0.0;
  m_values[129] = 0.0;
  calcPlasticModulii(false);
  calcPlasticModulii(true);
}

double CSubSection::aspect() const {
  Point<double> lo, hi;
  extents(&lo, &hi, true);
  return (hi.y - lo.y) / (hi.x - lo.x);
}
