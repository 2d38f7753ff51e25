// Gauss-Legendre boundary integrals of rational B-spline arcs.
#include "drevoline/section/ArcIntegrals.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "analysis/geometry/Bspline.h"

namespace {

// ---- Gauss-Legendre rules ----

// The orders tried on a rational span, in turn: each is checked against
// the one before it.
constexpr int kOrders[] = {6, 10, 16, 24, 32, 48, 64};
constexpr int kOrderCount = sizeof(kOrders) / sizeof(kOrders[0]);
// Agreement asked of two successive orders, relative to the span's scale.
constexpr double kAgreement = 1e-14;
// Halvings of a span whose highest orders still disagree.
constexpr int kMaxHalvings = 12;
// Ladders (the orders above in turn: 200 evaluations) one span's integral
// may take, its halvings included. A smooth span takes one; a rough spot
// is refined down the kMaxHalvings levels with two ladders a level, and a
// conic near its corner has two, its poles lying just beyond both ends of
// the span: 4 x 12 + 1 ladders, with room. An integrand rough all along
// (weights of a high degree span that differ by hundreds of orders of
// magnitude) would halve into thousands of pieces, and a split-line search
// integrates its spans hundreds of times: past the budget a piece keeps
// its highest order's sum.
constexpr int kLaddersPerSpan = 64;

// The integrand evaluations made so far in this thread.
thread_local long long evaluations = 0;

struct Rule {
  std::vector<double> x, w;  // nodes and weights on [-1, 1]
};

// P_n(x) and P_n-1(x) by the three-term recurrence.
void legendre(int n, double x, double* pn, double* pn1) {
  double p0 = 1.0, p1 = x;
  for (int k = 2; k <= n; ++k) {
    const double p2 = ((2.0 * k - 1.0) * x * p1 - (k - 1.0) * p0) / k;
    p0 = p1;
    p1 = p2;
  }
  *pn = p1;
  *pn1 = p0;
}

// The n-point rule: the roots of the Legendre polynomial P_n by Newton's
// method from Tricomi's estimate, weights 2 / ((1 - x²) P_n'(x)²).
Rule makeRule(int n) {
  Rule r;
  r.x.resize(n);
  r.w.resize(n);
  const double pi = 3.14159265358979323846;
  double pn = 0.0, pn1 = 0.0;
  for (int i = 0; i < (n + 1) / 2; ++i) {
    double x = std::cos(pi * (i + 0.75) / (n + 0.5));
    for (int it = 0; it < 100; ++it) {
      legendre(n, x, &pn, &pn1);
      const double dx = pn / (n * (x * pn - pn1) / (x * x - 1.0));
      x -= dx;
      if (std::fabs(dx) < 1e-17) break;
    }
    // The derivative at the converged root.
    legendre(n, x, &pn, &pn1);
    const double dp = n * (x * pn - pn1) / (x * x - 1.0);
    const double w = 2.0 / ((1.0 - x * x) * dp * dp);
    r.x[i] = -x;
    r.x[n - 1 - i] = x;
    r.w[i] = r.w[n - 1 - i] = w;
  }
  if (n % 2 == 1) r.x[n / 2] = 0.0;
  return r;
}

// The rule of order n (n <= 64), built once.
const Rule& rule(int n) {
  static const std::array<Rule, 65> rules = [] {
    std::array<Rule, 65> all;
    for (int n = 1; n <= 64; ++n) all[n] = makeRule(n);
    return all;
  }();
  return rules[std::min(std::max(n, 1), 64)];
}

// ---- evaluation on one knot span ----

// A point and its derivative by the local parameter.
struct PointD {
  double x = 0.0, y = 0.0, dx = 0.0, dy = 0.0;
};

// One arc's arrays, read directly (no checks per point). Points come out
// relative to the origin (ox, oy): the control points are moved before
// they are combined, so an arc far from the origin keeps its digits.
struct ArcView {
  const double* U = nullptr;
  const Point<double>* P = nullptr;
  const double* w = nullptr;  // null for a non-rational arc
  int p = 0;
  double ox = 0.0, oy = 0.0;

  explicit ArcView(const Bspline& arc, double originX = 0.0, double originY = 0.0)
      : U(arc.knotVector().GetData()),
        P(arc.controlPoints().GetData()),
        w(arc.isRational() ? arc.weightArray().GetData() : nullptr),
        p(arc.deg()),
        ox(originX),
        oy(originY) {}

  // The point and derivative at local u of span k (U[k] <= u <= U[k+1]),
  // from the basis functions and their derivatives.
  PointD at(int k, double u) const {
    double left[20], right[20], ndu[20][20];
    ndu[0][0] = 1.0;
    for (int j = 1; j <= p; ++j) {
      left[j] = u - U[k + 1 - j];
      right[j] = U[k + j] - u;
      double saved = 0.0;
      for (int r = 0; r < j; ++r) {
        ndu[j][r] = right[r + 1] + left[j - r];
        const double temp = ndu[r][j - 1] / ndu[j][r];
        ndu[r][j] = saved + right[r + 1] * temp;
        saved = left[j - r] * temp;
      }
      ndu[j][j] = saved;
    }
    double X = 0.0, Y = 0.0, W = 0.0, dX = 0.0, dY = 0.0, dW = 0.0;
    for (int r = 0; r <= p; ++r) {
      const double N = ndu[r][p];
      double dN = 0.0;
      if (p > 0) {
        if (r >= 1) dN += ndu[r - 1][p - 1] / ndu[p][r - 1];
        if (r <= p - 1) dN -= ndu[r][p - 1] / ndu[p][r];
        dN *= p;
      }
      const int i = k - p + r;
      const double wi = w ? w[i] : 1.0;
      const double px = P[i].x - ox, py = P[i].y - oy;
      X += N * wi * px;
      Y += N * wi * py;
      W += N * wi;
      dX += dN * wi * px;
      dY += dN * wi * py;
      dW += dN * wi;
    }
    PointD out;
    out.x = X / W;
    out.y = Y / W;
    out.dx = (dX - dW * out.x) / W;
    out.dy = (dY - dW * out.y) / W;
    return out;
  }
};

// The spans of the arc's parameter range: (k, u0, u1) with the local
// range [u0, u1] of span k, clipped to the arc's own range.
template <class F>
void eachSpan(const Bspline& arc, F f) {
  const int p = arc.deg();
  const int n = arc.nPts();
  if (p < 1 || n < p + 1 || arc.nKts() < n + p + 1) return;
  const double* U = arc.knotVector().GetData();
  const double a = arc.startParameter() - arc.globalOffset();
  const double b = arc.endParameter() - arc.globalOffset();
  for (int k = p; k < n; ++k) {
    const double u0 = std::max(a, U[k]);
    const double u1 = std::min(b, U[k + 1]);
    if (u1 > u0) f(k, u0, u1);
  }
}

// The n-point Gauss-Legendre sum of the K-valued integrand f(u, out) over
// [u0, u1] into sum.
template <int K, class F>
void gaussSum(const F& f, double u0, double u1, int n, double* sum) {
  evaluations += n;
  const Rule& r = rule(n);
  const double half = (u1 - u0) / 2.0, mid = (u0 + u1) / 2.0;
  for (int j = 0; j < K; ++j) sum[j] = 0.0;
  double v[K];
  for (int i = 0; i < n; ++i) {
    f(mid + half * r.x[i], v);
    for (int j = 0; j < K; ++j) sum[j] += r.w[i] * v[j];
  }
  for (int j = 0; j < K; ++j) sum[j] *= half;
}

// Adds the integral of f over [u0, u1] to out: rising orders until two
// agree to kAgreement x scale[j] in every component, the interval halved
// when the highest orders still disagree while the depth and the span's
// ladders left allow (this piece's own ladder is paid for already).
template <int K, class F>
void gaussPiece(const F& f, double u0, double u1, const double* scale, double* out, int depth, int& ladders) {
  double sum[K];
  double previous[K];
  gaussSum<K>(f, u0, u1, kOrders[0], previous);
  for (int o = 1; o < kOrderCount; ++o) {
    gaussSum<K>(f, u0, u1, kOrders[o], sum);
    bool agree = true;
    for (int j = 0; j < K; ++j) agree = agree && std::fabs(sum[j] - previous[j]) <= kAgreement * scale[j];
    if (agree) {
      for (int j = 0; j < K; ++j) out[j] += sum[j];
      return;
    }
    std::copy(sum, sum + K, previous);
  }
  if (depth >= kMaxHalvings || ladders < 2) {
    for (int j = 0; j < K; ++j) out[j] += sum[j];
    return;
  }
  ladders -= 2;
  const double mid = (u0 + u1) / 2.0;
  gaussPiece<K>(f, u0, mid, scale, out, depth + 1, ladders);
  gaussPiece<K>(f, mid, u1, scale, out, depth + 1, ladders);
}

// The ladders span k of the arc may take: kLaddersPerSpan, but one when a
// weight of the span is not positive and finite. Such a span's curve runs
// through infinity (its integrand has poles), where no halving converges.
int spanLadders(const Bspline& arc, int k) {
  if (!arc.isRational()) return kLaddersPerSpan;
  const double* w = arc.weightArray().GetData();
  for (int i = k - arc.deg(); i <= k; ++i)
    if (!(w[i] > 0.0 && w[i] < HUGE_VAL)) return 1;
  return kLaddersPerSpan;
}

// Adds the integral of the K-valued integrand f(u, out) over [u0, u1] of
// span k of the arc to out: exactly with the order `exact` when it is above
// 0 (a polynomial integrand), else adaptively within the span's ladders.
template <int K, class F>
void gaussSpan(const F& f, const Bspline& arc, int k, double u0, double u1, int exact, const double* scale,
               double* out) {
  if (exact > 0) {
    double sum[K];
    gaussSum<K>(f, u0, u1, exact, sum);
    for (int j = 0; j < K; ++j) out[j] += sum[j];
    return;
  }
  int ladders = spanLadders(arc, k) - 1;
  gaussPiece<K>(f, u0, u1, scale, out, 0, ladders);
}

// The order that integrates a polynomial span's integrand of degree
// 4p - 1 exactly; 0 (adaptive) for a rational span.
int exactOrder(const Bspline& arc) { return arc.isRational() ? 0 : 2 * arc.deg(); }

// ---- moments ----

// The fan of a straight piece from (x1, y1) to (x2, y2) about the origin:
// the exact moments of the triangle (0, P1, P2).
void segmentMoments(double x1, double y1, double x2, double y2, double* m) {
  const double c = x1 * y2 - y1 * x2;
  m[0] += c / 2.0;
  m[1] += (x1 + x2) * c / 6.0;
  m[2] += (y1 + y2) * c / 6.0;
  m[3] += (x1 * x1 + x1 * x2 + x2 * x2) * c / 12.0;
  m[4] += (2.0 * x1 * y1 + x1 * y2 + x2 * y1 + 2.0 * x2 * y2) * c / 24.0;
  m[5] += (y1 * y1 + y1 * y2 + y2 * y2) * c / 12.0;
}

// The largest distance of span k's control points from O.
double spanReach(const Bspline& arc, int k, const Point<double>& O) {
  const Point<double>* P = arc.controlPoints().GetData();
  double d = 0.0;
  for (int i = k - arc.deg(); i <= k; ++i) d = std::max(d, std::hypot(P[i].x - O.x, P[i].y - O.y));
  return d;
}

}  // namespace

AreaMoments arcMoments(const Bspline& arc, const Point<double>& O) {
  double m[6] = {0, 0, 0, 0, 0, 0};
  const ArcView view(arc, O.x, O.y);
  eachSpan(arc, [&](int k, double u0, double u1) {
    if (arc.deg() == 1) {
      const PointD a = view.at(k, u0), b = view.at(k, u1);
      segmentMoments(a.x, a.y, b.x, b.y, m);
      return;
    }
    // Fan integrands: c = x y' - y x' about O; the triangle (O, P, P + dP)
    // has area c/2, centroid 2P/3 and second moments P P^T c/4 (per dt).
    auto f = [&](double u, double* v) {
      const PointD q = view.at(k, u);
      const double x = q.x, y = q.y;
      const double c = x * q.dy - y * q.dx;
      v[0] = c / 2.0;
      v[1] = x * c / 3.0;
      v[2] = y * c / 3.0;
      v[3] = x * x * c / 4.0;
      v[4] = x * y * c / 4.0;
      v[5] = y * y * c / 4.0;
    };
    const double d = std::max(spanReach(arc, k, O), 1e-300);
    const double scale[6] = {d * d, d * d * d, d * d * d, d * d * d * d, d * d * d * d, d * d * d * d};
    gaussSpan<6>(f, arc, k, u0, u1, exactOrder(arc), scale, m);
  });
  AreaMoments r;
  r.a = m[0];
  r.sx = m[1];
  r.sy = m[2];
  r.xx = m[3];
  r.xy = m[4];
  r.yy = m[5];
  return r;
}

namespace {

// The side share of a straight piece A-B lying wholly where g >= 0, with
// g the distance from the line and h the coordinate along it.
void segmentSide(double ga, double ha, double gb, double hb, double* s) {
  s[0] += -(ga + gb) / 2.0 * (hb - ha);
  s[1] += -(ga * ga + ga * gb + gb * gb) / 6.0 * (hb - ha);
}

// g = n·P - c along span k: the signed distance of the arc from the line.
struct SideFunction {
  const ArcView& view;
  Point<double> n;
  double c;
  double g(int k, double u) const {
    const PointD q = view.at(k, u);
    return n.x * q.x + n.y * q.y - c;
  }
};

// The parameter in [a, b] where g changes sign (g(a), g(b) of opposite
// signs), by false position with the Illinois step.
double signChange(const SideFunction& s, int k, double a, double b, double ga, double gb) {
  int kept = 0;
  for (int i = 0; i < 200 && b - a > 1e-16 * (std::fabs(a) + std::fabs(b)); ++i) {
    double m = a + (b - a) * ga / (ga - gb);
    if (!(m > a && m < b)) m = (a + b) / 2.0;
    const double gm = s.g(k, m);
    if (gm == 0.0) return m;
    if ((gm > 0.0) == (ga > 0.0)) {
      a = m;
      ga = gm;
      if (kept == -1) gb /= 2.0;
      kept = -1;
    } else {
      b = m;
      gb = gm;
      if (kept == 1) ga /= 2.0;
      kept = 1;
    }
  }
  return (a + b) / 2.0;
}

// A span that is an arc of a circle: its centre, radius and the angles of
// its start and end (radians, a1 - a0 the signed sweep).
struct CircleSpan {
  double cx = 0.0, cy = 0.0, r = 0.0, a0 = 0.0, a1 = 0.0;
};

// Whether span k (its whole knot interval, a quadratic Bezier piece between
// double knots) is a circular arc: equal legs P0P1 and P1P2 and the
// normalised corner weight w1 / sqrt(w0 w2) equal to the cosine of the
// angle between leg and chord, both to rounding.
bool circularSpan(const Bspline& arc, int k, double u0, double u1, CircleSpan* out) {
  if (arc.deg() != 2 || !arc.isRational()) return false;
  const double* U = arc.knotVector().GetData();
  if (u0 != U[k] || u1 != U[k + 1] || U[k - 1] != U[k] || U[k + 1] != U[k + 2]) return false;
  const Point<double>* P = arc.controlPoints().GetData() + (k - 2);
  const double* w = arc.weightArray().GetData() + (k - 2);
  if (!(w[0] > 0.0 && w[1] > 0.0 && w[2] > 0.0)) return false;
  const double d0x = P[1].x - P[0].x, d0y = P[1].y - P[0].y;
  const double d1x = P[2].x - P[1].x, d1y = P[2].y - P[1].y;
  const double cx = P[2].x - P[0].x, cy = P[2].y - P[0].y;
  const double L0 = std::hypot(d0x, d0y), L1 = std::hypot(d1x, d1y), chord = std::hypot(cx, cy);
  const double turn = d0x * d1y - d0y * d1x;
  if (!(L0 > 0.0 && L1 > 0.0 && chord > 0.0) || turn == 0.0 || std::fabs(L0 - L1) > 1e-14 * (L0 + L1)) return false;
  const double cosHalf = (d0x * cx + d0y * cy) / (L0 * chord);
  if (std::fabs(w[1] / std::sqrt(w[0] * w[2]) - cosHalf) > 1e-14) return false;
  const double half = std::acos(std::min(1.0, cosHalf));
  const double side = turn > 0.0 ? 1.0 : -1.0;
  // The centre lies on the normal of the first leg at P0, on the turning side.
  const double r = L0 * cosHalf / std::sin(half);
  out->r = r;
  out->cx = P[0].x - side * r * d0y / L0;
  out->cy = P[0].y + side * r * d0x / L0;
  out->a0 = std::atan2(P[0].y - out->cy, P[0].x - out->cx);
  out->a1 = out->a0 + side * 2.0 * half;
  return true;
}

// The side share of a circular span in closed form. In the frame of the
// line (h along e, g along n) the arc is h = hc + r cos t, g = gc + r sin t;
// -g dh and -g² dh / 2 integrate to the primitives below, over the parts
// of the sweep where sin t >= -gc / r.
void circleSide(const CircleSpan& c, const Point<double>& n, const Point<double>& e, double level, double* s) {
  const double gc = n.x * c.cx + n.y * c.cy - level;
  const double r = c.r;
  const double q = -gc / r;
  if (q >= 1.0) return;
  const double turnE = std::atan2(e.y, e.x);
  const double ta = c.a0 - turnE, tb = c.a1 - turnE;
  auto areaPrimitive = [&](double t) { return -gc * r * std::cos(t) + r * r * (t / 2.0 - std::sin(2.0 * t) / 4.0); };
  auto momentPrimitive = [&](double t) {
    const double ct = std::cos(t);
    return r / 2.0 * (-gc * gc * ct + gc * r * (t - std::sin(2.0 * t) / 2.0) + r * r * (-ct + ct * ct * ct / 3.0));
  };
  const double lo = std::min(ta, tb), hi = std::max(ta, tb);
  const double direction = tb >= ta ? 1.0 : -1.0;
  auto add = [&](double x, double y) {
    if (!(y > x)) return;
    s[0] += direction * (areaPrimitive(y) - areaPrimitive(x));
    s[1] += direction * (momentPrimitive(y) - momentPrimitive(x));
  };
  if (q <= -1.0) {
    add(lo, hi);
    return;
  }
  // g >= 0 on [ts, pi - ts] + 2 pi m.
  const double pi = 3.14159265358979323846;
  const double ts = std::asin(q);
  const long first = static_cast<long>(std::floor((lo - (pi - ts)) / (2.0 * pi)));
  const long last = static_cast<long>(std::ceil((hi - ts) / (2.0 * pi)));
  for (long m = first; m <= last; ++m) add(std::max(lo, ts + 2.0 * pi * m), std::min(hi, pi - ts + 2.0 * pi * m));
}

}  // namespace

SideShare arcSideShare(const Bspline& arc, const Point<double>& n, double c) {
  double s[2] = {0.0, 0.0};
  const ArcView view(arc);
  const SideFunction side{view, n, c};
  const Point<double> e(n.y, -n.x, 0.0);  // along the line; (e, n) turn like (x, y)
  const Point<double>* P = arc.controlPoints().GetData();
  const double* w = arc.isRational() ? arc.weightArray().GetData() : nullptr;
  eachSpan(arc, [&](int k, double u0, double u1) {
    const int p = arc.deg();
    // The span lies in the hull of its control points: signs of the
    // weighted control values decide a span wholly on one side.
    bool anyAbove = false, anyBelow = false;
    double reach = 0.0;
    for (int i = k - p; i <= k; ++i) {
      const double gi = (n.x * P[i].x + n.y * P[i].y - c) * (w ? w[i] : 1.0);
      anyAbove = anyAbove || gi > 0.0;
      anyBelow = anyBelow || gi < 0.0;
      reach = std::max(reach, std::fabs(n.x * P[i].x + n.y * P[i].y - c) + std::fabs(e.x * P[i].x + e.y * P[i].y));
    }
    if (!anyAbove) return;
    CircleSpan circle;
    if (circularSpan(arc, k, u0, u1, &circle)) {
      circleSide(circle, n, e, c, s);
      return;
    }
    if (p == 1) {
      const PointD a = view.at(k, u0), b = view.at(k, u1);
      double ga = n.x * a.x + n.y * a.y - c, gb = n.x * b.x + n.y * b.y - c;
      double ha = e.x * a.x + e.y * a.y, hb = e.x * b.x + e.y * b.y;
      if (ga < 0.0 && gb < 0.0) return;
      if (ga < 0.0 || gb < 0.0) {
        // Keep the part past the crossing, where g = 0.
        const double f = ga / (ga - gb);
        const double hx = ha + f * (hb - ha);
        if (ga < 0.0) {
          ga = 0.0;
          ha = hx;
        } else {
          gb = 0.0;
          hb = hx;
        }
      }
      segmentSide(ga, ha, gb, hb, s);
      return;
    }
    auto f = [&](double u, double* v) {
      const PointD q = view.at(k, u);
      const double g = n.x * q.x + n.y * q.y - c;
      const double dh = e.x * q.dx + e.y * q.dy;
      v[0] = -g * dh;
      v[1] = -g * g * dh / 2.0;
    };
    const double d = std::max(reach, 1e-300);
    const double scale[2] = {d * d, d * d * d};
    const int exact = exactOrder(arc);
    if (!anyBelow) {
      gaussSpan<2>(f, arc, k, u0, u1, exact, scale, s);
      return;
    }
    // Cut the span where g changes sign; keep the pieces where g >= 0.
    const int samples = 4 * (p + 1);
    std::vector<double> cuts{u0};
    double ua = u0, ga = side.g(k, u0);
    for (int i = 1; i <= samples; ++i) {
      const double ub = i == samples ? u1 : u0 + (u1 - u0) * i / samples;
      const double gb = side.g(k, ub);
      if ((ga < 0.0 && gb > 0.0) || (ga > 0.0 && gb < 0.0))
        cuts.push_back(signChange(side, k, ua, ub, ga, gb));
      else if (gb == 0.0 && i < samples)
        cuts.push_back(ub);  // the line passes through the sample itself
      ua = ub;
      ga = gb;
    }
    cuts.push_back(u1);
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
      const double a = cuts[i], b = cuts[i + 1];
      if (b > a && side.g(k, (a + b) / 2.0) > 0.0) gaussSpan<2>(f, arc, k, a, b, exact, scale, s);
    }
  });
  return SideShare{s[0], s[1]};
}

long long arcIntegrandEvaluations() { return evaluations; }

bool chainCircle(const Bspline* const* arcs, int count, ChainCircle* out) {
  const double pi = 3.14159265358979323846;
  bool first = true, ok = true;
  double sweep = 0.0;
  for (int i = 0; i < count && ok; ++i) {
    const Bspline& arc = *arcs[i];
    eachSpan(arc, [&](int k, double u0, double u1) {
      CircleSpan c;
      if (!ok || !circularSpan(arc, k, u0, u1, &c)) {
        ok = false;
        return;
      }
      const double turn = c.a1 > c.a0 ? 1.0 : -1.0;
      if (first) {
        *out = ChainCircle{c.cx, c.cy, c.r, turn};
        first = false;
      } else if (turn != out->turn || std::fabs(c.r - out->r) > 1e-12 * out->r ||
                 std::hypot(c.cx - out->cx, c.cy - out->cy) > 1e-12 * out->r) {
        ok = false;
        return;
      }
      sweep += c.a1 - c.a0;
    });
  }
  return ok && !first && std::fabs(std::fabs(sweep) - 2.0 * pi) <= 1e-9;
}

SideShare circleSideShare(const ChainCircle& circle, const Point<double>& n, double c) {
  // With t the coordinate along n from the centre, the side is t >= h: a
  // segment of area r² acos(h/r) - h sqrt(r² - h²), whose integral of t dA
  // is (2/3) (r² - h²)^(3/2); the moment about the line is that less h A.
  const double pi = 3.14159265358979323846;
  const double r = circle.r;
  const double h = c - (n.x * circle.cx + n.y * circle.cy);
  SideShare s;
  if (h >= r) return s;
  if (h <= -r) {
    s.area = pi * r * r;
    s.moment = -h * s.area;
  } else {
    const double root = std::sqrt((r - h) * (r + h));
    s.area = r * r * std::acos(h / r) - h * root;
    s.moment = 2.0 / 3.0 * root * root * root - h * s.area;
  }
  s.area *= circle.turn;
  s.moment *= circle.turn;
  return s;
}
