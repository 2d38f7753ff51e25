// A window test's section: a new document with its section view, shown by a
// section canvas in a frame of its own. Torn down frame first, then the
// view, then the document.
#pragma once

#include <wx/frame.h>

#include <memory>
#include <optional>

#include "analysis/model/Globals.h"
#include "lorimant/document/CXSectionAnalysisDoc.h"
#include "lorimant/tests/test_gui_support.h"
#include "lorimant/ui/SectionCanvas.h"
#include "lorimant/view/CThickSectionView.h"

namespace gui_lorimant_test {

// The client pixel (y downwards) of window that shows the model point
// (x, y) of view.
inline wxPoint ClientPixelOf(const CThickSectionView& view, const wxWindow& window, double x, double y) {
  const wxSize size = window.GetClientSize();
  const double left = view.m_center.x + view.m_windowMin.x;
  const double bottom = view.m_center.y + view.m_windowMin.y;
  const double w = view.m_windowMax.x - view.m_windowMin.x;
  const double h = view.m_windowMax.y - view.m_windowMin.y;
  return wxPoint(static_cast<int>((x - left) / w * size.x), static_cast<int>(size.y - (y - bottom) / h * size.y));
}

class GuiSectionViewTest : public GuiLorimantTest {
 protected:
  void TearDown() override {
    if (frame != nullptr) frame->Destroy();
    frame = nullptr;
    gui_test::Flush();
    view.reset();
    doc.reset();
    GuiLorimantTest::TearDown();
    if (m_savedUnits) gUnitSystem = *m_savedUnits;
  }

  // A new document in the unit system given, its view (640 x 480) and the
  // root sub-section.
  void openDocument(int unitSystem) {
    doc = std::make_unique<CXSectionAnalysisDoc>();
    doc->OnNewDocument();
    doc->setUnitSystem(unitSystem);
    view = CThickSectionView::createFor(*doc, 640, 480);
    view->EnsureRootSubSection();
  }
  // The view on a canvas in a shown frame "Section view".
  void showInFrame() {
    frame = new wxFrame(nullptr, wxID_ANY, "Section view", wxPoint(40, 40), wxSize(500, 400));
    new SectionCanvas(frame, *view);
    frame->Show();
    gui_test::Flush();
  }

  // A US-unit document holding what build makes, drawn and shown in a
  // frame; the program-wide unit system is given back at tear-down.
  template <class Build>
  void openBuiltSection(Build build) {
    m_savedUnits = gUnitSystem;
    openDocument(1);
    build(*doc);
    view->RebuildAndRedraw();
    showInFrame();
  }

  std::unique_ptr<CXSectionAnalysisDoc> doc;
  std::unique_ptr<CThickSectionView> view;
  wxFrame* frame = nullptr;

 private:
  std::optional<EUnitSystem> m_savedUnits;
};

}  // namespace gui_lorimant_test
