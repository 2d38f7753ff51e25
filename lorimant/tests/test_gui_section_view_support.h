// A window test's section: a new document with its section view, shown by a
// section canvas in a frame of its own. Torn down frame first, then the
// view, then the document.
// The fixture holds the view by its class's name alone (the helpers that
// call it are in test_gui_section_view_support.cpp), as the headless view
// fixture does, and reaches it through its interfaces: a test file that
// calls the view's class includes lorimant/view/CThickSectionView.h itself.
#pragma once

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>

#include "analysis/model/Globals.h"
#include "lorimant/document/CXSectionAnalysisDoc.h"
#include "lorimant/tests/test_gui_support.h"
#include "lorimant/ui/CommandIds.h"
#include "lorimant/ui/SectionCanvas.h"
#include "lorimant/view/HeadlessViewHost.h"
#include "lorimant/view/services/ViewCommands.h"
#include "test_view_handle.h"

namespace gui_lorimant_test {

// The client pixel (x, y downwards, not rounded) of window that shows the
// model point (x, y) of view.
wxRealPoint ClientPointOf(const CThickSectionView& view, const wxWindow& window, double x, double y);

// The same pixel truncated to whole pixels.
wxPoint ClientPixelOf(const CThickSectionView& view, const wxWindow& window, double x, double y);

class GuiSectionViewTest : public GuiLorimantTest {
 protected:
  void TearDown() override {
    if (frame != nullptr) frame->Destroy();
    frame = nullptr;
    canvas = nullptr;
    gui_test::Flush();
    view.reset();
    doc.reset();
    GuiLorimantTest::TearDown();
    if (m_savedUnits) gUnitSystem = *m_savedUnits;
  }

  // A new document in the unit system given, with no view yet.
  void newDocument(int unitSystem) {
    doc = std::make_unique<CXSectionAnalysisDoc>();
    doc->OnNewDocument();
    doc->setUnitSystem(unitSystem);
  }
  // A section view (640 x 480, no window yet) on the document, made its
  // active view and initialised as the program opens its views.
  CThickSectionView* openView() {
    view = MakeSectionView(*doc, 640, 480);
    return view.get();
  }
  // The same for a view of type V, derived from the section view.
  template <class V>
  V* openView() {
    auto made = std::make_unique<V>();
    V* raw = made.get();
    raw->setHost(&viewHost);
    raw->setDocument(doc.get());
    raw->OnCreate();
    raw->OnSize(0, 640, 480);
    doc->setActiveView(raw);
    raw->OnInitialUpdate();
    view.reset(made.release());
    return raw;
  }
  // A new document in the unit system given, its view (640 x 480) and the
  // root sub-section.
  void openDocument(int unitSystem) {
    newDocument(unitSystem);
    openView();
    view_test::ActiveOf(*view).EnsureRootSubSection();
  }
  // The view as its dialogs see it: the services it gives them.
  SectionViewServices& services() const { return view_test::ServicesOf(*view); }
  // The view's commands as its window runs them.
  ViewCommands& commands() const { return view_test::CommandsOf(*view); }

  // A frame of the title, place and size given, not shown yet.
  wxFrame* makeFrame(const wxString& title, const wxPoint& place, const wxSize& size) {
    frame = new wxFrame(nullptr, wxID_ANY, title, place, size);
    return frame;
  }
  // A menu of the frame's menu bar (made with the first) holding the view
  // commands given with their labels.
  void addMenu(const wxString& title, std::initializer_list<std::pair<UINT, const char*>> entries) {
    auto* menu = new wxMenu;
    for (const auto& [id, label] : entries) menu->Append(WxCommandId(id), label);
    wxMenuBar* bar = frame->GetMenuBar();
    if (bar == nullptr) {
      bar = new wxMenuBar;
      bar->Append(menu, title);
      frame->SetMenuBar(bar);
    } else {
      bar->Append(menu, title);
    }
  }
  // The view's canvas (of type Canvas) in the frame.
  template <class Canvas = SectionCanvas>
  Canvas* addCanvas() {
    auto* made = new Canvas(frame, *view);
    canvas = made;
    return made;
  }
  // The view on a canvas in a shown frame "Section view".
  void showInFrame() {
    makeFrame("Section view", wxPoint(40, 40), wxSize(500, 400));
    addCanvas();
    frame->Show();
    gui_test::Flush();
  }

  // The client pixel (y downwards) of a model point.
  wxPoint at(double x, double y) const { return ClientPixelOf(*view, *canvas, x, y); }
  // The canvas as the screen shows it now.
  wxImage screen() const {
    const wxSize size = canvas->GetClientSize();
    wxBitmap bitmap(size, 24);
    {
      wxMemoryDC memory(bitmap);
      wxWindowDC source(canvas);
      memory.Blit(0, 0, size.x, size.y, &source, 0, 0);
    }
    return bitmap.ConvertToImage();
  }
  // A command as the frame's menu sends it to the canvas.
  void menu(UINT id) {
    wxCommandEvent click(wxEVT_MENU, WxCommandId(id));
    frame->HandleWindowEvent(click);
    gui_test::Flush();
  }
  // True when the frame's menu enables the command.
  bool menuEnabled(UINT id) const {
    frame->GetMenuBar()->UpdateMenus();
    return frame->GetMenuBar()->IsEnabled(WxCommandId(id));
  }

  // A US-unit document holding what build makes, drawn and shown in a
  // frame; the program-wide unit system is given back at tear-down.
  template <class Build>
  void openBuiltSection(Build build) {
    m_savedUnits = gUnitSystem;
    openDocument(1);
    build(*doc);
    view_test::ActiveOf(*view).RebuildAndRedraw();
    showInFrame();
  }

  HeadlessViewHost viewHost{640, 480};  // the host of a view of a derived type
  std::unique_ptr<CXSectionAnalysisDoc> doc;
  view_test::ViewHandle view;
  wxFrame* frame = nullptr;
  SectionCanvas* canvas = nullptr;

 private:
  std::optional<EUnitSystem> m_savedUnits;
};

}  // namespace gui_lorimant_test
