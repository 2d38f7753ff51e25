// The section view's picked construction points and shapes as its commands
// read them, and the status text and message box those commands answer
// with. (Who receives picks, and what a click picks, is ViewPicking.)
#pragma once

#include <cstddef>
#include <vector>

#include "analysis/geometry/Point.h"
#include "lorimant/view/PickedDot.h"
#include "platform/core/CString.h"
#include "platform/core/Types.h"

class CShapeAnalysis;

class ViewPicks {
 public:
  virtual ~ViewPicks() = default;
  // The picked construction points in pick order (entries without a
  // record skipped).
  virtual std::vector<PickedDot> pickedDots() const = 0;
  // The first two picked dots' locations and the shape owning the first;
  // false for fewer than two or at an entry without a record.
  virtual bool twoPickedDots(Point<double>* first, Point<double>* second, CShapeAnalysis** owner) const = 0;
  // The picked shapes, each once, in pick order; the walk stops at an entry
  // without a record (then *complete is false).
  virtual std::vector<CShapeAnalysis*> pickedShapes(bool* complete = nullptr) const = 0;
  // The number of entries in the pick list, whatever they show.
  virtual std::size_t pickEntries() const = 0;
  // Shows text in the status bar.
  virtual void setStatus(const CString& text) = 0;
  // A message box over the view's window; the button pressed.
  virtual int showMessage(const CString& text, const CString& caption, UINT type) = 0;
};
