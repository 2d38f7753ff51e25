// The boolean union's circuit walk: from a start intersection along the
// curves, choosing at each intersection the piece that lies on the union's
// boundary, until the walk closes.
#include <cmath>
#include <iostream>
#include <memory>
#include <stdexcept>

#include "analysis/geometry/Bspline.h"
#include "analysis/geometry/CCompositeCurve.h"
#include "analysis/geometry/CIntersection.h"
#include "drevoline/section/CBooleanSum.h"

namespace {

// Parameters this close to the start parameter stand for the end parameter
// when they close a piece (the walk crosses the seam).
constexpr double kSeam = 1e-8;

}  // namespace

// Tries the records of each unvisited intersection in list order, holes only under negative
// routing, and starts with the first whose forward piece passes pospathck. An intersection with no
// such record is marked visited too, so later calls skip it.
bool CBooleanSum::startCircuit(CIntersection** x, CCurveIntersection** record, int* direction) {
  if (!m_intersections) return false;
  POSITION pos = m_intersections->GetHeadPosition();
  while (pos) {
    CIntersection* candidate = m_intersections->GetNext(pos);
    if (candidate->visited) continue;
    POSITION r = candidate->curves().GetHeadPosition();
    while (r) {
      CCurveIntersection* rec = candidate->curves().GetNext(r);
      if ((m_negativeRouting || !rec->curve->isNegative()) && pospathck(candidate, rec, +1)) {
        candidate->visited = true;
        // The circuit gets the counter's value before the increment, so the first circuit is
        // numbered 0.
        candidate->circuit = m_circuitCount++;
        m_startCurve = rec->curve;
        *x = candidate;
        *record = rec;
        *direction = +1;
        return true;
      }
    }
    candidate->visited = true;
  }
  return false;
}

// The circuit is registered as owned before the walk, so the destructor still deletes it when the
// walk throws or returns null.
CCompositeCurve* CBooleanSum::findCircuit(CIntersection* start, CCurveIntersection* record, int direction) {
  auto owned = std::make_unique<CCompositeCurve>();
  m_circuit = owned.get();
  own(owned.release());
  // Points into start, so it stays valid only while start lives.
  m_circuitStart = &start->point;
  CCompositeCurve* curve = record->curve;
  double t = record->parameter;
  for (int step = 0; step < kMaxCircuitSteps; ++step) {
    // compare_start puts start in place of the found intersection when start comes first on this
    // curve, which is what lets the walk close.
    CIntersection* next = compare_start(curve, t, nextX(curve, t, direction), start, direction);
    if (!next) {
      // With nothing ahead, the walk can close on start only if start records this curve.
      if (!start->usesCC(curve)) throw std::logic_error("QHT:CIRCUIT : Circuit finder is lost.giving up on bool sum.");
      next = start;
    }
    if (m_negativeRouting && curve->mark()) m_circuit->mark(true);
    const double s = curve->startParameter();
    const double e = curve->endParameter();
    double te = next->usesCC(curve)->parameter;
    // A closing parameter at the seam is read as the end: on [0,1] from t=0.7 to te≈0, the piece
    // is cut 0.7..1 instead of wrapping.
    if (std::fabs(te - s) < kSeam) te = e;
    // Example: on [0,1] from t=0.8 to te=0.2, the pieces 0.8..1 and 0..0.2 are appended.
    if (t > te) {  // the piece passes the curve's seam
      cutAndPaste(curve, t, e);
      cutAndPaste(curve, s, te);
    } else {
      cutAndPaste(curve, t, te);
    }
    if (next == start) {
      m_circuit->updateParameters();
      m_circuit->verify();
      return m_circuit;
    }
    CCurveIntersection* out = nullptr;
    // router sets the new direction and record; on failure the partial circuit stays owned by the
    // sum.
    if (router(next, curve, &direction, &out) != 0) return nullptr;
    curve = out->curve;
    t = out->parameter;
  }
  throw std::logic_error("QHT::findCircuit:Infinite loop. Router is lost.");
}

// Every record at x is first tried forward, holes by negpathck and solids by pospathck; the first
// accepted wins and marks x visited. Only then does it try going on along incoming in the current
// direction, which leaves x unmarked.
int CBooleanSum::router(CIntersection* x, CCompositeCurve* incoming, int* direction, CCurveIntersection** out) {
  POSITION pos = x->curves().GetHeadPosition();
  while (pos) {
    CCurveIntersection* r = x->curves().GetNext(pos);
    const bool take = r->curve->isNegative() ? negpathck(x, r, +1) : pospathck(x, r, +1);
    if (take) {
      x->visited = true;
      *direction = +1;
      *out = r;
      return 0;
    }
  }
  CCurveIntersection* stay = x->usesCC(incoming);
  if (stay) {
    const bool ok = incoming->isNegative() ? negpathck(x, stay, *direction) : pospathck(x, stay, *direction);
    if (ok) {
      *out = stay;
      return 0;
    }
  }
  std::cerr << "QHT:router:FATAL: Router is lost" << std::endl;
  return bsRouterLost;
}

int CBooleanSum::routeck(CIntersection* x, CCurveIntersection* r) {
  if (!r) return bsRefused;
  const bool ok = r->curve->isNegative() ? negpathck(x, r, +1) : pospathck(x, r, +1);
  return ok ? bsAccepted : bsRefused;
}

// Tests the midpoint of the piece up to the next intersection. It is refused when no midpoint is
// found, when a point 0.001 along the normal falls in a given hole (outside mode), or when the
// midpoint is strictly inside another solid.
bool CBooleanSum::pospathck(CIntersection* x, CCurveIntersection* r, int direction) {
  if (!x || !r || direction < -1 || direction > 1) {
    std::cerr << "pospathck:FATAL: bad arguments" << std::endl;
    return false;
  }
  CCompositeCurve* c = r->curve;
  Point<double> m;
  double tm = 0.0;
  if (find_midpt(c, r->parameter, direction, &m, &tm) != 0) return false;
  const Point<double> n = c->normal(tm);
  if (!m_mode && isInsideNegative(m + n * 0.001)) return false;
  if (isInsidePositive(m, c)) return false;
  // Another curve through the midpoint means the piece runs along it.
  const CCompositeCurve* c2 = onNeighbor(x, r, m);
  if (m_negativeRouting) return c2 == nullptr;
  if (!c2) return true;
  // Along another solid, the piece is refused only when solids surround it.
  if (c2->isPositive()) return !surrounded(m, tm, +1, c);
  // A hole through the same point: the piece is on the boundary unless a
  // probe along the normal crosses the hole again.
  Point<double> a = m;
  Point<double> b = m + n * c2->crossingProbeLength();
  CCompositeCurve probe;
  probe.addArc(new Bspline(&a, &b, false));
  CList<Point<double>*> points(10);
  // The crossing points are counted, then the points the hole returned are freed.
  const int k = c2->findIntersections(&probe, &points);
  while (!points.IsEmpty()) delete points.RemoveHead();
  return k <= 1;
}

// A hole's piece is kept when solids surround its midpoint; negative routing inverts the answer.
bool CBooleanSum::negpathck(CIntersection* x, CCurveIntersection* r, int direction) {
  if (!x || !r) {
    std::cerr << "QHT:negpathck:FATAL: bad arguments" << std::endl;
    return false;
  }
  Point<double> m;
  double tm = 0.0;
  if (find_midpt(r->curve, r->parameter, direction, &m, &tm) != 0) return false;
  const bool inside = surrounded(m, tm, +1, r->curve);
  return m_negativeRouting ? !inside : inside;
}

CCompositeCurve* CBooleanSum::onNeighbor(const CIntersection* x, const CCurveIntersection* r,
                                         const Point<double>& m) const {
  POSITION pos = x->curves().GetHeadPosition();
  while (pos) {
    const CCurveIntersection* other = x->curves().GetNext(pos);
    double t = 0.0;
    // getParm succeeding means m lies on that curve; the first such record wins.
    if (other->curve != r->curve && other->curve->getParm(m, &t)) return other->curve;
  }
  return nullptr;
}

// Probes opposite the normal; with no crossing of that sign the answer is false. Otherwise it
// tests the point halfway: a crossing at d=0.4 tests m+0.2·n against the other curves of the sign.
bool CBooleanSum::surrounded(const Point<double>& m, double tm, int sign, const CCompositeCurve* curve) {
  const Point<double> n = curve->normal(tm) * -1.0;
  Point<double> closest;
  double d = 0.0;
  if (findClosestSignedX(m, n, sign, curve, &closest, &d) == 0) return false;
  const Point<double> p = m + n * (d / 2.0);
  POSITION pos = m_working->GetHeadPosition();
  while (pos) {
    const CCompositeCurve* c = m_working->GetNext(pos);
    if (c != curve && c->sign() == sign && c->insideOrOn(p)) return true;
  }
  return false;
}

// Arcs move one at a time from the trimmed piece into the circuit; the emptied piece is deleted on
// return.
void CBooleanSum::cutAndPaste(CCompositeCurve* curve, double a, double b) {
  std::unique_ptr<CCompositeCurve> piece(curve->trim(a, b));
  CList<Bspline*>& arcs = piece->arcsMutable();
  while (!arcs.IsEmpty()) {
    std::unique_ptr<Bspline> arc(arcs.RemoveHead());
    m_circuit->addArc(arc.get());
    arc.release();
  }
  curve->verify();
  // The traversed flag keeps addDisjointCurves from carrying this curve over as untouched.
  curve->traversed(true);
  m_circuit->verify();
}
