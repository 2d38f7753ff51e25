// The material definition dialog's window ("Material Specification"):
// the controls of CMatlDlgLogic by their ids, its events sent to the
// logic, and what the logic decides (enabled and shown controls, label
// colours, the swatch, closing) applied to the controls.
//
// The opener sets the logic's mode, database path, journal, material name
// (modes 1 to 3) and optionally its OK-disabled flag, then runs DoModal;
// IDOK means the dialog closed through OK.
#pragma once

#include <functional>

#include "lorimant/analyses/CMatlDlgLogic.h"
#include "lorimant/ui/AttachedWindow.h"

class wxColour;

class CMatlDlg : public AttachedWindow, private CMatlDlgLogic::ColourChooser {
 public:
  // Stands in for the colour chooser's modal loop (tests): given the
  // swatch colour, true with the chosen one in colour, false for Cancel.
  using ColourRunner = std::function<bool(wxColour& colour)>;

  // Parent may be null.
  explicit CMatlDlg(wxWindow* parent = nullptr);
  ~CMatlDlg() override;

  // Sets (null: clears) the runner that stands in for the colour chooser.
  static void SetColourRunner(ColourRunner runner);

  // The rules the window shows.
  CMatlDlgLogic& logic() { return m_logic; }
  const CMatlDlgLogic& logic() const { return m_logic; }

  // A window that Cancel destroys; null unless the opener sets it.
  wxWindow* m_pOwnedWindow = nullptr;

 protected:
  void CreateControls() override;
  // The logic's start; then the window fits its controls.
  BOOL OnInitDialog() override;
  // Enter: the logic's OnOK, which never closes.
  void OnOK() override;
  // Destroys the owned window and closes with IDCANCEL.
  void OnCancel() override;

  // Every control enabled and shown as the logic says, the coloured
  // labels in their colours, the swatch repainted.
  void layoutChanged() override;

 private:
  bool chooseColour(COLORREF initial, COLORREF& chosen) override;
  wxSizer* makeBottom();
  void bindEvents();
  void onSwatchPaint(wxPaintEvent& event);

  CMatlDlgLogic m_logic;
  wxWindow* m_swatch = nullptr;
};
