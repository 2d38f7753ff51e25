#pragma once

// Helpers that the shape dialogs' logic classes share (not part of their
// public interface).

#include "analysis/geometry/AngleUnits.h"
#include "analysis/geometry/PlanarGeometry.h"
#include "analysis/geometry/Point.h"
#include "platform/core/CString.h"

namespace shape_dialogs {

// A squared distance below this is no distance.
inline constexpr double kNoDistance2 = 1e-40;

// The direction of v in degrees, counter-clockwise from +x, in [0, 360).
inline double degreesOf(Point<double> v) { return counterClockwiseAngle(&v) * angle_units::kRadiansToDegrees; }

// True when text holds nothing but white space.
inline bool isBlank(CString text) { return text.Trim().IsEmpty(); }

}  // namespace shape_dialogs
