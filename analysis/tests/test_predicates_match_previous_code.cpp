// The exact predicates against the code they replaced: the code as it stood
// before the branch-light expansion sums is kept, unchanged, in the
// namespace "before" of the shared reference; the library's orient2d,
// orient2dexact and incircle must return the same bits for every input of
// the sets tested here.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/predicates/ExpansionArithmetic.h"
#include "analysis/predicates/Predicates.h"
#include "analysis/tests/PredicateReference.h"

namespace {

// Equal bits, or both NaN: a NaN's sign and payload depend on the operand
// order the compiler picks for commutative operations, in the old code as
// in the new, so they are no part of the contract.
bool sameBits(double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0 || (std::isnan(x) && std::isnan(y)); }

// Four points (x, y each) for the predicates to take.
struct Quad {
  double p[4][2];
};

// The kinds of input: anywhere, collinear or cocircular to rounding, one ulp
// off, repeated points, zero coordinates, axis-parallel, and coordinates of
// mixed magnitudes; each at scales from subnormal products to overflowing
// ones.
std::vector<Quad> predicateInputs(unsigned seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::uniform_int_distribution<int> anyExponent(-1070, 1020);
  const int exponents[] = {-1070, -1000, -900, -700, -500, -200, -60, -20, 0, 20, 60, 200, 500, 700, 900, 1000, 1020};
  std::vector<Quad> out;
  for (int e : exponents) {
    const double s = std::ldexp(1.0, e);
    for (int i = 0; i < 1500; ++i) {
      Quad q;
      const double shift = (i % 3 == 0) ? 0.0 : s * 8.0 * unit(rng);
      for (auto& pt : q.p) {
        pt[0] = unit(rng) * s + shift;
        pt[1] = unit(rng) * s - shift;
      }
      const double t = 3.0 * unit(rng);
      const double ang = 3.2 * unit(rng);
      switch (i % 10) {
        case 0:  // anywhere
          break;
        case 1:  // collinear to rounding
        case 2:  // and one ulp off
          q.p[2][0] = q.p[0][0] + t * (q.p[1][0] - q.p[0][0]);
          q.p[2][1] = q.p[0][1] + t * (q.p[1][1] - q.p[0][1]);
          if (i % 10 == 2) q.p[2][1] = std::nextafter(q.p[2][1], INFINITY);
          break;
        case 3:  // cocircular to rounding
        case 4:  // and one ulp off
          for (int k = 0; k < 4; ++k) {
            const double a = ang + 1.6 * k + 0.3 * unit(rng);
            q.p[k][0] = shift + s * std::cos(a);
            q.p[k][1] = -shift + s * std::sin(a);
          }
          if (i % 10 == 4) q.p[3][0] = std::nextafter(q.p[3][0], -INFINITY);
          break;
        case 5:  // repeated points
          q.p[i % 4][0] = q.p[(i + 1) % 4][0];
          q.p[i % 4][1] = q.p[(i + 1) % 4][1];
          if (i % 20 == 5) q.p[(i + 2) % 4][0] = q.p[i % 4][0], q.p[(i + 2) % 4][1] = q.p[i % 4][1];
          break;
        case 6:  // zeros
          for (auto& pt : q.p)
            for (double& v : pt)
              if (rng() % 2) v = (rng() % 2) ? 0.0 : -0.0;
          break;
        case 7:  // axis-parallel, on the grid of the first point
          q.p[1][1] = q.p[0][1];
          q.p[2][0] = q.p[0][0];
          q.p[3][1] = q.p[2][1];
          break;
        case 8:  // mixed magnitudes
          for (auto& pt : q.p)
            for (double& v : pt) v = std::ldexp(unit(rng), anyExponent(rng));
          break;
        default:  // small integers: exact differences and products
          for (auto& pt : q.p)
            for (double& v : pt) v = std::floor(8.0 * unit(rng)) * s;
      }
      out.push_back(q);
    }
  }
  return out;
}

// Runs old and new on every input and on the inputs' rotations; returns the
// number of inputs where the value is exactly zero (to show the degenerate
// cases are reached).
int expectSameBits(const char* name, const std::function<double(const Quad&, int)>& oldFn,
                   const std::function<double(const Quad&, int)>& newFn) {
  int zeros = 0;
  for (unsigned seed : {1u, 52u}) {
    for (const Quad& q : predicateInputs(seed)) {
      for (int r = 0; r < 4; ++r) {
        const double was = oldFn(q, r);
        const double is = newFn(q, r);
        zeros += was == 0.0;
        if (!sameBits(was, is)) {
          ADD_FAILURE() << name << " differs: was " << was << ", is " << is << " at (" << q.p[r][0] << ", " << q.p[r][1]
                        << ") (" << q.p[(r + 1) % 4][0] << ", " << q.p[(r + 1) % 4][1] << ") (" << q.p[(r + 2) % 4][0]
                        << ", " << q.p[(r + 2) % 4][1] << ") (" << q.p[(r + 3) % 4][0] << ", " << q.p[(r + 3) % 4][1]
                        << ")";
          return zeros;
        }
      }
    }
  }
  return zeros;
}

template <class F>
std::function<double(const Quad&, int)> orientation(F f) {
  return [f](const Quad& q, int r) { return f(q.p[r], q.p[(r + 1) % 4], q.p[(r + 2) % 4]); };
}

template <class F>
std::function<double(const Quad&, int)> circle(F f) {
  return [f](const Quad& q, int r) { return f(q.p[r], q.p[(r + 1) % 4], q.p[(r + 2) % 4], q.p[(r + 3) % 4]); };
}

// A random expansion of len components, smallest first: signed integers of
// up to 20 bits, each 30 bits above the last, from 2^base on; some are zero,
// and where tie is given, some repeat tie's component of the same place
// (or its negative), which makes the merge's ties occur.
std::vector<double> randomExpansion(std::mt19937_64& rng, int len, int base, const std::vector<double>* tie = nullptr) {
  std::vector<double> e(len);
  for (int i = 0; i < len; ++i) {
    const double digits = static_cast<double>(rng() % (1u << 20)) * ((rng() % 2) ? 1.0 : -1.0);
    e[i] = std::ldexp(digits, base + 30 * i);
    if (rng() % 5 == 0) e[i] = (rng() % 2) ? 0.0 : -0.0;
    if (tie && i < static_cast<int>(tie->size()) && rng() % 3 == 0) e[i] = (rng() % 2) ? (*tie)[i] : -(*tie)[i];
  }
  return e;
}

// The branch-free merge and sum against the step-by-step one as it stood, for
// every pair of lengths they take, with zeros, ties and signed zeros.
template <int ECAP, int FCAP>
void expectSameSums(std::mt19937_64& rng, int trials) {
  for (int trial = 0; trial < trials; ++trial) {
    for (int elen = 1; elen <= ECAP; ++elen) {
      for (int flen = 1; flen <= FCAP; ++flen) {
        const int base = -1000 + static_cast<int>(rng() % 40);
        std::vector<double> e = randomExpansion(rng, elen, base);
        std::vector<double> f = randomExpansion(rng, flen, base + static_cast<int>(rng() % 3) * 10, &e);
        if (trial % 5 == 1)  // every component zero
          for (double& x : e) x = (trial % 10 == 1) ? -0.0 : 0.0;
        e.resize(ECAP, 0.0);
        f.resize(FCAP, 0.0);
        double was[ECAP + FCAP], longSum[ECAP + FCAP];
        const int wasLen = before::sumExpansions(elen, e.data(), flen, f.data(), was);
        const int longLen = expansion::sumExpansionsBranchless<ECAP, FCAP>(elen, e.data(), flen, f.data(), longSum);
        ASSERT_EQ(longLen, wasLen) << elen << " + " << flen;
        for (int k = 0; k < wasLen; ++k) {
          ASSERT_TRUE(sameBits(longSum[k], was[k])) << k << ": " << longSum[k] << " " << was[k];
        }
      }
    }
  }
}

TEST(PredicatesMatchPreviousCode, ExpansionSumsKeepTheirComponents) {
  std::mt19937_64 rng(7);
  expectSameSums<4, 4>(rng, 400);
  expectSameSums<8, 4>(rng, 400);
  expectSameSums<16, 16>(rng, 100);
  expectSameSums<32, 32>(rng, 6);
  expectSameSums<64, 32>(rng, 2);
}

TEST(PredicatesMatchPreviousCode, Orient2dExactKeepsItsValue) {
  const int zeros = expectSameBits("orient2dexact", orientation(before::orient2dexact), orientation(::orient2dexact));
  EXPECT_GT(zeros, 1000);
}

// orient2dexact reads its value from the largest components where their
// rounding is settled: many ordinary triangles, at the edges of the range
// where it does so, and far from the origin.
TEST(PredicatesMatchPreviousCode, Orient2dExactKeepsItsValueOnOrdinaryTriangles) {
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  for (int e : {-452, -449, -60, 0, 40, 449, 451}) {
    const double s = std::ldexp(1.0, e);
    for (int i = 0; i < 40000; ++i) {
      const double shift = (i % 2) ? s * 1e6 : 0.0;
      double a[2] = {unit(rng) * s + shift, unit(rng) * s};
      double b[2] = {unit(rng) * s + shift, unit(rng) * s};
      double c[2] = {unit(rng) * s + shift, unit(rng) * s};
      const double was = before::orient2dexact(a, b, c);
      const double is = orient2dexact(a, b, c);
      ASSERT_TRUE(sameBits(was, is)) << was << " " << is << " at 2^" << e << ": (" << a[0] << ", " << a[1] << ") ("
                                     << b[0] << ", " << b[1] << ") (" << c[0] << ", " << c[1] << ")";
    }
  }
}

TEST(PredicatesMatchPreviousCode, Orient2dKeepsItsValue) {
  const int zeros = expectSameBits("orient2d", orientation(before::orient2d), orientation(::orient2d));
  EXPECT_GT(zeros, 1000);
}

TEST(PredicatesMatchPreviousCode, InCircleKeepsItsValue) {
  const int zeros = expectSameBits("incircle", circle(before::incircle), circle(::incircle));
  EXPECT_GT(zeros, 1000);
}

}  // namespace
