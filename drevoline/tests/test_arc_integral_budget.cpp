// The arc integrals' work is bounded whatever the arc: a rational span
// whose weights give it poles (a fuzzed document held one with a weight of
// -1.7e308) costs a fixed number of evaluations per span, while a conic
// close to its corner, which needs the halvings, keeps its closed-form area.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "analysis/geometry/Bspline.h"
#include "drevoline/section/ArcIntegrals.h"

namespace {

using Pt = Point<double>;

// The integrand evaluations that what runs in `work` makes.
template <class Work>
long long evaluationsOf(Work&& work) {
  const long long before = arcIntegrandEvaluations();
  work();
  return arcIntegrandEvaluations() - before;
}

// The rational quadratic Bezier arc from (1, 0) over (0, 1) to (-1, 0) with
// middle weight w: with its chord (through the origin, adding nothing to
// either integral) it bounds a region counter-clockwise.
Bspline conic(double w) {
  Pt p[3] = {Pt(1, 0, 0), Pt(0, 1, 0), Pt(-1, 0, 0)};
  double weights[3] = {1, w, 1};
  double knots[6] = {0, 0, 0, 1, 1, 1};
  return Bspline(2, 3, p, weights, 6, knots);
}

// The area between that arc and its chord: the control triangle's (1 here)
// times w/(w²-1) (w - acosh(w)/sqrt(w²-1)) for a hyperbola (w > 1), times
// w/(1-w²) (acos(w)/sqrt(1-w²) - w) for an ellipse (w < 1).
double conicSegmentArea(double w) {
  if (w > 1) return w / (w * w - 1) * (w - std::acosh(w) / std::sqrt(w * w - 1));
  return w / (1 - w * w) * (std::acos(w) / std::sqrt(1 - w * w) - w);
}

}  // namespace

TEST(ArcIntegralBudget, SpanWithPolesCostsABoundedNumberOfEvaluations) {
  // The fuzzed arc: three spans of a quarter-circle-like quadratic whose
  // middle weight is -1.7e308. Unbounded, each span halved to 4096 pieces
  // of up to 200 evaluations (about 1.6 million), and the plastic split
  // integrates it some 800 times.
  Pt p[5] = {Pt(-2.25, 1.5, 0), Pt(-2.25, 1.75, 0), Pt(-2, 1.75, 0), Pt(-1.75, 1.75, 0), Pt(-1.75, 1.5, 0)};
  double weights[5] = {0.58578643762690485, 0.41421356237309509, -1.6655152083519796e+308, 0.41421356145293226,
                       0.58578643762690485};
  double knots[8] = {
      0, 0, 0, 0.39269908169872414, 0.39269908169872414, 0.78539816339744828, 0.78539816339744828, 0.78539816339744828};
  const Bspline arc(2, 5, p, weights, 8, knots);
  constexpr long long kPerSpan = 15000;
  EXPECT_LE(evaluationsOf([&] { arcMoments(arc, Pt(-2, 1.6, 0)); }), 3 * kPerSpan);
  for (const double level : {1.55, 1.7, 1.74}) {
    SCOPED_TRACE(level);
    EXPECT_LE(evaluationsOf([&] { arcSideShare(arc, Pt(0, 1, 0), level); }), 3 * kPerSpan);
    EXPECT_LE(evaluationsOf([&] { arcSideShare(arc, Pt(1, 0, 0), -level - 0.3); }), 3 * kPerSpan);
  }
}

TEST(ArcIntegralBudget, ConicsKeepTheirClosedFormAreaAndHalves) {
  // Weights from a flat ellipse to a hyperbola close to its corner, whose
  // integrand has poles 1/(2w) outside the span's ends and is halved down
  // to them. About the origin the chord adds nothing, and by symmetry the
  // part right of x = 0 holds half the area and no moment in x overall.
  // Both ends of the span are rough alike and each is halved down as deep:
  // at w = 1e4 and 1e5 a budget spent on one end left the other end's
  // pieces coarse (area off by 1e-5 and by a quarter). Those weights sum
  // many more pieces, so they are held to 1e-11.
  struct Row {
    double w, tol;
  };
  for (const Row& r : {Row{0.05, 1e-13}, Row{0.5, 1e-13}, Row{2.0, 1e-13}, Row{50.0, 1e-13}, Row{1000.0, 1e-13},
                       Row{1e4, 1e-11}, Row{1e5, 1e-11}}) {
    SCOPED_TRACE("w " + std::to_string(r.w));
    const Bspline arc = conic(r.w);
    const double area = conicSegmentArea(r.w);
    const AreaMoments m = arcMoments(arc, Pt(0, 0, 0));
    EXPECT_NEAR(m.a, area, r.tol);
    EXPECT_NEAR(m.sx, 0.0, r.tol);
    EXPECT_NEAR(arcSideShare(arc, Pt(1, 0, 0), 0.0).area, area / 2, r.tol);
    // Everything lies above y = 0: the whole area, its moment that of y dA.
    const SideShare above = arcSideShare(arc, Pt(0, 1, 0), 0.0);
    EXPECT_NEAR(above.area, area, r.tol);
    EXPECT_NEAR(above.moment, m.sy, r.tol);
  }
}
