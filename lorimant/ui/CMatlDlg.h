// The material definition dialog's window ("Material Specification"):
// the controls of CMatlDlgLogic by their ids, its events sent to the
// logic, and what the logic decides (enabled and shown controls, label
// colours, the swatch, closing) applied to the controls.
//
// The opener sets the mode, the database path, the journal, the material
// name (modes 1 to 3) and optionally the OK-disabled flag, then runs
// DoModal; IDOK means the dialog closed through OK.
#pragma once

#include <cstddef>
#include <functional>

#include "lorimant/analyses/CMatlDlgLogic.h"
#include "lorimant/ui/AttachedDialog.h"

class wxColour;

class CMatlDlg : public AttachedDialog, public CMatlDlgLogic {
 public:
  // Stands in for the colour chooser's modal loop (tests): given the
  // swatch colour, true with the chosen one in colour, false for Cancel.
  using ColourRunner = std::function<bool(wxColour& colour)>;
  // One row of a group of paired numbers: its label, the two boxes and the
  // group's unit word (0: none).
  struct PairRow {
    const char* label;
    int l, lt, unitWord;
  };

  // Parent may be null.
  explicit CMatlDlg(wxWindow* parent = nullptr);
  ~CMatlDlg() override;

  // Sets (null: clears) the runner that stands in for the colour chooser.
  static void SetColourRunner(ColourRunner runner);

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
  void DoDataExchange(CDataExchange* pDX) override { CMatlDlgLogic::DoDataExchange(pDX); }

  // Every control enabled and shown as the logic says, the coloured labels in their colours.
  void layoutChanged() override;
  void RedrawSwatch() override;
  void CloseDialog(int code) override;
  bool ChooseColour(COLORREF initial, COLORREF& chosen) override;

 private:
  wxSizer* makeDescription();
  wxSizer* makeElastic();
  wxSizer* makeAllowables();
  wxSizer* makeBearing();
  // A titled group of rows of two numbers under two headings, with the
  // group's unit word on the rows that carry one.
  wxSizer* makePairs(const char* title, const char* first, const char* second, const PairRow* rows,
                     std::size_t count, bool wholeNumbers);
  wxSizer* makeRambergOsgood();
  wxSizer* makeStrains();
  wxSizer* makeBottom();
  wxWindow* makeLabel(int id, const wxString& text, wxWindow* parent);
  wxWindow* makeNumber(int id, wxWindow* parent, bool wide = false);
  wxWindow* makeUnitWord(int id, wxWindow* parent);
  void bindEvents();
  void onSwatchPaint(wxPaintEvent& event);

  wxWindow* m_swatch = nullptr;
};
