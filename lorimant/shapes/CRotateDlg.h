// "Rotation" (template 1287): the angle and the centre, typed or picked;
// OK turns the picked shapes (or copies of them) or, in rotate-all mode,
// the whole current sub-section of its view's document.
#pragma once

#include "lorimant/dialogs/ModelessDialogLogic.h"

class ViewPicking;
class ViewRedraw;
class ViewSelection;

// The dialog's logic (no wx), under the name the program has always given
// the dialog; its window is CRotateDlgWindow (lorimant/ui/ShapeDialogWindows.h).
class CRotateDlg : public ModelessDialogLogic {
 public:
  enum { IDD = 1287, IDC_ANGLE = 734, IDC_CENTER_X = 743, IDC_CENTER_Y = 744 };

  // A dialog acting on the picked shapes of selection, redrawn through
  // redraw; one of the point-taking dialogs of picking.
  CRotateDlg(ViewContext& view, ViewPicking& picking, ViewSelection& selection, ViewRedraw& redraw);
  // The same with the services taken from the joined set (the dialog factory's).
  explicit CRotateDlg(SectionViewServices& services);

  // Stores the opening arguments: duplicate, rotate all and a name (kept, not used).
  void setOpening(bool duplicate, bool all, const CString& name);

  // The view's transformation commands: what turns, and the preset centre
  // and angle (the dialog has no increment field).
  void setTransformMode(TransformMode mode, const CString& copyName) override {
    setOpening(mode == TransformMode::Duplicate, mode == TransformMode::All, copyName);
  }
  void setRotation(Point<double> centre, double angle, double /*increment*/) override {
    m_centerX = centre.x;
    m_centerY = centre.y;
    m_angle = angle;
  }

  // The labelled boxes and the members they show, in order.
  void DescribeFields(DialogFields& f) override;
  // A picked point becomes the centre.
  void pointPicked(Point<double> location) override;
  // Rotate all: "xscn.RotateAll cx,cy,angle" through the automation
  // method. Otherwise refused ("Turn off union before performing
  // rotation", "Transformations") while the union is on, the dialog
  // staying open; else the view's rotation of its picked shapes. Then the
  // view is rebuilt and fitted and the dialog closes.
  void OnOK() override;

  double m_angle = 0.0;
  double m_centerX = 0.0, m_centerY = 0.0;
  bool m_duplicate = false;
  bool m_all = false;
  CString m_name;

 private:
  ViewSelection& m_selection;
  ViewRedraw& m_redraw;
};
