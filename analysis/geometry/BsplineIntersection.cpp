// Intersection of two B-splines by recursive subdivision of both curves,
// with a test for curves that lie on each other.
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "analysis/geometry/Bspline.h"
#include "analysis/geometry/NearPointIndex.h"
#include "analysis/geometry/PlanarGeometry.h"
#include "analysis/model/Globals.h"

namespace {

using PointList = CList<Point<double>*>;
using SplinePtr = std::shared_ptr<const Bspline>;

// Frees a result list and the points in it.
void deletePointList(PointList* list) {
  if (list == nullptr) return;
  POSITION pos = list->GetHeadPosition();
  while (pos) delete list->GetNext(pos);
  delete list;
}

using PointListOwner = std::unique_ptr<PointList, void (*)(PointList*)>;

// Appends a copy of p.
void append(PointList* L, const Point<double>& p) { L->AddTail(new Point<double>(p)); }

// Appends a copy of p unless a point of L lies within 1e-5 of it.
void appendDistinct(PointList* L, const Point<double>& p) {
  POSITION pos = L->GetHeadPosition();
  while (pos) {
    if ((*L->GetNext(pos) - p).length() < 1e-5) return;
  }
  append(L, p);
}

// The chords (first to last control point) of x and y; lineIntersection
// works on copies with z set to 0.
struct Chords {
  Point<double> a, b, c, d;
  Chords(const Bspline& x, const Bspline& y) : a(x.startPoint()), b(x.endPoint()), c(y.startPoint()), d(y.endPoint()) {}
  // The segments a-b and c-d themselves.
  Chords(const Point<double>& pa, const Point<double>& pb, const Point<double>& pc, const Point<double>& pd)
      : a(pa), b(pb), c(pc), d(pd) {}
};

// Appends where the chords of x and y meet (one point, or the two ends of a
// collinear overlap); returns how many points were appended.
int appendChordIntersection(Chords& ch, PointList* L) {
  Point<double> pts[2];
  const int k = lineIntersection(ch.a, ch.b, ch.c, ch.d, pts, 1e-12);
  for (int i = 0; i < k; ++i) append(L, pts[i]);
  return k;
}

// Distance from p to the segment from a to b and the nearest point *foot.
double segmentDistance(Point<double>& p, Point<double>& a, Point<double>& b, Point<double>* foot) {
  Point<double> dir = b - a;
  const double len = dir.length();
  dir.normalize();
  double dist = 0.0;
  lineProjectPt(p, a, dir, len, foot, &dist);
  return dist;
}

// Two pieces that neither split can shorten any more (their knot ranges are
// below the split tolerance) and whose boxes overlap: they meet where their
// chords meet. Chords that miss each other by less than gInsectTol still
// mark a meeting of the curves (a touch, or a corner of a polyline that the
// chord cuts off), reported halfway across their closest approach.
void appendUnsplittable(const Bspline& x, const Bspline& y, PointList* L);

// Where the chords meet, or halfway across their closest approach when they
// miss each other by less than gInsectTol; returns how many points were appended.
int appendChordMeeting(Chords& ch, PointList* L) {
  const int k = appendChordIntersection(ch, L);
  if (k > 0) return k;
  // Segments that do not cross come closest at an end of one of them.
  struct Candidate {
    Point<double>* p;
    Point<double>* s0;
    Point<double>* s1;
  };
  const Candidate candidates[] = {
      {&ch.a, &ch.c, &ch.d}, {&ch.b, &ch.c, &ch.d}, {&ch.c, &ch.a, &ch.b}, {&ch.d, &ch.a, &ch.b}};
  double best = 0.0;
  Point<double> bestMid;
  bool found = false;
  for (const Candidate& cand : candidates) {
    Point<double> foot;
    const double dist = segmentDistance(*cand.p, *cand.s0, *cand.s1, &foot);
    if (!found || dist < best) {
      found = true;
      best = dist;
      bestMid = (*cand.p + foot) / 2.0;
    }
  }
  if (!(best < gInsectTol)) return 0;
  append(L, bestMid);
  return 1;
}

void appendUnsplittable(const Bspline& x, const Bspline& y, PointList* L) {
  Chords ch(x, y);
  appendChordMeeting(ch, L);
}

// The segments p0-p1 and q0-q1 lie more than gInsectTol apart in x or y.
bool legsApart(const Point<double>& p0, const Point<double>& p1, const Point<double>& q0, const Point<double>& q1) {
  const double m = gInsectTol;
  return std::max(p0.x, p1.x) + m < std::min(q0.x, q1.x) || std::max(q0.x, q1.x) + m < std::min(p0.x, p1.x) ||
         std::max(p0.y, p1.y) + m < std::min(q0.y, q1.y) || std::max(q0.y, q1.y) + m < std::min(p0.y, p1.y);
}

using Stretch = std::pair<Point<double>, Point<double>>;

// p lies inside a stretch that the two polylines share: strictly between the
// ends of one, or at the joint of two that continue each other in line.
bool insideSharedStretch(const Point<double>& p, const std::vector<Stretch>& shared) {
  const double tol = 1e-9;
  for (const auto& [s0, s1] : shared) {
    Point<double> q = p;
    Point<double> a = s0;
    Point<double> b = s1;
    Point<double> foot;
    const double d = segmentDistance(q, a, b, &foot);
    if (d < tol && (p - s0).length() > tol && (p - s1).length() > tol) return true;
  }
  // The far end of each stretch that ends at p, as a unit direction from p.
  std::vector<Point<double>> away;
  for (const auto& [s0, s1] : shared) {
    if ((p - s0).length() <= tol)
      away.push_back(s1 - p);
    else if ((p - s1).length() <= tol)
      away.push_back(s0 - p);
  }
  for (Point<double>& u : away) u.normalize();
  for (std::size_t i = 0; i < away.size(); ++i)
    for (std::size_t j = i + 1; j < away.size(); ++j)
      if (dot(away[i], away[j]) < -0.9999) return true;
  return false;
}

// Two polylines (degree 1) meet where their legs do. A stretch they share,
// over one leg or several, counts by its two ends only: a leg joint inside
// it is no crossing, and reporting it would cut the shared edge in pieces.
void polylineCrossings(const Bspline& A, const Bspline& B, PointList* L) {
  const CArray<Point<double>>& a = A.controlPoints();
  const CArray<Point<double>>& b = B.controlPoints();
  std::vector<Point<double>> found;
  std::vector<Stretch> shared;
  for (INT_PTR i = 0; i + 1 < a.GetSize(); ++i) {
    for (INT_PTR j = 0; j + 1 < b.GetSize(); ++j) {
      if (legsApart(a[i], a[i + 1], b[j], b[j + 1])) continue;
      Chords ch(a[i], a[i + 1], b[j], b[j + 1]);
      PointListOwner pts(new PointList(10), deletePointList);
      const int k = appendChordMeeting(ch, pts.get());
      POSITION pos = pts->GetHeadPosition();
      while (pos) found.push_back(*pts->GetNext(pos));
      if (k == 2 && (found[found.size() - 1] - found[found.size() - 2]).length() >= 1e-5)
        shared.emplace_back(found[found.size() - 2], found[found.size() - 1]);
    }
  }
  // appendDistinct's rule, with the points of L found through a grid.
  NearPointIndex near(1e-5);
  POSITION pos = L->GetHeadPosition();
  while (pos) near.add(*L->GetNext(pos));
  for (const Point<double>& p : found) {
    if (insideSharedStretch(p, shared) || near.anyNear(p)) continue;
    append(L, p);
    near.add(p);
  }
}

// The control-point boxes of x and y overlap in x and y. Boxes that miss
// each other by rounding alone still meet: where two arcs join, the end
// point that each computes for itself may differ in the last bits, and the
// pieces on either side of the joint must still be compared.
bool boxesMeet(const Bspline& x, const Bspline& y) {
  const double slack = 1e-12;
  Point<double> lo1, hi1, lo2, hi2;
  x.extents(&lo1, &hi1, 1);
  y.extents(&lo2, &hi2, 1);
  return lo1.x <= hi2.x + slack && lo2.x <= hi1.x + slack && lo1.y <= hi2.y + slack && lo2.y <= hi1.y + slack;
}

// The larger side of the curve's box.
double boxSize(const Bspline& c) {
  Point<double> lo, hi;
  c.extents(&lo, &hi, 1);
  return std::max(hi.x - lo.x, hi.y - lo.y);
}

// Distance in x and y from p to the segment from a to b.
double segmentGap(const Point<double>& p, const Point<double>& a, const Point<double>& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  double f = len2 > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
  f = std::clamp(f, 0.0, 1.0);
  return std::hypot(p.x - (a.x + f * dx), p.y - (a.y + f * dy));
}

// Distance in x and y from p to the triangle abc (0 inside it or on it).
double triangleGap(const Point<double>& p, const Point<double>& a, const Point<double>& b, const Point<double>& c) {
  const double ab = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
  const double bc = (c.x - b.x) * (p.y - b.y) - (c.y - b.y) * (p.x - b.x);
  const double ca = (a.x - c.x) * (p.y - c.y) - (a.y - c.y) * (p.x - c.x);
  if ((ab >= 0.0 && bc >= 0.0 && ca >= 0.0) || (ab <= 0.0 && bc <= 0.0 && ca <= 0.0)) return 0.0;
  return std::min({segmentGap(p, a, b), segmentGap(p, b, c), segmentGap(p, c, a)});
}

// Distance in x and y from p to the box of the points from..to.
double boxGap(const Point<double>& p, const Point<double>* from, const Point<double>* to) {
  double x0 = from->x, x1 = from->x, y0 = from->y, y1 = from->y;
  for (const Point<double>* q = from; q != to; ++q) {
    x0 = std::min(x0, q->x), x1 = std::max(x1, q->x);
    y0 = std::min(y0, q->y), y1 = std::max(y1, q->y);
  }
  return std::hypot(std::max({x0 - p.x, p.x - x1, 0.0}), std::max({y0 - p.y, p.y - y1, 0.0}));
}

// A spline whose points, as its evaluation computes them, are convex
// combinations of deg + 1 consecutive control points: knots that never
// decrease, a positive finite weight for every control point and finite
// coordinates.
bool windowsHoldCurve(const Bspline& s) {
  const CArray<double>& k = s.knotVector();
  const CArray<double>& w = s.weightArray();
  const CArray<Point<double>>& P = s.controlPoints();
  if (s.deg() < 1 || P.GetSize() < s.deg() + 1 || w.GetSize() != P.GetSize()) return false;
  for (INT_PTR i = 1; i < k.GetSize(); ++i)
    if (!(k[i] >= k[i - 1])) return false;
  for (INT_PTR i = 0; i < P.GetSize(); ++i)
    if (!(w[i] > 0.0) || !std::isfinite(w[i]) || !std::isfinite(P[i].x) || !std::isfinite(P[i].y)) return false;
  return true;
}

// Bspline::isOn(p) is certainly false: p lies farther from every window of
// deg + 1 consecutive control points (the hull each knot span's piece lies
// in; a triangle for degree 2, a box otherwise) than isOn's distance, with
// room for the evaluation's rounding. Spares the search of a point plainly
// off the curve; any doubt leaves the answer to isOn.
bool plainlyOff(const Bspline& s, const Point<double>& p) {
  if (!windowsHoldCurve(s) || !std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  const CArray<Point<double>>& P = s.controlPoints();
  const int deg = s.deg();
  double scale = std::max(std::fabs(p.x), std::fabs(p.y));
  for (const Point<double>& q : P) scale = std::max({scale, std::fabs(q.x), std::fabs(q.y)});
  const double room = 1e-6 + 1e-12 * (1.0 + scale);
  for (INT_PTR i = 0; i + deg < P.GetSize(); ++i) {
    const Point<double>* w = P.GetData() + i;
    const double gap = deg == 2 ? triangleGap(p, w[0], w[1], w[2]) : boxGap(p, w, w + deg + 1);
    if (!(gap > room)) return false;
  }
  return true;
}

// x.isOn(p), the parameter found left out.
bool onCurve(const Bspline& x, const Point<double>& p) {
  if (plainlyOff(x, p)) return false;
  double t = 0.0;
  return x.isOn(p, &t);
}

// The curve y lies on the curve x: x accepts y's start, end and middle.
bool liesOn(const Bspline& x, const Bspline& y) {
  Point<double> mid;
  y.midPt(&mid);
  return onCurve(x, y.startPoint()) && onCurve(x, y.endPoint()) && onCurve(x, mid);
}

// The ends p and q, each on both curves, bound a stretch that a and b share:
// they are distinct, and a's point halfway between them lies on b. (Two
// curves that merely touch at an end, or meet at two points, are not an
// overlap: their other crossings would be lost.)
bool sharedStretch(const Bspline& a, const Bspline& b, const Point<double>& p, const Point<double>& q) {
  if ((p - q).length() < 1e-5) return false;
  double tp = 0.0;
  double tq = 0.0;
  a.isOn(p, &tp);
  a.isOn(q, &tq);
  Point<double> mid;
  a.eval((tp + tq) / 2.0, &mid, 1e-7);
  double t = 0.0;
  return b.isOn(mid, &t);
}

// Curves of equal degree that lie on each other, wholly or by their ends:
// appends the ends of the shared stretch and returns true.
bool overlapTest(const Bspline& A, const Bspline& B, PointList* L) {
  // First whether A lies on B, then whether B lies on A.
  const std::pair<const Bspline*, const Bspline*> onto[] = {{&B, &A}, {&A, &B}};
  for (const auto& [x, y] : onto) {
    if (liesOn(*x, *y)) {
      appendDistinct(L, y->startPoint());
      appendDistinct(L, y->endPoint());
      return true;
    }
  }
  const Point<double> aStart = A.startPoint();
  const Point<double> aEnd = A.endPoint();
  const Point<double> bStart = B.startPoint();
  const Point<double> bEnd = B.endPoint();
  const bool a = onCurve(B, aStart);
  const bool b = onCurve(A, bEnd);
  const bool c = onCurve(B, aEnd);
  const bool d = onCurve(A, bStart);
  // The four ways two open curves can share a stretch at their ends, and
  // the two ends of that stretch.
  struct EndCase {
    bool a, b, c, d;
    const Point<double>* p;
    const Point<double>* q;
  };
  const EndCase cases[] = {
      {true, true, false, false, &aStart, &bEnd},
      {true, false, false, true, &aStart, &bStart},
      {false, true, true, false, &aEnd, &bEnd},
      {false, false, true, true, &aEnd, &bStart},
  };
  for (const EndCase& e : cases) {
    if (e.a == a && e.b == b && e.c == c && e.d == d) {
      if (!sharedStretch(A, B, *e.p, *e.q)) return false;
      append(L, *e.p);
      append(L, *e.q);
      return true;
    }
  }
  return false;
}

// The two halves of s split at the middle of its knot range, or s alone
// when the split tolerance leaves nothing to split.
std::vector<SplinePtr> halves(const SplinePtr& s) {
  Bspline* first = nullptr;
  Bspline* second = nullptr;
  s->split(s->localMidParameter(), &first, &second);
  SplinePtr a(first);
  SplinePtr b(second);
  if (!a || !b) return {s};
  return {a, b};
}

// Depth-first subdivision from the starts of both curves, on a work list of
// pairs (a stack, the pair examined next on top). Pieces are shared by the
// pairs that hold them and freed with the last one.
void subdivide(const SplinePtr& A, const SplinePtr& B, PointList* L) {
  // Written only when it differs, so that intersections running on
  // several threads at once only read the shared tolerance.
  if (QHTgSplitTol != 1e-8) QHTgSplitTol = 1e-8;
  if (A->deg() == B->deg() && A->deg() >= 2 && overlapTest(*A, *B, L)) return;
  struct Pair {
    SplinePtr x, y;
    int depth;
  };
  std::vector<Pair> work;
  work.push_back({A, B, 0});
  // The tolerances are absolute: curves many orders of magnitude larger
  // than a section, touching along a stretch, or a piece that never
  // shrinks (a zero weight keeps its box as large as the curve) would
  // double their pairs at every level for dozens of levels. Ordinary
  // curves need a few thousand pairs at most and a few dozen levels (a
  // knot range halves to the split tolerance in about 30); beyond these
  // bounds the intersection is refused, in well under a second.
  constexpr long kMaxPairs = 100000;
  // One piece alone may be halved at a level (see below), so a curve a
  // million times longer than the other takes about 20 levels more.
  constexpr int kMaxDepth = 96;
  long pairs = 0;
  while (!work.empty()) {
    if (++pairs > kMaxPairs) throw "Curve intersection did not converge\n";
    const Pair pair = std::move(work.back());
    work.pop_back();
    const Bspline& X = *pair.x;
    const Bspline& Y = *pair.y;
    if (!boxesMeet(X, Y)) continue;
    if (std::max(X.chordHeightTol(), Y.chordHeightTol()) < 1e-12) {
      Chords ch(X, Y);
      appendChordIntersection(ch, L);
      continue;
    }
    // A piece more than twice the other's size is halved alone: halving
    // both would multiply the small one's pieces inside the large one's
    // box at every level (a probe line far longer than a small fillet
    // ran past the pair limit), where this adds a few pairs per level.
    // Past the depth bound neither is halved and the pair is taken as
    // it is.
    const bool deeper = pair.depth < kMaxDepth;
    const double sizeX = boxSize(X), sizeY = boxSize(Y);
    std::vector<SplinePtr> xs = !deeper || sizeY > 2.0 * sizeX ? std::vector<SplinePtr>{pair.x} : halves(pair.x);
    std::vector<SplinePtr> ys = !deeper || sizeX > 2.0 * sizeY ? std::vector<SplinePtr>{pair.y} : halves(pair.y);
    if (deeper && xs.size() == 1 && ys.size() == 1) {
      // The larger one could not be halved: the smaller one may be.
      xs = halves(pair.x);
      ys = halves(pair.y);
    }
    if (xs.size() == 1 && ys.size() == 1) {
      appendUnsplittable(X, Y, L);
      continue;
    }
    // Pushed last to first, so that (X1, Y1) comes off next.
    for (auto xi = xs.rbegin(); xi != xs.rend(); ++xi)
      for (auto yi = ys.rbegin(); yi != ys.rend(); ++yi) work.push_back({*xi, *yi, pair.depth + 1});
  }
}

// A rational curve whose end control point has no positive weight has no
// end point (its end is 0/0): the piece holding that end never shrinks, so
// subdivision would find its box meeting every other piece at every level.
bool endsUndefined(const Bspline& s) {
  const CArray<double>& w = s.weightArray();
  return s.isRational() && w.GetSize() > 0 && !(w[0] > 0.0 && w[w.GetSize() - 1] > 0.0);
}

}  // namespace

// Refuses ("Bad spline\n") a rational curve with an end weight that is not
// positive, and gives up ("Curve intersection did not converge\n") once the
// subdivision passes its bound of pairs.
CList<Point<double>*>* Bspline::intersection(Bspline* other) const {
  if (endsUndefined(*this) || endsUndefined(*other)) throw "Bad spline\n";
  if (isLinear() && other->isLinear()) {
    Point<double> a = startPoint();
    Point<double> b = endPoint();
    Point<double> c = other->startPoint();
    Point<double> d = other->endPoint();
    Point<double> pts[2];
    const int k = lineIntersection(a, b, c, d, pts, 1e-12);
    if (k == 0) return nullptr;
    PointListOwner list(new PointList(10), deletePointList);
    for (int i = 0; i < k; ++i) append(list.get(), pts[i]);
    return list.release();
  }
  PointListOwner list(new PointList(10), deletePointList);
  if (deg() == 1 && other->deg() == 1) {
    polylineCrossings(*this, *other, list.get());
    return list->IsEmpty() ? nullptr : list.release();
  }
  const SplinePtr A = std::make_shared<const Bspline>(const_cast<Bspline*>(this), CString());
  const SplinePtr B = std::make_shared<const Bspline>(other, CString());
  subdivide(A, B, list.get());
  if (list->IsEmpty()) return nullptr;
  return list.release();
}
