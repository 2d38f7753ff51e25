// The section view fixture's helpers that call the view: here alone, so
// that the fixture's header needs no more of the view than its name.
#include "lorimant/tests/test_view_support.h"

#include "lorimant/view/CThickSectionView.h"

DspRecord* PickRecordOf(CThickSectionView& view, const void* object) {
  view.updateDisplayLists();
  DspRecord* record = view.findDspRecord(object);
  view.addPickList(record);
  return record;
}

namespace view_test {

void ViewDelete::operator()(CThickSectionView* view) const { delete view; }

SectionViewServices& ServicesOf(CThickSectionView& view) { return view; }

ViewCommands& CommandsOf(CThickSectionView& view) { return view; }

ActiveSectionView* ActiveViewOf(CThickSectionView* view) { return view; }

CThickSectionView* SectionViewTest::openView(int width, int height) {
  auto* made = new CThickSectionView;
  startView(made, width, height);
  return made;
}

void SectionViewTest::startView(CThickSectionView* made, int width, int height) {
  ViewHandle owned(made);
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

SectionViewServices& SectionViewTest::services() const { return ServicesOf(*view); }

void SectionViewTest::pickDot(DspRecord* r, bool tell) const {
  if (tell) view->dotPicked(r);
  view->addPickList(r);
}

std::vector<DspRecord*> SectionViewTest::records(unsigned type) const {
  view->updateDisplayLists();
  std::vector<DspRecord*> out;
  for (POSITION pos = view->m_displayList.GetHeadPosition(); pos != nullptr;) {
    DspRecord* r = view->m_displayList.GetNext(pos);
    if (r->type == type) out.push_back(r);
  }
  return out;
}

Rgba8 SectionViewTest::pixel(int x, int y) const {
  view->renderPixels();
  view->makeCurrent();
  glFinish();
  return view->buffer()->pixel(x, y);
}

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
  units = gUnitSystem;
  openView();
  doc->MakeCurrent();
  view->EnsureRootSubSection();
}

}  // namespace view_test
