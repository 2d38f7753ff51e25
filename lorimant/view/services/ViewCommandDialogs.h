// The dialogs the section view keeps for its commands: the transformation
// dialogs made when its dialog factory came.
#pragma once

class SectionDialog;
enum class SectionDialogKind;

class ViewCommandDialogs {
 public:
  virtual ~ViewCommandDialogs() = default;
  // The rotate, mirror or translate dialog (by kind); null when the view
  // has none.
  virtual SectionDialog* transformDialog(SectionDialogKind kind) const = 0;
};
