// A section view owned by a test where only the name of its class is
// known: the fixtures hold their view this way, so that a test file that
// never calls the view's class does not recompile when that class changes.
#pragma once

#include <memory>

class ActiveSectionView;
class CThickSectionView;
class SectionViewServices;
class ViewCommands;

namespace view_test {

// Deletes a view where its class is known (test_view_support.cpp).
struct ViewDelete {
  void operator()(CThickSectionView* view) const;
};

using ViewHandle = std::unique_ptr<CThickSectionView, ViewDelete>;

// The view as its dialogs see it: the services it gives them.
SectionViewServices& ServicesOf(CThickSectionView& view);
// The view's commands: their updates, and each run through its handler.
ViewCommands& CommandsOf(CThickSectionView& view);
// The view as its document holds it: its active view.
ActiveSectionView* ActiveViewOf(CThickSectionView* view);

}  // namespace view_test
