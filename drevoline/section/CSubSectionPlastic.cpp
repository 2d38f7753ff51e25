// Plastic section moduli of a sub-section about its equal-area axes.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "analysis/geometry/Bspline.h"
#include "analysis/geometry/CCompositeCurve.h"
#include "drevoline/section/ArcIntegrals.h"
#include "drevoline/section/CShapeAnalysis.h"
#include "drevoline/section/CSubSection.h"

// A shape's boundary in the plastic split, with its weight, its whole area,
// for each of the two split normals its first moment about its own origin
// (the integral of n·(P - O) dA) and n·O, and the range of n·P over its
// control points, which holds the curve: a curve wholly on one side of a
// line needs no split integrals. A boundary that is one whole circle is
// split in closed form.
struct PlasticCurve {
  const CCompositeCurve* curve = nullptr;
  const ChainCircle* circle = nullptr;
  double weight = 1.0;
  double area = 0.0;
  Point<double> normal[2];
  double first[2] = {0.0, 0.0};
  double at[2] = {0.0, 0.0};
  double lo[2] = {0.0, 0.0};
  double hi[2] = {0.0, 0.0};
};

namespace {

// The shape's whole-circle test, made again when its boundary changed.
const CShapeAnalysis::KeptCircle& circleOfShape(const CShapeAnalysis& s) {
  s.keptMoments();  // brings the change stamp up to date
  CShapeAnalysis::KeptCircle& k = s.keptCircle;
  if (k.stamp == s.keptStamp() && k.stamp != 0) return k;
  std::vector<const Bspline*> arcs;
  POSITION pos = s.boundary->arcs().GetHeadPosition();
  while (pos) arcs.push_back(s.boundary->arcs().GetNext(pos));
  k.whole = chainCircle(arcs.data(), static_cast<int>(arcs.size()), &k.circle);
  k.stamp = s.keptStamp();
  return k;
}

// The shape's split data for the two normals, from its kept moments.
PlasticCurve measured(const CShapeAnalysis& s, double weight, const Point<double> (&normal)[2]) {
  PlasticCurve p;
  p.curve = s.boundary;
  p.weight = weight;
  const CShapeAnalysis::KeptCircle& circle = circleOfShape(s);
  p.circle = circle.whole ? &circle.circle : nullptr;
  const AreaMoments& m = s.keptMoments();
  const Point<double>& o = s.keptOrigin();
  p.area = m.a;
  for (int k = 0; k < 2; ++k) {
    const Point<double>& n = p.normal[k] = normal[k];
    p.first[k] = n.x * m.sx + n.y * m.sy;
    p.at[k] = n.x * o.x + n.y * o.y;
    p.lo[k] = 1e300;
    p.hi[k] = -1e300;
  }
  POSITION pos = s.boundary->arcs().GetHeadPosition();
  while (pos) {
    const Bspline* arc = s.boundary->arcs().GetNext(pos);
    for (int i = 0; i < arc->nPts(); ++i) {
      const Point<double>& q = arc->controlPoints()[i];
      for (int k = 0; k < 2; ++k) {
        const double g = normal[k].x * q.x + normal[k].y * q.y;
        p.lo[k] = std::min(p.lo[k], g);
        p.hi[k] = std::max(p.hi[k], g);
      }
    }
  }
  return p;
}

// The first moment of the whole curve's region about the line n_k·P = c.
double wholeMoment(const PlasticCurve& p, int k, double c) { return p.first[k] + (p.at[k] - c) * p.area; }

// The part of the curve's region on the side n_k·P >= c.
SideShare abovePart(const PlasticCurve& p, int k, double c) {
  if (p.circle != nullptr) return circleSideShare(*p.circle, p.normal[k], c);
  SideShare part;
  POSITION pos = p.curve->arcs().GetHeadPosition();
  while (pos) {
    const SideShare s = arcSideShare(*p.curve->arcs().GetNext(pos), p.normal[k], c);
    part.area += s.area;
    part.moment += s.moment;
  }
  return part;
}

// Weighted areas and first moments (about the line) on the two sides of
// the line n_k·P = c.
struct Sides {
  double aboveA = 0.0, aboveQ = 0.0, belowA = 0.0, belowQ = 0.0;
};

// The curves of one split ordered by the low and by the high end of their
// ranges, with running sums of their weighted areas and moments: a line
// takes the curves wholly on either side as two sums and integrates only
// those it crosses. Moments in the sums are about the line n_k·P = ref,
// a level inside the section, so that they keep their digits.
class SplitIndex {
 public:
  SplitIndex(const std::vector<PlasticCurve>& curves, int k, double ref) : m_curves(curves), m_k(k), m_ref(ref) {
    for (int i = 0; i < static_cast<int>(curves.size()); ++i)
      (curves[i].lo[k] < curves[i].hi[k] ? m_byLo : m_flat).push_back(i);
    m_byHi = m_byLo;
    std::sort(m_byLo.begin(), m_byLo.end(), [&](int a, int b) { return curves[a].lo[k] < curves[b].lo[k]; });
    std::sort(m_byHi.begin(), m_byHi.end(), [&](int a, int b) { return curves[a].hi[k] < curves[b].hi[k]; });
    const std::size_t n = m_byLo.size();
    m_lo.resize(n);
    m_hi.resize(n);
    m_aboveA.assign(n + 1, 0.0);
    m_aboveQ.assign(n + 1, 0.0);
    m_belowA.assign(n + 1, 0.0);
    m_belowQ.assign(n + 1, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
      m_lo[i] = curves[m_byLo[i]].lo[k];
      m_hi[i] = curves[m_byHi[i]].hi[k];
    }
    for (std::size_t i = n; i-- > 0;) {
      const PlasticCurve& p = curves[m_byLo[i]];
      m_aboveA[i] = m_aboveA[i + 1] + p.weight * p.area;
      m_aboveQ[i] = m_aboveQ[i + 1] + p.weight * wholeMoment(p, k, ref);
    }
    for (std::size_t i = 0; i < n; ++i) {
      const PlasticCurve& p = curves[m_byHi[i]];
      m_belowA[i + 1] = m_belowA[i] + p.weight * p.area;
      m_belowQ[i + 1] = m_belowQ[i] + p.weight * wholeMoment(p, k, ref);
    }
  }

  Sides at(double c) const {
    // Above: every curve with lo >= c; below: every other with hi <= c.
    const std::size_t above = std::lower_bound(m_lo.begin(), m_lo.end(), c) - m_lo.begin();
    const std::size_t below = std::upper_bound(m_hi.begin(), m_hi.end(), c) - m_hi.begin();
    Sides total;
    total.aboveA = m_aboveA[above];
    total.aboveQ = m_aboveQ[above] - (c - m_ref) * m_aboveA[above];
    total.belowA = m_belowA[below];
    total.belowQ = m_belowQ[below] - (c - m_ref) * m_belowA[below];
    for (int i : m_flat) addWhole(m_curves[i], c, m_curves[i].lo[m_k] >= c, total);
    // The crossed curves: lo < c < hi, found from the shorter of the two
    // candidate runs.
    if (above <= m_byLo.size() - below) {
      for (std::size_t j = 0; j < above; ++j)
        if (m_curves[m_byLo[j]].hi[m_k] > c) addCrossed(m_curves[m_byLo[j]], c, total);
    } else {
      for (std::size_t j = below; j < m_byHi.size(); ++j)
        if (m_curves[m_byHi[j]].lo[m_k] < c) addCrossed(m_curves[m_byHi[j]], c, total);
    }
    return total;
  }

  // The extreme fibres along the normal.
  static double lowestOf(const std::vector<PlasticCurve>& curves, int k) {
    double lo = 1e300;
    for (const PlasticCurve& p : curves) lo = std::min(lo, p.lo[k]);
    return lo;
  }
  static double highestOf(const std::vector<PlasticCurve>& curves, int k) {
    double hi = -1e300;
    for (const PlasticCurve& p : curves) hi = std::max(hi, p.hi[k]);
    return hi;
  }

 private:
  void addWhole(const PlasticCurve& p, double c, bool above, Sides& total) const {
    (above ? total.aboveA : total.belowA) += p.weight * p.area;
    (above ? total.aboveQ : total.belowQ) += p.weight * wholeMoment(p, m_k, c);
  }
  void addCrossed(const PlasticCurve& p, double c, Sides& total) const {
    const SideShare part = abovePart(p, m_k, c);
    const double w = p.weight;
    total.aboveA += w * part.area;
    total.aboveQ += w * part.moment;
    total.belowA += w * (p.area - part.area);
    total.belowQ += w * (wholeMoment(p, m_k, c) - part.moment);
  }

  const std::vector<PlasticCurve>& m_curves;
  int m_k;
  double m_ref;
  std::vector<int> m_byLo, m_byHi, m_flat;
  std::vector<double> m_lo, m_hi, m_aboveA, m_aboveQ, m_belowA, m_belowQ;
};

}  // namespace

void CSubSection::equalAreaSplit(const std::vector<PlasticCurve>& curves, int k, double* axis, double* modulus) const {
  // The extreme fibres along the normal bracket the axis.
  double lo = SplitIndex::lowestOf(curves, k), hi = SplitIndex::highestOf(curves, k);
  const SplitIndex index(curves, k, (lo + hi) / 2.0);
  // f(c) = area above - area below falls as the line rises; its root is
  // found by false position with the Illinois step, kept inside the bracket.
  auto f = [&](double c) {
    const Sides s = index.at(c);
    return s.aboveA - s.belowA;
  };
  double flo = f(lo), fhi = f(hi);
  const double total = std::fabs(flo) + std::fabs(fhi);
  const double span = hi - lo;
  int keptSide = 0;
  for (int i = 0; i < 200 && hi - lo > 1e-15 * span; ++i) {
    double c = flo != fhi ? lo + (hi - lo) * flo / (flo - fhi) : (lo + hi) / 2.0;
    if (!(c > lo && c < hi)) c = (lo + hi) / 2.0;
    const double fc = f(c);
    if (std::fabs(fc) <= 1e-15 * total) {
      lo = hi = c;
      break;
    }
    if (fc > 0.0) {
      lo = c;
      flo = fc;
      if (keptSide == 1) fhi /= 2.0;
      keptSide = 1;
    } else {
      hi = c;
      fhi = fc;
      if (keptSide == -1) flo /= 2.0;
      keptSide = -1;
    }
  }
  *axis = (lo + hi) / 2.0;
  const Sides s = index.at(*axis);
  // With equal halves this is the sum of |distance| dA over the section.
  *modulus = s.aboveA > 0.0 && s.belowA > 0.0 ? (s.aboveQ / s.aboveA - s.belowQ / s.belowA) * s.aboveA : 0.0;
}

void CSubSection::calcPlasticModulii(bool principal) {
  const std::vector<CShapeAnalysis*> all = shapeVector();
  if (all.empty()) return;
  // Principal axes: the split lines run along the turned axes; the shapes'
  // kept integrals serve both, and the model is never moved.
  const double angle = principal ? (arePlasticWeightsDefined() ? m_values[177] : m_values[39]) : 0.0;
  const bool generated = anyGeneratedNegativeNow();
  const double ca = std::cos(angle * 0.017453292519943295), sa = std::sin(angle * 0.017453292519943295);
  const Point<double> normal[2] = {angle == 0.0 ? Point<double>(1.0, 0.0, 0.0) : Point<double>(ca, sa, 0.0),
                                   angle == 0.0 ? Point<double>(0.0, 1.0, 0.0) : Point<double>(-sa, ca, 0.0)};
  std::vector<PlasticCurve> curves;
  curves.reserve(all.size());
  for (CShapeAnalysis* s : all) {
    if (generated && s->isPositiveInsideGeneratedNegative()) continue;
    s->orient();  // holes run clockwise, so their parts count negative
    const double weight = s->nPlastic() > 0.0 ? s->nPlastic() : 1.0;
    curves.push_back(measured(*s, weight, normal));
  }
  // The lines n_0·P = cx and n_1·P = cy.
  double cx = 0.0, cy = 0.0, zx = 0.0, zy = 0.0;
  equalAreaSplit(curves, 0, &cx, &zx);
  equalAreaSplit(curves, 1, &cy, &zy);
  if (!principal) {
    plasticZx = zx;
    plasticZy = zy;
    plasticCentroid = Point<double>(cx, cy, 0.0);
    return;
  }
  m_values[154] = m_values[128] = zx;
  m_values[155] = m_values[129] = zy;
  const double c = std::cos(angle * 0.017453292519943295);
  const double s = std::sin(angle * 0.017453292519943295);
  principalPlasticCentroid = Point<double>(c * cx - s * cy, s * cx + c * cy, 0.0);
}
