// Plastic section moduli of a sub-section about its equal-area axes.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "analysis/geometry/Bspline.h"
#include "analysis/geometry/CCompositeCurve.h"
#include "drevoline/section/CShapeAnalysis.h"
#include "drevoline/section/CSubSection.h"
#include "drevoline/section/ArcIntegrals.h"

// A shape's boundary in the plastic split, with its weight, its whole area,
// its first moments along the two split normals (the integrals of n·P dA)
// and the range of n·P over its control points, which holds the curve: a
// curve wholly on one side of a line needs no split integrals.
struct PlasticCurve {
  const CCompositeCurve* curve = nullptr;
  double weight = 1.0;
  double area = 0.0;
  Point<double> normal[2];
  double first[2] = {0.0, 0.0};
  double lo[2] = {0.0, 0.0};
  double hi[2] = {0.0, 0.0};
};

namespace {

// The shape's split data for the normals (cos a, sin a) and (-sin a, cos a)
// (a in degrees: 0 gives the model axes), from its kept moments.
PlasticCurve measured(const CShapeAnalysis& s, double weight, double angle) {
  PlasticCurve p;
  p.curve = s.boundary;
  p.weight = weight;
  const double c = std::cos(angle * 0.017453292519943295), sn = std::sin(angle * 0.017453292519943295);
  p.normal[0] = angle == 0.0 ? Point<double>(1.0, 0.0, 0.0) : Point<double>(c, sn, 0.0);
  p.normal[1] = angle == 0.0 ? Point<double>(0.0, 1.0, 0.0) : Point<double>(-sn, c, 0.0);
  const AreaMoments& m = s.keptMoments();
  const Point<double>& o = s.keptOrigin();
  p.area = m.a;
  for (int k = 0; k < 2; ++k) {
    const Point<double>& n = p.normal[k];
    p.first[k] = n.x * (m.sx + o.x * m.a) + n.y * (m.sy + o.y * m.a);
    p.lo[k] = 1e300;
    p.hi[k] = -1e300;
  }
  POSITION pos = s.boundary->arcs().GetHeadPosition();
  while (pos) {
    const Bspline* arc = s.boundary->arcs().GetNext(pos);
    for (int i = 0; i < arc->nPts(); ++i) {
      const Point<double>& q = arc->controlPoints()[i];
      for (int k = 0; k < 2; ++k) {
        const double g = p.normal[k].x * q.x + p.normal[k].y * q.y;
        p.lo[k] = std::min(p.lo[k], g);
        p.hi[k] = std::max(p.hi[k], g);
      }
    }
  }
  return p;
}

// Weighted areas and first moments (about the line) on the two sides of
// the line n_k·P = c.
struct Sides {
  double aboveA = 0.0, aboveQ = 0.0, belowA = 0.0, belowQ = 0.0;
};

Sides sides(const std::vector<PlasticCurve>& curves, int k, double c) {
  Sides total;
  for (const PlasticCurve& p : curves) {
    const double w = p.weight;
    const double wholeQ = p.first[k] - c * p.area;
    if (p.lo[k] >= c || p.hi[k] <= c) {
      const bool above = p.lo[k] >= c;
      (above ? total.aboveA : total.belowA) += w * p.area;
      (above ? total.aboveQ : total.belowQ) += w * wholeQ;
      continue;
    }
    SideShare part;
    POSITION pos = p.curve->arcs().GetHeadPosition();
    while (pos) {
      const SideShare s = arcSideShare(*p.curve->arcs().GetNext(pos), p.normal[k], c);
      part.area += s.area;
      part.moment += s.moment;
    }
    total.aboveA += w * part.area;
    total.aboveQ += w * part.moment;
    total.belowA += w * (p.area - part.area);
    total.belowQ += w * (wholeQ - part.moment);
  }
  return total;
}

}  // namespace

void CSubSection::equalAreaSplit(const std::vector<PlasticCurve>& curves, int k, double* axis, double* modulus) const {
  // The extreme fibres along the normal bracket the axis.
  double lo = 1e300, hi = -1e300;
  for (const PlasticCurve& p : curves) {
    lo = std::min(lo, p.lo[k]);
    hi = std::max(hi, p.hi[k]);
  }
  // f(c) = area above - area below falls as the line rises; its root is
  // found by false position with the Illinois step, kept inside the bracket.
  auto f = [&](double c) {
    const Sides s = sides(curves, k, c);
    return s.aboveA - s.belowA;
  };
  double flo = f(lo), fhi = f(hi);
  const double total = std::fabs(flo) + std::fabs(fhi);
  const double span = hi - lo;
  int keptSide = 0;
  for (int i = 0; i < 200 && hi - lo > 1e-15 * span; ++i) {
    double c = flo != fhi ? lo + (hi - lo) * flo / (flo - fhi) : (lo + hi) / 2.0;
    if (!(c > lo && c < hi))
      c = (lo + hi) / 2.0;
    const double fc = f(c);
    if (std::fabs(fc) <= 1e-15 * total) {
      lo = hi = c;
      break;
    }
    if (fc > 0.0) {
      lo = c;
      flo = fc;
      if (keptSide == 1)
        fhi /= 2.0;
      keptSide = 1;
    } else {
      hi = c;
      fhi = fc;
      if (keptSide == -1)
        flo /= 2.0;
      keptSide = -1;
    }
  }
  *axis = (lo + hi) / 2.0;
  const Sides s = sides(curves, k, *axis);
  // With equal halves this is the sum of |distance| dA over the section.
  *modulus = s.aboveA > 0.0 && s.belowA > 0.0 ? (s.aboveQ / s.aboveA - s.belowQ / s.belowA) * s.aboveA : 0.0;
}

void CSubSection::calcPlasticModulii(bool principal) {
  std::unique_ptr<ShapeList> all = getShapesRecursive();
  if (all->IsEmpty())
    return;
  // Principal axes: the split lines run along the turned axes; the shapes'
  // kept integrals serve both, and the model is never moved.
  const double angle = principal ? (arePlasticWeightsDefined() ? m_values[177] : m_values[39]) : 0.0;
  const bool generated = CShapeAnalysis::anyGeneratedNegative();
  std::vector<PlasticCurve> curves;
  POSITION pos = all->GetHeadPosition();
  while (pos) {
    CShapeAnalysis* s = all->GetNext(pos);
    if (generated && s->isPositiveInsideGeneratedNegative())
      continue;
    s->orient();  // holes run clockwise, so their parts count negative
    const double weight = s->nPlastic() > 0.0 ? s->nPlastic() : 1.0;
    curves.push_back(measured(*s, weight, angle));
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
