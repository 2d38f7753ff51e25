// Boundaries shared by the integral tests.
#pragma once

#include "analysis/geometry/Bspline.h"
#include "analysis/geometry/CCompositeCurve.h"

// An upper half circle of radius 2 about (3, 2), closed by a rational cubic
// that dips below it (a new curve the caller owns).
inline CCompositeCurve* halfCircleAndRationalCubic() {
  auto* curve = new CCompositeCurve();
  Point<double> c(3, 2, 0), s(5, 2, 0), e(1, 2, 0), normal(0, 0, 1);
  curve->addArc(new Bspline(&c, &s, &e, &normal));
  Point<double> cpts[4] = {Point<double>(1, 2, 0), Point<double>(1.5, 0.5, 0), Point<double>(4, 1, 0),
                           Point<double>(5, 2, 0)};
  double wts[4] = {1, 0.7, 1.6, 1};
  double kts[8] = {0, 0, 0, 0, 1, 1, 1, 1};
  curve->addArc(new Bspline(3, 4, cpts, wts, 8, kts));
  return curve;
}
