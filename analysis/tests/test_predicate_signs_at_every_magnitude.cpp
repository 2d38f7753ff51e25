// The signs of the predicates across the magnitudes of the double range:
// in-circle and in-sphere signs at every exponent against the exact sign of
// the doubles passed and against the same points scaled by a power of two
// into the ordinary range (the determinants are homogeneous), and the
// adaptive orientation test, whose sign the mesher reads, against the exact
// expansion on random and nearly collinear input.
// Compiled alone, optimised: a plain reference over many inputs.
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/predicates/Predicates.h"
#include "analysis/tests/PredicateReference.h"

namespace {

using predicate_reference::exactIncircle;
using predicate_reference::exactInsphere;
using predicate_reference::exactOrient2d;
using predicate_reference::signOf;

// ---- the adaptive orientation test against the exact expansion -------------

TEST(Orient2dAdaptiveSign, AdaptiveSignIsTheExactSign) {
  exactinit();
  std::mt19937 rng(52);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  int zeros = 0, checked = 0;
  for (int exponent = -60; exponent <= 60; exponent += 4) {
    const double s = std::ldexp(1.0, exponent);
    const double shift = s * 1e3;
    for (int i = 0; i < 4000; ++i) {
      double a[2] = {unit(rng) * s + shift, unit(rng) * s};
      double b[2] = {unit(rng) * s + shift, unit(rng) * s};
      double c[2];
      switch (i % 4) {
        case 0:  // anywhere
          c[0] = unit(rng) * s + shift;
          c[1] = unit(rng) * s;
          break;
        case 1:  // on the line ab to rounding
        case 2: {
          const double t = unit(rng) * 3.0;
          c[0] = a[0] + t * (b[0] - a[0]);
          c[1] = a[1] + t * (b[1] - a[1]);
          if (i % 4 == 2) c[1] = std::nextafter(c[1], 2.0 * c[1] + 1.0);
          break;
        }
        default:  // a repeated point or an axis-parallel line
          c[0] = a[0];
          c[1] = (i % 8 == 3) ? a[1] : b[1];
      }
      const int exact = signOf(orient2dexact(a, b, c));
      ASSERT_EQ(signOf(orient2d(a, b, c)), exact)
          << "(" << a[0] << ", " << a[1] << ") (" << b[0] << ", " << b[1] << ") (" << c[0] << ", " << c[1] << ")";
      zeros += exact == 0;
      ++checked;
    }
  }
  // The degenerate cases occur.
  EXPECT_GT(zeros, checked / 20);
}

// ---- in-circle and in-sphere near the ends of the double range -------------

// In-circle and in-sphere signs for coordinates near the ends of the double
// range: the same points scaled by an exact power of two into the ordinary
// range are the reference.
// Random points in [-1, 1]^dims, some of them cocircular or cospherical
// with the rest up to the last bits.
struct Points {
  double p[5][3];
};

Points randomPoints(std::mt19937& rng, int count, bool nearlyDegenerate) {
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  Points pts{};
  for (int i = 0; i < count; ++i) {
    double r2 = 0.0;
    for (int k = 0; k < 3; ++k) {
      pts.p[i][k] = unit(rng);
      r2 += pts.p[i][k] * pts.p[i][k];
    }
    if (nearlyDegenerate) {
      // On the unit circle or sphere, to rounding.
      const double r = std::sqrt(r2);
      for (int k = 0; k < 3; ++k) pts.p[i][k] /= r;
    }
  }
  return pts;
}

Points scaled(const Points& in, int k) {
  Points out{};
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 3; ++j) out.p[i][j] = std::ldexp(in.p[i][j], k);
  return out;
}

TEST(PredicateSignsAtTheEndsOfTheRange, InCircleSignHoldsAtTheEndsOfTheRange) {
  std::mt19937 rng(29);
  // 2^299 and 2^-299 are about 1e90 and 1e-90; 2^1000 and 2^-1000 beyond.
  for (int k : {299, -299, 310, -310, 1000, -1000}) {
    for (int i = 0; i < 2000; ++i) {
      const Points base = randomPoints(rng, 4, i % 2 == 1);
      const Points big = scaled(base, k);
      const double expected = incircle(base.p[0], base.p[1], base.p[2], base.p[3]);
      const double got = incircle(big.p[0], big.p[1], big.p[2], big.p[3]);
      ASSERT_FALSE(std::isnan(got)) << k;
      ASSERT_EQ(signOf(got), signOf(expected)) << "k = " << k << ", case " << i;
    }
  }
  // The closed form: (0, 0) lies inside the circle through (1, 0),
  // (0, 1), (-1, 0); (0, -1) on it; (0, 2) outside.
  for (int k : {0, 299, -299}) {
    const double s = std::ldexp(1.0, k);
    const double a[] = {s, 0}, b[] = {0, s}, c[] = {-s, 0};
    const double in[] = {0, 0}, on[] = {0, -s}, out[] = {0, 2 * s};
    EXPECT_GT(incircle(a, b, c, in), 0.0) << k;
    EXPECT_EQ(incircle(a, b, c, on), 0.0) << k;
    EXPECT_LT(incircle(a, b, c, out), 0.0) << k;
  }
}

TEST(PredicateSignsAtTheEndsOfTheRange, InSphereSignHoldsAtTheEndsOfTheRange) {
  std::mt19937 rng(31);
  // 2^249 and 2^-249 are about 1e75 and 1e-75.
  for (int k : {249, -249, 260, -260, 900, -900}) {
    for (int i = 0; i < 1000; ++i) {
      const Points base = randomPoints(rng, 5, i % 2 == 1);
      const Points big = scaled(base, k);
      const double expected = insphere(base.p[0], base.p[1], base.p[2], base.p[3], base.p[4]);
      const double got = insphere(big.p[0], big.p[1], big.p[2], big.p[3], big.p[4]);
      ASSERT_FALSE(std::isnan(got)) << k;
      ASSERT_EQ(signOf(got), signOf(expected)) << "k = " << k << ", case " << i;
    }
  }
  // The unit sphere through four of its points (positively oriented):
  // its centre inside, a fifth point of it on it, (0, 0, 2) outside.
  for (int k : {0, 249, -249}) {
    const double s = std::ldexp(1.0, k);
    const double a[] = {s, 0, 0}, b[] = {0, s, 0}, c[] = {0, 0, s}, d[] = {-s, 0, 0};
    const double* base[] = {a, b, c, d};
    if (orient3d(a, b, c, d) < 0) std::swap(base[0], base[1]);
    const double in[] = {0, 0, 0}, on[] = {0, -s, 0}, out[] = {0, 0, 2 * s};
    EXPECT_GT(insphere(base[0], base[1], base[2], base[3], in), 0.0) << k;
    EXPECT_EQ(insphere(base[0], base[1], base[2], base[3], on), 0.0) << k;
    EXPECT_LT(insphere(base[0], base[1], base[2], base[3], out), 0.0) << k;
  }
}

TEST(PredicateSignsAtTheEndsOfTheRange, OrdinaryInputKeepsItsValue) {
  // Coordinates within the safe range are not touched: the value is the
  // filter's own determinant.
  const double a[] = {1, 0}, b[] = {0, 1}, c[] = {-1, 0}, d[] = {0.25, 0.5};
  EXPECT_EQ(incircle(a, b, c, d), incirclefast(a, b, c, d));
  const double e[] = {1e30, 0}, f[] = {0, 1e30}, g[] = {-1e30, 0}, h[] = {0, 0};
  EXPECT_EQ(incircle(e, f, g, h), incirclefast(e, f, g, h));
}

// ---- in-circle and in-sphere over the whole double range -------------------

bool allFinite(const double* v, int n) {
  return std::all_of(v, v + n, [](double x) { return std::isfinite(x); });
}

// Near-degenerate in-circle input at scale 1: four points of the circle of
// radius 5 about the origin, the last moved by a few ulps or not at all,
// and random points with short mantissas (exact when scaled).
std::vector<std::vector<double>> incircleCases(std::mt19937& rng) {
  std::vector<std::vector<double>> cases;
  for (int ulps : {0, 1, -1, 3}) cases.push_back({5, 0, 0, 5, -5, 0, 3, 4 + ulps * 0x1p-50});
  cases.push_back({5, 0, 0, 5, -5, 0, 3 + 0x1p-40, 4});
  std::uniform_int_distribution<int> small(-(1 << 20), 1 << 20);
  for (int i = 0; i < 4; ++i) {
    std::vector<double> c;
    for (int k = 0; k < 8; ++k) c.push_back(std::ldexp(small(rng), -20));
    cases.push_back(c);
  }
  return cases;
}

std::vector<std::vector<double>> insphereCases(std::mt19937& rng) {
  std::vector<std::vector<double>> cases;
  // Points of the sphere of radius 3 about the origin; the last moved.
  for (int ulps : {0, 1, -1}) cases.push_back({3, 0, 0, 0, 3, 0, -3, 0, 0, 0, 0, 3, 1, 2, 2 + ulps * 0x1p-51});
  std::uniform_int_distribution<int> small(-(1 << 20), 1 << 20);
  for (int i = 0; i < 3; ++i) {
    std::vector<double> c;
    for (int k = 0; k < 15; ++k) c.push_back(std::ldexp(small(rng), -20));
    cases.push_back(c);
  }
  return cases;
}

// Every case scaled by 2^e for every exponent e of the double range,
// subnormal and near DBL_MAX included, against the exact sign of the
// doubles actually passed.
TEST(PredicateSignsAtEveryExponent, IncircleAndInsphereSignsAtEveryExponent) {
  std::mt19937 rng(52);
  const auto circles = incircleCases(rng);
  const auto spheres = insphereCases(rng);
  int wrong = 0;
  for (int e = -1080; e <= 1024; e += 1) {
    for (const auto& base : circles) {
      double v[8];
      for (int k = 0; k < 8; ++k) v[k] = std::ldexp(base[k], e);
      if (!allFinite(v, 8)) continue;
      const int got = signOf(incircle(v, v + 2, v + 4, v + 6));
      const int want = exactIncircle(v, v + 2, v + 4, v + 6);
      if (got != want && ++wrong < 10) ADD_FAILURE() << "incircle at 2^" << e << ": " << got << " exact " << want;
    }
    if (e % 3 != 0) continue;
    for (const auto& base : spheres) {
      double v[15];
      for (int k = 0; k < 15; ++k) v[k] = std::ldexp(base[k], e);
      if (!allFinite(v, 15)) continue;
      const int got = signOf(insphere(v, v + 3, v + 6, v + 9, v + 12));
      const int want = exactInsphere(v, v + 3, v + 6, v + 9, v + 12);
      if (got != want && ++wrong < 10) ADD_FAILURE() << "insphere at 2^" << e << ": " << got << " exact " << want;
    }
  }
  EXPECT_EQ(wrong, 0);
}

// orient2d is not scaled like incircle: its products leave the double range
// for coordinates at or below 2^-514 and at or above 2^511, and it answers 0
// (collinear) for plainly turning points there (Orient2d.cpp, orient2d).
// Documents that limit, far beyond the coordinates of any section: kept
// disabled and run alone as a CTest entry expected to fail
// (analysis_tests.limit.*), so that lifting the limit shows.
TEST(PredicateSignsAtEveryExponent, DISABLED_Orient2dSignsAtEveryExponent) {
  const std::vector<std::vector<double>> cases = {
      {0, 0, 1, 1, 3, 3 + 0x1p-50}, {0, 0, 1, 1, 3, 3}, {1, 2, 3, 5, 0x1p-30, 0x1p-31}, {2, 1, -1, 4, 3, 0.5}};
  int wrong = 0;
  int lowest = -2000, highest = 0;
  for (int e = -1080; e <= 1024; ++e) {
    for (const auto& base : cases) {
      double v[6];
      for (int k = 0; k < 6; ++k) v[k] = std::ldexp(base[k], e);
      if (!allFinite(v, 6)) continue;
      const int got = signOf(orient2d(v, v + 2, v + 4));
      const int want = exactOrient2d(v, v + 2, v + 4);
      if (got != want) {
        ++wrong;
        if (e < 0)
          lowest = std::max(lowest, e);
        else
          highest = highest == 0 ? e : std::min(highest, e);
      }
    }
  }
  EXPECT_EQ(wrong, 0) << "wrong signs from 2^" << lowest << " down and from 2^" << highest << " up";
}

// Coordinates of very different magnitudes in one call: the point that
// decides lies a tiny distance off a huge circle (or sphere), or a tiny
// circle is tested against a far point. The exact determinant lies below
// the double range once the products are formed, even after scaling by a
// power of two, and incircle/insphere answer 0 (InCircle.cpp, InSphere.cpp).
// Documents that limit (magnitudes 1e-170 beside 1 in one call, which no
// mesh reaches): kept disabled and run alone as a CTest entry expected to
// fail (analysis_tests.limit.*), so that lifting the limit shows.
TEST(PredicateSignsAtEveryExponent, DISABLED_MixedMagnitudesInOneCall) {
  struct Circle {
    double v[8];
  };
  const double M = 0x1p1000;
  const double r = 0x1p-600;
  const Circle circles[] = {
      {{M, 0, 0, M, -M, 0, 0x1p-60, -M}},
      {{1e100, 0, 0, 1e100, -1e100, 0, 1e-100, -1e100}},
      {{1, 0, 0, 1, -1, 0, 1e-170, -1}},
      {{r, 0, 0, r, -r, 0, 1, 0}},
  };
  for (const Circle& c : circles) {
    const double* v = c.v;
    EXPECT_EQ(signOf(incircle(v, v + 2, v + 4, v + 6)), exactIncircle(v, v + 2, v + 4, v + 6))
        << v[0] << " " << v[6] << " " << v[7];
  }
  struct Sphere {
    double v[15];
  };
  const Sphere spheres[] = {
      {{M, 0, 0, 0, M, 0, -M, 0, 0, 0, 0, M, 0x1p-60, 0, -M}},
      {{r, 0, 0, 0, r, 0, -r, 0, 0, 0, 0, r, 1, 0, 0}},
  };
  for (const Sphere& s : spheres) {
    const double* v = s.v;
    EXPECT_EQ(signOf(insphere(v, v + 3, v + 6, v + 9, v + 12)), exactInsphere(v, v + 3, v + 6, v + 9, v + 12))
        << v[0] << " " << v[12] << " " << v[14];
  }
}

// ---- the mesher's sign-only orientation tests -------------------------------

// Inputs where orient2d's and orient2dexact's signs (or the signs of half
// their values, which the weld reads) differ, over the exponents lo..hi.
int orientSignDisagreements(int lo, int hi) {
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> small(-(1 << 20), 1 << 20);
  std::vector<std::vector<double>> cases = {
      {0, 0, 1, 1, 3, 3 + 0x1p-50}, {0, 0, 1, 1, 3, 3}, {1, 2, 3, 5, 0x1p-30, 0x1p-31}, {2, 1, -1, 4, 3, 0.5}};
  for (int i = 0; i < 4; ++i) {
    std::vector<double> c;
    for (int k = 0; k < 6; ++k) c.push_back(std::ldexp(small(rng), -20));
    cases.push_back(c);
  }
  int wrong = 0;
  for (int e = lo; e <= hi; ++e) {
    for (const auto& base : cases) {
      double v[6];
      for (int k = 0; k < 6; ++k) v[k] = std::ldexp(base[k], e);
      if (!allFinite(v, 6)) continue;
      const double adaptive = orient2d(v, v + 2, v + 4);
      const double exact = orient2dexact(v, v + 2, v + 4);
      if ((signOf(adaptive) != signOf(exact) || signOf(adaptive * 0.5) != signOf(exact * 0.5)) && ++wrong <= 5)
        ADD_FAILURE() << "at 2^" << e << ": orient2d " << adaptive << ", orient2dexact " << exact;
    }
  }
  return wrong;
}

// The mesher now reads the sign of orient2d where it read orient2dexact's:
// the signs agree wherever the products stay within the double range.
TEST(PredicateSignsAtEveryExponent, Orient2dSignIsOrient2dexactSign) {
  EXPECT_EQ(orientSignDisagreements(-500, 500), 0);
}

// Below 2^-514 and from 2^511 on, the products leave the double range and
// the two differ (0 against -DBL_TRUE_MIN, say), so the claim holds only in
// that range unless orient2d is scaled as incircle is (Orient2d.cpp).
// Documents where the mesher's reading of orient2d stops agreeing: kept
// disabled and run alone as a CTest entry expected to fail
// (analysis_tests.limit.*), so that lifting the limit shows.
TEST(PredicateSignsAtEveryExponent, DISABLED_Orient2dSignIsOrient2dexactSignAtEveryExponent) {
  EXPECT_EQ(orientSignDisagreements(-1080, 1024), 0);
}

}  // namespace
