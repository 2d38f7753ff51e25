// "Translation Vector" (template 1310): the horizontal and vertical
// translation, typed or taken from two picked points; OK moves the picked
// shapes (or copies of them) or, in translate-all mode, the whole current
// sub-section of its view's document.
#pragma once

#include <optional>

#include "lorimant/dialogs/ModelessDialogLogic.h"

class ViewPicking;
class ViewRedraw;
class ViewSelection;

// The dialog's logic (no wx), under the name the program has always given
// the dialog; its window is CTransDlgWindow (lorimant/ui/ShapeDialogWindows.h).
class CTransDlg : public ModelessDialogLogic {
 public:
  enum { IDD = 1310, IDC_HORIZONTAL = 866, IDC_VERTICAL = 867 };

  // A dialog acting on the picked shapes of selection, redrawn through
  // redraw; one of the point-taking dialogs of picking.
  CTransDlg(ViewContext& view, ViewPicking& picking, ViewSelection& selection, ViewRedraw& redraw);
  // The same with the services taken from the joined set (the dialog factory's).
  explicit CTransDlg(SectionViewServices& services);

  // Stores the two opening flags; a first pick of an earlier opening is forgotten.
  void setOpening(bool duplicate, bool all);

  // The view's transformation commands: what moves (a copy's name is
  // chosen by the view's duplicate walk).
  void setTransformMode(TransformMode mode, const CString& /*copyName*/) override {
    setOpening(mode == TransformMode::Duplicate, mode == TransformMode::All);
  }

  // The labelled boxes and the members they show, in order.
  void DescribeFields(DialogFields& f) override;
  // The first pick is kept; the second makes the translation the
  // difference of the two and, once the click is done, takes both picks
  // back off the view's pick list.
  void pointPicked(Point<double> location) override;
  // Translate all: "xscn.TranslateAll dx,dy" through the automation
  // method. Otherwise refused, the dialog staying open, while the union is
  // on ("Turn off union before performing translation", "Transformations")
  // or the current sub-section holds a mesh ("Mesh must be deleted before
  // a shape may be translated"); else the view's translation of its picked
  // shapes. Then the view is fitted, its picks cleared, the dialog closed.
  void OnOK() override;
  // Clears the view's picks and closes.
  void OnCancel() override;

  // The first of two picks (none between pairs).
  const std::optional<Point<double>>& firstPick() const { return m_firstPick; }

  double m_horizontal = 0.0, m_vertical = 0.0;
  bool m_duplicate = false;
  bool m_all = false;

 private:
  ViewSelection& m_selection;
  ViewRedraw& m_redraw;
  std::optional<Point<double>> m_firstPick;
};
