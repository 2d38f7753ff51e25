// The window test section's helpers that read the view's shown box: here
// alone, so that the fixture's header needs no more of the view than its
// name. The file takes the window tests' namespace as they do, and so
// compiles in their batch.
#include "lorimant/tests/test_gui_section_view_support.h"

#include "lorimant/tests/test_view_probe.h"

using namespace gui_lorimant_test;

wxRealPoint gui_lorimant_test::ClientPointOf(const CThickSectionView& view, const wxWindow& window, double x,
                                             double y) {
  const wxSize size = window.GetClientSize();
  const view_test::ShownBox box = view_test::ShownBoxOf(view);
  return wxRealPoint((x - box.left) / box.width * size.x, size.y - (y - box.bottom) / box.height * size.y);
}

wxPoint gui_lorimant_test::ClientPixelOf(const CThickSectionView& view, const wxWindow& window, double x, double y) {
  const wxRealPoint p = ClientPointOf(view, window, x, y);
  return wxPoint(static_cast<int>(p.x), static_cast<int>(p.y));
}
