// Composite curves: polygon approximations, point counts, plane normal,
// well-spread points and the transforms.
#include <algorithm>
#include <cmath>
#include <memory>

#include "analysis/geometry/Bspline.h"
#include "analysis/geometry/CCompositeCurve.h"
#include "analysis/geometry/Matrix.h"

// ---------------------------------------------------------------------------
// Polygons

double CCompositeCurve::polygonMergeDistance(double tol) { return std::min(0.001, 10.0 * tol); }

// Rebuilds m_polygon from each arc's own polygon at tol and spacing, joined in list order. A point
// closer than the merge distance to the last kept point is dropped; that distance is 0.001, or 10
// tol when smaller, so tol 1e-5 merges within 1e-4.
void CCompositeCurve::polygon(bool setParameter, double tol, double spacing) {
  const double merge = polygonMergeDistance(tol);
  m_polygon.RemoveAll();
  bool firstArc = true;
  POSITION pos = m_arcs.GetHeadPosition();
  while (pos) {
    Bspline* arc = m_arcs.GetNext(pos);
    arc->deletePolygon();
    arc->polygon(setParameter, tol, spacing);
    const CArray<Point<double>>& pts = arc->polygonPoints();
    // Each later arc begins where the one before it ended.
    for (INT_PTR i = firstArc ? 0 : 1; i < pts.GetSize(); ++i) {
      // Only the last kept point is compared, and squared lengths spare the root.
      if (!m_polygon.IsEmpty() && (pts[i] - m_polygon[m_polygon.GetSize() - 1]).lengthSquared() < merge * merge)
        continue;
      m_polygon.Add(pts[i]);
    }
    firstArc = false;
  }
  // The ends are joined by repeating the first point when they lie more than 1e-4 apart, whatever
  // the merge distance.
  if (!m_polygon.IsEmpty() && (m_polygon[m_polygon.GetSize() - 1] - m_polygon[0]).length() > 1e-4) {
    const Point<double> first = m_polygon[0];
    m_polygon.Add(first);
  }
}

// Replaces m_polygon with n samples of the composite's running parameter per curved arc, while a
// linear arc gives only its two ends. For example, s = 0, e = 1 and n = 4 sample t = 0, 0.25, 0.5,
// 0.75 and 1. P holds the last end added, so an arc's first point within 1e-6 of it is skipped and
// joined arcs share one point.
void CCompositeCurve::polygonApprox(int n) {
  if (n < 1) n = 1;
  m_polygon.RemoveAll();
  m_polygon.SetSize(0, static_cast<INT_PTR>(n) * nArcs() + 1);
  Point<double> P(-9999.0, -9999.0, -9999.0);
  POSITION pos = m_arcs.GetHeadPosition();
  while (pos) {
    const Bspline* arc = m_arcs.GetNext(pos);
    if (arc->isLinear()) {
      const Point<double> S = arc->startPoint();
      if (!((S - P).length() < 1e-6)) m_polygon.Add(S);
      P = arc->endPoint();
      m_polygon.Add(P);
      continue;
    }
    const double s = arc->startParameter();
    const double e = arc->endParameter();
    const double h = (e - s) / n;
    // Steps by repeated addition; a step that lands within 1e-6 of the
    // end, on either side, becomes the end itself, and so does a step too
    // small to move t at all (far out on the running parameter).
    for (double t = s; t < e || std::fabs(t - e) < 1e-6; t += h) {
      // When s equals e, h is 0 and the first step is already the last.
      const bool last = std::fabs(t - e) < 1e-6 || !(t + h > t);
      const double ti = last ? e : t;
      const Point<double> C = eval(ti);
      const bool atStart = std::fabs(ti - s) < 1e-10;
      if (!(atStart && (C - P).length() < 1e-6)) m_polygon.Add(C);
      if (last) {
        P = C;
        break;
      }
    }
  }
  m_polygon.FreeExtra();
}

// Sums the arcs' estimates, handing chord to each arc in turn.
int CCompositeCurve::estimatePolygonPtCount(double tol, double* chord) const {
  int count = 0;
  POSITION pos = m_arcs.GetHeadPosition();
  while (pos) count += m_arcs.GetNext(pos)->estimatePolygonPtCount(tol, chord);
  return count;
}

void CCompositeCurve::clearPolygon() { m_polygon.RemoveAll(); }

// ---------------------------------------------------------------------------
// Points of the polygon and the plane

Point<double> CCompositeCurve::avgPoints() {
  // When polygon() has closed the chain, its first point appears twice and weighs twice in the
  // mean.
  if (m_polygon.IsEmpty()) polygon(false, 0.001, -1.0);
  Point<double> sum;
  if (m_polygon.IsEmpty()) return sum;
  for (const Point<double>& p : m_polygon) sum += p;
  return sum / static_cast<double>(m_polygon.GetSize());
}

// Takes O as the first control point and D1 as the unit direction to the first point at least 1e-5
// from O. R is the cross of D1 with the later unit direction farthest from it. For example, O =
// (0,0,0) and (1,0,0) give D1 = (1,0,0); with (0,1,0) next, R becomes (0,0,1).
Point<double> CCompositeCurve::planeNormal() {
  std::unique_ptr<CList<Point<double>*>> pts(controlPoints());
  Point<double> R;
  if (pts->IsEmpty()) return R;
  POSITION pos = pts->GetHeadPosition();
  const Point<double> O = *pts->GetNext(pos);
  Point<double> D1;
  bool haveD1 = false;
  double best = 0.0;
  while (pos) {
    const Point<double> p = *pts->GetNext(pos);
    if (!haveD1) {
      if ((p - O).length() >= 1e-5) {
        D1 = p - O;
        D1.normalize();
        haveD1 = true;
      }
      continue;
    }
    Point<double> D2 = p - O;
    D2.normalize();
    const Point<double> X = cross(D1, D2);
    if (D2.length() >= 1e-5 && (D2 - D1).lengthSquared() > best && X.length() > 1e-5) {
      best = (D2 - D1).lengthSquared();
      R = X;
    }
  }
  R.normalize();
  return R;
}

// a is the first polygon point and b the point farthest from it. c is the point away from b with
// the largest sum of squared distances to a and b; c stays b when every point lies within 1e-5 of
// b.
void CCompositeCurve::select3Pts(Point<double>& a, Point<double>& b, Point<double>& c) {
  if (m_polygon.IsEmpty()) polygon(false, 0.001, -1.0);
  a = m_polygon[0];
  const INT_PTR n = m_polygon.GetSize();
  if (n < 2) {
    b = a;
    c = a;
    return;
  }
  INT_PTR far = 1;
  double farD2 = (m_polygon[1] - a).lengthSquared();
  for (INT_PTR i = 2; i < n; ++i) {
    const double d2 = (m_polygon[i] - a).lengthSquared();
    // Ties keep the earliest point.
    if (d2 > farD2) {
      farD2 = d2;
      far = i;
    }
  }
  b = m_polygon[far];
  bool haveC = false;
  double spread = 0.0;
  c = b;
  for (INT_PTR i = 1; i < n; ++i) {
    const Point<double>& q = m_polygon[i];
    if ((q - b).length() < 1e-5) continue;
    const double s = (q - a).lengthSquared() + (q - b).lengthSquared();
    if (!haveC || s > spread) {
      spread = s;
      c = q;
      haveC = true;
    }
  }
}

// ---------------------------------------------------------------------------
// Transforms

void CCompositeCurve::translate(const Point<double>& v) {
  POSITION pos = m_arcs.GetHeadPosition();
  while (pos) {
    // A fresh copy per arc moves every arc by v, even if an arc's translate alters the point it is
    // handed.
    Point<double> w = v;
    m_arcs.GetNext(pos)->translate(&w);
  }
  // The default polygon replaces any polygonApprox samples.
  polygon(false, 0.001, -1.0);
}

void CCompositeCurve::transform(Matrix& M) {
  POSITION pos = m_arcs.GetHeadPosition();
  while (pos) m_arcs.GetNext(pos)->transform(M);
  polygon(false, 0.001, -1.0);
}

// Unlike translate and transform, this leaves m_polygon at the old coordinates.
void CCompositeCurve::rotateTranslate(Matrix& R, Point<double>& T) {
  POSITION pos = m_arcs.GetHeadPosition();
  while (pos) m_arcs.GetNext(pos)->rotateTranslate(R, T);
}

void CCompositeCurve::center() {
  if (m_arcs.IsEmpty()) return;
  // avgPoints builds a polygon only when none is held, so a polygon left stale by rotateTranslate
  // gives the old mean.
  const Point<double> mean = avgPoints();
  translate(mean * -1.0);
}
