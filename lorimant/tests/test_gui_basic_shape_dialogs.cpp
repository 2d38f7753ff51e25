// The windows of the basic-shape and point-set dialogs on the screen, as
// the section view's commands open them: cells typed, buttons pressed, the
// model, the journal and the messages checked, the journal replayed, and a
// picture of each window written.
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "analysis/geometry/Bspline.h"
#include "analysis/geometry/CCompositeCurve.h"
#include "analysis/model/CLog.h"
#include "drevoline/section/CShapeAnalysis.h"
#include "drevoline/section/CSubSection.h"
#include "lorimant/tests/test_gui_section_view_support.h"
#include "lorimant/tests/test_journal_replay.h"
#include "lorimant/tests/test_view_handle.h"
#include "lorimant/tests/test_view_probe.h"
#include "lorimant/ui/BasicShapeWindows.h"
#include "lorimant/ui/C2dPoint.h"
#include "lorimant/ui/SectionCanvas.h"
#include "lorimant/view/services/ViewCommands.h"
#include "platform/tests/DialogTestSupport.h"

namespace gui_basic_shape_dialogs_test {

using namespace gui_lorimant_test;
using dialog_test::Click;
using dialog_test::ModalScript;
using dialog_test::Type;
namespace C = SectionCommand;

class GuiBasicShapeDialogs : public GuiSectionViewTest {
 protected:
  void SetUp() override {
    GuiSectionViewTest::SetUp();
    if (HasFatalFailure()) return;
    openDocument(0);
    showInFrame();
  }

  // Reads the journal file again on each call, so a call made after a click sees the lines that
  // click wrote.
  std::vector<std::string> journal() const { return lines(doc->journal()->path()); }
  template <class Window>
  static Window& windowOf(ModelessDialogLogic& dialog) {
    auto* w = dynamic_cast<Window*>(dialog.window());
    EXPECT_NE(w, nullptr);
    return *w;
  }
  // Sends the focus to a cell and takes it away again, as tabbing does.
  static void focus(wxWindow& cell, bool in) {
    // The event carries the cell's own id and the cell as its object, so handlers on the cell take
    // it as their own, as they would when tabbing.
    wxFocusEvent event(in ? wxEVT_SET_FOCUS : wxEVT_KILL_FOCUS, cell.GetId());
    event.SetEventObject(&cell);
    cell.HandleWindowEvent(event);
  }
  // Replays the journal in a fresh document; inspect sees it.
  void replay(const std::function<void(CXSectionAnalysisDoc&)>& inspect) {
    // Replays the journal as it stands in a fresh document; on failure the line number, the line
    // and the description are printed.
    const JournalRunResult result = ReplayJournalLines(journal(), inspect);
    EXPECT_TRUE(result.ok) << result.lineNumber << ": " << result.line << ": " << result.description;
    // The test's own document is made current again after the replay, so later commands and checks
    // reach it.
    doc->MakeCurrent();
  }
};

TEST_F(GuiBasicShapeDialogs, RectangleOpensBasicShapesAndAddBuildsAndDrawsIt) {
  ASSERT_TRUE(view_test::CommandsOf(*view).RunCommand(C::Rectangle));
  auto* sector = dynamic_cast<CSector*>(view_test::HeldDialogOf(*view, view_test::HeldDialog::BasicShape));
  ASSERT_NE(sector, nullptr);
  auto& w = windowOf<CSectorWindow>(*sector);
  EXPECT_EQ(w.GetTitle(), "Basic Shapes");
  EXPECT_TRUE(doc->IsModelessDialogOpen(sector));
  EXPECT_EQ(w.GetDlgItemText(CSector::IDC_LABEL1), CString(L"Width"));
  // A rectangle takes only a width and a height, so the third value cell stays hidden.
  EXPECT_FALSE(w.FindWindow(CSector::IDC_VALUE3)->IsShown());
  // Edit stays off until a shape has been added; it is checked again after Add.
  EXPECT_FALSE(w.FindWindow(CSector::IDC_EDIT)->IsEnabled());
  EXPECT_EQ(static_cast<wxChoice*>(w.FindWindow(CSector::IDC_ORIGIN))->GetCount(), 4u);
  EXPECT_EQ(w.GetDlgItemText(CSector::IDC_UNITS), CString(L"CM"));
  // Tabbing through a cell gives it its text back.
  wxWindow& rotation = *w.FindWindow(CSector::IDC_ROTATION);
  // Gaining the focus empties the cell; losing it puts its text back, here "0".
  focus(rotation, true);
  EXPECT_EQ(w.GetDlgItemText(CSector::IDC_ROTATION), CString());
  focus(rotation, false);
  EXPECT_EQ(w.GetDlgItemText(CSector::IDC_ROTATION), CString(L"0"));
  // Escape leaves the dialog open.
  wxKeyEvent escape(wxEVT_CHAR_HOOK);
  // Escape goes through the char hook as a keypress would; the flush lets any queued close run
  // before IsShown is checked.
  escape.m_keyCode = WXK_ESCAPE;
  w.HandleWindowEvent(escape);
  gui_test::Flush();
  EXPECT_TRUE(w.IsShown());

  Type(w, CSector::IDC_NAME, "R1");
  Type(w, CSector::IDC_VALUE1, "2");
  Type(w, CSector::IDC_VALUE2, "1");
  Type(w, CSector::IDC_X, "1");
  Type(w, CSector::IDC_Y, "0.5");
  gui_test::SaveWindowPng(w, "basic_shapes_rectangle");
  Click(w, CSector::IDC_ADD);
  EXPECT_TRUE(Hooks::messageBoxes().empty());
  // The name, then the typed width 2, height 1, x 1 and y 0.5 appear in that order after the
  // subsection "root".
  EXPECT_EQ(journal().back(), "xscn.AddRectangle \"root\",\"R1\",2,1,1,0.5,0,1,0,1");
  CShapeAnalysis* r1 = doc->model()->findShape(L"R1");
  ASSERT_NE(r1, nullptr);
  // The view holds a drawn record for the new shape, so Add both builds the shape and draws it.
  EXPECT_NE(view_test::RecordOf(*view, static_cast<const void*>(r1)), nullptr);
  EXPECT_TRUE(w.FindWindow(CSector::IDC_EDIT)->IsEnabled());

  // Edit makes it 3 x 2 under its name.
  Type(w, CSector::IDC_VALUE1, "3");
  Type(w, CSector::IDC_VALUE2, "2");
  Click(w, CSector::IDC_EDIT);
  const std::vector<std::string> all = journal();
  ASSERT_GE(all.size(), 2u);
  // Edit is journalled as a delete of R1 followed by a fresh add under the same name with the new
  // sizes.
  EXPECT_EQ(all[all.size() - 2], "xscn.DeleteShape \"R1\"");
  EXPECT_EQ(all.back(), "xscn.AddRectangle \"root\",\"R1\",3,2,1,0.5,0,1,0,1");
  Click(w, CSector::IDC_CLOSE);
  EXPECT_FALSE(doc->IsModelessDialogOpen(sector));
  // The points are copied before the replay, so the replayed shape is compared with what the
  // dialog built, to 1e-12.
  const std::vector<Point<double>> points = doc->model()->findShape(L"R1")->definingPoints;

  replay([&](CXSectionAnalysisDoc& d) {
    const CShapeAnalysis* s = d.model()->findShape(L"R1");
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->definingPoints.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
      EXPECT_NEAR(s->definingPoints[i].x, points[i].x, 1e-12);
      EXPECT_NEAR(s->definingPoints[i].y, points[i].y, 1e-12);
    }
  });
}

// A window destroyed while one of its cells has the focus: the cell's
// focus-lost event comes after the window's own part is gone and must not
// reach it (the sanitizers stop the run if it does).
TEST_F(GuiBasicShapeDialogs, ClosingTheDocumentWithAFocusedCellIsQuiet) {
  ASSERT_TRUE(view_test::CommandsOf(*view).RunCommand(C::Rectangle));
  auto* sector = dynamic_cast<CSector*>(view_test::HeldDialogOf(*view, view_test::HeldDialog::BasicShape));
  ASSERT_NE(sector, nullptr);
  auto& w = windowOf<CSectorWindow>(*sector);
  w.FindWindow(CSector::IDC_VALUE1)->SetFocus();
  // Flushing lets the focus actually land in the cell before the dialogs are closed.
  gui_test::Flush();
  doc->CloseAllModelessDialogs();
  // This flush delivers the cell's focus-lost event after its window has gone.
  gui_test::Flush();
  EXPECT_FALSE(doc->IsModelessDialogOpen(sector));
}

TEST_F(GuiBasicShapeDialogs, AnnulusShowsItsSweepAndItsPicture) {
  ASSERT_TRUE(view_test::CommandsOf(*view).RunCommand(C::Annulus));
  auto* sector = dynamic_cast<CSector*>(view_test::HeldDialogOf(*view, view_test::HeldDialog::BasicShape));
  ASSERT_NE(sector, nullptr);
  auto& w = windowOf<CSectorWindow>(*sector);
  // An annulus shows one angle cell, labelled Sweep, with 90 as its default; the second angle cell
  // stays hidden.
  EXPECT_EQ(w.GetDlgItemText(CSector::IDC_LABEL_ANGLE1), CString(L"Sweep"));
  EXPECT_TRUE(w.FindWindow(CSector::IDC_ANGLE1)->IsShown());
  EXPECT_FALSE(w.FindWindow(CSector::IDC_ANGLE2)->IsShown());
  EXPECT_EQ(w.GetDlgItemText(CSector::IDC_ANGLE1), CString(L"90"));
  EXPECT_EQ(w.picture()->kind(), static_cast<int>(qhtShapeAnnulus));
  gui_test::SaveWindowPng(w, "basic_shapes_annulus");
  Click(w, CSector::IDC_ADD);
  // Add with only the default values makes one shape.
  EXPECT_EQ(doc->model()->shapes.GetCount(), 1);
  Click(w, CSector::IDC_CLOSE);
  // A disk: no rotation, no points to choose.
  ASSERT_TRUE(view_test::CommandsOf(*view).RunCommand(C::Disk));
  // The disk's window is read through the same CSector object, so the test expects the view still
  // to hold that dialog after Close.
  auto& disk = windowOf<CSectorWindow>(*sector);
  EXPECT_FALSE(disk.FindWindow(CSector::IDC_ROTATION)->IsShown());
  EXPECT_FALSE(disk.FindWindow(CSector::IDC_ORIGIN)->IsEnabled());
  gui_test::SaveWindowPng(disk, "basic_shapes_disk");
  Click(disk, CSector::IDC_CLOSE);
}

TEST_F(GuiBasicShapeDialogs, PolygonOfThreePointsByDelta) {
  ASSERT_TRUE(view_test::CommandsOf(*view).RunCommand(C::Polygon));
  auto* points = dynamic_cast<CPointSet*>(view_test::HeldDialogOf(*view, view_test::HeldDialog::PointSet));
  ASSERT_NE(points, nullptr);
  auto& w = windowOf<CPointSetWindow>(*points);
  EXPECT_EQ(w.GetTitle(), "POLYGON SHAPE");
  EXPECT_EQ(w.list()->GetColumnCount(), 2);
  {
    // ADD asks for the first corner in the point dialog.
    ModalScript script([](CDialog& point) {
      Type(point, C2dPointLogic::IDC_X, "1.23456789");
      Type(point, C2dPointLogic::IDC_Y, "0");
      Click(point, IDOK);
    });
    Click(w, CPointSet::IDC_ADD);
  }
  Type(w, CPointSet::IDC_DELTA_X, "2");
  Type(w, CPointSet::IDC_DELTA_Y, "0");
  // Each delta is added to the last point: (1.23456789, 0) + (2, 0) gives (3.23456789, 0), then +
  // (-1, 1.5) gives (2.23456789, 1.5), written as 2.23457 in the journal.
  Click(w, CPointSet::IDC_ADD_DELTA);
  Type(w, CPointSet::IDC_DELTA_X, "-1");
  Type(w, CPointSet::IDC_DELTA_Y, "1.5");
  Click(w, CPointSet::IDC_ADD_DELTA);
  ASSERT_EQ(w.list()->GetItemCount(), 3);
  // The list shows six significant digits, so 1.23456789 appears as 1.23457.
  EXPECT_EQ(w.list()->GetItemText(0, 0), "1.23457");
  EXPECT_EQ(w.list()->GetItemText(2, 1), "1.5");
  EXPECT_TRUE(Hooks::messageBoxes().empty());  // counter-clockwise: no warning
  // Two rows selected by clicks: EDIT and ADD off, DELETE on.
  w.list()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  w.list()->SetItemState(2, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  gui_test::Flush();
  EXPECT_EQ(points->selection(), (std::set<int>{0, 2}));
  EXPECT_FALSE(w.FindWindow(CPointSet::IDC_EDIT)->IsEnabled());
  EXPECT_FALSE(w.FindWindow(CPointSet::IDC_ADD)->IsEnabled());
  EXPECT_TRUE(w.FindWindow(CPointSet::IDC_DELETE)->IsEnabled());
  Type(w, CPointSet::IDC_NAME, "P1");
  gui_test::SaveWindowPng(w, "point_set");
  Click(w, IDOK);
  EXPECT_FALSE(doc->IsModelessDialogOpen(points));
  const CShapeAnalysis* p1 = doc->model()->findShape(L"P1");
  ASSERT_NE(p1, nullptr);
  EXPECT_EQ(p1->boundary->nArcs(), 3);
  const std::vector<std::string> all = journal();
  ASSERT_GE(all.size(), 7u);
  // The polygon's lines are counted back from the end of the journal: the Dim line, then the first
  // and third AddPoint lines.
  EXPECT_EQ(all[all.size() - 7], "Dim polygon As Quenholt.ArbitraryShape");
  EXPECT_EQ(all[all.size() - 5], "polygon.AddPoint 1.23457,0");
  EXPECT_EQ(all[all.size() - 3], "polygon.AddPoint 2.23457,1.5");
  const Point<double> start = p1->boundary->arcs().GetHead()->startPoint();
  replay([&](CXSectionAnalysisDoc& d) {
    const CShapeAnalysis* s = d.model()->findShape(L"P1");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->boundary->nArcs(), 3);
    EXPECT_NEAR(s->area(), p1->area(), 1e-12);
    // Compared exactly, not within a tolerance: the replayed start x must equal the document's
    // own.
    EXPECT_EQ(s->boundary->arcs().GetHead()->startPoint().x, start.x);
  });
}

}  // namespace gui_basic_shape_dialogs_test
