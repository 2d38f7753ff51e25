// The section view's window draws once per event-loop turn: commands and
// macro statements run in one turn only mark the picture out of date, and
// the window's paint draws it once; a repaint with nothing changed copies
// the picture it has.
#include <wx/frame.h>
#include <wx/menu.h>

#include <memory>
#include <sstream>
#include <string>

#include "analysis/model/CLog.h"
#include "drevoline/section/CShapeAnalysis.h"
#include "drevoline/section/CSubSection.h"
#include "lorimant/automation/JournalInterpreter.h"
#include "lorimant/tests/test_gui_section_view_support.h"
#include "lorimant/tests/test_view_handle.h"
#include "lorimant/tests/test_view_probe.h"
#include "lorimant/ui/CommandIds.h"
#include "lorimant/ui/SectionCanvas.h"
#include "lorimant/view/services/ViewCommands.h"

namespace {

using namespace gui_lorimant_test;
namespace RedrawCommand = SectionCommand;

class GuiViewRedraw : public GuiSectionViewTest {
 protected:
  void SetUp() override {
    GuiSectionViewTest::SetUp();
    if (HasFatalFailure()) return;
    newDocument(0);
    openView();
    makeFrame("Section view", wxPoint(40, 40), wxSize(520, 420));
    addMenu("View", {{RedrawCommand::ShapeIds, "Shape Ids"}});
    addCanvas();
    frame->Show();
    ASSERT_TRUE(runMacro("xscn.AddDisk \"root\",\"D1\",1,0,0,1\n"));
    gui_test::WaitForPaint(*frame);
  }

  // Runs the lines on the document's automation object, as a macro does.
  bool runMacro(const std::string& lines) {
    std::istringstream in(lines);
    std::ostringstream out;
    JournalInterpreter interpreter(DocumentAutomationObject(*doc), out);
    return interpreter.Run(in).ok;
  }
  // The colour the screen shows at a client pixel.
  wxColour shownAt(const wxPoint& p) const {
    wxClientDC dc(canvas);
    wxColour c;
    dc.GetPixel(p.x, p.y, &c);
    return c;
  }
};

TEST_F(GuiViewRedraw, ChangesOfOneTurnAreDrawnOnceByThePaint) {
  const int renders = view_test::RenderCountOf(*view);
  const int rebuilds = view_test::RebuildCountOf(*view);
  EXPECT_FALSE(view_test::PictureOutOfDate(*view));

  // One turn: two view commands and a macro of model changes, each of
  // which asks for the picture (and the records) again.
  ASSERT_TRUE(view_test::CommandsOf(*view).RunCommand(RedrawCommand::PositionPoints));
  ASSERT_TRUE(view_test::CommandsOf(*view).RunCommand(RedrawCommand::UnlabelledCheck));
  ASSERT_TRUE(
      runMacro("xscn.AddDisk \"root\",\"D2\",1,6,0,1\n"
               "xscn.AddRectangle \"root\",\"R\",2,1,0,4,0,1,0,1\n"
               "xscn.TranslateShape \"D2\",0,2\n"
               "xscn.Undo\n"
               "xscn.Redo\n"));
  // Nothing is drawn while the turn runs, in a window either.
  EXPECT_EQ(view_test::RenderCountOf(*view), renders);
  EXPECT_EQ(view_test::RebuildCountOf(*view), rebuilds);
  EXPECT_TRUE(view_test::PictureOutOfDate(*view));

  EXPECT_TRUE(gui_test::Eventually([&] { return view_test::RenderCountOf(*view) == renders + 1; }));
  EXPECT_EQ(view_test::RebuildCountOf(*view), rebuilds + 1);
  EXPECT_FALSE(view_test::PictureOutOfDate(*view));
  // The screen shows the new section: D2 where the redo put it.
  const wxPoint inD2 = at(6, 2);
  const Rgba8 drawn = view_test::PixelOf(*view, inD2.x, canvas->GetClientSize().y - 1 - inD2.y);
  EXPECT_NE(drawn, (Rgba8{214, 214, 214, 255}));
  const wxColour shown = shownAt(inD2);
  EXPECT_EQ(shown.Red(), drawn.red);
  EXPECT_EQ(shown.Green(), drawn.green);
  EXPECT_EQ(shown.Blue(), drawn.blue);

  // An expose with nothing changed shows the picture it has.
  gui_test::WaitForPaint(*canvas);
  EXPECT_EQ(view_test::RenderCountOf(*view), renders + 1);

  // A menu command is a turn of its own: drawn once more, no rebuild.
  wxCommandEvent click(wxEVT_MENU, WxCommandId(RedrawCommand::ShapeIds));
  frame->HandleWindowEvent(click);
  EXPECT_TRUE(gui_test::Eventually([&] { return view_test::RenderCountOf(*view) == renders + 2; }));
  EXPECT_EQ(view_test::RebuildCountOf(*view), rebuilds + 1);
  EXPECT_EQ(view_test::LabelModeOf(*view), 2);
  EXPECT_FALSE(gui_test::SaveWindowPng(*canvas, "gui_view_redraw").empty());
}

}  // namespace
