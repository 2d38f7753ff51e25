// The modal windows of the two Cozzone plastic bending dialogs, built in
// code over their rules (lorimant/analyses/CozzoneLogic.h), and the makers
// that give a view the dialogs.
#pragma once

#include "lorimant/analyses/CozzoneLogic.h"
#include "lorimant/ui/AttachedWindow.h"

class SectionDialogFactory;

// What both windows share: the rules they show, their controls' enabled
// state kept as the rules say, and each button run through the rules.
class CozzoneWindow : public AttachedWindow {
 public:
  CozzoneWindow(CozzoneDialogLogic& logic, wxWindow* parent);
  // Stops the rules' notices.
  ~CozzoneWindow() override;

  // The controls the rules switch, enabled as they say.
  void layoutChanged() override;

 protected:
  // The rules take the window's controls and show their members, each
  // box wide enough for its start value.
  BOOL OnInitDialog() override;
  // Enter neither closes nor solves.
  void OnOK() override {}
  // Escape and the close box: the dialog's own Close.
  void OnCancel() override;
  // The rules the window shows (a modal window never outlives them).
  CozzoneDialogLogic& logic() const { return *rules<CozzoneDialogLogic>(); }
  // A button (or choice) of the template runs the rules' command.
  void BindCommand(int id);
  // The row of field id (its label, control and unit text) in a grid of
  // three columns; its control.
  wxWindow* AddRow(wxSizer* grid, int id);
  // The controls the rules enable and disable.
  virtual std::vector<int> switchedIds() const = 0;
  // The id of the dialog's Close button.
  virtual int closeId() const = 0;

 private:
  // Whether the boxes are widened to their texts when the window shows.
  bool m_widensWhenShown = false;
};

// "Cozzone Plastic Bending Analysis" (template 175). Enter and Escape do nothing.
class CCozzoneDlg : public CozzoneWindow {
 public:
  CCozzoneDlg(CozzoneLogic& logic, wxWindow* parent);
  ~CCozzoneDlg() override;

 protected:
  void CreateControls() override;
  std::vector<int> switchedIds() const override;
  int closeId() const override { return CozzoneLogic::IDC_CLOSE; }

 private:
  wxSizer* makeInputs();
  wxSizer* makeResults();
  wxSizer* makeShear();

  // Whether the handler that eats Enter and Escape is pushed.
  bool m_swallowing = false;
};

// "Cozzone Plastic Bending Analysis for Unsymmetric Sections" (template 1402).
class CCozzoneGivenCmpStrain : public CozzoneWindow {
 public:
  CCozzoneGivenCmpStrain(CozzoneUnsymmetricLogic& logic, wxWindow* parent);

 protected:
  void CreateControls() override;
  std::vector<int> switchedIds() const override;
  int closeId() const override { return CozzoneUnsymmetricLogic::IDC_CLOSE; }
};

// Registers the makers of the two Cozzone dialogs, whose windows run
// modally over the view's frame, in factory.
void RegisterCozzoneDialogs(SectionDialogFactory& factory);
