// Who receives the section view's picks: what a click picks (the pick
// mode), the dialog told of a picked shape and the dialogs told of a
// picked construction point.
#pragma once

#include "analysis/geometry/Point.h"

class CShapeAnalysis;
class ModelessDialog;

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

class ViewPicking {
 public:
  virtual ~ViewPicking() = default;
  // What a click picks: 1 shapes, 2 and 3 result requests.
  virtual int pickMode() const = 0;
  virtual void setPickMode(int mode) = 0;
  // The dialog told of each picked shape (null: none, the status bar
  // names the shape).
  virtual ModelessDialog* shapeSelectionDialog() const = 0;
  virtual void setShapeSelectionDialog(ModelessDialog* dialog) = 0;
  // Adds dialog to the dialogs told of picked construction points (once);
  // removes it (nothing when it is not there).
  virtual void addPointDialog(ModelessDialog* dialog) = 0;
  virtual void removePointDialog(ModelessDialog* dialog) = 0;
};
