// The boolean union's look-ups along a curve: the next intersection in a
// direction, parameter spans and midpoints, and the probes that find the
// nearest crossing along a line.
#include <cmath>
#include <iostream>
#include <memory>
#include <vector>

#include "analysis/geometry/Bspline.h"
#include "analysis/geometry/CCompositeCurve.h"
#include "analysis/geometry/CIntersection.h"
#include "drevoline/section/CBooleanSum.h"

namespace {

// The parameter of x's record of curve (x records it).
double parameterOn(const CIntersection* x, const CCompositeCurve* curve) { return x->usesCC(curve)->parameter; }

// te names the same place on the closed curve as t: within the step
// tolerance, also across the seam (the start and end parameter are one point).
bool samePlace(const CCompositeCurve* curve, double t, double te) {
  const double s = curve->startParameter();
  const double e = curve->endParameter();
  const double tol = CBooleanSum::kStepSkip;
  // Across the seam means one value sits at the start parameter and the other at the end. With s=0
  // and e=4, t=4 and te=0 name the same point, so a walk standing at the end does not find its own
  // crossing again at the start.
  if (std::fabs(te - t) <= tol) return true;
  return (std::fabs(te - s) <= tol && std::fabs(t - e) <= tol) || (std::fabs(te - e) <= tol && std::fabs(t - s) <= tol);
}

// Writes a diagnostic line to the standard error stream.
void diagnose(const char* text) { std::cerr << text << std::endl; }

}  // namespace

const CBooleanSum::IntersectionList* CBooleanSum::scanList(const IntersectionList* among) const {
  // A null list means the sum's own intersections, the set of the current pass.
  return among ? among : m_intersections;
}

// ---------------------------------------------------------------------------
// The next intersection along a curve

CIntersection* CBooleanSum::lookToEnd(const CCompositeCurve* curve, double t, int direction,
                                      const IntersectionList* among, bool skipUsed) const {
  const IntersectionList* list = scanList(among);
  if (!list || !curve) return nullptr;
  const double s = curve->startParameter();
  const double e = curve->endParameter();
  CIntersection* best = nullptr;
  double bestTe = 0.0;
  POSITION pos = list->GetHeadPosition();
  while (pos) {
    CIntersection* x = list->GetNext(pos);
    const CCurveIntersection* r = x->usesCC(curve);
    if (!r || (skipUsed && x->visited)) continue;
    double te = r->parameter;
    // The crossing the walk stands on is skipped, so it is never returned as its own next
    // crossing.
    if (samePlace(curve, t, te)) continue;
    // Going forward, a crossing at the seam is reached at the end.
    if (direction > 0 && std::fabs(te - s) < kShortestDirection) te = e;
    // Only crossings strictly ahead count, and no wrap is tried here. Forward from t=0.3, with
    // records at 0.1, 0.5 and 0.8, this gives 0.5. From t=0.9 nothing qualifies and the result is
    // null.
    const bool ahead = direction > 0 ? te > t : te < t;
    const bool nearer = !best || (direction > 0 ? te < bestTe : te > bestTe);
    if (ahead && nearer) {
      best = x;
      bestTe = te;
    }
  }
  return best;
}

CIntersection* CBooleanSum::lookPastEnd(const CCompositeCurve* curve, double t, int direction,
                                        const IntersectionList* among, bool skipUsed) const {
  const IntersectionList* list = scanList(among);
  if (!list || !curve) return nullptr;
  CIntersection* best = nullptr;
  double bestTe = 0.0;
  POSITION pos = list->GetHeadPosition();
  while (pos) {
    CIntersection* x = list->GetNext(pos);
    const CCurveIntersection* r = x->usesCC(curve);
    if (!r || (skipUsed && x->visited)) continue;
    const double te = r->parameter;
    if (samePlace(curve, t, te)) continue;
    // There is no ahead test here. Forward takes the smallest parameter and backward the largest,
    // which is the first crossing met after passing the seam. Forward from t=0.9, with records at
    // 0.1 and 0.5, this gives 0.1.
    if (!best || (direction > 0 ? te < bestTe : te > bestTe)) {
      best = x;
      bestTe = te;
    }
  }
  return best;
}

CIntersection* CBooleanSum::nextX(const CCompositeCurve* curve, double t, int direction, const IntersectionList* among,
                                  bool skipUsed) const {
  // The wrapping search runs only when nothing lies between t and the curve's end in the given
  // direction.
  CIntersection* x = lookToEnd(curve, t, direction, among, skipUsed);
  return x ? x : lookPastEnd(curve, t, direction, among, skipUsed);
}

CIntersection* CBooleanSum::compare_start(const CCompositeCurve* curve, double t, CIntersection* c,
                                          CIntersection* start, int direction) const {
  const CCurveIntersection* rb = start ? start->usesCC(curve) : nullptr;
  if (!rb || !c || !c->usesCC(curve)) return c;
  const double tb = rb->parameter;
  // A start at t itself is where the walk sits, not a place between t and c.
  if (std::fabs(tb - t) < kStartMatch) return c;
  const double tc = parameterOn(c, curve);
  if (direction > 0) {
    // Forward without a wrap, start wins only when it lies strictly between. With t=0.2 and
    // tc=0.6, tb=0.4 gives start and tb=0.7 gives c.
    if (t < tc) return (t < tb && tb < tc) ? start : c;
    // With t=0.8 and tc=0.1, both tb=0.9 and tb=0.05 lie on the piece and give start, while tb=0.5
    // gives c.
    return (tb > t || tb < tc) ? start : c;  // the piece wraps round the seam
  }
  // Backward mirrors this. Without a wrap (t>tc), start wins when tc<tb<t. Otherwise the piece
  // runs down to the start parameter and on from the end, and a tb below t or above tc lies on it.
  if (t > tc) {
    if (tb >= t) return c;
    return tb > tc ? start : c;
  }
  return (tb < t || tb > tc) ? start : c;
}

CIntersection* CBooleanSum::getNextIntersection(const CCompositeCurve* curve, double t, int direction,
                                                CIntersection* start) const {
  CIntersection* c = nextX(curve, t, direction);
  // With no other crossing on the curve, the walk returns to start if start records this curve,
  // and otherwise ends with null. This fallback is not marked visited.
  if (!c) return (start && start->usesCC(curve)) ? start : nullptr;
  CIntersection* answer = compare_start(curve, t, c, start, direction);
  // Marking the answer visited lets look-ups that skip used crossings pass it over.
  answer->visited = true;
  return answer;
}

// ---------------------------------------------------------------------------
// Parameter spans and midpoints

double CBooleanSum::DeltaP(const CCompositeCurve* c, int direction, double t, double te) const {
  const double s = c->startParameter();
  const double e = c->endParameter();
  // A target at either end of the parameter range is read as the seam. Forward, the span then runs
  // to the end; backward, it runs to the start.
  const bool atSeam = std::fabs(te - e) < 1e-5 || std::fabs(te - s) < 1e-5;
  if (direction == 1) {
    if (atSeam) return e - t;
    if (te > t) return te - t;
  } else if (direction == -1) {
    if (atSeam) return t - s;
    if (t > te) return t - te;
  } else {
    diagnose("QHT:DeltaP: bad direction");
    return -1.0;
  }
  // The span passes the seam, which only a closed curve has.
  if (c->isOpen()) diagnose("QHT:DeltaP: Can't use an open CCompositeCurve");
  // Example with s=0 and e=4: forward from t=3 to te=1 gives (1-0)+(4-3)=2. An open curve still
  // gets this sum after the diagnostic.
  return direction == 1 ? (te - s) + (e - t) : (t - s) + (e - te);
}

double CBooleanSum::calc_midparm(const CCompositeCurve* c, double a, double b, int direction) const {
  const double s = c->startParameter();
  const double e = c->endParameter();
  if (direction == 1) {
    if (b > a) return a + (b - a) / 2.0;
    // Forward with a>b, the span crosses the seam. If b is the start (within 0.001), the midpoint
    // of a..e is used, so a=3, b=0, e=4 gives 3.5. Any other b yields the start parameter s
    // itself.
    if (a > b) return std::fabs(b - s) < 0.001 ? a + (e - a) / 2.0 : s;
  } else if (direction == -1) {
    if (a > b) return b + (a - b) / 2.0;
    // Backward mirrors this. With a at the start, the span runs down from e to b, so its midpoint
    // is that of b..e; otherwise the result is s.
    if (a < b) return std::fabs(a - s) < 0.001 ? b + (e - b) / 2.0 : s;
  }
  return a;  // equal ends or no direction: no span to halve
}

int CBooleanSum::midParameter(const CCompositeCurve* curve, double t, int direction, const IntersectionList* among,
                              double* tm, const char* forwardText, const char* backwardText) const {
  const CIntersection* x = nextX(curve, t, direction, among);
  if (!x) return bsNoIntersection;
  const double te = parameterOn(x, curve);
  const double s = curve->startParameter();
  const double e = curve->endParameter();
  if (direction > 0) {
    // The step is the parameter distance to the next crossing, summed across the seam when that
    // crossing lies behind t.
    const double step = t > te ? (e - t) + (te - s) : te - t;
    if (step < 0.0) {
      diagnose(forwardText);
      return bsNegativeStep;
    }
    *tm = t + step / 2.0;
    // The midpoint is wrapped back into range. With s=0, e=4, t=3.5 and te=1, the step is
    // 0.5+1=1.5, so tm is 4.25 and becomes 0.25. With t=3 the step is 2 and tm stays at 4, the
    // end.
    if (*tm > e) *tm -= e - s;
  } else {
    const double step = t < te ? (e - te) + (t - s) : t - te;
    if (step < 0.0) {
      diagnose(backwardText);
      return bsNegativeStep;
    }
    *tm = t - step / 2.0;
    if (*tm < s) *tm += e - s;
  }
  // Zero is success. Any other value is a status code that classifyPiece passes on unchanged.
  return 0;
}

int CBooleanSum::find_midpt(const CCompositeCurve* curve, double t, int direction, Point<double>* m, double* tm) const {
  int code = bsBadArguments;
  double u = t;
  // Any bad argument leaves the code at bsBadArguments, and the outputs are still written wherever
  // their pointers allow.
  if (!curve || !m || !tm || (direction != 1 && direction != -1))
    diagnose("find_midpt:FATAL:Bad arguments ");
  else
    code = midParameter(curve, t, direction, nullptr, &u, "find_midpt:: FATAL: negative maxstep ",
                        "find_midpt:FATAL: negative maxstep ");
  // On failure the caller is left at t, with the curve's point there.
  if (code != 0) u = t;
  if (tm) *tm = u;
  if (m && curve) *m = curve->eval(u);
  return code;
}

// ---------------------------------------------------------------------------
// Probes along a line

int CBooleanSum::closestIntersection(Point<double>* m, Point<double>* n, Point<double>* closest, double* d) {
  if (n->length() < kShortestDirection) throw "closesPt_X:FATAL:Bad offset POINTd.\n";
  CMaxMinBox box = m_bounds;
  Point<double> a = *m;
  // The probe runs from m along n for twice the bounds' diagDist times n's length; n is not
  // normalised here.
  Point<double> b = *m + *n * (2.0 * box.diagDist());
  // Without bounds the probe has no length and meets nothing.
  if ((b - a).length() < kShortestDirection) return 0;
  CCompositeCurve probe;
  probe.addArc(new Bspline(&a, &b, false));
  int count = 0;
  POSITION pos = m_working->GetHeadPosition();
  // Only the first intersection each curve reports is weighed. Hits within kNearStart of m are
  // dropped, so the start point itself is not found. The count is the number of curves hit farther
  // away, and *d and *closest are left untouched when the count stays 0.
  while (pos) {
    std::unique_ptr<IntersectionList> found(m_working->GetNext(pos)->intersect(&probe));
    if (!found->IsEmpty()) {
      const Point<double> p = found->GetHead()->point;
      const double dist = (p - *m).length();
      if (dist > kNearStart) {
        if (count == 0 || dist < *d) {
          *closest = p;
          *d = dist;
        }
        ++count;
      }
    }
    while (!found->IsEmpty()) delete found->RemoveHead();
  }
  return count;
}

int CBooleanSum::findClosestSignedX(const Point<double>& m, const Point<double>& n, int sign,
                                    const CCompositeCurve* excluded, Point<double>* closest, double* d) {
  if (n.length() < kShortestDirection) throw "closestIntersection:FATAL:Bad offset POINTd.\n";
  // Distances are measured from m flattened to z=0.
  const Point<double> from(m.x, m.y, 0.0);
  int count = 0;
  POSITION pos = m_working->GetHeadPosition();
  while (pos) {
    CCompositeCurve* c = m_working->GetNext(pos);
    // Only curves of the asked sign, other than excluded, are probed, and they are probed through
    // their polygon rather than their arcs.
    if (c == excluded || c->sign() != sign) continue;
    Point<double> p = m;
    Point<double> dir = n;
    for (const Point<double>& q : c->polygonLineIntersection(p, dir)) {
      const double dist = (q - from).length();
      // A hit is dropped only when it lies within both kNearStart and kFarCrossing of the start,
      // that is, within the smaller of the two. The count here counts hits, not curves.
      if (dist <= kNearStart && dist <= kFarCrossing) continue;
      if (count == 0 || dist < *d) {
        *closest = q;
        *d = dist;
      }
      ++count;
    }
  }
  return count;
}

void CBooleanSum::matchup(CCompositeCurve* c, const Point<double>* p, const CIntersection* x) {
  if (!c || !x) return;
  // A crossing at p itself, within kNearStart, leaves c unchanged.
  if (p && (x->point - *p).length() < kNearStart) return;
  Point<double>* q = c->closest(x->point);
  if (!q) return;
  const double dist = (*q - x->point).length();
  // The point of c that closest returns is overwritten in place only when it is off by at least
  // kShortestDirection and by less than kArcEndSnap.
  if (dist >= kShortestDirection && dist < kArcEndSnap) *q = x->point;
}
