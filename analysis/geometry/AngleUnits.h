#pragma once

// Factors between degrees and radians, as every angle the user types or
// reads is converted.

namespace angle_units {

// Degrees to radians: pi / 180 rounded to a double.
inline constexpr double kDegreesToRadians = 0.017453292519943295;
// Radians to degrees: 180 / pi rounded to a double.
inline constexpr double kRadiansToDegrees = 57.29577951308232;

}  // namespace angle_units
