// Spline evaluation (points, rational points, spans, tangents and normals)
// against the evaluator it replaces, kept here as it was: the same bits
// and the same exceptions on random curves of every kind, at random
// parameters, at knots, next to knots and at and beyond both ends.
// Compiled alone, optimised: a plain reference over many inputs.
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/geometry/Bspline.h"
#include "analysis/geometry/Conic.h"
#include "analysis/model/Globals.h"
#include "platform/core/Exceptions.h"

namespace {

using Pt = Point<double>;

// ---- the previous evaluator ---------------------------------------------

double oldStart(const Bspline& s) { return s.knotVector().GetAt(s.deg() - 1) + s.globalOffset(); }

double oldEnd(const Bspline& s) { return s.knotVector().GetAt(s.knotVector().GetSize() - 1) + s.globalOffset(); }

// Clamps u into the knot range, pulls it 2d inside when it sits at the last knot, and then
// searches for the span. The search is a bisection to the first knot less than skip below u,
// followed by a linear scan that snaps u onto any knot within d. It reports span i − 1 where
// kts[i−1] ≤ u < kts[i], and mult always comes back 0. Example with knots 0,0,0,2,2,2 and u = 2: d
// = 2e-10, so u becomes 2 − 4e-10, bisection stops at lo = 3, and the span is 2.
void oldInterval(const Bspline& s, double* u, int* span, int* mult) {
  const CArray<double>& kts = s.knotVector();
  *mult = 0;
  *span = -1;
  // With fewer than two knots, span stays −1 and u is left as given.
  const int n = s.nKts();
  if (n < 2) return;
  const double first = kts[0];
  const double last = kts[n - 1];
  // The snapping distance is relative to the whole knot range, so it is 0 when all knots are
  // equal.
  const double d = (last - first) * 1e-10;
  if (*u < first) *u = first;
  if (*u > last) *u = last;
  // Without this step, the half-open test below can never hold at the last knot.
  if (std::fabs(*u - last) < d) *u -= 2.0 * d;
  // Knots at least skip below u are passed over by the bisection. Closer ones are left for the
  // scan so that it can snap u onto them.
  const double skip = 2.0 * d + 100.0 * gEpsilon;
  int lo = 1;
  int hi = n;
  // A NaN u fails every comparison, so lo stays 1, the scan matches nothing, and span stays −1.
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (*u - kts[mid] >= skip)
      lo = mid + 1;
    else
      hi = mid;
  }
  for (int i = lo; i < n; ++i) {
    const double ki = kts[i];
    // The snap writes through the pointer, so callers evaluate at the knot itself.
    if (std::fabs(ki - *u) < d) *u = ki;
    if (kts[i - 1] <= *u && *u < ki) {
      *span = i - 1;
      return;
    }
  }
}

// Copies the deg + 1 control points (and weights) that act on u's span, then runs `rounds` de Boor
// rounds in place. After deg rounds P[deg] is the curve point. After deg − 1 rounds, P[deg] and
// P[deg−1] are the two points whose difference gives the direction.
void oldDeBoor(const Bspline& s, double u, int rounds, bool weighted, Pt* P, double* W) {
  const int deg = s.deg();
  // Throws a C string rather than a library exception, which run() records as kind 1 with its
  // text.
  if (deg < 1 || deg > Bspline::maxDegree) throw "Bad spline\n";
  const CArray<double>& kts = s.knotVector();
  int k = 0;
  int m = 0;
  oldInterval(s, &u, &k, &m);
  // base is the index of the first control point that acts on span k.
  const int base = k - deg;
  for (int j = 0; j <= deg; ++j) {
    P[j] = s.controlPoints().GetAt(base + j);
    W[j] = weighted ? s.weightArray().GetAt(base + j) : 1.0;
  }
  for (int r = 1; r <= rounds; ++r) {
    // Walking j downward keeps P[j−1] at the previous round's value until P[j] has used it.
    for (int j = deg; j >= r; --j) {
      const int i = base + j;
      const double ki = kts[i];
      // Example with degree 2, knots 0,0,0,2,2,2, u = 1 and base 0: round 1 gives alpha 0.5 for j
      // = 2 and j = 1 (denominators kts[4] and kts[3], both 2), and round 2 gives alpha 0.5 again.
      const double alpha = (u - ki) / (kts[i + deg + 1 - r] - ki);
      if (weighted) {
        const double w = (1.0 - alpha) * W[j - 1] + alpha * W[j];
        // Blends in homogeneous form, then divides by the blended weight so that P stays a plain
        // point for the next round.
        P[j] = (P[j - 1] * ((1.0 - alpha) * W[j - 1]) + P[j] * (alpha * W[j])) / w;
        W[j] = w;
      } else {
        P[j] = P[j - 1] * (1.0 - alpha) + P[j] * alpha;
      }
    }
  }
}

// Always uses the weights, whatever the rational flag says. It snaps only at the end, to the last
// control point, within 1e-10 of the range.
Pt oldRbsEval(const Bspline& sp, double t) {
  const double s = oldStart(sp);
  const double e = oldEnd(sp);
  if (std::fabs(t - e) < (e - s) * 1e-10) return sp.controlPoints().GetAt(sp.controlPoints().GetSize() - 1);
  Pt P[Bspline::maxDegree + 1];
  double W[Bspline::maxDegree + 1];
  // The knot vector is local, so the global offset is taken off t first.
  oldDeBoor(sp, t - sp.globalOffset(), sp.deg(), true, P, W);
  return P[sp.deg()];
}

// tol is absolute. With tol 0 no snap can happen, because fabs(x) < 0 never holds.
Pt oldEval(const Bspline& sp, double t, double tol) {
  const double s = oldStart(sp);
  const double e = oldEnd(sp);
  if (std::fabs(t - s) < tol) return sp.controlPoints().GetAt(0);
  if (std::fabs(t - e) < tol) return sp.controlPoints().GetAt(sp.controlPoints().GetSize() - 1);
  if (sp.isRational()) return oldRbsEval(sp, t);
  Pt P[Bspline::maxDegree + 1];
  double W[Bspline::maxDegree + 1];
  oldDeBoor(sp, t - sp.globalOffset(), sp.deg(), false, P, W);
  return P[sp.deg()];
}

// For degree 1 no rounds run, so the result is simply P[1] − P[0] of the span. The direction is
// not normalised here.
Pt oldDirection(const Bspline& sp, double t, bool weighted) {
  Pt P[Bspline::maxDegree + 1];
  double W[Bspline::maxDegree + 1];
  oldDeBoor(sp, t - sp.globalOffset(), sp.deg() - 1, weighted, P, W);
  return P[sp.deg()] - P[sp.deg() - 1];
}

// The public callers of the direction, as they are, on the old direction.
Pt oldRbsTangent(const Bspline& sp, double t) {
  // Weighted even for a curve whose rational flag is off.
  Pt d = oldDirection(sp, t, true);
  d.normalize();
  return d;
}

Pt oldTangent(const Bspline& sp, double t) {
  const double s = oldStart(sp);
  const double e = oldEnd(sp);
  // Only a t within tol of an end is nudged. The nudge is a fixed 1.5e-10 inward, not a relative
  // amount.
  const double tol = (e - s) * 1e-10;
  if (std::fabs(t - s) < tol) t += 1.5e-10;
  if (std::fabs(t - e) < tol) t -= 1.5e-10;
  if (sp.isRational()) return oldRbsTangent(sp, t);
  Pt d = oldDirection(sp, t, false);
  d.normalize();
  return d;
}

// Uses the XY-plane perpendicular +z, not the spline's planePerp.
Pt oldRbsNormal(const Bspline& sp, double t) {
  Pt d = oldDirection(sp, t, true);
  d.normalize();
  return cross(Pt(0.0, 0.0, 1.0), d);
}

Pt oldNormal(const Bspline& sp, double t) {
  const Pt n = sp.planePerp();
  // Degree 1 goes through oldTangent, so it gets that function's nudges at both ends.
  if (sp.deg() == 1) return cross(n, oldTangent(sp, t));
  const double s = oldStart(sp);
  const double e = oldEnd(sp);
  // Other degrees are nudged back only at the end, by an absolute 1e-10.
  if (std::fabs(e - t) < (e - s) * 1e-10) t -= 1e-10;
  if (sp.isRational()) {
    Pt r = oldRbsNormal(sp, t);
    r.normalize();
    return r;
  }
  Pt d = oldDirection(sp, t, false);
  d.normalize();
  return cross(n, d);
}

// ---- comparing outcomes -------------------------------------------------

// A result, or the exception thrown instead: kind 0 value, 1 C string
// (text in msg), 2 CInvalidArgException, 3 anything else.
struct Outcome {
  int kind = 0;
  // Zero-initialised, so the slots a caller leaves unwritten still compare equal under memcmp.
  double v[4] = {0, 0, 0, 0};
  std::string msg;
};

Outcome run(const std::function<void(double*)>& f) {
  Outcome o;
  try {
    f(o.v);
  } catch (const char* m) {
    // Resetting drops anything written into v before the throw, so only the kind and text are
    // compared.
    o = Outcome();
    o.kind = 1;
    o.msg = m;
  } catch (const CInvalidArgException&) {
    o = Outcome();
    o.kind = 2;
  } catch (...) {
    o = Outcome();
    o.kind = 3;
  }
  return o;
}

// Same kind, same message and the same bits in every value (NaNs included).
::testing::AssertionResult same(const Outcome& a, const Outcome& b) {
  // A bitwise comparison: equal NaNs match, but +0 and −0 differ.
  if (a.kind == b.kind && a.msg == b.msg && std::memcmp(a.v, b.v, sizeof a.v) == 0)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "old kind " << a.kind << " (" << a.v[0] << ", " << a.v[1] << ", " << a.v[2]
                                       << ", " << a.v[3] << ") new kind " << b.kind << " (" << b.v[0] << ", " << b.v[1]
                                       << ", " << b.v[2] << ", " << b.v[3] << ")";
}

// Writes three slots and leaves v[3] at 0.
void put(double* v, const Pt& p) {
  v[0] = p.x;
  v[1] = p.y;
  v[2] = p.z;
}

// Every evaluator, old against new, at global t; counts the comparisons.
void compareAt(const Bspline& s, double t, const std::string& what, int* count) {
  SCOPED_TRACE(what + " t=" + std::to_string(t));
  // A tolerance of 0 turns the end snaps off. 1e-3 catches parameters that only come near the
  // ends.
  for (double tol : {1e-7, 0.0, 1e-3}) {
    EXPECT_TRUE(same(run([&](double* v) { put(v, oldEval(s, t, tol)); }), run([&](double* v) {
                       Pt p;
                       s.eval(t, &p, tol);
                       put(v, p);
                     })))
        << "eval tol " << tol;
  }
  EXPECT_TRUE(same(run([&](double* v) { put(v, oldRbsEval(s, t)); }), run([&](double* v) {
                     Pt p;
                     s.rbsEval(t, &p);
                     put(v, p);
                   })))
      << "rbsEval";
  const double u = t - s.globalOffset();
  EXPECT_TRUE(same(run([&](double* v) {
                     double w = u;
                     // Both sides start from the same non-zero seeds, so a path that leaves span
                     // or mult unwritten shows up against one that writes −1 or 0.
                     int span = 7;
                     int mult = 7;
                     oldInterval(s, &w, &span, &mult);
                     // The snapped u is compared too, since interval rewrites it.
                     v[0] = w;
                     v[1] = span;
                     v[2] = mult;
                   }),
                   run([&](double* v) {
                     double w = u;
                     int span = 7;
                     int mult = 7;
                     s.interval(&w, &span, &mult);
                     v[0] = w;
                     v[1] = span;
                     v[2] = mult;
                   })))
      << "interval";
  EXPECT_TRUE(same(run([&](double* v) { put(v, oldTangent(s, t)); }), run([&](double* v) {
                     Pt p;
                     s.tangent(t, &p);
                     put(v, p);
                   })))
      << "tangent";
  EXPECT_TRUE(same(run([&](double* v) { put(v, oldRbsTangent(s, t)); }), run([&](double* v) {
                     Pt p;
                     s.rbsTangent(t, &p);
                     put(v, p);
                   })))
      << "rbsTangent";
  EXPECT_TRUE(same(run([&](double* v) { put(v, oldNormal(s, t)); }), run([&](double* v) {
                     Pt p;
                     s.normal(t, &p);
                     put(v, p);
                   })))
      << "normal";
  EXPECT_TRUE(same(run([&](double* v) { put(v, oldRbsNormal(s, t)); }), run([&](double* v) {
                     Pt p;
                     s.rbsNormal(t, &p);
                     put(v, p);
                   })))
      << "rbsNormal";
  ++*count;
}

// Random parameters over and beyond the range, every knot, points within
// 1e-10 (relative and absolute) of each knot, both ends and their
// neighbouring doubles, and a few non-finite values.
std::vector<double> parameters(const Bspline& s, std::mt19937& rng, int nRandom) {
  std::vector<double> ts;
  const CArray<double>& kts = s.knotVector();
  const double off = s.globalOffset();
  const double lo = kts[0] + off;
  const double hi = kts[kts.GetSize() - 1] + off;
  const double L = hi - lo;
  // Reaches 10% beyond each end of the knot range.
  std::uniform_real_distribution<double> over(lo - 0.1 * L, hi + 0.1 * L);
  for (int i = 0; i < nRandom; ++i) ts.push_back(over(rng));
  for (INT_PTR i = 0; i < kts.GetSize(); ++i) {
    const double k = kts[i] + off;
    ts.push_back(k);
    // 0.99 and 1.01 straddle the relative snap distance d of oldInterval. 2.0 and 3.5 straddle the
    // 2d pull from the last knot.
    for (double f : {0.3, 0.99, 1.0, 1.01, 2.0, 3.5}) {
      ts.push_back(k + f * 1e-10 * L);
      ts.push_back(k - f * 1e-10 * L);
    }
    // Absolute 1e-10 steps match the fixed end nudges of the tangent and normal.
    ts.push_back(k + 1e-10);
    ts.push_back(k - 1e-10);
    // The adjacent doubles on either side of each knot.
    ts.push_back(std::nextafter(k, -1e300));
    ts.push_back(std::nextafter(k, 1e300));
  }
  // Offsets from both range ends as the spline itself reports them.
  for (double e : {s.startParameter(), s.endParameter()}) {
    for (double f : {0.0, 1e-12, 1e-9, 1e-7, 1e-4}) {
      ts.push_back(e + f * L);
      ts.push_back(e - f * L);
    }
  }
  // Far outside the range, then NaN and both infinities.
  ts.push_back(lo - 10.0 * L - 1.0);
  ts.push_back(hi + 10.0 * L + 1.0);
  ts.push_back(std::numeric_limits<double>::quiet_NaN());
  ts.push_back(std::numeric_limits<double>::infinity());
  ts.push_back(-std::numeric_limits<double>::infinity());
  return ts;
}

// A random spline of degree deg with nPts points: clamped or not, inner
// knots with repeats up to deg, weights random when rational, the knots
// shifted by a random origin and the global offset moved when asked.
std::unique_ptr<Bspline> randomSpline(std::mt19937& rng, int deg, int nPts, bool rational, bool clamped, bool repeats,
                                      bool moveOffset) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<Pt> cpts;
  std::vector<double> wts;
  // About half the curves lie in z = 0.
  const bool flat = unit(rng) < 0.5;
  for (int i = 0; i < nPts; ++i) {
    cpts.push_back(Pt(20 * unit(rng) - 10, 20 * unit(rng) - 10, flat ? 0.0 : 4 * unit(rng) - 2));
    // Weights fall in [0.2, 2.7).
    wts.push_back(rational ? 0.2 + 2.5 * unit(rng) : 1.0);
  }
  const int nKts = nPts + deg + 1;
  std::vector<double> kts;
  const double origin = unit(rng) < 0.3 ? 0.0 : 2000 * unit(rng) - 1000;
  // Knot gaps span about six orders of magnitude, from 1e-3 to 1e3 times (0.1 to 1.1).
  const double scale = std::pow(10.0, 6 * unit(rng) - 3);
  double k = origin;
  for (int i = 0; i < nKts; ++i) {
    // k does not advance for the first deg + 1 knots or the last deg. The knot just before the end
    // block advances, so deg + 1 equal knots end the vector.
    const bool clampedStart = clamped && i <= deg;
    const bool clampedEnd = clamped && i >= nKts - deg;
    const bool repeat = repeats && unit(rng) < 0.3;
    if (i > 0 && !clampedStart && !clampedEnd && !repeat) k += scale * (0.1 + unit(rng));
    kts.push_back(k);
  }
  auto s = std::make_unique<Bspline>(deg, nPts, cpts.data(), wts.data(), nKts, kts.data());
  // Shifts the global offset by up to ±250 without touching the knots.
  if (moveOffset) s->setGlobal(s->globalOffset() + 500 * unit(rng) - 250);
  return s;
}

TEST(SplineEvaluationMatchesPrevious, RandomSplinesGiveTheOldBitsEverywhere) {
  // A fixed seed keeps every failure reproducible.
  std::mt19937 rng(20261211);
  std::uniform_int_distribution<int> extra(0, 6);
  int count = 0;
  for (int deg : {1, 2, 3, 4, 5, 9}) {
    for (int variant = 0; variant < 16; ++variant) {
      // The four variant bits cover all 16 combinations of the options.
      const bool rational = variant & 1;
      const bool clamped = variant & 2;
      const bool repeats = variant & 4;
      const bool moveOffset = variant & 8;
      // Every fourth curve is a single span (a Bezier when clamped).
      const int nPts = variant % 4 == 3 ? deg + 1 : deg + 1 + extra(rng);
      auto s = randomSpline(rng, deg, nPts, rational, clamped, repeats, moveOffset);
      const std::string what = "deg " + std::to_string(deg) + " variant " + std::to_string(variant);
      for (double t : parameters(*s, rng, 40)) compareAt(*s, t, what, &count);
      // The weights taken or ignored against the rational flag.
      s->setRational(!s->isRational());
      for (double t : parameters(*s, rng, 10)) compareAt(*s, t, what + " flag flipped", &count);
    }
  }
  // Guards against the parameter lists quietly shrinking.
  EXPECT_GT(count, 10000);
}

TEST(SplineEvaluationMatchesPrevious, CirclesAndConicsGiveTheOldBits) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int count = 0;
  std::vector<std::unique_ptr<Bspline>> curves;
  for (int n : {1, 2, 3, 4, 7, 64}) {
    Pt centre(10 * unit(rng) - 5, 10 * unit(rng) - 5, 0.0);
    Pt normal(0.0, 0.0, 1.0);
    const double r = 0.01 + 5 * unit(rng);
    // One arc whose start equals its end is given as a full circle.
    if (n == 1) {
      Pt start = centre + Pt(r, 0.0, 0.0);
      curves.push_back(std::make_unique<Bspline>(&centre, &start, &start, &normal));
      continue;
    }
    for (int i = 0; i < n; ++i) {
      const double a0 = 2 * std::numbers::pi * i / n;
      const double a1 = 2 * std::numbers::pi * (i + 1) / n;
      Pt s = centre + Pt(r * std::cos(a0), r * std::sin(a0), 0.0);
      Pt e = centre + Pt(r * std::cos(a1), r * std::sin(a1), 0.0);
      curves.push_back(std::make_unique<Bspline>(&centre, &s, &e, &normal));
      // Each arc gets its own global offset.
      curves.back()->setGlobal(i * 1.7);
    }
  }
  for (int i = 0; i < 6; ++i) {
    Pt P0(0.0, 0.0, 0.0);
    Pt T0(1.0, 0.4 + unit(rng), 0.0);
    Pt P2(4.0, 0.0, 0.0);
    Pt T2(1.0, -0.4 - unit(rng), 0.0);
    Pt S(2.0, 0.3 + unit(rng), 0.0);
    curves.emplace_back(conicBspline(P0, T0, S, P2, T2));
  }
  for (const auto& c : curves) {
    // A null curve would be dereferenced below, so the test stops here instead.
    ASSERT_NE(c, nullptr);
    for (double t : parameters(*c, rng, 30)) compareAt(*c, t, "arc deg " + std::to_string(c->deg()), &count);
  }
  EXPECT_GT(count, 1000);
}

// Single spans whose end knots differ only in the sign of zero, collapse
// to one value, or span less than the snapping distance can resolve.
TEST(SplineEvaluationMatchesPrevious, OddSingleSpansGiveTheOldBits) {
  std::mt19937 rng(5);
  // -z is a negative zero. {3,…} has a range of 0, so d = 0. 1 + 1e-300 rounds to 1. 1e-320 is
  // subnormal. At 1e6 the double spacing is about 1.2e-10, so a 1e-9 span covers only a few steps.
  const double z = 0.0;
  const std::vector<std::vector<double>> knotSets = {
      {-z, z, -z, 2, 2, 2},
      {z, z, z, 2, 2, 2},
      {-z, -z, -z, 2, 2, 2},
      {-2, -2, -2, -z, z, z},
      {3, 3, 3, 3, 3, 3},
      {1, 1, 1, 1 + 1e-300, 1 + 1e-300, 1 + 1e-300},
      {0, 0, 0, 1e-320, 1e-320, 1e-320},
      {1e6, 1e6, 1e6, 1e6 + 1e-9, 1e6 + 1e-9, 1e6 + 1e-9},
  };
  // Signed zeros in the points test whether the same zero sign comes out.
  Pt cpts[3] = {Pt(-z, 1, -z), Pt(2, 3, z), Pt(4, -z, 1)};
  double wts[3] = {1.0, 0.5, 2.0};
  int count = 0;
  for (const auto& k : knotSets) {
    std::vector<double> kts = k;
    Bspline s(2, 3, cpts, wts, 6, kts.data());
    std::vector<double> ts = parameters(s, rng, 20);
    // Extra parameters at both zeros and at the end knots of each set.
    for (double t : {-z, z, 1.0, 2.0, k[0], k[5]}) ts.push_back(t);
    for (double t : ts) compareAt(s, t, "knots from " + std::to_string(k[0]), &count);
  }
  EXPECT_GT(count, 300);
}

TEST(SplineEvaluationMatchesPrevious, BrokenSplinesThrowAsBefore) {
  std::mt19937 rng(99);
  int count = 0;
  // Each edit leaves a spline the evaluators must refuse as they did.
  const std::vector<std::function<void(Bspline&)>> breaks = {
      [](Bspline& s) { s.deg(0); },
      [](Bspline& s) { s.deg(Bspline::maxDegree + 1); },
      [](Bspline& s) { s.deg(s.deg() + 1); },
      [](Bspline& s) { s.controlPointsMutable().SetSize(s.nPts() - 1); },
      [](Bspline& s) { s.weightArrayMutable().SetSize(s.nPts() - 2); },
      [](Bspline& s) { s.knotVectorMutable().SetSize(s.nKts() - 2); },
      [](Bspline& s) { s.knotVectorMutable()[2] = std::numeric_limits<double>::quiet_NaN(); },
      [](Bspline& s) { s.knotVectorMutable()[s.nKts() - 1] = -1e9; },
      [](Bspline& s) { s.controlPointsMutable().SetSize(0); },
  };
  for (int deg : {1, 2, 3, 5}) {
    for (std::size_t b = 0; b < breaks.size(); ++b) {
      for (bool rational : {false, true}) {
        // Clamped, without repeats, with three points more than a single span.
        auto s = randomSpline(rng, deg, deg + 3, rational, true, false, false);
        // Parameters are taken before breaking, while the knots are still intact.
        const std::vector<double> ts = parameters(*s, rng, 10);
        // The old and new evaluators then see the same broken spline.
        breaks[b](*s);
        for (double t : ts) compareAt(*s, t, "break " + std::to_string(b), &count);
      }
    }
  }
  // A default-built spline goes through every evaluator as well.
  Bspline empty;
  compareAt(empty, 0.5, "empty", &count);
  EXPECT_GT(count, 1000);
}

// The area of a circle of rational quadratic arcs is pi r^2 (the walk that
// sums it steps through the evaluator).
TEST(SplineEvaluationMatchesPrevious, CircleAreaIsPiRSquared) {
  for (int n : {1, 4, 100}) {
    Pt centre(0.3, -0.2, 0.0);
    Pt normal(0.0, 0.0, 1.0);
    const double r = 2.0;
    std::vector<const Bspline*> arcs;
    std::vector<std::unique_ptr<Bspline>> own;
    for (int i = 0; i < n; ++i) {
      const double a0 = 2 * std::numbers::pi * i / n;
      const double a1 = 2 * std::numbers::pi * (i + 1) / n;
      Pt s = centre + Pt(r * std::cos(a0), r * std::sin(a0), 0.0);
      Pt e = centre + Pt(r * std::cos(a1), r * std::sin(a1), 0.0);
      own.push_back(n == 1 ? std::make_unique<Bspline>(&centre, &s, &s, &normal)
                           : std::make_unique<Bspline>(&centre, &s, &e, &normal));
      arcs.push_back(own.back().get());
    }
    // A relative tolerance of 1e-6. n = 1 is the full circle built from one arc whose start equals
    // its end.
    EXPECT_NEAR(arcsArea(arcs.data(), arcs.size(), Pt(0.0, 0.0, 0.0)), std::numbers::pi * r * r,
                1e-6 * std::numbers::pi * r * r)
        << n << " arcs";
  }
}

}  // namespace
