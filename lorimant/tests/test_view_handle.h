// A section view owned by a test where only the name of its class is
// known: the fixtures hold their view this way, so that a test file that
// never calls the view's class does not recompile when that class changes.
// The handle and the view's interfaces are the program's own
// (lorimant/view/SectionViewHandle.h); the tests' namespace names them too.
#pragma once

#include "lorimant/document/ActiveSectionView.h"
#include "lorimant/view/SectionViewHandle.h"

namespace view_test {

using ViewHandle = SectionViewPtr;
using ::ActiveViewOf;
using ::AutomationOf;
using ::CommandsOf;
using ::ServicesOf;
using ::WindowOf;

// The view as its document sees it: its redraw, fit and root sub-section,
// called without the view's services.
inline ActiveSectionView& ActiveOf(CThickSectionView& view) { return *ActiveViewOf(&view); }

}  // namespace view_test
