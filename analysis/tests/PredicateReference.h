// Reference arithmetic of the predicate tests, kept once for all of them:
// the expansion arithmetic, orientation and in-circle tests as they stood
// before the branch-light expansion sums (namespace before, unchanged but
// for being inline), and the signs of the determinants in exact integer
// arithmetic (namespace predicate_reference).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <boost/multiprecision/cpp_int.hpp>

#include "analysis/predicates/ExpansionArithmetic.h"
#include "analysis/predicates/PredicateScaling.h"
#include "analysis/predicates/Predicates.h"

// The shared library keeps its constants to itself: the arithmetic of its
// header, compiled into a test, reads this copy. Weak, so that a test build
// that compiles the predicates in uses theirs.
namespace expansion {
__attribute__((weak)) PredicateState gPredicateState = predicateState();
}

namespace before {
// ---- expansion arithmetic as it stood ----

// The library's constants, copied once at start-up.
const PredicateState gPredicateState = predicateState();

// x = fl(a + b) must already be computed; y receives the roundoff. Needs |a| >= |b|.
inline void fastTwoSumTail(double a, double b, double x, double& y) {
  double bvirt = x - a;
  y = b - bvirt;
}

// a + b = x + y exactly, for |a| >= |b|.
inline void fastTwoSum(double a, double b, double& x, double& y) {
  x = a + b;
  fastTwoSumTail(a, b, x, y);
}

// x = fl(a + b) must already be computed; y receives the roundoff.
inline void twoSumTail(double a, double b, double x, double& y) {
  double bvirt = x - a;
  double avirt = x - bvirt;
  double bround = b - bvirt;
  double around = a - avirt;
  y = around + bround;
}

// a + b = x + y exactly.
inline void twoSum(double a, double b, double& x, double& y) {
  x = a + b;
  twoSumTail(a, b, x, y);
}

// x = fl(a - b) must already be computed; y receives the roundoff.
inline void twoDiffTail(double a, double b, double x, double& y) {
  double bvirt = a - x;
  double avirt = x + bvirt;
  double bround = bvirt - b;
  double around = a - avirt;
  y = around + bround;
}

// a - b = x + y exactly.
inline void twoDiff(double a, double b, double& x, double& y) {
  x = a - b;
  twoDiffTail(a, b, x, y);
}

// a = hi + lo, each half with at most 26 significant bits, so that the
// products of halves are exact.
inline void split(double a, double& hi, double& lo) {
  double c = gPredicateState.splitter * a;
  double abig = c - a;
  hi = c - abig;
  lo = a - hi;
}

// x = fl(a * b) must already be computed; with a and b split beforehand, y
// receives the exact roundoff of the product.
inline void twoProduct2PresplitTail(double ahi, double alo, double bhi, double blo, double x, double& y) {
  double err1 = x - (ahi * bhi);
  double err2 = err1 - (alo * bhi);
  double err3 = err2 - (ahi * blo);
  y = (alo * blo) - err3;
}

// a * b = x + y exactly.
inline void twoProduct(double a, double b, double& x, double& y) {
  x = a * b;
  double ahi, alo, bhi, blo;
  split(a, ahi, alo);
  split(b, bhi, blo);
  twoProduct2PresplitTail(ahi, alo, bhi, blo, x, y);
}

// a * b = x + y exactly, with b already split into bhi + blo.
inline void twoProductPresplit(double a, double b, double bhi, double blo, double& x, double& y) {
  x = a * b;
  double ahi, alo;
  split(a, ahi, alo);
  twoProduct2PresplitTail(ahi, alo, bhi, blo, x, y);
}

// a * b = x + y exactly, with both factors already split.
inline void twoProduct2Presplit(double a, double ahi, double alo, double b, double bhi, double blo, double& x,
                                double& y) {
  x = a * b;
  twoProduct2PresplitTail(ahi, alo, bhi, blo, x, y);
}

// a * a = x + y exactly (one split instead of two).
inline void square(double a, double& x, double& y) {
  x = a * a;
  double ahi, alo;
  split(a, ahi, alo);
  double err1 = x - (ahi * ahi);
  double err3 = err1 - ((ahi + ahi) * alo);
  y = (alo * alo) - err3;
}

// (a1 + a0) + b as the three-component expansion x2 + x1 + x0.
inline void twoOneSum(double a1, double a0, double b, double& x2, double& x1, double& x0) {
  double i;
  twoSum(a0, b, i, x0);
  twoSum(a1, i, x2, x1);
}

// (a1 + a0) - b as the three-component expansion x2 + x1 + x0.
inline void twoOneDiff(double a1, double a0, double b, double& x2, double& x1, double& x0) {
  double i;
  twoDiff(a0, b, i, x0);
  twoSum(a1, i, x2, x1);
}

// (a1 + a0) + (b1 + b0) as the expansion x[0..3], smallest first.
inline void twoTwoSum(double a1, double a0, double b1, double b0, double* x) {
  double j, r0;
  twoOneSum(a1, a0, b0, j, r0, x[0]);
  twoOneSum(j, r0, b1, x[3], x[2], x[1]);
}

// (a1 + a0) - (b1 + b0) as the expansion x[0..3], smallest first.
inline void twoTwoDiff(double a1, double a0, double b1, double b0, double* x) {
  double j, r0;
  twoOneDiff(a1, a0, b0, j, r0, x[0]);
  twoOneDiff(j, r0, b1, x[3], x[2], x[1]);
}

// a * b - c * d exactly, as the expansion x[0..3].
inline void twoProductDiff(double a, double b, double c, double d, double* x) {
  double ab1, ab0, cd1, cd0;
  twoProduct(a, b, ab1, ab0);
  twoProduct(c, d, cd1, cd0);
  twoTwoDiff(ab1, ab0, cd1, cd0, x);
}

// a * b + c * d exactly, as the expansion x[0..3].
inline void twoProductSum(double a, double b, double c, double d, double* x) {
  double ab1, ab0, cd1, cd0;
  twoProduct(a, b, ab1, ab0);
  twoProduct(c, d, cd1, cd0);
  twoTwoSum(ab1, ab0, cd1, cd0, x);
}

// (a1 + a0) * b as the expansion x[0..3], smallest first.
inline void twoOneProduct(double a1, double a0, double b, double* x) {
  double bhi, blo, i, j, r0, k;
  split(b, bhi, blo);
  twoProductPresplit(a0, b, bhi, blo, i, x[0]);
  twoProductPresplit(a1, b, bhi, blo, j, r0);
  twoSum(i, r0, k, x[1]);
  fastTwoSum(j, k, x[3], x[2]);
}

// (a1 + a0) * (b1 + b0) as the expansion x[0..7], smallest first. Partial
// products are folded in from the smallest (a0 b0) to the largest (a1 b1),
// each carry rippling up through the components still open.
inline void twoTwoProduct(double a1, double a0, double b1, double b0, double* x) {
  double a0hi, a0lo, a1hi, a1lo, bhi, blo;
  double i, j, k, l, m, n, r0, r1, r2;
  split(a0, a0hi, a0lo);
  split(b0, bhi, blo);
  twoProduct2Presplit(a0, a0hi, a0lo, b0, bhi, blo, i, x[0]);
  split(a1, a1hi, a1lo);
  twoProduct2Presplit(a1, a1hi, a1lo, b0, bhi, blo, j, r0);
  twoSum(i, r0, k, r1);
  fastTwoSum(j, k, l, r2);
  split(b1, bhi, blo);
  twoProduct2Presplit(a0, a0hi, a0lo, b1, bhi, blo, i, r0);
  twoSum(r1, r0, k, x[1]);
  twoSum(r2, k, j, r1);
  twoSum(l, j, m, r2);
  twoProduct2Presplit(a1, a1hi, a1lo, b1, bhi, blo, j, r0);
  twoSum(i, r0, n, r0);
  twoSum(r1, r0, i, x[2]);
  twoSum(r2, i, k, r1);
  twoSum(m, k, l, r2);
  twoSum(j, n, k, r0);
  twoSum(r1, r0, j, x[3]);
  twoSum(r2, j, i, r1);
  twoSum(l, i, m, r2);
  twoSum(r1, k, i, x[4]);
  twoSum(r2, i, k, x[5]);
  twoSum(m, k, x[7], x[6]);
}

// The component after index i of an expansion of length len, or 0 past its
// end (the value is then never used; this only keeps reads inside the array).
inline double componentAfter(const double* e, int& i, int len) {
  ++i;
  return i < len ? e[i] : 0.0;
}

// h = e + f for nonoverlapping expansions e (length elen) and f (length
// flen); returns the length of h. The components are merged by increasing
// magnitude (the next one comes from e when e's is the smaller), then summed
// with one Fast-Two-Sum and Two-Sums; zero roundoff terms are dropped, and
// the final sum is kept when nonzero or when h would otherwise be empty.
// h must hold elen + flen components and may not overlap e or f.
inline int sumExpansions(int elen, const double* e, int flen, const double* f, double* h) {
  int eindex = 0;
  int findex = 0;
  int hindex = 0;
  double enow = e[0];
  double fnow = f[0];
  double q, qnew, hh;
  // (fnow > enow) == (fnow > -enow) holds exactly when |fnow| > |enow|,
  // or when they tie with fnow <= 0: then e's component goes first.
  if ((fnow > enow) == (fnow > -enow)) {
    q = enow;
    enow = componentAfter(e, eindex, elen);
  } else {
    q = fnow;
    fnow = componentAfter(f, findex, flen);
  }
  if (eindex < elen && findex < flen) {
    if ((fnow > enow) == (fnow > -enow)) {
      fastTwoSum(enow, q, qnew, hh);
      enow = componentAfter(e, eindex, elen);
    } else {
      fastTwoSum(fnow, q, qnew, hh);
      fnow = componentAfter(f, findex, flen);
    }
    q = qnew;
    if (hh != 0.0) h[hindex++] = hh;
    while (eindex < elen && findex < flen) {
      if ((fnow > enow) == (fnow > -enow)) {
        twoSum(q, enow, qnew, hh);
        enow = componentAfter(e, eindex, elen);
      } else {
        twoSum(q, fnow, qnew, hh);
        fnow = componentAfter(f, findex, flen);
      }
      q = qnew;
      if (hh != 0.0) h[hindex++] = hh;
    }
  }
  while (eindex < elen) {
    twoSum(q, enow, qnew, hh);
    enow = componentAfter(e, eindex, elen);
    q = qnew;
    if (hh != 0.0) h[hindex++] = hh;
  }
  while (findex < flen) {
    twoSum(q, fnow, qnew, hh);
    fnow = componentAfter(f, findex, flen);
    q = qnew;
    if (hh != 0.0) h[hindex++] = hh;
  }
  if (q != 0.0 || hindex == 0) h[hindex++] = q;
  return hindex;
}

// h = b * e for a nonoverlapping expansion e of length elen >= 1; returns the
// length of h (at most 2 * elen). Zero terms are dropped; the last term is
// kept when nonzero or when h would otherwise be empty. h may not overlap e.
inline int scaleExpansion(int elen, const double* e, double b, double* h) {
  double bhi, blo, q, hh, product1, product0, sum;
  split(b, bhi, blo);
  twoProductPresplit(e[0], b, bhi, blo, q, hh);
  int hindex = 0;
  if (hh != 0.0) h[hindex++] = hh;
  for (int eindex = 1; eindex < elen; ++eindex) {
    twoProductPresplit(e[eindex], b, bhi, blo, product1, product0);
    twoSum(q, product0, sum, hh);
    if (hh != 0.0) h[hindex++] = hh;
    fastTwoSum(product1, sum, q, hh);
    if (hh != 0.0) h[hindex++] = hh;
  }
  if (q != 0.0 || hindex == 0) h[hindex++] = q;
  return hindex;
}

// The plain floating-point sum of the components, smallest first.
inline double estimate(int elen, const double* e) {
  double q = e[0];
  for (int i = 1; i < elen; ++i) q += e[i];
  return q;
}

// minor * (head + tail)^2 for an expansion minor of at most N components,
// as head^2 minor + 2 head tail minor + tail^2 minor; returns the length of
// out, which must hold 12 N components.
template <int N>
inline int squareTimesExpansion(int mlen, const double* minor, double head, double tail, double* out) {
  double detx[2 * N], detxx[4 * N], detxt[2 * N], detxxt[4 * N], detxtxt[4 * N], x1[8 * N];
  int xlen = scaleExpansion(mlen, minor, head, detx);
  int xxlen = scaleExpansion(xlen, detx, head, detxx);
  int xtlen = scaleExpansion(mlen, minor, tail, detxt);
  int xxtlen = scaleExpansion(xtlen, detxt, head, detxxt);
  for (int i = 0; i < xxtlen; ++i) detxxt[i] *= 2.0;
  int xtxtlen = scaleExpansion(xtlen, detxt, tail, detxtxt);
  int x1len = sumExpansions(xxlen, detxx, xxtlen, detxxt, x1);
  return sumExpansions(x1len, x1, xtxtlen, detxtxt, out);
}

// A running exact sum kept in two alternating buffers of N components: each
// addition writes e + (current sum) into the other buffer.
template <int N>
struct ExpansionAccumulator {
  double buffers[2][N];
  int current = 0;
  int length = 0;

  // Starts the sum as e + f.
  void startWithSum(int elen, const double* e, int flen, const double* f) {
    current = 0;
    length = sumExpansions(elen, e, flen, f, buffers[0]);
  }

  // Adds the expansion e of length elen to the sum.
  void add(int elen, const double* e) {
    length = sumExpansions(length, buffers[current], elen, e, buffers[1 - current]);
    current = 1 - current;
  }

  // The current sum and its length.
  const double* data() const { return buffers[current]; }

  // The most significant component of the sum; it has the sum's sign.
  double mostSignificant() const { return buffers[current][length - 1]; }
};

// ---- orientation as it stood ----
// The 2-D orientation test: the sign of
//   | ax - cx   ay - cy |
//   | bx - cx   by - cy |
// positive when a, b, c run counter-clockwise.

inline double orient2dfast(const double* pa, const double* pb, const double* pc) {
  double acx = pa[0] - pc[0];
  double bcx = pb[0] - pc[0];
  double acy = pa[1] - pc[1];
  double bcy = pb[1] - pc[1];
  return acx * bcy - acy * bcx;
}

inline double orient2dexact(const double* pa, const double* pb, const double* pc) {
  // ax by - ax cy + bx cy - bx ay + cx ay - cx by, each pair exactly.
  double aterms[4], bterms[4], cterms[4];
  twoProductDiff(pa[0], pb[1], pa[0], pc[1], aterms);
  twoProductDiff(pb[0], pc[1], pb[0], pa[1], bterms);
  twoProductDiff(pc[0], pa[1], pc[0], pb[1], cterms);

  double v[8], w[12];
  int vlength = sumExpansions(4, aterms, 4, bterms, v);
  int wlength = sumExpansions(vlength, v, 4, cterms, w);
  return w[wlength - 1];
}

inline double orient2dslow(const double* pa, const double* pb, const double* pc) {
  double acx, acxtail, acy, acytail, bcx, bcxtail, bcy, bcytail;
  twoDiff(pa[0], pc[0], acx, acxtail);
  twoDiff(pa[1], pc[1], acy, acytail);
  twoDiff(pb[0], pc[0], bcx, bcxtail);
  twoDiff(pb[1], pc[1], bcy, bcytail);

  double axby[8], bxay[8];
  twoTwoProduct(acx, acxtail, bcy, bcytail, axby);
  twoTwoProduct(-acy, -acytail, bcx, bcxtail, bxay);

  double deter[16];
  int deterlen = sumExpansions(8, axby, 8, bxay, deter);
  return deter[deterlen - 1];
}

inline double orient2dadapt(const double* pa, const double* pb, const double* pc, double detsum) {
  const PredicateState& s = gPredicateState;
  double acx = pa[0] - pc[0];
  double bcx = pb[0] - pc[0];
  double acy = pa[1] - pc[1];
  double bcy = pb[1] - pc[1];

  // Stage B: the determinant of the rounded differences, exactly.
  double B[4];
  twoProductDiff(acx, bcy, acy, bcx, B);
  double det = estimate(4, B);
  double errbound = s.ccwerrboundB * detsum;
  if (det >= errbound || -det >= errbound) return det;

  double acxtail, bcxtail, acytail, bcytail;
  twoDiffTail(pa[0], pc[0], acx, acxtail);
  twoDiffTail(pb[0], pc[0], bcx, bcxtail);
  twoDiffTail(pa[1], pc[1], acy, acytail);
  twoDiffTail(pb[1], pc[1], bcy, bcytail);
  // Exact differences: stage B's value is the exact determinant.
  if (acxtail == 0.0 && acytail == 0.0 && bcxtail == 0.0 && bcytail == 0.0) return det;

  // Stage C: first-order tail terms in floating point.
  errbound = s.ccwerrboundC * detsum + s.resulterrbound * std::fabs(det);
  det += (acx * bcytail + bcy * acxtail) - (acy * bcxtail + bcx * acytail);
  if (det >= errbound || -det >= errbound) return det;

  // Stage D: every tail term exactly.
  double u[4], C1[8], C2[12], D[16];
  twoProductDiff(acxtail, bcy, acytail, bcx, u);
  int c1length = sumExpansions(4, B, 4, u, C1);
  twoProductDiff(acx, bcytail, acy, bcxtail, u);
  int c2length = sumExpansions(c1length, C1, 4, u, C2);
  twoProductDiff(acxtail, bcytail, acytail, bcxtail, u);
  int dlength = sumExpansions(c2length, C2, 4, u, D);
  return D[dlength - 1];
}

inline double orient2d(const double* pa, const double* pb, const double* pc) {
  double detleft = (pa[0] - pc[0]) * (pb[1] - pc[1]);
  double detright = (pa[1] - pc[1]) * (pb[0] - pc[0]);
  double det = detleft - detright;
  double detsum;

  // Products of opposite signs (or a zero left product) cannot cancel:
  // the rounded difference has the right sign.
  if (detleft > 0.0) {
    if (detright <= 0.0) return det;
    detsum = detleft + detright;
  } else if (detleft < 0.0) {
    if (detright >= 0.0) return det;
    detsum = -detleft - detright;
  } else {
    return det;
  }

  double errbound = gPredicateState.ccwerrboundA * detsum;
  if (det >= errbound || -det >= errbound) return det;
  return orient2dadapt(pa, pb, pc, detsum);
}

// ---- in-circle as it stood ----
// The in-circle test: the sign of
//   | ax - dx   ay - dy   (ax - dx)^2 + (ay - dy)^2 |
//   | bx - dx   by - dy   (bx - dx)^2 + (by - dy)^2 |
//   | cx - dx   cy - dy   (cx - dx)^2 + (cy - dy)^2 |
// positive when d lies inside the circle through a, b, c (taken
// counter-clockwise).

using Fin = ExpansionAccumulator<1152>;

// The coordinate differences of the three rows against d, head and tail.
struct RowDifferences {
  double adx, ady, bdx, bdy, cdx, cdy;
  double adxtail = 0.0, adytail = 0.0, bdxtail = 0.0, bdytail = 0.0, cdxtail = 0.0, cdytail = 0.0;
};

// The exact value of one row's lifted term, lift * minor, given the minor's
// two 8-component products; returns the length of out (<= 384).
inline int slowRowTerm(const double* plus, const double* minus, double dx, double dxtail, double dy, double dytail,
                       double* out) {
  double temp16[16], x2[192], y2[192];
  int temp16len = sumExpansions(8, plus, 8, minus, temp16);
  int x2len = squareTimesExpansion<16>(temp16len, temp16, dx, dxtail, x2);
  int y2len = squareTimesExpansion<16>(temp16len, temp16, dy, dytail, y2);
  return sumExpansions(x2len, x2, y2len, y2, out);
}

// (dx^2 + dy^2) * minor for a 4-component minor; returns the length (<= 32).
inline int liftedMinor(const double* minor, double dx, double dy, double* out) {
  double xm[8], xxm[16], ym[8], yym[16];
  int xmlen = scaleExpansion(4, minor, dx, xm);
  int xxmlen = scaleExpansion(xmlen, xm, dx, xxm);
  int ymlen = scaleExpansion(4, minor, dy, ym);
  int yymlen = scaleExpansion(ymlen, ym, dy, yym);
  return sumExpansions(xxmlen, xxm, yymlen, yym, out);
}

// dx^2 + dy^2 exactly, as a 4-component expansion.
inline void exactLift(double dx, double dy, double* out) {
  double xx1, xx0, yy1, yy0;
  square(dx, xx1, xx0);
  square(dy, yy1, yy0);
  twoTwoSum(xx1, xx0, yy1, yy0, out);
}

// Adds every term linear in one difference tail (with all else heads):
// tail * (2 head minor + liftP factorP + liftQ factorQ), where minor is the
// tail's own row minor and liftP, liftQ are the other rows' lifts. Leaves
// tail * minor in tminor (8 components) and returns its length.
inline int addFirstOrderTail(Fin& fin, double tail, double head, const double* minor, const double* liftP,
                             double factorP, const double* liftQ, double factorQ, double* tminor) {
  double temp8[8], temp16a[16], temp16b[16], temp16c[16], temp32a[32], temp48[48];
  int tminorlen = scaleExpansion(4, minor, tail, tminor);
  int temp16alen = scaleExpansion(tminorlen, tminor, 2.0 * head, temp16a);
  int temp8len = scaleExpansion(4, liftP, tail, temp8);
  int temp16blen = scaleExpansion(temp8len, temp8, factorP, temp16b);
  temp8len = scaleExpansion(4, liftQ, tail, temp8);
  int temp16clen = scaleExpansion(temp8len, temp8, factorQ, temp16c);
  int temp32alen = sumExpansions(temp16alen, temp16a, temp16blen, temp16b, temp32a);
  int temp48len = sumExpansions(temp16clen, temp16c, temp32alen, temp32a, temp48);
  fin.add(temp48len, temp48);
  return tminorlen;
}

// The tail parts of the minor p x q: first order (pxt qy + px qyt) -
// (qxt py + qx pyt) into mt (8 components, length returned) and second
// order pxt qyt - qxt pyt into mtt (4 components).
inline int minorTails(double pxt, double px, double pyt, double py, double qxt, double qx, double qyt, double qy,
                      double* mt, double* mtt) {
  double u[4], v[4];
  twoProductSum(pxt, qy, px, qyt, u);
  twoProductSum(qxt, -py, qx, -pyt, v);
  int mtlen = sumExpansions(4, u, 4, v, mt);
  twoProductDiff(pxt, qyt, qxt, pyt, mtt);
  return mtlen;
}

// Adds tail^2 minor + 2 head tail mt (mt: the minor's first-order tail
// part); leaves tail * mt in tmt (16 components) and returns its length.
inline int addSecondOrderTail(Fin& fin, double tail, double head, const double* tminor, int tminorlen, const double* mt,
                              int mtlen, double* tmt) {
  double temp16a[16], temp32a[32], temp48[48];
  int temp16alen = scaleExpansion(tminorlen, tminor, tail, temp16a);
  int tmtlen = scaleExpansion(mtlen, mt, tail, tmt);
  int temp32alen = scaleExpansion(tmtlen, tmt, 2.0 * head, temp32a);
  int temp48len = sumExpansions(temp16alen, temp16a, temp32alen, temp32a, temp48);
  fin.add(temp48len, temp48);
  return tmtlen;
}

// Adds tail^2 mt + (2 head tail + tail^2) mtt (mtt: the minor's
// second-order tail part).
inline void addThirdOrderTail(Fin& fin, double tail, double head, const double* tmt, int tmtlen, const double* mtt,
                              int mttlen) {
  double temp32a[32], tmtt[8], temp16a[16], temp16b[16], temp32b[32], temp64[64];
  int temp32alen = scaleExpansion(tmtlen, tmt, tail, temp32a);
  int tmttlen = scaleExpansion(mttlen, mtt, tail, tmtt);
  int temp16alen = scaleExpansion(tmttlen, tmtt, 2.0 * head, temp16a);
  int temp16blen = scaleExpansion(tmttlen, tmtt, tail, temp16b);
  int temp32blen = sumExpansions(temp16alen, temp16a, temp16blen, temp16b, temp32b);
  int temp64len = sumExpansions(temp32alen, temp32a, temp32blen, temp32b, temp64);
  fin.add(temp64len, temp64);
}

// Adds lift * s * t for a 4-component lift.
inline void addLiftTailTail(Fin& fin, const double* lift, double s, double t) {
  double temp8[8], temp16[16];
  int temp8len = scaleExpansion(4, lift, s, temp8);
  int temp16len = scaleExpansion(temp8len, temp8, t, temp16);
  fin.add(temp16len, temp16);
}

// The tail parts of one minor, or zero when none of its four tails is set.
struct MinorTails {
  double mt[8];
  double mtt[4];
  int mtlen = 1;
  int mttlen = 1;

  MinorTails(bool anyTail, double pxt, double px, double pyt, double py, double qxt, double qx, double qyt, double qy) {
    if (anyTail) {
      mtlen = minorTails(pxt, px, pyt, py, qxt, qx, qyt, qy, mt, mtt);
      mttlen = 4;
    } else {
      mt[0] = 0.0;
      mtt[0] = 0.0;
    }
  }
};

// Stage D of the in-circle test: adds every term that holds a difference
// tail to fin, which holds the exact determinant of the heads.
inline void addTailTerms(Fin& fin, const RowDifferences& r, const double* bc, const double* ca, const double* ab) {
  const bool aTail = r.adxtail != 0.0 || r.adytail != 0.0;
  const bool bTail = r.bdxtail != 0.0 || r.bdytail != 0.0;
  const bool cTail = r.cdxtail != 0.0 || r.cdytail != 0.0;

  double aa[4], bb[4], cc[4];
  if (bTail || cTail) exactLift(r.adx, r.ady, aa);
  if (cTail || aTail) exactLift(r.bdx, r.bdy, bb);
  if (aTail || bTail) exactLift(r.cdx, r.cdy, cc);

  double axtbc[8], aytbc[8], bxtca[8], bytca[8], cxtab[8], cytab[8];
  int axtbclen = 0, aytbclen = 0, bxtcalen = 0, bytcalen = 0, cxtablen = 0, cytablen = 0;
  if (r.adxtail != 0.0) axtbclen = addFirstOrderTail(fin, r.adxtail, r.adx, bc, cc, r.bdy, bb, -r.cdy, axtbc);
  if (r.adytail != 0.0) aytbclen = addFirstOrderTail(fin, r.adytail, r.ady, bc, bb, r.cdx, cc, -r.bdx, aytbc);
  if (r.bdxtail != 0.0) bxtcalen = addFirstOrderTail(fin, r.bdxtail, r.bdx, ca, aa, r.cdy, cc, -r.ady, bxtca);
  if (r.bdytail != 0.0) bytcalen = addFirstOrderTail(fin, r.bdytail, r.bdy, ca, cc, r.adx, aa, -r.cdx, bytca);
  if (r.cdxtail != 0.0) cxtablen = addFirstOrderTail(fin, r.cdxtail, r.cdx, ab, bb, r.ady, aa, -r.bdy, cxtab);
  if (r.cdytail != 0.0) cytablen = addFirstOrderTail(fin, r.cdytail, r.cdy, ab, aa, r.bdx, bb, -r.adx, cytab);

  double tmt[16];
  if (aTail) {
    MinorTails bct(bTail || cTail, r.bdxtail, r.bdx, r.bdytail, r.bdy, r.cdxtail, r.cdx, r.cdytail, r.cdy);
    if (r.adxtail != 0.0) {
      int len = addSecondOrderTail(fin, r.adxtail, r.adx, axtbc, axtbclen, bct.mt, bct.mtlen, tmt);
      if (r.bdytail != 0.0) addLiftTailTail(fin, cc, r.adxtail, r.bdytail);
      if (r.cdytail != 0.0) addLiftTailTail(fin, bb, -r.adxtail, r.cdytail);
      addThirdOrderTail(fin, r.adxtail, r.adx, tmt, len, bct.mtt, bct.mttlen);
    }
    if (r.adytail != 0.0) {
      int len = addSecondOrderTail(fin, r.adytail, r.ady, aytbc, aytbclen, bct.mt, bct.mtlen, tmt);
      addThirdOrderTail(fin, r.adytail, r.ady, tmt, len, bct.mtt, bct.mttlen);
    }
  }
  if (bTail) {
    MinorTails cat(cTail || aTail, r.cdxtail, r.cdx, r.cdytail, r.cdy, r.adxtail, r.adx, r.adytail, r.ady);
    if (r.bdxtail != 0.0) {
      int len = addSecondOrderTail(fin, r.bdxtail, r.bdx, bxtca, bxtcalen, cat.mt, cat.mtlen, tmt);
      if (r.cdytail != 0.0) addLiftTailTail(fin, aa, r.bdxtail, r.cdytail);
      if (r.adytail != 0.0) addLiftTailTail(fin, cc, -r.bdxtail, r.adytail);
      addThirdOrderTail(fin, r.bdxtail, r.bdx, tmt, len, cat.mtt, cat.mttlen);
    }
    if (r.bdytail != 0.0) {
      int len = addSecondOrderTail(fin, r.bdytail, r.bdy, bytca, bytcalen, cat.mt, cat.mtlen, tmt);
      addThirdOrderTail(fin, r.bdytail, r.bdy, tmt, len, cat.mtt, cat.mttlen);
    }
  }
  if (cTail) {
    MinorTails abt(aTail || bTail, r.adxtail, r.adx, r.adytail, r.ady, r.bdxtail, r.bdx, r.bdytail, r.bdy);
    if (r.cdxtail != 0.0) {
      int len = addSecondOrderTail(fin, r.cdxtail, r.cdx, cxtab, cxtablen, abt.mt, abt.mtlen, tmt);
      if (r.adytail != 0.0) addLiftTailTail(fin, bb, r.cdxtail, r.adytail);
      if (r.bdytail != 0.0) addLiftTailTail(fin, aa, -r.cdxtail, r.bdytail);
      addThirdOrderTail(fin, r.cdxtail, r.cdx, tmt, len, abt.mtt, abt.mttlen);
    }
    if (r.cdytail != 0.0) {
      int len = addSecondOrderTail(fin, r.cdytail, r.cdy, cytab, cytablen, abt.mt, abt.mtlen, tmt);
      addThirdOrderTail(fin, r.cdytail, r.cdy, tmt, len, abt.mtt, abt.mttlen);
    }
  }
}

inline double incirclefast(const double* pa, const double* pb, const double* pc, const double* pd) {
  double adx = pa[0] - pd[0];
  double ady = pa[1] - pd[1];
  double bdx = pb[0] - pd[0];
  double bdy = pb[1] - pd[1];
  double cdx = pc[0] - pd[0];
  double cdy = pc[1] - pd[1];

  double abdet = adx * bdy - bdx * ady;
  double bcdet = bdx * cdy - cdx * bdy;
  double cadet = cdx * ady - adx * cdy;
  double alift = adx * adx + ady * ady;
  double blift = bdx * bdx + bdy * bdy;
  double clift = cdx * cdx + cdy * cdy;
  return alift * bcdet + blift * cadet + clift * abdet;
}

inline double incircleslow(const double* pa, const double* pb, const double* pc, const double* pd) {
  double adx, adxtail, ady, adytail, bdx, bdxtail, bdy, bdytail, cdx, cdxtail, cdy, cdytail;
  twoDiff(pa[0], pd[0], adx, adxtail);
  twoDiff(pa[1], pd[1], ady, adytail);
  twoDiff(pb[0], pd[0], bdx, bdxtail);
  twoDiff(pb[1], pd[1], bdy, bdytail);
  twoDiff(pc[0], pd[0], cdx, cdxtail);
  twoDiff(pc[1], pd[1], cdy, cdytail);

  double axby[8], bxay[8], bxcy[8], cxby[8], cxay[8], axcy[8];
  twoTwoProduct(adx, adxtail, bdy, bdytail, axby);
  twoTwoProduct(bdx, bdxtail, -ady, -adytail, bxay);
  twoTwoProduct(bdx, bdxtail, cdy, cdytail, bxcy);
  twoTwoProduct(cdx, cdxtail, -bdy, -bdytail, cxby);
  twoTwoProduct(cdx, cdxtail, ady, adytail, cxay);
  twoTwoProduct(adx, adxtail, -cdy, -cdytail, axcy);

  double adet[384], bdet[384], cdet[384], abdet[768], deter[1152];
  int alen = slowRowTerm(bxcy, cxby, adx, adxtail, ady, adytail, adet);
  int blen = slowRowTerm(cxay, axcy, bdx, bdxtail, bdy, bdytail, bdet);
  int clen = slowRowTerm(axby, bxay, cdx, cdxtail, cdy, cdytail, cdet);
  int ablen = sumExpansions(alen, adet, blen, bdet, abdet);
  int deterlen = sumExpansions(ablen, abdet, clen, cdet, deter);
  return deter[deterlen - 1];
}

inline double incircleadapt(const double* pa, const double* pb, const double* pc, const double* pd, double permanent) {
  const PredicateState& s = gPredicateState;
  RowDifferences r;
  r.adx = pa[0] - pd[0];
  r.bdx = pb[0] - pd[0];
  r.cdx = pc[0] - pd[0];
  r.ady = pa[1] - pd[1];
  r.bdy = pb[1] - pd[1];
  r.cdy = pc[1] - pd[1];
  const double adx = r.adx, bdx = r.bdx, cdx = r.cdx, ady = r.ady, bdy = r.bdy, cdy = r.cdy;

  // Stage B: the determinant of the rounded differences, exactly.
  double bc[4], ca[4], ab[4];
  twoProductDiff(bdx, cdy, cdx, bdy, bc);
  twoProductDiff(cdx, ady, adx, cdy, ca);
  twoProductDiff(adx, bdy, bdx, ady, ab);
  Fin fin;
  {
    double adet[32], bdet[32], cdet[32], abdet[64];
    int alen = liftedMinor(bc, adx, ady, adet);
    int blen = liftedMinor(ca, bdx, bdy, bdet);
    int clen = liftedMinor(ab, cdx, cdy, cdet);
    int ablen = sumExpansions(alen, adet, blen, bdet, abdet);
    fin.startWithSum(ablen, abdet, clen, cdet);
  }
  double det = estimate(fin.length, fin.data());
  double errbound = s.iccerrboundB * permanent;
  if (det >= errbound || -det >= errbound) return det;

  twoDiffTail(pa[0], pd[0], adx, r.adxtail);
  twoDiffTail(pa[1], pd[1], ady, r.adytail);
  twoDiffTail(pb[0], pd[0], bdx, r.bdxtail);
  twoDiffTail(pb[1], pd[1], bdy, r.bdytail);
  twoDiffTail(pc[0], pd[0], cdx, r.cdxtail);
  twoDiffTail(pc[1], pd[1], cdy, r.cdytail);
  const double adxtail = r.adxtail, adytail = r.adytail, bdxtail = r.bdxtail, bdytail = r.bdytail, cdxtail = r.cdxtail,
               cdytail = r.cdytail;
  if (adxtail == 0.0 && bdxtail == 0.0 && cdxtail == 0.0 && adytail == 0.0 && bdytail == 0.0 && cdytail == 0.0) {
    return det;
  }

  // Stage C: first-order tail terms in floating point.
  errbound = s.iccerrboundC * permanent + s.resulterrbound * std::fabs(det);
  det += ((adx * adx + ady * ady) * ((bdx * cdytail + cdy * bdxtail) - (bdy * cdxtail + cdx * bdytail)) +
          2.0 * (adx * adxtail + ady * adytail) * (bdx * cdy - bdy * cdx)) +
         ((bdx * bdx + bdy * bdy) * ((cdx * adytail + ady * cdxtail) - (cdy * adxtail + adx * cdytail)) +
          2.0 * (bdx * bdxtail + bdy * bdytail) * (cdx * ady - cdy * adx)) +
         ((cdx * cdx + cdy * cdy) * ((adx * bdytail + bdy * adxtail) - (ady * bdxtail + bdx * adytail)) +
          2.0 * (cdx * cdxtail + cdy * cdytail) * (adx * bdy - ady * bdx));
  if (det >= errbound || -det >= errbound) return det;

  // Stage D: every tail term exactly.
  addTailTerms(fin, r, bc, ca, ab);
  return fin.mostSignificant();
}

// incircle for coordinates whose products neither overflow nor underflow.
inline double incircleUnscaled(const double* pa, const double* pb, const double* pc, const double* pd) {
  double adx = pa[0] - pd[0];
  double bdx = pb[0] - pd[0];
  double cdx = pc[0] - pd[0];
  double ady = pa[1] - pd[1];
  double bdy = pb[1] - pd[1];
  double cdy = pc[1] - pd[1];

  double bdxcdy = bdx * cdy;
  double cdxbdy = cdx * bdy;
  double alift = adx * adx + ady * ady;
  double cdxady = cdx * ady;
  double adxcdy = adx * cdy;
  double blift = bdx * bdx + bdy * bdy;
  double adxbdy = adx * bdy;
  double bdxady = bdx * ady;
  double clift = cdx * cdx + cdy * cdy;

  double det = alift * (bdxcdy - cdxbdy) + blift * (cdxady - adxcdy) + clift * (adxbdy - bdxady);
  double permanent = (std::fabs(bdxcdy) + std::fabs(cdxbdy)) * alift + (std::fabs(cdxady) + std::fabs(adxcdy)) * blift +
                     (std::fabs(adxbdy) + std::fabs(bdxady)) * clift;
  double errbound = gPredicateState.iccerrboundA * permanent;
  if (det > errbound || -det > errbound) return det;
  return incircleadapt(pa, pb, pc, pd, permanent);
}

inline double incircle(const double* pa, const double* pb, const double* pc, const double* pd) {
  using namespace predicate_scaling;
  const int k = scaleExponent({pa, pb, pc, pd}, 2);
  if (k == 0) return incircleUnscaled(pa, pb, pc, pd);
  double a[2], b[2], c[2], d[2];
  for (int i = 0; i < 2; ++i) {
    a[i] = std::ldexp(pa[i], k);
    b[i] = std::ldexp(pb[i], k);
    c[i] = std::ldexp(pc[i], k);
    d[i] = std::ldexp(pd[i], k);
  }
  return unscale(incircleUnscaled(a, b, c, d), k, 4);
}

}  // namespace before

namespace predicate_reference {

// The bits of x.
inline std::uint64_t bitsOf(double x) {
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

inline int signOf(double v) { return (v > 0.0) - (v < 0.0); }

using boost::multiprecision::cpp_int;

inline int signOf(const cpp_int& v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// v * 2^1074, an integer for every finite double.
inline cpp_int exactInt(double v) {
  if (v == 0.0) return 0;
  int e = 0;
  const double m = std::frexp(std::fabs(v), &e);
  cpp_int r = static_cast<long long>(std::ldexp(m, 53));
  const int shift = e - 53 + 1074;
  if (shift >= 0)
    r <<= shift;
  else
    r >>= -shift;  // the low bits of a subnormal's mantissa are zero
  return v < 0.0 ? cpp_int(-r) : r;
}

// The sign of the orientation determinant of a, b, c in exact integer
// arithmetic.
inline int exactOrient2d(const double* a, const double* b, const double* c) {
  const cpp_int acx = exactInt(a[0]) - exactInt(c[0]), acy = exactInt(a[1]) - exactInt(c[1]);
  const cpp_int bcx = exactInt(b[0]) - exactInt(c[0]), bcy = exactInt(b[1]) - exactInt(c[1]);
  return signOf(acx * bcy - acy * bcx);
}

// The sign of the in-circle determinant in exact integer arithmetic.
inline int exactIncircle(const double* a, const double* b, const double* c, const double* d) {
  const cpp_int dx = exactInt(d[0]), dy = exactInt(d[1]);
  const cpp_int adx = exactInt(a[0]) - dx, ady = exactInt(a[1]) - dy;
  const cpp_int bdx = exactInt(b[0]) - dx, bdy = exactInt(b[1]) - dy;
  const cpp_int cdx = exactInt(c[0]) - dx, cdy = exactInt(c[1]) - dy;
  const cpp_int alift = adx * adx + ady * ady;
  const cpp_int blift = bdx * bdx + bdy * bdy;
  const cpp_int clift = cdx * cdx + cdy * cdy;
  return signOf(alift * (bdx * cdy - cdx * bdy) + blift * (cdx * ady - adx * cdy) + clift * (adx * bdy - bdx * ady));
}

// The sign of the in-sphere determinant in exact integer arithmetic.
inline int exactInsphere(const double* a, const double* b, const double* c, const double* d, const double* e) {
  cpp_int ex[4], ey[4], ez[4];
  const double* pts[4] = {a, b, c, d};
  for (int i = 0; i < 4; ++i) {
    ex[i] = exactInt(pts[i][0]) - exactInt(e[0]);
    ey[i] = exactInt(pts[i][1]) - exactInt(e[1]);
    ez[i] = exactInt(pts[i][2]) - exactInt(e[2]);
  }
  const cpp_int ab = ex[0] * ey[1] - ex[1] * ey[0];
  const cpp_int bc = ex[1] * ey[2] - ex[2] * ey[1];
  const cpp_int cd = ex[2] * ey[3] - ex[3] * ey[2];
  const cpp_int da = ex[3] * ey[0] - ex[0] * ey[3];
  const cpp_int ac = ex[0] * ey[2] - ex[2] * ey[0];
  const cpp_int bd = ex[1] * ey[3] - ex[3] * ey[1];
  const cpp_int abc = ez[0] * bc - ez[1] * ac + ez[2] * ab;
  const cpp_int bcd = ez[1] * cd - ez[2] * bd + ez[3] * bc;
  const cpp_int cda = ez[2] * da + ez[3] * ac + ez[0] * cd;
  const cpp_int dab = ez[3] * ab + ez[0] * bd + ez[1] * da;
  cpp_int lift[4];
  for (int i = 0; i < 4; ++i) lift[i] = ex[i] * ex[i] + ey[i] * ey[i] + ez[i] * ez[i];
  return signOf((lift[3] * abc - lift[2] * dab) + (lift[1] * cda - lift[0] * bcd));
}

}  // namespace predicate_reference
