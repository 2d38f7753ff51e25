// What the section view tells a dialog that takes its picks: a picked
// construction point or shape, and a result dialog's choice and refresh.
#pragma once

#include "analysis/geometry/Point.h"

class CShapeAnalysis;

// What a dialog that takes picks is told. A dialog of the view implements
// it beside ModelessDialog; every call defaults to doing nothing.
class PickReceiver {
 public:
  virtual ~PickReceiver() = default;
  // A construction point was picked: its location, by value (the dot
  // itself may be freed by the next rebuild).
  virtual void pointPicked(Point<double> /*location*/) {}
  // A shape was picked (the dialog that receives shape selections).
  virtual void shapePicked(CShapeAnalysis* /*shape*/) {}
  // A result dialog: the index selected in its choice box, and the refresh
  // after a result location was added.
  virtual int resultChoice() const { return 0; }
  virtual void refreshResults() {}
};
