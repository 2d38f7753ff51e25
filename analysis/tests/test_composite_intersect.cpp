// Composite curves: meeting points with their running parameters,
// trimming, and the queries built on intersection.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "analysis/geometry/Bspline.h"
#include "analysis/geometry/CCompositeCurve.h"
#include "analysis/geometry/CIntersection.h"
#include "analysis/model/Globals.h"
#include "analysis/tests/test_composite_support.h"

using namespace composite_test;

namespace {

// Owns an intersection list and its entries.
struct Intersections {
  // Owned list. Its entries are deleted one by one before the list itself, so neither outlives the
  // test.
  CList<CIntersection*>* list;
  explicit Intersections(CList<CIntersection*>* l) : list(l) {}
  ~Intersections() {
    while (!list->IsEmpty()) delete list->RemoveHead();
    delete list;
  }
  // Copies the entry pointers in list order. The list keeps ownership, so the vector must not
  // outlive this holder.
  std::vector<CIntersection*> items() const {
    std::vector<CIntersection*> out;
    for (POSITION pos = list->GetHeadPosition(); pos;) out.push_back(list->GetNext(pos));
    return out;
  }
};

// Copies each curve record of X by value, in list order, so tests can index them.
std::vector<CCurveIntersection> records(const CIntersection& X) {
  std::vector<CCurveIntersection> out;
  for (POSITION pos = X.curves().GetHeadPosition(); pos;) out.push_back(*X.curves().GetNext(pos));
  return out;
}

}  // namespace

TEST(CompositeCurveIntersect, OverlappingSquaresMeetTwice) {
  auto a = rectangle(0, 0, 1, 1);
  auto b = rectangle(0.5, 0.5, 1.5, 1.5);
  Intersections found(a->intersect(b.get()));
  const std::vector<CIntersection*> xs = found.items();
  ASSERT_EQ(xs.size(), 2u);
  struct Expected {
    Point<double> point;
    double ta, tb;
  };
  // Edges of a run 0..1, 1..2, 2..3, 3..4. (1, 0.5) sits halfway up a's right edge at 1.5, and 0.5
  // along b's bottom edge. (0.5, 1) sits halfway back along a's top edge at 2.5, and halfway down
  // b's left edge, which starts at 3, so at 3.5.
  const Expected expected[] = {{P(1, 0.5), 1.5, 0.5}, {P(0.5, 1), 2.5, 3.5}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    expectPoint(xs[i]->point, expected[i].point, 1e-12);
    // A fresh intersection starts unvisited, on circuit 0.
    EXPECT_FALSE(xs[i]->visited);
    EXPECT_EQ(xs[i]->circuit, 0);
    const std::vector<CCurveIntersection> r = records(*xs[i]);
    ASSERT_EQ(r.size(), 2u);
    // Records keep the order of the call: the receiver's curve first, the argument's second.
    EXPECT_EQ(r[0].curve, a.get());
    EXPECT_EQ(r[1].curve, b.get());
    EXPECT_NEAR(r[0].parameter, expected[i].ta, 1e-12);
    EXPECT_NEAR(r[1].parameter, expected[i].tb, 1e-12);
    expectPoint(a->eval(r[0].parameter), xs[i]->point, 1e-12);
    expectPoint(b->eval(r[1].parameter), xs[i]->point, 1e-12);
    // usesCC finds the record of the given curve, the same one as in the list.
    EXPECT_EQ(xs[i]->usesCC(b.get())->parameter, r[1].parameter);
  }

  // The far square's bounding box misses a entirely, so the list comes back empty rather than
  // null.
  Intersections none(a->intersect(rectangle(3, 3, 4, 4).get()));
  EXPECT_TRUE(none.list->IsEmpty());
}

// (1, 1) ends a's right edge, starts its top edge and starts b. The meeting is still reported
// once, with one record per curve.
TEST(CompositeCurveIntersect, SharedCornerIsOneIntersection) {
  auto a = rectangle(0, 0, 1, 1);
  auto b = rectangle(1, 1, 2, 2);
  Intersections found(a->intersect(b.get()));
  const std::vector<CIntersection*> xs = found.items();
  ASSERT_EQ(xs.size(), 1u);
  expectPoint(xs[0]->point, P(1, 1), 1e-12);
  ASSERT_EQ(xs[0]->nCurves(), 2);
  for (const CCurveIntersection& r : records(*xs[0])) expectPoint(r.curve->eval(r.parameter), P(1, 1), 1e-12);
}

// On x² + y² = 4 with y = 1, x² = 3, so x = ±√3.
TEST(CompositeCurveIntersect, CircleMeetsLineWithParametersOnTheCircle) {
  auto c = circle(P(0, 0), 2.0);
  auto l = polyline({P(-3, 1), P(3, 1)}, false);
  Intersections found(c->intersect(l.get()));
  const std::vector<CIntersection*> xs = found.items();
  ASSERT_EQ(xs.size(), 2u);
  for (CIntersection* X : xs) {
    EXPECT_NEAR(X->point.y, 1.0, 1e-9);
    EXPECT_NEAR(std::fabs(X->point.x), std::sqrt(3.0), 1e-9);
    for (const CCurveIntersection& r : records(*X)) expectPoint(r.curve->eval(r.parameter), X->point, 1e-9);
  }
}

TEST(CompositeCurveIntersect, TrimCutsArcsAndCopiesWholeOnes) {
  auto sq = unitSquare();
  // Trim must leave the split tolerance at 1e-8, whatever it was set to before.
  QHTgSplitTol = 0.125;
  std::unique_ptr<CCompositeCurve> inOne(sq->trim(1.25, 1.75));
  EXPECT_EQ(QHTgSplitTol, 1e-8);
  // 1.25..1.75 lies inside the right edge (1..2), so one cut arc from (1, 0.25) to (1, 0.75)
  // results. Trim does not set its running parameters: both read zero.
  ASSERT_EQ(inOne->nArcs(), 1);
  expectPoint(inOne->startPoint(), P(1, 0.25), 1e-12);
  expectPoint(inOne->endPoint(), P(1, 0.75), 1e-12);
  EXPECT_EQ(inOne->startParameter(), 0.0);
  EXPECT_EQ(inOne->endParameter(), 0.0);

  // 1..3 matches arc boundaries exactly: the right and top edges are copied whole and compare
  // equal to sq's arcs 1 and 2.
  std::unique_ptr<CCompositeCurve> whole(sq->trim(1.0, 3.0));
  ASSERT_EQ(whole->nArcs(), 2);
  POSITION src = sq->arcs().FindIndex(1);
  for (POSITION pos = whole->arcs().GetHeadPosition(); pos;)
    EXPECT_TRUE(*whole->arcs().GetNext(pos) == *sq->arcs().GetNext(src));

  // Across three arcs; the pieces then make a curve of their own as the
  // boolean union does with them.
  std::unique_ptr<CCompositeCurve> across(sq->trim(0.5, 2.5));
  // The bottom edge's last half, the whole right edge, and the top edge's first half; the top runs
  // from (1, 1), so it ends at (0.5, 1).
  ASSERT_EQ(across->nArcs(), 3);
  expectPoint(across->startPoint(), P(0.5, 0), 1e-12);
  expectPoint(across->endPoint(), P(0.5, 1), 1e-12);
  // After rebasing, the parameter runs 0.5 + 1 + 0.5 = 2. At 1.0, the first 0.5 leaves the bottom
  // piece and 0.5 more climbs the right edge to (1, 0.5).
  across->zeroBaseKnots();
  across->resetGlobals();
  EXPECT_NEAR(across->endParameter(), 2.0, 1e-12);
  expectPoint(across->eval(1.0), P(1, 0.5), 1e-12);

  // A range past the end yields an empty curve, not null.
  std::unique_ptr<CCompositeCurve> nothing(sq->trim(5.0, 6.0));
  EXPECT_EQ(nothing->nArcs(), 0);
}

TEST(CompositeCurveIntersect, CurveInsideUnlessTheyMeet) {
  auto big = rectangle(0, 0, 4, 4);
  auto small = rectangle(1, 1, 2, 2);
  auto crossing = rectangle(3, 3, 5, 5);
  auto touching = rectangle(0, 1, 1, 2);
  EXPECT_TRUE(big->isCurveInside(small.get()));
  EXPECT_FALSE(big->isCurveInside(crossing.get()));
  EXPECT_FALSE(big->isCurveInside(touching.get()));
  EXPECT_FALSE(small->isCurveInside(big.get()));
}

TEST(CompositeCurveIntersect, PolygonRayCrossings) {
  auto sq = unitSquare();
  // z of 7 is zeroed in place by the call.
  Point<double> from(-1, 0.5, 7);
  Point<double> dir(1, 0, 0);
  const std::vector<Point<double>> hits = sq->polygonLineIntersection(from, dir);
  ASSERT_EQ(hits.size(), 2u);
  // Hits come in arc order, the right edge (arc 1) before the left edge (arc 3), not by distance
  // from `from`.
  expectPoint(hits[0], P(1, 0.5), 1e-12);
  expectPoint(hits[1], P(0, 0.5), 1e-12);
  EXPECT_EQ(from.z, 0.0);
  Point<double> away(-1, 0.5, 0);
  Point<double> back(-1, 0, 0);
  // Pointing away from the square, the ray crosses nothing.
  EXPECT_TRUE(sq->polygonLineIntersection(away, back).empty());
}

TEST(CompositeCurveIntersect, RecordsAddAndRemoveByCurve) {
  CCompositeCurve a, b;
  CIntersection X;
  EXPECT_TRUE(X.add(&a, 1.0));
  EXPECT_TRUE(X.add(&b, 2.0));
  // add accepts a second record for the same curve. usesCC returns the first one, parameter 1.0.
  EXPECT_TRUE(X.add(&a, 3.0));
  EXPECT_EQ(X.nCurves(), 3);
  EXPECT_EQ(X.usesCC(&a)->parameter, 1.0);
  // Removes every record of a, both of them.
  X.removeCurve(&a);
  ASSERT_EQ(X.nCurves(), 1);
  EXPECT_EQ(X.usesCC(&a), nullptr);
  EXPECT_EQ(X.usesCC(&b)->parameter, 2.0);
}

TEST(CompositeCurveIntersect, PolygonApproxOfACircleEndsAtItsEnd) {
  auto c = circle(P(0, 0), 1.0);
  c->polygonApprox(50);
  const CArray<Point<double>>& poly = c->polygonPoints();
  // 50 steps give 51 points, the start repeated at the end.
  ASSERT_EQ(poly.GetSize(), 51);
  for (const Point<double>& p : poly) EXPECT_NEAR(p.length(), 1.0, 1e-12);
  expectPoint(poly[0], P(1, 0), 0.0);
  expectPoint(poly[50], P(1, 0), 1e-15);

  // Far out on the running parameter a step of a tiny arc no longer moves
  // t; the walk still ends, at the end point.
  auto tiny = circle(P(0, 0), 1e-6);
  // Near 1e10, adjacent doubles are about 1.9e-6 apart. That exceeds a step of 2π·1e-6 / 50 ≈
  // 1.3e-7.
  tiny->startParameter(1e10);
  tiny->resetGlobals();
  ASSERT_GT(tiny->parmLength(), 1e-6);
  tiny->polygonApprox(50);
  ASSERT_GE(tiny->polygonPoints().GetSize(), 1);
  // The walk's last point equals the end point exactly.
  expectPoint(tiny->polygonPoints()[tiny->polygonPoints().GetSize() - 1], tiny->endPoint(), 0.0);
  expectPoint(tiny->endPoint(), P(1e-6, 0), 1e-15);
}
