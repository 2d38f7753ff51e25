// The section view fixture's helpers that call the view: here alone, so
// that the fixture's header needs no more of the view than its name.
#include "lorimant/tests/test_view_support.h"

#include "lorimant/tests/test_view_probe.h"

#include "lorimant/tests/test_view_internals.h"

// The record is looked up only after the display lists are rebuilt, then added to the view's pick
// list; the caller gets back the same pointer that was picked.
DspRecord* PickRecordOf(CThickSectionView& view, const void* object) {
  DspRecord* record = view_test::RecordOf(view, object);
  view.addPickList(record);
  return record;
}

namespace view_test {

// The window bounds are kept as offsets from m_center, so each edge is the centre plus an offset,
// while width and height are differences of the offsets alone. For example, centre (2, 1),
// m_windowMin (-5, -3) and m_windowMax (5, 3) give left -3, right 7, bottom -2, top 4, width 10
// and height 6.
ShownBox ShownBoxOf(const CThickSectionView& view) {
  ShownBox box;
  box.left = view.m_center.x + view.m_windowMin.x;
  box.bottom = view.m_center.y + view.m_windowMin.y;
  box.right = view.m_center.x + view.m_windowMax.x;
  box.top = view.m_center.y + view.m_windowMax.y;
  box.width = view.m_windowMax.x - view.m_windowMin.x;
  box.height = view.m_windowMax.y - view.m_windowMin.y;
  return box;
}

// Returns a reference to the view's own pointer, so a test can read the held dialog or replace it.
// The enum value indexes a table of member pointers, so the table's order must match HeldDialog's,
// and which must be one of the seven values the table covers.
ModelessDialog*& HeldDialogOf(CThickSectionView& view, HeldDialog which) {
  // The member of each dialog, in the order of HeldDialog.
  using Internals = ViewInternalsProbe::Internals;
  static constexpr ModelessDialog* Internals::*kMembers[] = {
      &Internals::basicShapeDialog,    &Internals::pointSetDialog,  &Internals::rotateDialog,
      &Internals::mirrorDialog,        &Internals::translateDialog, &Internals::relativePointDialog,
      &Internals::pendingProfileDialog};
  return In(view).*kMembers[static_cast<int>(which)];
}

// findDspRecord searches the lists as they were last built, so they are rebuilt first.
DspRecord* RecordOf(CThickSectionView& view, const void* object) {
  view.updateDisplayLists();
  return view.findDspRecord(object);
}

// Rebuilt first for the same reason as RecordOf, so the count reflects the model as it is now.
int BoxOverlayRecordsOf(CThickSectionView& view) {
  view.updateDisplayLists();
  return view.boxOverlayRecords();
}

// These one-line forwarders let test files that include only the fixture's header reach the view's
// accessors.
bool HasBoxOverlay(const CThickSectionView& view) { return view.hasBoxOverlay(); }

size_t PickedDotCountOf(const CThickSectionView& view) { return view.pickedDots().size(); }

void AddPick(CThickSectionView& view, DspRecord* record) { view.addPickList(record); }

ViewMenu ContextMenuOf(const CThickSectionView& view) { return view.contextMenu(); }

int ReportPagesOf(const CThickSectionView& view) { return view.reportPages(); }

// printInfo is reached through the class, not a view, so every view and test sees the same
// settings object.
CPrintInfoDlg& SharedPrintInfo() { return *CThickSectionView::printInfo(); }

const COffscreenContext* RenderPixelsOf(CThickSectionView& view) { return view.renderPixels(); }

int RenderCountOf(const CThickSectionView& view) { return view.renderCount(); }

int RebuildCountOf(const CThickSectionView& view) { return view.rebuildCount(); }

bool PictureOutOfDate(const CThickSectionView& view) { return view.pictureOutOfDate(); }

// Returned by reference so a test can set the label mode directly.
int& LabelModeOf(CThickSectionView& view) { return In(view).labelMode; }

int RedrawEnabledOf(const CThickSectionView& view) { return In(view).redrawEnabled; }

// Qualified with COpenGLView:: to name the base class's pick list; the count is narrowed to int.
int PickCountOf(const CThickSectionView& view) { return static_cast<int>(view.COpenGLView::m_pickList.GetCount()); }

bool TranslateShape(CThickSectionView& view, CShapeAnalysis* shape, Point<double> v, bool duplicate) {
  return view.translateShape(shape, v, duplicate);
}

bool RotateShape(CThickSectionView& view, CShapeAnalysis* shape, bool duplicate, double cx, double cy, double degrees) {
  return view.rotateShape(shape, duplicate, cx, cy, degrees);
}

// makeCurrent and glFinish make every drawing command complete before the buffer is read.
Rgba8 PixelOf(CThickSectionView& view, int x, int y) {
  view.renderPixels();
  view.makeCurrent();
  glFinish();
  return view.buffer()->pixel(x, y);
}

// startView takes the new view over; the pointer returned stays owned by the fixture.
CThickSectionView* SectionViewTest::openView(int width, int height) {
  auto* made = new CThickSectionView;
  startView(made, width, height);
  return made;
}

void SectionViewTest::startView(CThickSectionView* made, int width, int height) {
  // The fixture's view is set only at the end, after every step below has run.
  ViewHandle owned(made);
  // The host's client rect and the OnSize call get the same width and height, so the view and its
  // window agree on the size.
  host.client = CRect(0, 0, width, height);
  made->setHost(&host);
  made->setDocument(doc.get());
  made->OnCreate();
  made->OnSize(0, width, height);
  doc->setActiveView(made);
  made->OnInitialUpdate();
  // The first picture, as a window's first paint draws it.
  made->renderPixels();
  view = std::move(owned);
}

// Dereferences the held view, so a view must already be open.
SectionViewServices& SectionViewTest::services() const { return ServicesOf(*view); }

// Any dialog taking points is told of the dot before it joins the pick list.
void SectionViewTest::pickDot(DspRecord* r, bool tell) const {
  if (tell) view->dotPicked(r);
  view->addPickList(r);
}

// Only records whose type equals the argument exactly are kept, in display-list order from the
// head.
std::vector<DspRecord*> SectionViewTest::records(unsigned type) const {
  view->updateDisplayLists();
  std::vector<DspRecord*> out;
  for (POSITION pos = view->m_displayList.GetHeadPosition(); pos != nullptr;) {
    DspRecord* r = view->m_displayList.GetNext(pos);
    if (r->type == type) out.push_back(r);
  }
  return out;
}

Rgba8 SectionViewTest::pixel(int x, int y) const { return PixelOf(*view, x, y); }

// Both ranges are inclusive: the box 0..1 by 0..1 tests four pixels. The picture is drawn and
// finished once, before the loop reads it.
int SectionViewTest::countPixels(int x0, int y0, int x1, int y1, const std::function<bool(const Rgba8&)>& test) const {
  view->renderPixels();
  view->makeCurrent();
  glFinish();
  int n = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) n += test(view->buffer()->pixel(x, y)) ? 1 : 0;
  return n;
}

void RootViewTest::SetUp() {
  SectionViewTest::SetUp();
  // The unit system is saved before the view opens, so TearDown can restore whatever the section
  // sets.
  units = gUnitSystem;
  openView();
  doc->MakeCurrent();
  view->EnsureRootSubSection();
}

}  // namespace view_test
