// The section view's side of the analysis dialogs: which dialog result
// requests reach, the open bending and plastic dialogs (they block other
// commands while open) and the line plots they add to the picture.
#pragma once

class DspRecord;
class ModelessDialog;

class ViewResults {
 public:
  virtual ~ViewResults() = default;
  // The dialog a result request (a click in a result pick mode) reaches;
  // null for none.
  virtual ModelessDialog* resultDialog() const = 0;
  virtual void setResultDialog(ModelessDialog* dialog) = 0;
  // The open bending dialog (null when none).
  virtual ModelessDialog* bendingDialog() const = 0;
  virtual void setBendingDialog(ModelessDialog* dialog) = 0;
  // The open plastic dialog (null when none).
  virtual ModelessDialog* plasticDialog() const = 0;
  virtual void setPlasticDialog(ModelessDialog* dialog) = 0;
  // Called by a bending dialog as it closes: it is no longer the bending
  // dialog nor the result dialog, and the commands it blocked come back.
  virtual void bendingDialogClosed(ModelessDialog* dialog) = 0;
  // Called by the plastic dialog as it closes.
  virtual void plasticDialogClosed(ModelessDialog* dialog) = 0;
  // Adds a line-plot record (made in the view's drawing context) to the
  // picture and redraws.
  virtual void ShowLinePlot(DspRecord* record) = 0;
};
