// Who receives the section view's picks: what a click picks (the pick
// mode), the dialog told of a picked shape and the dialogs told of a
// picked construction point. What those dialogs are told is PickReceiver.
#pragma once

class ModelessDialog;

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
