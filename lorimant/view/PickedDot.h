// A picked construction point as the section view's commands read it.
#pragma once

#include "analysis/geometry/Point.h"

class CShapeAnalysis;

// A picked construction point: where it is and the shape whose vertex it
// is (null for a free point).
struct PickedDot {
  Point<double> location;
  CShapeAnalysis* shape = nullptr;
};
