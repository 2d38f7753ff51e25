// inside(p) of chains with curved arcs through the arcs held for the probes
// and their probe index, against the walk over every arc that it replaces
// (kept here as the reference): the same answer for random points, points
// on the curve, at its vertices, at the vertices' heights and just off the
// curve, on outlines drawn near and far from the origin.
// Compiled alone, optimised: a plain reference over many inputs.
#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/geometry/Bspline.h"
#include "analysis/geometry/CCompositeCurve.h"
#include "analysis/model/Globals.h"
#include "analysis/tests/test_composite_support.h"

namespace {

using composite_test::direction;
using composite_test::P;
using composite_test::Pt;

// ---- inside(p) as the walk over every arc did it ----

struct Box {
  double x0, y0, x1, y1;
};

Box boxOf(const Bspline& arc) {
  Box b{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (const Pt& c : arc.controlPoints()) {
    b.x0 = std::min(b.x0, c.x);
    b.y0 = std::min(b.y0, c.y);
    b.x1 = std::max(b.x1, c.x);
    b.y1 = std::max(b.y1, c.y);
  }
  return b;
}

std::vector<const Bspline*> arcsOf(const CCompositeCurve& c) {
  std::vector<const Bspline*> out;
  POSITION pos = c.arcs().GetHeadPosition();
  while (pos) out.push_back(c.arcs().GetNext(pos));
  return out;
}

std::vector<Pt> cornersOf(const std::vector<const Bspline*>& arcs) {
  std::vector<Pt> corners;
  for (const Bspline* arc : arcs) {
    if (arc->deg() == 1) {
      for (const Pt& c : arc->controlPoints()) corners.push_back(c);
    } else {
      corners.push_back(arc->startPoint());
      corners.push_back(arc->endPoint());
    }
  }
  return corners;
}

// Distinct points where the probe a-b meets the arcs, each arc intersected
// unless its box lies more than 1e-5 from the probe's, a point dropped when
// one kept before it lies within gInsectTol.
int countCrossings(const std::vector<const Bspline*>& arcs, Pt a, Pt b) {
  Bspline probe(&a, &b, false);
  const Box bp = boxOf(probe);
  std::vector<Pt> kept;
  for (const Bspline* arc : arcs) {
    const Box ba = boxOf(*arc);
    if (ba.x0 > bp.x1 + 1e-5 || bp.x0 > ba.x1 + 1e-5 || ba.y0 > bp.y1 + 1e-5 || bp.y0 > ba.y1 + 1e-5) continue;
    CList<Point<double>*>* found = arc->intersection(&probe);
    if (!found) continue;
    while (!found->IsEmpty()) {
      std::unique_ptr<Pt> p(found->RemoveHead());
      const bool repeat =
          std::any_of(kept.begin(), kept.end(), [&](const Pt& k) { return (k - *p).length() < gInsectTol; });
      if (!repeat) kept.push_back(*p);
    }
    delete found;
  }
  return static_cast<int>(kept.size());
}

bool walkInside(const CCompositeCurve& c, const Pt& p) {
  Pt min, max;
  if (!c.controlBox(min, max)) return false;
  const std::vector<const Bspline*> arcs = arcsOf(c);
  return composite_test::probedInside(c, cornersOf(arcs), min, max, p,
                                      [&](Pt a, Pt b) { return countCrossings(arcs, a, b) % 2 == 1; });
}

// ---- outlines ----

// Appends the arc of radius r about c from angle a0 to a1 (degrees,
// counter-clockwise), in pieces of at most 90 degrees.
void addArc(CCompositeCurve& curve, Pt c, double r, double a0, double a1) {
  const int pieces = static_cast<int>(std::ceil((a1 - a0) / 90.0 - 1e-9));
  Pt normal(0, 0, 1);
  for (int k = 0; k < pieces; ++k) {
    const double from = a0 + (a1 - a0) * k / pieces;
    const double to = a0 + (a1 - a0) * (k + 1) / pieces;
    Pt s = c + direction(from) * r;
    Pt e = c + direction(to) * r;
    curve.addArc(new Bspline(&c, &s, &e, &normal));
  }
}

void addLine(CCompositeCurve& curve, Pt a, Pt b) { curve.addArc(new Bspline(&a, &b, false)); }

// The outline of m unit disks at (x0 + i, y0), each overlapping the next:
// the caps of the two end disks and the scallops between the others.
std::unique_ptr<CCompositeCurve> diskRow(int m, double x0, double y0) {
  auto c = std::make_unique<CCompositeCurve>();
  auto at = [&](int i) { return P(x0 + i, y0); };
  addArc(*c, at(m - 1), 1.0, -120.0, 120.0);
  for (int i = m - 2; i >= 1; --i) addArc(*c, at(i), 1.0, 60.0, 120.0);
  addArc(*c, at(0), 1.0, 60.0, 300.0);
  for (int i = 1; i <= m - 2; ++i) addArc(*c, at(i), 1.0, 240.0, 300.0);
  return c;
}

// A plate w by h with quarter-round corners of radius r and a notch of
// straight legs (one polyline arc) in its top edge.
std::unique_ptr<CCompositeCurve> roundedPlate(double w, double h, double r) {
  auto c = std::make_unique<CCompositeCurve>();
  addLine(*c, P(r, 0), P(w - r, 0));
  addArc(*c, P(w - r, r), r, 270.0, 360.0);
  addLine(*c, P(w, r), P(w, h - r));
  addArc(*c, P(w - r, h - r), r, 0.0, 90.0);
  Pt notch[] = {P(w - r, h), P(0.6 * w, h), P(0.55 * w, 0.7 * h), P(0.45 * w, 0.7 * h), P(0.4 * w, h), P(r, h)};
  c->addArc(new Bspline(6, notch));
  addArc(*c, P(r, h - r), r, 90.0, 180.0);
  addLine(*c, P(0, h - r), P(0, r));
  addArc(*c, P(r, r), r, 180.0, 270.0);
  return c;
}

// Points to ask about: random ones over the box and beyond, points on the
// arcs and just off them, the vertices and points level with them.
std::vector<Pt> probePoints(const CCompositeCurve& c, std::mt19937& rng, int randomCount) {
  Pt min, max;
  c.controlBox(min, max);
  const Pt span = max - min;
  std::uniform_real_distribution<double> fx(min.x - 0.1 * span.x, max.x + 0.1 * span.x);
  std::uniform_real_distribution<double> fy(min.y - 0.1 * span.y, max.y + 0.1 * span.y);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<Pt> pts;
  for (int i = 0; i < randomCount; ++i) pts.push_back(P(fx(rng), fy(rng)));
  for (const Bspline* arc : arcsOf(c)) {
    const Pt s = arc->startPoint();
    pts.push_back(s);
    pts.push_back(P(fx(rng), s.y));
    pts.push_back(P(fx(rng), s.y + 4e-6));
    pts.push_back(P(s.x, fy(rng)));
    const double t = arc->startParameter() + unit(rng) * (arc->endParameter() - arc->startParameter());
    Pt on;
    arc->eval(t, &on, 1e-7);
    pts.push_back(on);
    for (double off : {1e-7, 1e-6, 1e-5, 1e-3}) {
      pts.push_back(on + P(off, 0));
      pts.push_back(on - P(0, off));
    }
  }
  return pts;
}

void expectSameAsWalk(const CCompositeCurve& c, const std::vector<Pt>& pts) {
  int inside = 0;
  for (const Pt& p : pts) {
    const bool expected = walkInside(c, p);
    ASSERT_EQ(c.inside(p), expected) << "at (" << p.x << ", " << p.y << ")";
    inside += expected;
  }
  // The points fall on both sides: the comparison is not one-sided.
  EXPECT_GT(inside, 0);
  EXPECT_LT(inside, static_cast<int>(pts.size()));
}

TEST(InsideCurvedChains, RowsOfDisksAnswerAsTheWalkNearAndFarFromTheOrigin) {
  std::mt19937 rng(20261212);
  for (const Pt& origin : {P(-7.25, 3.5), P(1e6, -2e5)}) {
    for (int m : {2, 12}) {
      SCOPED_TRACE(m);
      const std::unique_ptr<CCompositeCurve> row = diskRow(m, origin.x, origin.y);
      expectSameAsWalk(*row, probePoints(*row, rng, 150));
    }
  }
}

TEST(InsideCurvedChains, MixedOutlinesAndAWholeCircleAnswerAsTheWalk) {
  std::mt19937 rng(7);
  const std::unique_ptr<CCompositeCurve> plate = roundedPlate(30.0, 12.0, 2.5);
  expectSameAsWalk(*plate, probePoints(*plate, rng, 300));
  const std::unique_ptr<CCompositeCurve> disc = composite_test::circle(P(3, -4), 2.0);
  expectSameAsWalk(*disc, probePoints(*disc, rng, 150));
}

TEST(InsideCurvedChains, AnEditedArcIsSeen) {
  // Asked often enough to be indexed, then every control point moved
  // through the arcs' write access: the answers follow the moved arcs.
  std::mt19937 rng(11);
  const std::unique_ptr<CCompositeCurve> row = diskRow(6, 0.0, 0.0);
  const Pt beyondCap = P(5.5, 0.0);
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(row->inside(beyondCap));
  const std::vector<Pt> before = probePoints(*row, rng, 100);
  POSITION pos = row->arcs().GetHeadPosition();
  while (pos) {
    Bspline* arc = row->arcs().GetNext(pos);
    for (Pt& c : arc->controlPointsMutable()) c = P(c.x - 1.0, 0.5 * c.y - 0.25);
  }
  EXPECT_FALSE(row->inside(beyondCap));
  expectSameAsWalk(*row, before);
}

TEST(InsideCurvedChains, PointsAskedBeforeAnEditAreAskedAgain) {
  // A row of unit disks one apart: between two disks the outline dips to
  // the cusps at y = ±√3/2. The points just above the upper cusp and just
  // inside the lower one are asked often enough to be indexed, then the
  // arcs move up by 0.1: the cusps pass over both points, which change
  // sides while staying inside the box.
  const std::unique_ptr<CCompositeCurve> row = diskRow(6, 0.0, 0.0);
  const double cusp = std::sqrt(3.0) / 2;
  const Pt aboveCusp = P(2.5, cusp + 0.05), aboveLowCusp = P(2.5, -cusp + 0.05);
  for (int k = 0; k < 4; ++k) {
    EXPECT_FALSE(row->inside(aboveCusp));
    EXPECT_TRUE(row->inside(aboveLowCusp));
  }
  POSITION pos = row->arcs().GetHeadPosition();
  while (pos) {
    Bspline* arc = row->arcs().GetNext(pos);
    for (Pt& c : arc->controlPointsMutable()) c = P(c.x, c.y + 0.1);
  }
  EXPECT_TRUE(row->inside(aboveCusp));
  EXPECT_FALSE(row->inside(aboveLowCusp));
}

}  // namespace
