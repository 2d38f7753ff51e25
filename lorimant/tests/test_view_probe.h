// What the tests read of a section view that none of its interfaces gives,
// on the name of its class alone (defined in test_view_support.cpp, which
// includes the class): a test file that reads only these, the handle and
// the interfaces does not recompile when the view's class changes.
#pragma once

#include <cstddef>

#include "analysis/geometry/Point.h"
#include "lorimant/view/SectionViewHost.h"
#include "platform/gl/COffscreenContext.h"

class CPrintInfoDlg;
class CShapeAnalysis;
class CThickSectionView;
class DspRecord;
class ModelessDialog;

namespace view_test {

// The model box the view shows: its sides, and its width and height as the
// view's own single-precision differences.
struct ShownBox {
  double left = 0, bottom = 0, right = 0, top = 0;
  double width = 0, height = 0;
};
ShownBox ShownBoxOf(const CThickSectionView& view);

// The dialogs the view holds that no service names, by what opens them.
enum class HeldDialog { BasicShape, PointSet, Rotate, Mirror, Translate, RelativePoint, PendingProfile };
ModelessDialog*& HeldDialogOf(CThickSectionView& view, HeldDialog which);

// The view's record of object (its display lists brought up to date
// first), or null; the records drawing the box overlay (the lists brought
// up to date first); whether the box overlay is set; the construction
// points picked.
DspRecord* RecordOf(CThickSectionView& view, const void* object);
int BoxOverlayRecordsOf(CThickSectionView& view);
bool HasBoxOverlay(const CThickSectionView& view);
size_t PickedDotCountOf(const CThickSectionView& view);

// Adds record to the view's picks, as a click on it does.
void AddPick(CThickSectionView& view, DspRecord* record);
// The view's context menu as it would show now.
ViewMenu ContextMenuOf(const CThickSectionView& view);
// The pages of the view's printed report; the print settings every view
// shares.
int ReportPagesOf(const CThickSectionView& view);
CPrintInfoDlg& SharedPrintInfo();
// The view's picture, drawn first when out of date (null: nothing to draw).
const COffscreenContext* RenderPixelsOf(CThickSectionView& view);

// The view's drawing counts and state: pictures drawn, display-list
// rebuilds, whether the picture waits for a redraw, the label mode.
int RenderCountOf(const CThickSectionView& view);
int RebuildCountOf(const CThickSectionView& view);
bool PictureOutOfDate(const CThickSectionView& view);
int& LabelModeOf(CThickSectionView& view);
int RedrawEnabledOf(const CThickSectionView& view);
// The records picked.
int PickCountOf(const CThickSectionView& view);

// A shape moved by v or turned by degrees about (cx, cy), as the view's
// transformation commands do it (duplicate: a moved copy); false when
// refused.
bool TranslateShape(CThickSectionView& view, CShapeAnalysis* shape, Point<double> v, bool duplicate);
bool RotateShape(CThickSectionView& view, CShapeAnalysis* shape, bool duplicate, double cx, double cy, double degrees);

// The pixel at (x, y) counted from the lower left of the view's picture as
// it is now (drawn first when out of date).
Rgba8 PixelOf(CThickSectionView& view, int x, int y);

}  // namespace view_test
