// Sections of many disks, rectangles and holes against values worked out
// here from the shapes' own closed forms: the centroidal moments, the
// extreme fibres about the centroidal and principal axes, and the
// equal-area splits about both, each found by plain bisection over every
// shape. Clusters far from the origin and with shapes of very different
// sizes test the sums that keep the computation's digits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "analysis/model/Globals.h"
#include "drevoline/section/CXSectionAnalysis.h"

namespace {

constexpr double kOraclePi = std::numbers::pi;

// A disk (centre, radius) or an axis-parallel rectangle; sign -1 a hole.
struct OracleShape {
  bool disk;
  double cx, cy, r;
  double x0, y0, x1, y1;
  int sign;
};

// Area and first moment about the line n·P = c of the part of s on the
// side n·P >= c (unsigned: the caller applies the sign).
void oracleAbove(const OracleShape& s, double nx, double ny, double c, double* area, double* moment) {
  if (s.disk) {
    const double h = c - (nx * s.cx + ny * s.cy), r = s.r;
    if (h >= r) {
      *area = *moment = 0.0;
    } else if (h <= -r) {
      *area = kOraclePi * r * r;
      *moment = -h * *area;
    } else {
      const double root = std::sqrt(r * r - h * h);
      *area = r * r * std::acos(h / r) - h * root;
      *moment = 2.0 / 3.0 * root * root * root - h * *area;
    }
    return;
  }
  // The rectangle clipped by the half plane, then a fan of triangles.
  const double px[4] = {s.x0, s.x1, s.x1, s.x0}, py[4] = {s.y0, s.y0, s.y1, s.y1};
  std::vector<double> qx, qy;
  for (int i = 0; i < 4; ++i) {
    const int j = (i + 1) % 4;
    const double gi = nx * px[i] + ny * py[i] - c, gj = nx * px[j] + ny * py[j] - c;
    if (gi >= 0.0) {
      qx.push_back(px[i]);
      qy.push_back(py[i]);
    }
    if ((gi >= 0.0) != (gj >= 0.0)) {
      const double f = gi / (gi - gj);
      qx.push_back(px[i] + f * (px[j] - px[i]));
      qy.push_back(py[i] + f * (py[j] - py[i]));
    }
  }
  *area = *moment = 0.0;
  for (std::size_t k = 1; k + 1 < qx.size(); ++k) {
    const double a = ((qx[k] - qx[0]) * (qy[k + 1] - qy[0]) - (qx[k + 1] - qx[0]) * (qy[k] - qy[0])) / 2.0;
    const double gx = (qx[0] + qx[k] + qx[k + 1]) / 3.0, gy = (qy[0] + qy[k] + qy[k + 1]) / 3.0;
    *area += a;
    *moment += a * (nx * gx + ny * gy - c);
  }
}

struct OracleSplit {
  double axis, modulus;
};

// The equal-area line n·P = c by bisection, and the integral of |n·P - c|.
OracleSplit oracleSplit(const std::vector<OracleShape>& shapes, double nx, double ny) {
  double lo = 1e300, hi = -1e300;
  for (const OracleShape& s : shapes) {
    const double t[4] = {nx * s.x0 + ny * s.y0, nx * s.x1 + ny * s.y0, nx * s.x1 + ny * s.y1, nx * s.x0 + ny * s.y1};
    for (double v : t) {
      lo = std::min(lo, s.disk ? nx * s.cx + ny * s.cy - s.r : v);
      hi = std::max(hi, s.disk ? nx * s.cx + ny * s.cy + s.r : v);
    }
  }
  auto sides = [&](double c, double* above, double* below, double* qAbove, double* qBelow) {
    *above = *below = *qAbove = *qBelow = 0.0;
    for (const OracleShape& s : shapes) {
      double a = 0, q = 0, whole = 0, wholeQ = 0;
      oracleAbove(s, nx, ny, c, &a, &q);
      oracleAbove(s, nx, ny, -1e300, &whole, &wholeQ);
      const double full = s.disk ? kOraclePi * s.r * s.r : (s.x1 - s.x0) * (s.y1 - s.y0);
      const double centre = s.disk ? nx * s.cx + ny * s.cy : nx * (s.x0 + s.x1) / 2 + ny * (s.y0 + s.y1) / 2;
      *above += s.sign * a;
      *qAbove += s.sign * q;
      *below += s.sign * (full - a);
      *qBelow += s.sign * (full * (centre - c) - q);
    }
  };
  for (int i = 0; i < 400 && lo < hi; ++i) {
    const double mid = (lo + hi) / 2.0;
    if (mid <= lo || mid >= hi) break;
    double a, b, qa, qb;
    sides(mid, &a, &b, &qa, &qb);
    (a > b ? lo : hi) = mid;
  }
  double a, b, qa, qb;
  sides((lo + hi) / 2.0, &a, &b, &qa, &qb);
  return {(lo + hi) / 2.0, qa - qb};
}

struct OracleProps : ::testing::Test {
  int count = 0;

  // Builds the shapes moved by (X, Y) in model's root.
  void buildAll(CXSectionAnalysis& model, const std::vector<OracleShape>& shapes, double X, double Y) {
    for (const OracleShape& o : shapes) {
      auto* s = new CShapeAnalysis(&model);
      CString n(("o" + std::to_string(++count)).c_str());
      if (o.disk)
        s->sector(model.rootSubSection(), &model, n, X + o.cx, Y + o.cy, o.r, 0, 0, 0, 90, qhtShapeDisk, 0, 1, 0,
                  o.sign < 0);
      else
        s->sector(model.rootSubSection(), &model, n, X + o.x0, Y + o.y0, o.x1 - o.x0, o.y1 - o.y0, 0, 90, 90,
                  qhtShapeRectangle, 0, 1, 0, o.sign < 0);
    }
  }
  void expectAsWorkedOut(const std::vector<OracleShape>& shapes, double X, double Y, double L);
};

// A cluster of solids with holes inside some disks: random centres in a
// box of side `spread`, radii and sides between `small` and `large`. Every
// figure lies on a grid of a power of two (2^-24 of the spread), so that
// the outlines moved far away are still exactly the ones worked out here.
std::vector<OracleShape> oracleCluster(unsigned seed, int n, double spread, double small, double large) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> pos(0.0, spread), size(0.0, 1.0);
  const double quantum = std::ldexp(1.0, std::ilogb(spread) - 24);
  auto snap = [&](double v) { return std::max(quantum, std::round(v / quantum) * quantum); };
  auto sized = [&] { return snap(small * std::pow(large / small, size(rng))); };
  std::vector<OracleShape> out;
  for (int i = 0; i < n; ++i) {
    const double x = snap(pos(rng)), y = snap(pos(rng));
    if (i % 3 != 2) {
      const double r = sized();
      out.push_back({true, x, y, r, x - r, y - r, x + r, y + r, 1});
      if (i % 4 == 0) {
        const double h = snap(r * 0.4);  // a hole, off centre, inside the disk
        out.push_back({true, snap(x + 0.3 * r), snap(y - 0.2 * r), h, 0, 0, 0, 0, -1});
        out.back().x0 = out.back().cx - h;
        out.back().y0 = out.back().cy - h;
        out.back().x1 = out.back().cx + h;
        out.back().y1 = out.back().cy + h;
      }
    } else {
      const double w = sized(), h = sized();
      out.push_back({false, 0, 0, 0, snap(x - w / 2), snap(y - h / 2), snap(x - w / 2) + w, snap(y - h / 2) + h, 1});
    }
  }
  return out;
}

}  // namespace

// Computes the shapes moved by (X, Y) and compares every value with the
// oracle's; L is the section's size.
void OracleProps::expectAsWorkedOut(const std::vector<OracleShape>& shapes, double X, double Y, double L) {
  CXSectionAnalysis model;
  buildAll(model, shapes, X, Y);
  CSubSection* root = model.rootSubSection();
  ASSERT_TRUE(root->forceRecalcProperties());

  // Centroid and centroidal moments, in the cluster's own coordinates.
  double A = 0, Sx = 0, Sy = 0;
  for (const OracleShape& s : shapes) {
    const double a = s.sign * (s.disk ? kOraclePi * s.r * s.r : (s.x1 - s.x0) * (s.y1 - s.y0));
    A += a;
    Sx += a * (s.disk ? s.cx : (s.x0 + s.x1) / 2);
    Sy += a * (s.disk ? s.cy : (s.y0 + s.y1) / 2);
  }
  const double gx = Sx / A, gy = Sy / A;
  double xx = 0, xy = 0, yy = 0;
  for (const OracleShape& s : shapes) {
    const double w = s.disk ? 2 * s.r : s.x1 - s.x0, h = s.disk ? 2 * s.r : s.y1 - s.y0;
    const double a = s.disk ? kOraclePi * s.r * s.r : w * h;
    const double ownX = s.disk ? a * s.r * s.r / 4 : a * w * w / 12, ownY = s.disk ? a * s.r * s.r / 4 : a * h * h / 12;
    const double dx = (s.disk ? s.cx : (s.x0 + s.x1) / 2) - gx, dy = (s.disk ? s.cy : (s.y0 + s.y1) / 2) - gy;
    xx += s.sign * (ownX + a * dx * dx);
    yy += s.sign * (ownY + a * dy * dy);
    xy += s.sign * a * dx * dy;
  }
  EXPECT_NEAR(root->getValue(17), A, 1e-12 * L * L) << "area";
  EXPECT_NEAR(root->getValue(132) - X, gx, 1e-12 * (L + std::fabs(X))) << "centroid x";
  EXPECT_NEAR(root->getValue(133) - Y, gy, 1e-12 * (L + std::fabs(Y))) << "centroid y";
  const double L4 = std::pow(L, 4);
  EXPECT_NEAR(root->getValue(60), xx, 1e-11 * L4) << "Ixx";
  EXPECT_NEAR(root->getValue(61), xy, 1e-11 * L4) << "Ixy";
  EXPECT_NEAR(root->getValue(62), yy, 1e-11 * L4) << "Iyy";

  // The principal angle solves tan 2a = 2 xy / (xx - yy).
  const double a = root->getValue(39) * kOraclePi / 180;
  EXPECT_NEAR(std::sin(2 * a) * (xx - yy), 2 * xy * std::cos(2 * a), 1e-10 * L4) << "principal angle";

  // Extreme fibres from the centroid, turned by minus the angle t.
  auto fibres = [&](double t, double* cx, double* cy) {
    const double c = std::cos(t), sn = std::sin(t);
    double lox = 1e300, hix = -1e300, loy = 1e300, hiy = -1e300;
    for (const OracleShape& s : shapes) {
      if (s.sign < 0) continue;
      auto widen = [&](double px, double py, double reach) {
        const double u = c * (px - gx) + sn * (py - gy), v = -sn * (px - gx) + c * (py - gy);
        lox = std::min(lox, u - reach);
        hix = std::max(hix, u + reach);
        loy = std::min(loy, v - reach);
        hiy = std::max(hiy, v + reach);
      };
      if (s.disk) {
        widen(s.cx, s.cy, s.r);
      } else {
        for (double px : {s.x0, s.x1})
          for (double py : {s.y0, s.y1}) widen(px, py, 0.0);
      }
    }
    *cx = std::max(std::fabs(lox), std::fabs(hix));
    *cy = std::max(std::fabs(loy), std::fabs(hiy));
  };
  double cx = 0, cy = 0;
  fibres(0.0, &cx, &cy);
  EXPECT_NEAR(root->elasticModulusX, root->getValue(62) / cy, 1e-11 * L * L * L) << "elastic modulus x";
  EXPECT_NEAR(root->elasticModulusY, root->getValue(60) / cx, 1e-11 * L * L * L) << "elastic modulus y";
  fibres(a, &cx, &cy);
  EXPECT_NEAR(root->elasticModulusXp, root->getValue(146) / cy, 1e-11 * L * L * L) << "principal modulus x";
  EXPECT_NEAR(root->elasticModulusYp, root->getValue(145) / cx, 1e-11 * L * L * L) << "principal modulus y";

  // Equal-area splits about the model axes and the principal axes.
  const OracleSplit sx = oracleSplit(shapes, 1, 0), sy = oracleSplit(shapes, 0, 1);
  EXPECT_NEAR(root->plasticZx, sx.modulus, 1e-11 * L * L * L) << "plastic Zx";
  EXPECT_NEAR(root->plasticZy, sy.modulus, 1e-11 * L * L * L) << "plastic Zy";
  EXPECT_NEAR(root->plasticCentroid.x - X, sx.axis, 1e-9 * (L + std::fabs(X))) << "plastic axis x";
  EXPECT_NEAR(root->plasticCentroid.y - Y, sy.axis, 1e-9 * (L + std::fabs(Y))) << "plastic axis y";
  const OracleSplit p0 = oracleSplit(shapes, std::cos(a), std::sin(a));
  const OracleSplit p1 = oracleSplit(shapes, -std::sin(a), std::cos(a));
  EXPECT_NEAR(root->getValue(128), p0.modulus, 1e-11 * L * L * L) << "principal plastic Zx";
  EXPECT_NEAR(root->getValue(129), p1.modulus, 1e-11 * L * L * L) << "principal plastic Zy";
}

TEST_F(OracleProps, ClustersAgreeWithTheirClosedForms) {
  struct Case {
    unsigned seed;
    int n;
    double spread, small, large, X, Y;
  };
  const Case cases[] = {{1, 12, 10, 0.5, 2, 0, 0},           {2, 30, 10, 0.3, 3, 0, 0},
                        {3, 20, 10, 0.5, 2, 1.0e6, -3.0e6},  {4, 25, 10, 1e-3, 4, 0, 0},
                        {5, 25, 10, 1e-3, 4, -7.5e5, 2.5e5}, {6, 40, 1e-3, 1e-5, 3e-4, 2.0, 3.0},
                        {7, 30, 10, 0.05, 8, 0, 0},          {8, 30, 10, 0.05, 8, 3.0e5, 1.0e5}};
  for (const Case& k : cases) {
    SCOPED_TRACE("seed " + std::to_string(k.seed));
    expectAsWorkedOut(oracleCluster(k.seed, k.n, k.spread, k.small, k.large), k.X, k.Y, k.spread);
  }
}

TEST_F(OracleProps, ALongBarDoesNotHideTheShapeThatReachesFurthest) {
  // Turned to the principal axes, the long bar's bounding disc passes every
  // other shape while its corners do not: the disk and the small block
  // beyond its ends must still give the extreme fibres.
  const std::vector<OracleShape> shapes = {
      {false, 0, 0, 0, -10, -0.125, 10, 0.125, 1},
      {true, 6, 5, 1.5, 4.5, 3.5, 7.5, 6.5, 1},
      {false, 0, 0, 0, -8, -6, -6.5, -4.5, 1},
  };
  expectAsWorkedOut(shapes, 0, 0, 20);
  expectAsWorkedOut(shapes, 4.0e5, -2.0e5, 20);
}
