// The section view's drawing as a dialog drives it: the picture rebuilt
// and redrawn after the model changed, fitted, and the overlays a dialog
// lays over it.
#pragma once

#include "analysis/geometry/Point.h"

class ViewRedraw {
 public:
  virtual ~ViewRedraw() = default;
  // When redraw is enabled and there is a model: the picks cleared, "root"
  // made sure of, the display lists out of date and a paint asked for.
  virtual void RebuildAndRedraw() = 0;
  // Marks the picture out of date and asks the window for a paint.
  virtual void RefreshScene() = 0;
  // The same, as the document asks it after a save.
  virtual void refresh() = 0;
  // Fits the view window to the current sub-section's shapes and points.
  virtual void fullView() = 0;
  // Makes the view's drawing context current (before a record is compiled
  // in it); false when there is none.
  virtual bool makeCurrent() = 0;
  // A translucent box between the corners lo and hi over the current
  // sub-section until cleared (view state only: the model never sees it).
  virtual void setBoxOverlay(Point<double> lo, Point<double> hi) = 0;
  // Removes the box overlay (nothing when none is shown).
  virtual void clearBoxOverlay() = 0;
};
