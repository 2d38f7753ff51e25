// Shape property integrals: areas, first and second moments, plastic splits,
// boundary samples and the shape's value table.
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "analysis/geometry/Bspline.h"
#include "analysis/geometry/CCompositeCurve.h"
#include "analysis/geometry/GeometryEdits.h"
#include "analysis/geometry/Tolerance.h"
#include "analysis/model/CMetal.h"
#include "analysis/model/Globals.h"
#include "drevoline/section/CShapeAnalysis.h"
#include "drevoline/section/CSubSection.h"
#include "drevoline/section/FanIntegrator.h"

namespace {

using Value = double (*)(const Point<double>&, const Point<double>&, const Point<double>&, double);

// The exact value of one integrand over the triangle (R, arc(ta), arc(tb)).
double piece(Value f, Bspline* arc, double ta, double tb, Point<double>* R, double factor = 1.0) {
  Point<double> P1, P2;
  // Both ends are evaluated with one snap value taken from the arc's start and end parameters. The
  // integrand then gets the fan point R first, the two arc points next and factor last.
  const double snap = parameterSnap(arc->startParameter(), arc->endParameter());
  arc->eval(ta, &P1, snap);
  arc->eval(tb, &P2, snap);
  return f(*R, P1, P2, factor);
}

}  // namespace

// Negates v when the sign of the area disagrees with the boundary's sign. Sign -1 with m_area 5
// flips, and sign +1 with m_area -5 flips. A sign of 0 counts as not -1, so a negative area flips.
// A zero area never flips.
double CShapeAnalysis::corrected(double v) const {
  const int sign = boundary->sign();
  const bool flip = (sign == -1 && m_area > 0.0) || (sign != -1 && m_area < 0.0);
  return flip ? -v : v;
}

double CShapeAnalysis::integrate(Integrand f, Bspline* arc, Point<double>* R, int n, double t0, double t1) {
  // The single-integrand form of the fan sum, with the member integrand's
  // own arithmetic (the property operations use the batched form). Its
  // zero test is relative to the arc's size squared.
  int N = arc->deg() > 1 ? 16 : n;
  double previous = 0.0;
  Point<double> lo, hi;
  arc->extents(&lo, &hi, 1);
  // The squared diagonal of the arc's box sets the scale for both stopping tests, so the tolerance
  // follows the arc's size: a box 3 by 4 gives a scale of 25.
  const double size = std::hypot(hi.x - lo.x, hi.y - lo.y);
  const double scale = size * size;
  // Each pass splits [t0, t1] into N equal pieces, sums the integrand over them and doubles N.
  // Curved arcs start at 16 pieces whatever n is, and straight ones start at n, so n 4 on a line
  // runs 4, 8, 16 and so on.
  for (;;) {
    const double h = (t1 - t0) / N;
    double S = 0.0;
    // The last piece ends exactly at t1 rather than at t0 + N*h, so rounding in h cannot leave a
    // sliver or overshoot the range.
    for (int i = 0; i < N; ++i) S += (this->*f)(arc, t0 + i * h, i + 1 == N ? t1 : t0 + (i + 1) * h, R);
    N *= 2;
    // The loop stops when the sum is tiny against the scale, when N passes 100000, or when two
    // passes agree within gIntegrationTol of the larger of |S| and a thousandth of the scale. On
    // the first pass previous is 0, so agreement means |S| itself is small.
    if (std::fabs(S) < gIntegrationTol * scale || N > 100000 ||
        std::fabs(S - previous) <= gIntegrationTol * std::max(std::fabs(S), 1e-3 * scale))
      return S;
    previous = S;
  }
}

namespace {

// Appends the arcs' geometry (degree, counts, knots, control points x and
// y, weights when rational) to key: equal keys mean equal integrals.
void appendArcKey(const Bspline& arc, std::vector<double>& key) {
  // A four-number header comes before each arc's data, so arcs with different counts cannot give
  // one key by running one arc's values into the next.
  key.push_back(arc.deg());
  key.push_back(arc.nPts());
  key.push_back(arc.nKts());
  key.push_back(arc.isRational() ? 1.0 : 0.0);
  key.insert(key.end(), arc.knotVector().GetData(), arc.knotVector().GetData() + arc.nKts());
  for (int i = 0; i < arc.nPts(); ++i) {
    const Point<double>& p = arc.controlPoints()[i];
    key.push_back(p.x);
    key.push_back(p.y);
  }
  // Weights follow only for rational arcs; the header's rational flag tells arcsMatchKey whether
  // to expect them.
  if (arc.isRational())
    key.insert(key.end(), arc.weightArray().GetData(), arc.weightArray().GetData() + arc.weightArray().GetSize());
}

// Whether the arcs' key, as appendArcKey writes it, equals key: read in
// place, so an unchanged boundary costs no copy.
bool arcsMatchKey(const CCompositeCurve& curve, const std::vector<double>& key) {
  std::size_t at = 0;
  // Checks that n values remain after at and that they equal v, then advances at. A shorter key
  // fails rather than being read past its end.
  auto same = [&](const double* v, std::size_t n) {
    if (key.size() - at < n || !std::equal(v, v + n, key.begin() + static_cast<std::ptrdiff_t>(at))) return false;
    at += n;
    return true;
  };
  POSITION pos = curve.arcs().GetHeadPosition();
  while (pos) {
    const Bspline& arc = *curve.arcs().GetNext(pos);
    // This header is built in the same order as appendArcKey writes it.
    const double head[4] = {static_cast<double>(arc.deg()), static_cast<double>(arc.nPts()),
                            static_cast<double>(arc.nKts()), arc.isRational() ? 1.0 : 0.0};
    if (!same(head, 4) || !same(arc.knotVector().GetData(), static_cast<std::size_t>(arc.nKts()))) return false;
    for (int i = 0; i < arc.nPts(); ++i) {
      const double xy[2] = {arc.controlPoints()[i].x, arc.controlPoints()[i].y};
      if (!same(xy, 2)) return false;
    }
    if (arc.isRational() && !same(arc.weightArray().GetData(), static_cast<std::size_t>(arc.weightArray().GetSize())))
      return false;
  }
  // Every stored value must be consumed, so a key holding extra arcs fails even when all current
  // arcs matched.
  return at == key.size();
}

}  // namespace

const AreaMoments& CShapeAnalysis::keptMoments() const {
  const unsigned long long edits = geometry_edits::count();
  // A filled entry (stamp nonzero) for this same boundary object, with no geometry edit since the
  // last check, is returned without comparing anything.
  if (m_kept.stamp != 0 && m_kept.checkedBoundary == boundary && m_kept.checkedEdits == edits) return m_kept.moments;
  // The boundary and edit count are recorded before the key comparison, so the next call with no
  // edit takes the fast path.
  m_kept.checkedBoundary = boundary;
  m_kept.checkedEdits = edits;
  // After an edit elsewhere, or with a different boundary of equal geometry, the moments are still
  // reused when the arcs' key matches.
  if (m_kept.stamp != 0 && arcsMatchKey(*boundary, m_kept.key)) return m_kept.moments;
  // The buffer is swapped into m_kept.key at the end, so the old key's storage becomes the next
  // call's buffer and rebuilds reuse allocations.
  thread_local std::vector<double> key;
  key.clear();
  // The bounds start inverted so the first control point sets both. With no arcs they stay
  // inverted and the origin falls back to a default point.
  Point<double> lo(1e300, 1e300, 0.0), hi(-1e300, -1e300, 0.0);
  POSITION pos = boundary->arcs().GetHeadPosition();
  while (pos) {
    const Bspline* arc = boundary->arcs().GetNext(pos);
    appendArcKey(*arc, key);
    for (int i = 0; i < arc->nPts(); ++i) {
      const Point<double>& p = arc->controlPoints()[i];
      lo = Point<double>(std::min(lo.x, p.x), std::min(lo.y, p.y), 0.0);
      hi = Point<double>(std::max(hi.x, p.x), std::max(hi.y, p.y), 0.0);
    }
  }
  // About the middle of the boundary's own box: the moments of a small
  // shape far from the origin keep their digits.
  const Point<double> origin =
      lo.x <= hi.x ? Point<double>((lo.x + hi.x) / 2.0, (lo.y + hi.y) / 2.0, 0.0) : Point<double>();
  AreaMoments m;
  pos = boundary->arcs().GetHeadPosition();
  while (pos) m += arcMoments(*boundary->arcs().GetNext(pos), origin);
  m_kept.key.swap(key);
  m_kept.origin = origin;
  m_kept.moments = m;
  // stamp counts rebuilds; a nonzero value marks the entry as filled.
  ++m_kept.stamp;
  return m_kept.moments;
}

const Point<double>& CShapeAnalysis::keptOrigin() const {
  // Called for its effect: brings m_kept up to date before the origin is read.
  keptMoments();
  return m_kept.origin;
}

double CShapeAnalysis::area() const { return keptMoments().a; }

void CShapeAnalysis::areaProperties() {
  const AreaMoments& m = keptMoments();
  const Point<double>& o = m_kept.origin;
  m_area = m.a;
  // The kept first moments are about the kept origin; adding origin times area moves them to the
  // global origin. For a unit square centred at (10, 0), sx is 0 about its centre, so m_Sx is 10
  // and the centroid x is 10.
  m_Sx = m.sx + o.x * m.a;
  m_Sy = m.sy + o.y * m.a;
  // All four centroids get the area centroid. A zero area gives non-finite coordinates.
  centroidA = centroidE = centroidM = centroidP = Point<double>(m_Sx / m_area, m_Sy / m_area, 0.0);
}

double CShapeAnalysis::calcArea() {
  areaProperties();
  return m_area;
}

double CShapeAnalysis::areaA() { return calcArea(); }

// Without a material, density() is 0, so Marea is 0.
double CShapeAnalysis::Marea() { return calcArea() * density(); }

double CShapeAnalysis::nEarea() { return calcArea() * nE(); }

namespace {

// The kept moments moved to R: (xx, xy, yy, polar x factor).
void inertiasAbout(const AreaMoments& m, const Point<double>& origin, const Point<double>& R, double polarFactor,
                   double* out) {
  // about() takes R's offset from the kept origin, so the moments are shifted without integrating
  // again.
  const AreaMoments r = m.about(R.x - origin.x, R.y - origin.y);
  out[0] = r.xx;
  out[1] = r.xy;
  out[2] = r.yy;
  out[3] = polarFactor * (r.xx + r.yy);
}

}  // namespace

void CShapeAnalysis::axesInertias() {
  double v[4];
  // About the global origin: the polar value carries nE, while the other three are plain geometric
  // values.
  inertiasAbout(keptMoments(), m_kept.origin, Point<double>(), nE(), v);
  IxxAxis = v[0];
  IxyAxis = v[1];
  IyyAxis = v[2];
  IrAxis = v[3];
}

void CShapeAnalysis::centroidInertias(CSubSection* s) { centroidInertias(s, s->isDensityDefined(), s->isFcyDefined()); }

void CShapeAnalysis::centroidInertias(CSubSection* s, bool massSet, bool plasticSet) {
  const double ne = nE();
  const AreaMoments& m = keptMoments();
  const Point<double>& o = m_kept.origin;
  double* A[] = {&m_IxxAC, &m_IxyAC, &m_IyyAC, &m_IrAC};
  double* E[] = {&m_IxxEC, &m_IxyEC, &m_IyyEC, &m_IrEC};
  double* M[] = {&m_IxxMC, &m_IxyMC, &m_IyyMC, &m_IrMC};
  double* P[] = {&m_IxxPC, &m_IxyPC, &m_IyyPC, &m_IrPC};
  // All sixteen outputs are zeroed first. The mass and plastic sets then read 0 when massSet or
  // plasticSet is false, instead of keeping an earlier call's values.
  for (double** set : {A, E, M, P})
    for (int k = 0; k < 4; ++k) *set[k] = 0.0;
  double v[4];
  // Area set about the sub-section's areaCentroid; its polar value also carries nE, since
  // inertiasAbout is given ne.
  inertiasAbout(m, o, s->areaCentroid, ne, v);
  for (int k = 0; k < 4; ++k) *A[k] = v[k];
  // The polar value carries nE already: it is not weighted twice.
  inertiasAbout(m, o, s->centroid, ne, v);
  for (int k = 0; k < 4; ++k) *E[k] = k == 3 ? v[k] : ne * v[k];
  if (massSet) {
    inertiasAbout(m, o, s->densityCentroid, ne, v);
    // All four are scaled by density, the polar too, so the mass polar value is density times nE
    // times the geometric polar moment.
    for (int k = 0; k < 4; ++k) *M[k] = density() * v[k];
  }
  if (plasticSet) {
    inertiasAbout(m, o, s->referencePoint, ne, v);
    // As for mass: the plastic polar value is nPlastic times nE times the geometric polar moment.
    for (int k = 0; k < 4; ++k) *P[k] = nPlastic() * v[k];
  }
}

// Smaller principal value of the area-centroid inertias: the mean of Ixx and Iyy less the radius
// of Mohr's circle. Ixx 5, Iyy 3 and Ixy 0 give 4 - 1 = 3.
double CShapeAnalysis::IXXA() const {
  return (m_IxxAC + m_IyyAC) / 2.0 -
         std::sqrt(4.0 * m_IxyAC * m_IxyAC + (m_IxxAC - m_IyyAC) * (m_IxxAC - m_IyyAC)) / 2.0;
}

double CShapeAnalysis::IYYA() const { return IXXA(); }

void CShapeAnalysis::plasticSides(Point<double>& R, int k, double* a1, double* q1, double* a2, double* q2) {
  // The part on the far side is the whole less the near part.
  const Point<double> n = k == 0 ? Point<double>(1.0, 0.0, 0.0) : Point<double>(0.0, 1.0, 0.0);
  // With k 0 the split line is x = R.x with normal +x; with k 1 it is y = R.y with normal +y.
  const double c = k == 0 ? R.x : R.y;
  SideShare above;
  POSITION pos = boundary->arcs().GetHeadPosition();
  while (pos) {
    // Each arc's share toward the side picked by n and c is summed, area and moment separately.
    const SideShare part = arcSideShare(*boundary->arcs().GetNext(pos), n, c);
    above.area += part.area;
    above.moment += part.moment;
  }
  const AreaMoments& m = keptMoments();
  const Point<double>& o = m_kept.origin;
  // whole is the first moment of the entire shape about the split line: the kept moment plus
  // (origin - c) times area. Area 2, kept sx 0, origin x 5 and c 3 give 4.
  const double whole = (k == 0 ? m.sx : m.sy) + ((k == 0 ? o.x : o.y) - c) * m.a;
  *a1 = above.area;
  *a2 = m.a - above.area;
  // Moments are written only when q1 is given. The areas-only callers pass null for both, and q2
  // is not tested separately.
  if (q1 != nullptr) {
    *q1 = above.moment;
    *q2 = whole - above.moment;
  }
}

void CShapeAnalysis::areasXp(Point<double>& R, double* above, double* below) {
  plasticSides(R, 0, above, nullptr, below, nullptr);
}

void CShapeAnalysis::areasYp(Point<double>& R, double* above, double* below) {
  plasticSides(R, 1, above, nullptr, below, nullptr);
}

void CShapeAnalysis::PlasticModulusXp(Point<double>& R, double* a1, double* q1, double* a2, double* q2) {
  plasticSides(R, 0, a1, q1, a2, q2);
}

void CShapeAnalysis::PlasticModulusYp(Point<double>& R, double* a1, double* q1, double* a2, double* q2) {
  plasticSides(R, 1, a1, q1, a2, q2);
}

Point<double>* CShapeAnalysis::computePolygon(int* count) const {
  // A straight arc gives each of its corners after the first (a polyline arc
  // has several), a curved one 41 samples.
  std::size_t capacity = 1;
  POSITION pos = boundary->arcs().GetHeadPosition();
  while (pos) {
    const Bspline* arc = boundary->arcs().GetNext(pos);
    // The array is sized once from an upper bound. The extra 1 is never filled, and a straight arc
    // with one point still reserves one slot.
    capacity += arc->deg() == 1 ? static_cast<std::size_t>(std::max(1, arc->nPts() - 1)) : 41u;
  }
  // The caller owns this new[] array; count gives how many entries were written, which can be
  // fewer than were allocated.
  auto* out = new Point<double>[capacity];
  int k = 0;
  pos = boundary->arcs().GetHeadPosition();
  while (pos) {
    const Bspline* arc = boundary->arcs().GetNext(pos);
    const double t0 = arc->startParameter();
    const double t1 = arc->endParameter();
    if (arc->deg() == 1) {
      // Corner i sits at knot i + 1; the last one at the arc's end.
      for (int i = 1; i < arc->nPts(); ++i) {
        out[k] = arc->cpts(i);
        // z holds the point's arc parameter: knot i + 1 shifted by globalOffset, or t1 for the
        // last corner.
        out[k++].z = i + 1 < arc->nPts() ? arc->kts(i + 1) + arc->globalOffset() : t1;
      }
      continue;
    }
    const double h = (t1 - t0) / 40.0;
    for (int i = 0; i <= 40; ++i) {
      // Samples sit a hundredth of a step past each nominal parameter and are clamped to t1. With
      // t0 0 and t1 4, h is 0.1 and t runs 0.001, 0.101 and so on; the last value 4.001 becomes 4.
      const double t = std::min(t0 + 0.01 * h + i * h, t1);
      arc->eval(t, &out[k], parameterSnap(t0, t1));
      out[k++].z = t;
    }
  }
  *count = k;
  return out;
}

// Without a material, nE and nPlastic are 1 and density is 0, so modulus-weighted values equal
// geometric ones and mass values are 0.
double CShapeAnalysis::nE() const { return m_material ? m_material->extra1 : 1.0; }

double CShapeAnalysis::density() const { return m_material ? m_material->density() : 0.0; }

double CShapeAnalysis::nPlastic() const { return m_material ? m_material->extra2 : 1.0; }

double CShapeAnalysis::getValue(SectionValue id) const {
  // Second moments count negative for holes whatever the boundary's
  // direction, about the axes as well as about the centroids.
  switch (id) {
    case 17: return m_area;
    case 18: return nE() * m_area;
    case 19: return density() * m_area;
    case 60: return IxxAC();
    case 61: return IxyAC();
    case 62: return IyyAC();
    case 63: return IrAC();
    case 66: return IxxMC();
    case 67: return IxyMC();
    case 68: return IyyMC();
    case 69: return m_IrMC;
    case 74: return IxxEC();
    case 75: return IxyEC();
    case 76: return IyyEC();
    case 77: return m_IrEC;
    case 78: return IxxA();
    case 79: return IyyA();
    case 80: return IxyA();
    case 86: return nE() * IxxA();
    case 87: return nE() * IyyA();
    case 88: return nE() * IxyA();
    case 92: return density() * IxxA();
    case 93: return density() * IyyA();
    case 94: return density() * IxyA();
    case 120: return SxAA();
    case 121: return SyAA();
    case 122: return nE() * SxAA();
    case 123: return nE() * SyAA();
    case 124: return density() * SxAA();
    case 125: return density() * SyAA();
    default: break;
  }
  // Ids the first switch does not handle need a positive nPlastic. Without a material it is 1, so
  // the throw happens only for a material whose extra2 is 0 or less.
  const double np = nPlastic();
  if (np <= 0.0) throw std::logic_error("nPlastic is not computed.");
  switch (id) {
    case 170: return np * m_area;
    case 171: return np * SxAA();
    case 172: return np * SyAA();
    // The plastic centroid inertias go through corrected, so their sign follows the boundary's
    // sign against the area.
    case 178: return corrected(m_IxxPC);
    case 179: return corrected(m_IyyPC);
    case 180: return corrected(m_IxyPC);
    case 181: return np * IxxA();
    case 182: return np * IyyA();
    case 183: return np * IxyA();
    // Any id not listed gives -1.
    default: return -1.0;
  }
}

// ---- integrand members ----

double CShapeAnalysis::dA(Bspline* arc, double ta, double tb, Point<double>* R) {
  // Each integrand member evaluates one fan triangle through piece and has the signature that
  // integrate calls through a member pointer.
  return piece(fan::area, arc, ta, tb, R);
}
double CShapeAnalysis::dSxAA(Bspline* arc, double ta, double tb, Point<double>* R) {
  return piece(fan::firstX, arc, ta, tb, R);
}
double CShapeAnalysis::dSyAA(Bspline* arc, double ta, double tb, Point<double>* R) {
  return piece(fan::firstY, arc, ta, tb, R);
}
double CShapeAnalysis::dIxx(Bspline* arc, double ta, double tb, Point<double>* R) {
  return piece(fan::xx, arc, ta, tb, R);
}
double CShapeAnalysis::dIxy(Bspline* arc, double ta, double tb, Point<double>* R) {
  return piece(fan::xy, arc, ta, tb, R);
}
double CShapeAnalysis::dIyy(Bspline* arc, double ta, double tb, Point<double>* R) {
  return piece(fan::yy, arc, ta, tb, R);
}
double CShapeAnalysis::dIr(Bspline* arc, double ta, double tb, Point<double>* R) {
  // Only the polar integrand passes a factor, nE, so its value is already modulus-weighted.
  return piece(fan::polar, arc, ta, tb, R, nE());
}
double CShapeAnalysis::dAxpAbove(Bspline* arc, double ta, double tb, Point<double>* R) {
  return piece(fan::areaXpAbove, arc, ta, tb, R);
}
double CShapeAnalysis::dAxpBelow(Bspline* arc, double ta, double tb, Point<double>* R) {
  return piece(fan::areaXpBelow, arc, ta, tb, R);
}
double CShapeAnalysis::dAypAbove(Bspline* arc, double ta, double tb, Point<double>* R) {
  return piece(fan::areaYpAbove, arc, ta, tb, R);
}
double CShapeAnalysis::dAypBelow(Bspline* arc, double ta, double tb, Point<double>* R) {
  return piece(fan::areaYpBelow, arc, ta, tb, R);
}
double CShapeAnalysis::dSxpAbove(Bspline* arc, double ta, double tb, Point<double>* R) {
  return piece(fan::momentXpAbove, arc, ta, tb, R);
}
double CShapeAnalysis::dSxpBelow(Bspline* arc, double ta, double tb, Point<double>* R) {
  return piece(fan::momentXpBelow, arc, ta, tb, R);
}
double CShapeAnalysis::dSypAbove(Bspline* arc, double ta, double tb, Point<double>* R) {
  return piece(fan::momentYpAbove, arc, ta, tb, R);
}
double CShapeAnalysis::dSypBelow(Bspline* arc, double ta, double tb, Point<double>* R) {
  return piece(fan::momentYpBelow, arc, ta, tb, R);
}
