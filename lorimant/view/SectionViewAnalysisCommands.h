// The section view's analysis commands (the bending, plastic and Cozzone
// analyses, the ribbon's Load Condition list and the force and stress
// calculators) as one group over the view's services.
#pragma once

#include "lorimant/view/CommandServices.h"

enum class SectionDialogKind;

class AnalysisCommands {
 public:
  explicit AnalysisCommands(const CommandServices& services)
      : m_context(services.context),
        m_redraw(services.redraw),
        m_picks(services.picks),
        m_results(services.results),
        m_display(services.display),
        m_dialogs(services.dialogs) {}

  // Restrained (restrained true) or Unrestrained Bending: refused unless
  // the current sub-section is meshed; unrestrained resets the result kind
  // and refuses a section whose shapes lack a material ("Plotting"). While
  // a bending dialog is open it is brought to the front; else a new one
  // with the restrained flag is shown and becomes the bending dialog (which
  // blocks the commands a dialog in progress blocks) and the one result
  // requests reach.
  void bending(bool restrained);
  // Plastic Analysis: refused unless meshed; the open plastic dialog is
  // brought to the front, else a new one on the model, its current
  // sub-section and the view is shown and held as the plastic dialog.
  void plasticAnalysis();
  // Cozzone Method (unsymmetric false) or Unsymmetric Section: properties
  // marked out of date; refused ("Cozzone Method") without a single
  // material or when its Fty_l, Ftu_l, E or maximum tensile strain is not
  // above 0; else its dialog runs modally with the unit texts, and the
  // result pane is refreshed when the properties are up to date after it.
  void cozzone(bool unsymmetric);
  // The ribbon's Load Condition list: the item-th condition of the current
  // sub-section becomes the applied one ("xscn.SetCurrentLoad"). An elastic
  // condition's results are computed again from its stored forces and shown
  // as stress contours; a plastic or Cozzone condition whose results were
  // not the ones held says so ("Load Condition") and shows none. The
  // section tree selects the condition.
  void chooseLoadCondition(int item);
  // Convert Forces, Project Force and Ramberg-Osgood Stress: the dialog of
  // kind, made on first use, shown (brought to the front when open).
  void calculatorDialog(SectionDialogKind kind);

 private:
  ViewContext& m_context;
  ViewRedraw& m_redraw;
  ViewPicks& m_picks;
  ViewResults& m_results;
  ViewResultDisplay& m_display;
  ViewCommandDialogs& m_dialogs;
};
