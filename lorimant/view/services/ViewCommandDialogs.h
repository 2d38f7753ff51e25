// The dialogs the section view keeps for its commands: the transformation
// dialogs made when its dialog factory came, and the analysis dialogs a
// command makes and hands the view to keep.
#pragma once

#include <memory>

class SectionDialog;
enum class SectionDialogKind;

class ViewCommandDialogs {
 public:
  virtual ~ViewCommandDialogs() = default;
  // The rotate, mirror or translate dialog (by kind); null when the view
  // has none.
  virtual SectionDialog* transformDialog(SectionDialogKind kind) const = 0;
  // True when the view has a factory of dialogs.
  virtual bool hasDialogFactory() const = 0;
  // A new dialog of kind from the view's factory, made over the view's
  // services; null when it makes none.
  virtual std::unique_ptr<SectionDialog> makeDialog(SectionDialogKind kind) = 0;
  // The dialog of kind (bending, plastic bending, a calculator) the view
  // keeps; null when none.
  virtual SectionDialog* keptDialog(SectionDialogKind kind) const = 0;
  // The view keeps dialog as its one of kind; the one kept before (closed
  // by now) goes, taken from the document first. Returns dialog.
  virtual SectionDialog* keepDialog(SectionDialogKind kind, std::unique_ptr<SectionDialog> dialog) = 0;
};
