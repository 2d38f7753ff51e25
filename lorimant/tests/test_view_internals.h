// The tests' window into a section view's private state: the flags and
// dialog slots that no interface of the view sets, which a test sets up or
// reads back. Only test files that already include the view's class use it.
#pragma once

#include "lorimant/view/CThickSectionView.h"
#include "lorimant/view/CThickSectionViewInternals.h"

struct ViewInternalsProbe {
  using Internals = CThickSectionView::Internals;
  static Internals& of(CThickSectionView& view) { return *view.m_in; }
  static const Internals& of(const CThickSectionView& view) { return *view.m_in; }
};

namespace view_test {

// The view's private state (see CThickSectionViewInternals.h).
inline ViewInternalsProbe::Internals& In(CThickSectionView& view) { return ViewInternalsProbe::of(view); }
inline const ViewInternalsProbe::Internals& In(const CThickSectionView& view) { return ViewInternalsProbe::of(view); }

}  // namespace view_test
