// The contour colour scale.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/model/Utilities.h"

namespace {

struct Rgb {
  double r, g, b;
};

// Seeds every component with -7, outside 0..1, so a component the function leaves unwritten fails
// both the exact checks and the unit-interval test.
Rgb colorOf(double v, double vmin, double vmax) {
  Rgb c{-7.0, -7.0, -7.0};  // anything left unset shows up
  getColorZeroGreen(v, vmin, vmax, &c.r, &c.g, &c.b);
  return c;
}

void expectColor(double v, double vmin, double vmax, Rgb want) {
  const Rgb c = colorOf(v, vmin, vmax);
  // The expected values come from divisions and products such as 0.2 * (1 - 0.3), so the check
  // allows rounding instead of demanding exact equality.
  const double tol = 1e-12;
  EXPECT_NEAR(c.r, want.r, tol) << "v=" << v << " range " << vmin << ".." << vmax;
  EXPECT_NEAR(c.g, want.g, tol) << "v=" << v << " range " << vmin << ".." << vmax;
  EXPECT_NEAR(c.b, want.b, tol) << "v=" << v << " range " << vmin << ".." << vmax;
}

}  // namespace

// Range -10..10: half points -5 and 5, darkening beyond -8 and 8 by up to 60 %.
TEST(UtilitiesColor, MixedRangeBands) {
  expectColor(0.0, -10, 10, {0, 1, 0});
  expectColor(-10.0, -10, 10, {0, 0, 0.4});
  expectColor(10.0, -10, 10, {0.4, 0, 0});
  expectColor(-2.5, -10, 10, {0, 1, 0.5});
  expectColor(2.5, -10, 10, {0.5, 1, 0});
  expectColor(-5.0, -10, 10, {0, 1, 1});  // on h-: both neighbours agree
  expectColor(5.0, -10, 10, {1, 1, 0});
  // 7.5 lies between the half point 5 and the darkening start at 8, so green is (10 - 7.5) / 5 =
  // 0.5 with no reduction.
  expectColor(-7.5, -10, 10, {0, 0.5, 1});
  expectColor(7.5, -10, 10, {1, 0.5, 0});
  // 9: green (10 - 9) / 5 = 0.2, both reduced by (1 / 2) * 0.6 = 0.3.
  expectColor(9.0, -10, 10, {0.7, 0.14, 0});
  // Mirror of 9: the same 0.14 green, with blue taking the darkened 0.7 instead of red.
  expectColor(-9.0, -10, 10, {0, 0.14, 0.7});
}

TEST(UtilitiesColor, FlatRangeIsGreen) {
  expectColor(0.0, 0.0, 0.0, {0, 1, 0});  // both ends zero
  expectColor(3.0, 0.0, 0.0, {0, 1, 0});
  expectColor(5.0, 5.0, 5.0, {0, 1, 0});
  // Here the upper end sits a relative 1e-7 below the lower one; this near-flat reversed range is
  // expected to give green rather than throw.
  expectColor(-4.0, -4.0, -4.0 * (1 + 1e-7), {0, 1, 0});
}

TEST(UtilitiesColor, OutsideTheRangeTakesTheNearerEnd) {
  expectColor(-25.0, -10, 10, {0, 0, 0.4});
  expectColor(1e9, -10, 10, {0.4, 0, 0});
  expectColor(5.0, 10, 20, {0, 0, 0.4});  // below a positive range
  expectColor(25.0, 10, 20, {0.4, 0, 0});
  // For the negative range the expected colours come from colorOf at the nearer end, so these
  // lines check only the clamping, not a colour.
  expectColor(-30.0, -20, -10, colorOf(-20.0, -20, -10));
  expectColor(0.0, -20, -10, colorOf(-10.0, -20, -10));
}

// Positive range 10..20: mid 15, quarter points 12.5 and 17.5, darkening
// below 10.5 and above 19.5.
TEST(UtilitiesColor, PositiveRangeBands) {
  expectColor(10.0, 10, 20, {0, 0, 0.4});
  expectColor(20.0, 10, 20, {0.4, 0, 0});
  expectColor(11.0, 10, 20, {0, 1.0 / 7.5, 1});
  expectColor(17.5, 10, 20, {1, 1, 0});
  expectColor(18.0, 10, 20, {1, 0.8, 0});
  expectColor(15.0, 10, 20, {0, 1, 1});  // blue 15 / 12.5 limited to 1
}

TEST(UtilitiesColor, ComponentsStayInTheUnitInterval) {
  const std::vector<std::pair<double, double>> ranges = {{1, 2},       {10, 20}, {0.5, 100}, {1e-3, 1e3}, {-20, -10},
                                                         {-100, -0.5}, {-2, -1}, {0, 10},    {-10, 0},    {-3, 1000}};
  for (const auto& [lo, hi] : ranges) {
    const double span = hi - lo;
    std::vector<double> values;
    // i runs from -10 to 30, so samples go from half a span below lo to half a span above hi in
    // steps of span / 20.
    for (int i = -10; i <= 30; ++i) values.push_back(lo + span * i / 20.0);
    // The band points of the one-sign branches.
    const double mid = (lo + hi) / 2;
    // Zero is added even for ranges that do not contain it.
    for (double p : {(mid + lo) / 2, mid, (mid + hi) / 2, 0.0}) values.push_back(p);
    for (double v : values) {
      const Rgb c = colorOf(v, lo, hi);
      for (double part : {c.r, c.g, c.b}) {
        EXPECT_GE(part, 0.0) << "v=" << v << " range " << lo << ".." << hi;
        EXPECT_LE(part, 1.0) << "v=" << v << " range " << lo << ".." << hi;
      }
    }
  }
}

TEST(UtilitiesColor, ReversedOneSignRangeThrows) {
  for (const auto& [lo, hi] : {std::pair{20.0, 10.0}, std::pair{-10.0, -20.0}}) {
    try {
      colorOf(15.0, lo, hi);
      // Reached only if no exception was thrown; an exception other than logic_error escapes the
      // catch and fails the test.
      ADD_FAILURE() << "no exception for " << lo << ".." << hi;
    } catch (const std::logic_error& e) {
      EXPECT_EQ(std::string(e.what()), " bad computation for color plot");
    }
  }
}
