#pragma once

// What the spline constructions and fits share when they refuse their input
// (not part of the geometry's public interface).

#include <cmath>

#include "analysis/geometry/Point.h"

namespace bspline_checks {

// The text thrown when a spline cannot be built from its input.
inline const char* const kBadSpline = "Bad spline\n";

// True when every coordinate of p is a finite number.
inline bool finitePoint(const Point<double>& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

}  // namespace bspline_checks
