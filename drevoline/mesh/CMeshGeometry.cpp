// CMesh: the small geometric queries on vertices (x and y only).
#include <algorithm>
#include <cmath>

#include "analysis/geometry/LineIntersection.h"
#include "analysis/predicates/Predicates.h"
#include "drevoline/mesh/CMesh.h"

namespace {

// The cosine of the angle at b between the directions to a and c, as
// CMesh::angle takes it; false when angle answers 0 without it (a side of
// zero length, an angle within 1e-8 of straight).
bool angleCosine(const CVertex* a, const CVertex* b, const CVertex* c, double& cosine) {
  const double ux = a->x - b->x, uy = a->y - b->y;
  const double wx = c->x - b->x, wy = c->y - b->y;
  const double lengths = std::sqrt(ux * ux + uy * uy) * std::sqrt(wx * wx + wy * wy);
  // A side of zero length has no angle; 0 keeps the statistics finite.
  if (lengths == 0.0) return false;
  cosine = std::clamp((ux * wx + uy * wy) / lengths, -1.0, 1.0);
  return !(std::fabs(cosine + 1.0) < 1e-8);
}

double degreesOf(double cosine) { return std::acos(cosine) * 360.0 / (2.0 * M_PI); }

}  // namespace

double CMesh::angle(const CVertex* a, const CVertex* b, const CVertex* c) {
  double cosine = 0.0;
  return angleCosine(a, b, c, cosine) ? degreesOf(cosine) : 0.0;
}

double CMesh::minimumAngle(const CVertex* a, const CVertex* b, const CVertex* c) {
  double c0 = 0.0, c1 = 0.0, c2 = 0.0;
  if (!angleCosine(a, b, c, c0) || !angleCosine(b, a, c, c1) || !angleCosine(a, c, b, c2) || std::isnan(c0) ||
      std::isnan(c1) || std::isnan(c2))
    return std::min({angle(a, b, c), angle(b, a, c), angle(a, c, b)});
  // The arc cosine falls at least as fast as its argument rises, so an
  // angle whose cosine is more than 1e-9 below the largest is larger than
  // the smallest by far more than any rounding: only the angles with
  // cosines near the largest are worked out, and the least of those is
  // exactly the least of the three.
  const double top = std::max({c0, c1, c2});
  double least = degreesOf(top);
  for (double cosine : {c0, c1, c2})
    if (cosine != top && cosine >= top - 1e-9) least = std::min(least, degreesOf(cosine));
  return least;
}

void CMesh::computeTriangleStats(const CVertex* a, const CVertex* b, const CVertex* c, double& minAngle,
                                 double& quality) {
  minAngle = minimumAngle(a, b, c);
  const double perimeter =
      std::sqrt(distanceSquared(a, b)) + std::sqrt(distanceSquared(b, c)) + std::sqrt(distanceSquared(c, a));
  quality = perimeter > 0.0 ? minAngle / (perimeter * perimeter) : 0.0;
}

double CMesh::angleDifference(double a, double b) {
  double d = std::fmod(a - b, 2.0 * M_PI);
  if (d > M_PI)
    d -= 2.0 * M_PI;
  else if (d <= -M_PI)
    d += 2.0 * M_PI;
  return std::fabs(d);
}

bool CMesh::isBetween(const CVertex* a, const CVertex* b, const CVertex* c) {
  const double bx = b->x - a->x, by = b->y - a->y;
  const double cx = c->x - a->x, cy = c->y - a->y;
  return cx * bx + cy * by >= 0.0 && cx * cx + cy * cy <= bx * bx + by * by;
}

bool CMesh::colinear2d(Point<double>* p, Point<double>* a, Point<double>* b) {
  if ((*p - *a).length() < 1e-6 || (*b - *a).length() < 1e-6) return true;
  return colinear(p, a, b);
}

Point<double> CMesh::closestPtOnLine(const Point<double>& p, const Point<double>& a, const Point<double>& b) {
  Point<double> d = b - a;
  d.normalize();
  return a + d * dot(p - a, d);
}

Oriented_side CMesh::orient2d(const CVertex* a, const CVertex* b, const CVertex* c) {
  const double s = ::orient2d(a->xy(), b->xy(), c->xy());
  if (s > 0.0) return LEFT_SIDE;
  if (s < 0.0) return RIGHT_SIDE;
  return ON_LINE;
}

bool CMesh::segmentBoundedAngle(const CVertex* a, const CVertex* b, const CVertex* c) {
  const bool input = vertices.holds(b, nInputNodes);
  return input && findSegment(a, b) && findSegment(b, c);
}

bool CMesh::encroach(const CVertex* a, const CVertex* b, const CVertex* p) {
  // Inside the circle on diameter a-b exactly when the angle a-p-b is obtuse.
  return (a->x - p->x) * (b->x - p->x) + (a->y - p->y) * (b->y - p->y) < 0.0;
}

double CMesh::distanceSquared(const CVertex* a, const CVertex* b) {
  const double dx = a->x - b->x;
  const double dy = a->y - b->y;
  return dx * dx + dy * dy;
}
