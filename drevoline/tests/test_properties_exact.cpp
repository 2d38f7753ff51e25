// Section properties of curved shapes against closed forms, to 1e-12:
// every shape is a sum of circular sectors and rectangles, whose moments
// follow from the polar integrals below.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "analysis/geometry/Bspline.h"
#include "analysis/geometry/CCompositeCurve.h"
#include "analysis/model/CMetal.h"
#include "analysis/model/Globals.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "drevoline/section/FanIntegrator.h"
#include "test_curve_fixtures.h"

namespace {

constexpr double kPi = std::numbers::pi;

// Area, first moments (x, y) and second moments (xx, xy, yy) about the origin.
struct ExactMoments {
  double a = 0, sx = 0, sy = 0, xx = 0, xy = 0, yy = 0;
  ExactMoments operator-(const ExactMoments& o) const {
    return {a - o.a, sx - o.sx, sy - o.sy, xx - o.xx, xy - o.xy, yy - o.yy};
  }
  ExactMoments operator+(const ExactMoments& o) const {
    return {a + o.a, sx + o.sx, sy + o.sy, xx + o.xx, xy + o.xy, yy + o.yy};
  }
};

// The circular sector of centre (cx, cy) and radius r between the angles a0
// and a1 (radians, a0 < a1): the integrals of rho d(rho) d(alpha) of 1, u,
// v, u², uv, v² (u = rho cos, v = rho sin), then moved to the origin.
ExactMoments exactSector(double cx, double cy, double r, double a0, double a1) {
  const double d = a1 - a0;
  const double A = r * r * d / 2;
  const double u = r * r * r / 3 * (std::sin(a1) - std::sin(a0));
  const double v = r * r * r / 3 * (std::cos(a0) - std::cos(a1));
  const double r4 = r * r * r * r / 4;
  const double s2 = (std::sin(2 * a1) - std::sin(2 * a0)) / 4;
  const double uu = r4 * (d / 2 + s2), vv = r4 * (d / 2 - s2);
  const double uv = r4 * (std::sin(a1) * std::sin(a1) - std::sin(a0) * std::sin(a0)) / 2;
  return {A,
          cx * A + u,
          cy * A + v,
          uu + 2 * cx * u + cx * cx * A,
          uv + cx * v + cy * u + cx * cy * A,
          vv + 2 * cy * v + cy * cy * A};
}

// The rectangle [x0, x1] x [y0, y1].
ExactMoments exactRect(double x0, double y0, double x1, double y1) {
  const double w = x1 - x0, h = y1 - y0;
  return {w * h,
          (x1 * x1 - x0 * x0) / 2 * h,
          (y1 * y1 - y0 * y0) / 2 * w,
          (x1 * x1 * x1 - x0 * x0 * x0) / 3 * h,
          (x1 * x1 - x0 * x0) / 2 * (y1 * y1 - y0 * y0) / 2,
          (y1 * y1 * y1 - y0 * y0 * y0) / 3 * w};
}

// |actual - expected| within rel x size^dimension (size: the shape's own).
void expectScaled(double actual, double expected, double size, int dimension, double rel, const char* what) {
  EXPECT_NEAR(actual, expected, rel * std::pow(size, dimension)) << what;
}

struct ExactProps : ::testing::Test {
  CXSectionAnalysis model;
  CSubSection* root = model.rootSubSection();
  int count = 0;

  CShapeAnalysis* build(ShapeType kind, double x0, double y0, double a3, double a4, double a6, double rotation = 0,
                        bool hole = false) {
    auto* s = new CShapeAnalysis(&model);
    CString n(("e" + std::to_string(++count)).c_str());
    s->sector(root, &model, n, x0, y0, a3, a4, 0, a6, 90, kind, 0, 1, rotation, hole);
    return s;
  }
  // The shape's values about the origin (its sign-corrected ones).
  static ExactMoments of(CShapeAnalysis* s) {
    s->areaProperties();
    s->axesInertias();
    return {s->getValue(17), s->getValue(120), s->getValue(121), s->getValue(78), s->getValue(80), s->getValue(79)};
  }
  static void expectMoments(const ExactMoments& got, const ExactMoments& want, double size, double rel) {
    expectScaled(got.a, want.a, size, 2, rel, "area");
    expectScaled(got.sx, want.sx, size, 3, rel, "first moment x");
    expectScaled(got.sy, want.sy, size, 3, rel, "first moment y");
    expectScaled(got.xx, want.xx, size, 4, rel, "integral of x²");
    expectScaled(got.xy, want.xy, size, 4, rel, "integral of xy");
    expectScaled(got.yy, want.yy, size, 4, rel, "integral of y²");
  }
};

}  // namespace

TEST_F(ExactProps, CurvedShapesAgreeWithClosedFormsTo1e12) {
  // Size: the distance scale the values carry (radius plus offset).
  struct Case {
    const char* name;
    ShapeType kind;
    double x0, y0, a3, a4, a6;
    ExactMoments want;
    double size;
  };
  const double q = kPi / 2;
  const Case cases[] = {
      {"unit disk off the origin", qhtShapeDisk, 3, -2, 1, 0, 0, exactSector(3, -2, 1, 0, 2 * kPi), 4},
      {"small disk", qhtShapeDisk, 0, 0, 0.01, 0, 0, exactSector(0, 0, 0.01, 0, 2 * kPi), 0.01},
      {"large disk far out", qhtShapeDisk, 250, 40, 100, 0, 0, exactSector(250, 40, 100, 0, 2 * kPi), 350},
      // A sector's apex goes to (x0, y0), its first edge along +x.
      {"quarter sector", qhtShapeSector, 0, 0, 10, 0, 90, exactSector(0, 0, 10, 0, q), 10},
      {"200 degree sector (two spans)", qhtShapeSector, 1, 1, 2, 0, 200, exactSector(1, 1, 2, 0, 200 * kPi / 180), 3},
      {"300 degree sector (three spans)", qhtShapeSector, -1, 2, 3, 0, 300, exactSector(-1, 2, 3, 0, 300 * kPi / 180),
       5},
      // An annulus's inner start point goes to (x0, y0): its centre lies a3 to the left.
      {"270 degree annulus", qhtShapeAnnulus, 0, 0, 1, 1, 270,
       exactSector(-1, 0, 2, 0, 1.5 * kPi) - exactSector(-1, 0, 1, 0, 1.5 * kPi), 3},
      // A 90 degree fillet of radius r: the square [0, r]² less the quarter
      // disk about (r, r) that faces the corner.
      {"fillet", qhtShapeFillet, 0, 0, 10, 0, 90, exactRect(0, 0, 10, 10) - exactSector(10, 10, 10, kPi, 1.5 * kPi),
       10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CShapeAnalysis* s = build(c.kind, c.x0, c.y0, c.a3, c.a4, c.a6);
    expectMoments(of(s), c.want, c.size, 1e-12);
  }
}

TEST_F(ExactProps, HoleAndSolidCancelExactly) {
  // A disk with a concentric disk hole: the tube's values, sign-corrected.
  build(qhtShapeDisk, 2, 1, 3, 0, 0);
  build(qhtShapeDisk, 2, 1, 2, 0, 0, 0, true);
  ASSERT_TRUE(root->forceRecalcProperties());
  const double A = 5 * kPi, I = (81 - 16) * kPi / 4;
  expectScaled(root->getValue(17), A, 3, 2, 1e-12, "area");
  expectScaled(root->getValue(132), 2, 3, 1, 1e-12, "centroid x");
  expectScaled(root->getValue(133), 1, 3, 1, 1e-12, "centroid y");
  expectScaled(root->getValue(60), I, 3, 4, 1e-12, "Ixx about the centroid");
  expectScaled(root->getValue(62), I, 3, 4, 1e-12, "Iyy about the centroid");
  expectScaled(root->getValue(61), 0, 3, 4, 1e-12, "Ixy about the centroid");
  // Plastic modulus of a tube: 4 (R³ - r³) / 3 about either axis.
  expectScaled(root->plasticZx, 4.0 * (27 - 8) / 3, 3, 3, 1e-12, "plastic Zx");
  expectScaled(root->plasticZy, 4.0 * (27 - 8) / 3, 3, 3, 1e-12, "plastic Zy");
  expectScaled(root->plasticCentroid.x, 2, 3, 1, 1e-12, "plastic axis x");
  expectScaled(root->plasticCentroid.y, 1, 3, 1, 1e-12, "plastic axis y");
}

TEST_F(ExactProps, FourQuarterSectorsMakeADisk) {
  for (int k = 0; k < 4; ++k) build(qhtShapeSector, 1, 2, 1.5, 0, 90, 90.0 * k);
  ASSERT_TRUE(root->forceRecalcProperties());
  const double r = 1.5;
  expectScaled(root->getValue(17), kPi * r * r, r, 2, 1e-12, "area");
  expectScaled(root->getValue(60), kPi * r * r * r * r / 4, r, 4, 1e-12, "Ixx");
  expectScaled(root->getValue(62), kPi * r * r * r * r / 4, r, 4, 1e-12, "Iyy");
  expectScaled(root->getValue(61), 0, r, 4, 1e-12, "Ixy");
  // A disk's plastic modulus is 4 r³ / 3; the split cuts two arcs of each side.
  expectScaled(root->plasticZx, 4 * r * r * r / 3, r, 3, 1e-12, "plastic Zx");
  expectScaled(root->plasticZy, 4 * r * r * r / 3, r, 3, 1e-12, "plastic Zy");
}

TEST_F(ExactProps, IBeamWithRootFilletsAgainstItsHandDecomposition) {
  // Flanges 10 x 1, web 1 x 8, four root fillets of radius 0.5.
  build(qhtShapeRectangle, 0, 0, 10, 1, 90);
  build(qhtShapeRectangle, 0, 9, 10, 1, 90);
  build(qhtShapeRectangle, 4.5, 1, 1, 8, 90);
  build(qhtShapeFillet, 5.5, 1, 0.5, 0, 90, 0);
  build(qhtShapeFillet, 4.5, 1, 0.5, 0, 90, 90);
  build(qhtShapeFillet, 4.5, 9, 0.5, 0, 90, 180);
  build(qhtShapeFillet, 5.5, 9, 0.5, 0, 90, 270);
  ASSERT_TRUE(root->forceRecalcProperties());
  // Each fillet: the square in the corner less the quarter disk facing it.
  const double h = kPi / 2;
  const ExactMoments want = exactRect(0, 0, 10, 1) + exactRect(0, 9, 10, 10) + exactRect(4.5, 1, 5.5, 9) +
                            (exactRect(5.5, 1, 6, 1.5) - exactSector(6, 1.5, 0.5, 2 * h, 3 * h)) +
                            (exactRect(4, 1, 4.5, 1.5) - exactSector(4, 1.5, 0.5, 3 * h, 4 * h)) +
                            (exactRect(4, 8.5, 4.5, 9) - exactSector(4, 8.5, 0.5, 0, h)) +
                            (exactRect(5.5, 8.5, 6, 9) - exactSector(6, 8.5, 0.5, h, 2 * h));
  const double cx = want.sx / want.a, cy = want.sy / want.a;
  expectScaled(root->getValue(17), want.a, 10, 2, 1e-12, "area");
  expectScaled(root->getValue(132), cx, 10, 1, 1e-12, "centroid x");
  expectScaled(root->getValue(133), cy, 10, 1, 1e-12, "centroid y");
  expectScaled(root->getValue(60), want.xx - want.a * cx * cx, 10, 4, 1e-12, "Ixx about the centroid");
  expectScaled(root->getValue(62), want.yy - want.a * cy * cy, 10, 4, 1e-12, "Iyy about the centroid");
  expectScaled(root->getValue(61), want.xy - want.a * cx * cy, 10, 4, 1e-12, "Ixy about the centroid");
}

TEST_F(ExactProps, TurnedRectangleSplitsAlongItsPrincipalAxes) {
  // A 10 x 5 rectangle turned 30 degrees: its principal plastic moduli are
  // those of the upright one, b h² / 4 about each principal axis.
  build(qhtShapeRectangle, 0, 0, 10, 5, 90, 30);
  ASSERT_TRUE(root->forceRecalcProperties());
  expectScaled(root->getValue(39), 30, 1, 0, 1e-10, "principal angle");
  expectScaled(root->getValue(128), 5 * 100 / 4.0, 10, 3, 1e-12, "principal Zx");
  expectScaled(root->getValue(129), 10 * 25 / 4.0, 10, 3, 1e-12, "principal Zy");
  // The principal plastic centroid of a rectangle is its centre.
  const double c = std::cos(kPi / 6), s = std::sin(kPi / 6);
  expectScaled(root->principalPlasticCentroid.x, 5 * c - 2.5 * s, 10, 1, 1e-12, "centre x");
  expectScaled(root->principalPlasticCentroid.y, 5 * s + 2.5 * c, 10, 1, 1e-12, "centre y");
}

TEST_F(ExactProps, OnlyAChangedShapeIsIntegratedAgain) {
  CShapeAnalysis* a = build(qhtShapeDisk, 0, 0, 1, 0, 0);
  CShapeAnalysis* b = build(qhtShapeDisk, 3, 0, 1, 0, 0);
  ASSERT_TRUE(root->forceRecalcProperties());
  const unsigned long stampA = a->keptStamp(), stampB = b->keptStamp();
  ASSERT_TRUE(root->forceRecalcProperties());
  EXPECT_EQ(a->keptStamp(), stampA);
  EXPECT_EQ(b->keptStamp(), stampB);
  // Moving b by (0, 2): only b is integrated again, and the results follow.
  Point<double> v(0, 2, 0);
  b->translate(&v);
  ASSERT_TRUE(root->forceRecalcProperties());
  EXPECT_EQ(a->keptStamp(), stampA);
  EXPECT_NE(b->keptStamp(), stampB);
  const ExactMoments want = exactSector(0, 0, 1, 0, 2 * kPi) + exactSector(3, 2, 1, 0, 2 * kPi);
  const double cx = want.sx / want.a, cy = want.sy / want.a;
  expectScaled(root->getValue(133), cy, 4, 1, 1e-12, "centroid y");
  expectScaled(root->getValue(61), want.xy - want.a * cx * cy, 4, 4, 1e-12, "Ixy about the centroid");
  // A material change alone needs no integration: the factors apply afterwards.
  auto metal = std::make_shared<CMetal>();
  metal->extra1 = 3.0;
  a->material(metal);
  ASSERT_TRUE(root->forceRecalcProperties());
  EXPECT_EQ(a->keptStamp(), stampA);
}

TEST(ExactSplit, CurvedArcsSplitAsAFineFanDoes) {
  // An upper half circle about (3, 2) closed by a rational cubic dipping
  // below it: lines cut both, the cubic once or twice.
  CCompositeCurve* curve = halfCircleAndRationalCubic();
  CShapeAnalysis shape(curve);
  // The fan of exact triangle splits, run to 65,536 pieces per arc: its
  // error falls as the square of the piece, about 1e-9 here.
  auto fine = [&](Point<double> R, bool alongX, double* out) {
    const FanTerm terms[] = {{alongX ? fan::areaXpAbove : fan::areaYpAbove, R, 1.0, 2},
                             {alongX ? fan::momentXpAbove : fan::momentYpAbove, R, 1.0, 3},
                             {alongX ? fan::areaXpBelow : fan::areaYpBelow, R, 1.0, 2},
                             {alongX ? fan::momentXpBelow : fan::momentYpBelow, R, 1.0, 3}};
    const double kept = gIntegrationTol;
    gIntegrationTol = 0.0;
    for (int j = 0; j < 4; ++j) out[j] = 0.0;
    POSITION pos = curve->arcs().GetHeadPosition();
    while (pos) {
      const Bspline* arc = curve->arcs().GetNext(pos);
      double part[4];
      fanIntegrate(*arc, 2, arc->startParameter(), arc->endParameter(), terms, part);
      for (int j = 0; j < 4; ++j) out[j] += part[j];
    }
    gIntegrationTol = kept;
  };
  const Point<double> lines[] = {Point<double>(3, 1.2, 0), Point<double>(1.7, 0.9, 0), Point<double>(4.6, 3.5, 0)};
  for (const Point<double>& line : lines) {
    for (bool alongX : {true, false}) {
      SCOPED_TRACE(std::to_string(line.x) + (alongX ? " x" : " y") + std::to_string(line.y));
      Point<double> R = line;
      double got[4], want[4];
      if (alongX)
        shape.PlasticModulusXp(R, &got[0], &got[1], &got[2], &got[3]);
      else
        shape.PlasticModulusYp(R, &got[0], &got[1], &got[2], &got[3]);
      fine(line, alongX, want);
      for (int j = 0; j < 4; ++j) EXPECT_NEAR(got[j], want[j], 1e-8 * 16) << "output " << j;
    }
  }
}

TEST_F(ExactProps, TeeWhoseEqualAreaAxisRunsAlongAnEdgeAtEveryScaleAndOffset) {
  // Flange [0, 10] x [10, 11] and web [4.5, 5.5] x [0, 10], scaled by s and
  // moved by (X, Y): powers of two keep every corner exact, so any error is
  // the computation's. The equal-area line y = 10 is the shared edge.
  struct Case {
    double s, X, Y;
  };
  const double far = 1048576.0;  // 2^20
  const Case cases[] = {{1, 0, 0},    {1, far, -2 * far},           {1.0 / 1024, 0, 0}, {1.0 / 1024, 1024, -512},
                        {1024, 0, 0}, {1024, far * 1024, far * 512}};
  for (const Case& c : cases) {
    SCOPED_TRACE("s " + std::to_string(c.s) + " at " + std::to_string(c.X) + ", " + std::to_string(c.Y));
    CXSectionAnalysis fresh;
    CSubSection* r = fresh.rootSubSection();
    auto box = [&](double x0, double y0, double w, double h) {
      auto* s = new CShapeAnalysis(&fresh);
      CString n(("t" + std::to_string(++count)).c_str());
      s->sector(r, &fresh, n, c.X + c.s * x0, c.Y + c.s * y0, c.s * w, c.s * h, 0, 90, 90, qhtShapeRectangle, 0, 1, 0,
                false);
    };
    box(0, 10, 10, 1);
    box(4.5, 0, 1, 10);
    ASSERT_TRUE(r->forceRecalcProperties());
    const double s = c.s;
    // Integrals of x² and y² about the centroid (5, 7.75): flange and web.
    const double ixx = 1000.0 / 12 + 10.0 / 12;
    const double iyy = 10.0 / 12 + 10 * 2.75 * 2.75 + 1000.0 / 12 + 10 * 2.75 * 2.75;
    expectScaled(r->getValue(17), 20 * s * s, s, 2, 1e-12, "area");
    expectScaled(r->getValue(132) - c.X, 5 * s, s, 1, 1e-12, "centroid x");
    expectScaled(r->getValue(133) - c.Y, 7.75 * s, s, 1, 1e-12, "centroid y");
    expectScaled(r->getValue(60), ixx * std::pow(s, 4), s, 4, 1e-12, "Ixx");
    expectScaled(r->getValue(62), iyy * std::pow(s, 4), s, 4, 1e-12, "Iyy");
    expectScaled(r->getValue(61), 0, s, 4, 1e-12, "Ixy");
    // Split by x = 5: two halves of flange and web; split by y = 10.
    expectScaled(r->plasticZx, (25 + 2.5) * s * s * s, s, 3, 1e-12, "plastic Zx");
    expectScaled(r->plasticZy, (5 + 50) * s * s * s, s, 3, 1e-12, "plastic Zy");
    expectScaled(r->plasticCentroid.x - c.X, 5 * s, s, 1, 1e-12, "plastic axis x");
    expectScaled(r->plasticCentroid.y - c.Y, 10 * s, s, 1, 1e-12, "plastic axis y");
  }
}

TEST_F(ExactProps, DiskFarFromTheOriginKeepsItsPlasticDigits) {
  // Radius 1 about (2^20, 2^21): every control point is exact.
  build(qhtShapeDisk, 1048576.0, 2097152.0, 1, 0, 0);
  ASSERT_TRUE(root->forceRecalcProperties());
  expectScaled(root->getValue(17), kPi, 1, 2, 1e-12, "area");
  expectScaled(root->getValue(60), kPi / 4, 1, 4, 1e-12, "Ixx");
  expectScaled(root->plasticZx, 4.0 / 3, 1, 3, 1e-12, "plastic Zx");
  expectScaled(root->plasticZy, 4.0 / 3, 1, 3, 1e-12, "plastic Zy");
}

TEST_F(ExactProps, HoleFlagTurnedOnAndOffAfterAComputation) {
  // The inner disk's outline stays where it is: only its sign changes, so
  // its kept integrals must follow the sign, not the geometry alone.
  build(qhtShapeDisk, 2, 1, 3, 0, 0);
  CShapeAnalysis* inner = build(qhtShapeDisk, 2, 1, 2, 0, 0);
  const struct {
    int sign;
    double area, I;
  } steps[] = {
      {1, 13 * kPi, (81 + 16) * kPi / 4}, {-1, 5 * kPi, (81 - 16) * kPi / 4}, {1, 13 * kPi, (81 + 16) * kPi / 4}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.sign);
    inner->boundary->sign(step.sign);
    ASSERT_TRUE(root->forceRecalcProperties());
    expectScaled(root->getValue(17), step.area, 3, 2, 1e-12, "area");
    expectScaled(root->getValue(60), step.I, 3, 4, 1e-12, "Ixx about the centroid");
  }
}

TEST_F(ExactProps, SquareSplitsAlongItsDiagonalsThroughTheCorners) {
  // Equal moments put the principal axes at 45 degrees: the equal-area
  // lines are the diagonals, through two corners each. Each half is a
  // right triangle whose centroid lies a third of the half-diagonal away.
  build(qhtShapeRectangle, 1, 1, 2, 2, 90);
  ASSERT_TRUE(root->forceRecalcProperties());
  expectScaled(root->getValue(39), 45, 1, 0, 1e-10, "principal angle");
  const double diagonal = 2 * 2 * (std::sqrt(2.0) / 3);  // area 4, twice half of it at d/3
  expectScaled(root->getValue(128), diagonal, 2, 3, 1e-12, "principal Zx");
  expectScaled(root->getValue(129), diagonal, 2, 3, 1e-12, "principal Zy");
  expectScaled(root->principalPlasticCentroid.x, 2, 2, 1, 1e-12, "centre x");
  expectScaled(root->principalPlasticCentroid.y, 2, 2, 1, 1e-12, "centre y");
  // About the model axes, the sides' values: b h² / 4.
  expectScaled(root->plasticZx, 2, 2, 3, 1e-12, "Zx");
  expectScaled(root->plasticZy, 2, 2, 3, 1e-12, "Zy");
}

TEST_F(ExactProps, DisksWhoseEndPointsRoundKeepTheirArea) {
  // Centres where x0 ± r rounds: each half circle must still sweep half a
  // turn, or the disk loses a sliver of about 4e-9 of its area.
  for (const double x0 : {1.0, 4.0, 7.3}) {
    SCOPED_TRACE(x0);
    CShapeAnalysis* s = build(qhtShapeDisk, x0, 0.6, 0.4, 0, 0);
    const ExactMoments want = exactSector(x0, 0.6, 0.4, 0, 2 * kPi);
    const ExactMoments got = of(s);
    expectScaled(got.a, want.a, 0.4, 2, 1e-12, "area");
    expectMoments(got, want, x0 + 1, 1e-12);
  }
}
