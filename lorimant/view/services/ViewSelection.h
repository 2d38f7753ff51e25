// The section view's picked shapes and points as a dialog acts on them:
// emptied, the last pick taken back, and the transformation walks over the
// picked shapes.
#pragma once

#include "analysis/geometry/Point.h"

class ViewSelection {
 public:
  virtual ~ViewSelection() = default;
  // With a model: every pick off, redraw, the help status text.
  virtual void ClearPicks() = 0;
  // ClearPicks as a user's act in a dialog (a cell taking the focus, Close,
  // Cancel): when shapes were picked, "xscn.ClearPicks" goes to the journal
  // first, so that a replay drops the picks its SelectShape lines made.
  virtual void ClearPicksJournalled() = 0;
  // Takes back the last pick.
  virtual void unpickLast() = 0;
  // Mirrors (or mirror-duplicates) every picked shape in the line through
  // point with normal; ends with the picks cleared, the rebuild and the
  // document's change routine.
  virtual void mirrorPicked(bool duplicate, Point<double> point, Point<double> normal) = 0;
  // Rotates (or rotate-duplicates) every picked shape about (cx, cy) by
  // degrees; refused while the sub-section has a mesh.
  virtual void rotatePicked(bool duplicate, double cx, double cy, double degrees) = 0;
  // Translates (or translate-duplicates) every picked shape by v.
  virtual void translatePicked(Point<double> v, bool duplicate) = 0;
};
