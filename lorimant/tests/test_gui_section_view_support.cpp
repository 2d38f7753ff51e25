// The window test section's helpers that call the view: here alone, so
// that the fixture's header needs no more of the view than its name. The
// file takes the window tests' namespace as they do, and so compiles in
// their batch.
#include "lorimant/tests/test_gui_section_view_support.h"

#include "lorimant/view/CThickSectionView.h"

using namespace gui_lorimant_test;

wxRealPoint gui_lorimant_test::ClientPointOf(const CThickSectionView& view, const wxWindow& window, double x,
                                             double y) {
  const wxSize size = window.GetClientSize();
  const double left = view.m_center.x + view.m_windowMin.x;
  const double bottom = view.m_center.y + view.m_windowMin.y;
  const double w = view.m_windowMax.x - view.m_windowMin.x;
  const double h = view.m_windowMax.y - view.m_windowMin.y;
  return wxRealPoint((x - left) / w * size.x, size.y - (y - bottom) / h * size.y);
}

wxPoint gui_lorimant_test::ClientPixelOf(const CThickSectionView& view, const wxWindow& window, double x, double y) {
  const wxRealPoint p = ClientPointOf(view, window, x, y);
  return wxPoint(static_cast<int>(p.x), static_cast<int>(p.y));
}

CThickSectionView* GuiSectionViewTest::openView() {
  view.reset(CThickSectionView::createFor(*doc, 640, 480).release());
  return view.get();
}

void GuiSectionViewTest::openDocument(int unitSystem) {
  newDocument(unitSystem);
  openView();
  view->EnsureRootSubSection();
}
