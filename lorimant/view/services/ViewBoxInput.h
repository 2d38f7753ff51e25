// The section view's mouse box as a command asks for it: the window's
// attention called to what the status bar explains, and a box the user
// drags over the picture handed back by its model corners.
#pragma once

#include <functional>

#include "analysis/geometry/Point.h"

class ViewBoxInput {
 public:
  // What receives the box: the corner pressed and the corner released.
  using BoxDone = std::function<void(const Point<double>& anchor, const Point<double>& corner)>;

  virtual ~ViewBoxInput() = default;
  // Makes the main window ask for the user's attention (nothing without a
  // window).
  virtual void askAttention() = 0;
  // Starts the box loop: press, drag, release; done receives the two model
  // corners. A double click or Escape ends it without a box.
  virtual void dragBox(BoxDone done) = 0;
};
