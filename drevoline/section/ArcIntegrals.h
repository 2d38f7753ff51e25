// Boundary integrals of rational B-spline arcs by Gauss-Legendre quadrature
// on each knot span (Green's theorem): the area, first and second moments
// of the region a closed chain of arcs encloses, and the part of that region
// on one side of a straight line. Straight spans are integrated in closed
// form; a curved span takes Gauss-Legendre rules of rising order until two
// successive orders agree to 1e-14 of the span's own scale, halving the
// span where they do not, within a fixed budget of evaluations per span.
#pragma once

#include "analysis/geometry/Point.h"

class Bspline;

// Area a, first moments sx, sy (integrals of x dA, y dA) and second moments
// xx, xy, yy (of x², xy, y² dA), all about one reference point.
struct AreaMoments {
  double a = 0.0, sx = 0.0, sy = 0.0, xx = 0.0, xy = 0.0, yy = 0.0;

  AreaMoments& operator+=(const AreaMoments& o) {
    a += o.a;
    sx += o.sx;
    sy += o.sy;
    xx += o.xx;
    xy += o.xy;
    yy += o.yy;
    return *this;
  }
  // The same region's moments about the reference point moved by (dx, dy)
  // (the parallel-axis rule, exact in exact arithmetic).
  AreaMoments about(double dx, double dy) const {
    AreaMoments m;
    m.a = a;
    m.sx = sx - dx * a;
    m.sy = sy - dy * a;
    m.xx = xx - 2.0 * dx * sx + dx * dx * a;
    m.yy = yy - 2.0 * dy * sy + dy * dy * a;
    m.xy = xy - dx * sy - dy * sx + dx * dy * a;
    return m;
  }
};

// The arc's share of the moments about O of the region its closed chain
// encloses (counter-clockwise positive): the integrals over the fan of
// triangles (O, P(t), P(t + dt)) along the arc's whole parameter range.
AreaMoments arcMoments(const Bspline& arc, const Point<double>& O);

// The part on the side n·P >= c (n a unit vector) of the region the arc's
// closed chain encloses: the arc's share of its area and of its first
// moment about the line n·P = c (the integral of (n·P - c) dA). The line's
// own pieces add nothing to either, so the arcs' shares sum to the part's
// values whatever the chain.
struct SideShare {
  double area = 0.0, moment = 0.0;
};
SideShare arcSideShare(const Bspline& arc, const Point<double>& n, double c);

// A chain of arcs that is one whole circle: every knot span of every arc
// is a circular arc of the same circle (to rounding), all turn the same
// way and together they sweep one turn. turn is +1 counter-clockwise, -1
// clockwise.
struct ChainCircle {
  double cx = 0.0, cy = 0.0, r = 0.0, turn = 0.0;
};
bool chainCircle(const Bspline* const* arcs, int count, ChainCircle* out);

// The part on the side n·P >= c (n a unit vector) of the disc a whole
// circle encloses, in closed form: its area and first moment about the
// line, negative for a clockwise circle, as the arcs' shares add up to.
SideShare circleSideShare(const ChainCircle& circle, const Point<double>& n, double c);

// The integrand evaluations the arc integrals above have made in the
// calling thread so far: a measure of their work, whatever the input.
long long arcIntegrandEvaluations();
