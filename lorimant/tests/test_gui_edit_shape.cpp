// Edit from the screen: a double click on a drawn profile or basic shape
// opens its dialog filled with the shape's values; confirming replaces the
// shape, and the journal of the session replays to the same section.
#include <wx/uiaction.h>

#include <algorithm>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

#include "analysis/model/CLog.h"
#include "analysis/model/Globals.h"
#include "drevoline/section/CShapeAnalysis.h"
#include "drevoline/section/CSubSection.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "lorimant/automation/ILorimant.h"
#include "lorimant/tests/test_gui_section_view_support.h"
#include "lorimant/tests/test_journal_replay.h"
#include "lorimant/tests/test_view_handle.h"
#include "lorimant/tests/test_view_probe.h"
#include "lorimant/ui/BasicShapeWindows.h"
#include "lorimant/ui/ProfileDialogWindow.h"
#include "platform/tests/DialogTestSupport.h"

namespace gui_edit_shape_test {

using namespace gui_lorimant_test;
using dialog_test::Click;
using dialog_test::Type;
using D = CFormedExtrudedDlg;

// The I-beam's dimensions in the builder's order, each unlike the others.
const std::vector<double> kBeam = {12, 2, 4, 1.2, 10, 1.4, 0.5, 0.6, 90, 4.5, 1.3, 10.5, 1.5, 0.7, 0.8, 90};
// The two values that close AddIBeam's argument list, after the placement values; the dialog shows
// them in its trailing boxes.
const std::vector<double> kBeamTrailing = {0.25, 0};

// Reads the leading number of a box's text; text with no number reads as 0, so a box shown in
// another form fails the comparisons below.
double textNumber(const CString& text) { return std::wcstod(text.GetString(), nullptr); }

class GuiEditShape : public GuiSectionViewTest {
 protected:
  // The I-beam goes in first and its journal line is kept; then the rectangle; then both are drawn
  // and painted before any test turns model points into screen pixels.
  void SetUp() override {
    GuiSectionViewTest::SetUp();
    if (HasFatalFailure()) return;
    openDocument(0);
    std::vector<double> values = kBeam;
    // After the 16 dimensions come five placement values and then the two trailing values, 23 in
    // all; the dialog is later expected to show x and rotation as 0.
    values.insert(values.end(), {0, 1, 0, 0, 0});
    values.insert(values.end(), kBeamTrailing.begin(), kBeamTrailing.end());
    ILorimant::AddIBeam(*doc, L"root", L"I1", values);
    // Taken straight after AddIBeam and before the rectangle's lines, so it is the I-beam's own
    // line; confirming the unchanged dialog must journal it again word for word.
    beamLine = journal().back();
    // As a script adds it: the call, and its line in the journal.
    ILorimant::AddRectangle(*doc, L"root", L"R", 4, 3, 16, 0, 0, 1, 0, 1);
    gLogMsg = L"xscn.AddRectangle \"root\",\"R\",4,3,16,0,0,1,0,1";
    doc->LogIt();
    showInFrame();
    // Full view, so that both shapes lie in the window and at() maps them to pixels on the canvas.
    view_test::ActiveOf(*view).fullView();
    view_test::ActiveOf(*view).RebuildAndRedraw();
    gui_test::WaitForPaint(*frame);
  }
  // The pointer goes back to the screen's corner, off the frame, so that a
  // later test's window does not open under it.
  void TearDown() override {
    sim.MouseMove(0, 0);
    gui_test::Settle();
    GuiSectionViewTest::TearDown();
  }
  // Reads the journal file anew on each call, so it holds every line written up to that moment.
  std::vector<std::string> journal() const { return lines(doc->journal()->path()); }
  // A double click at the model point, as the user makes it.
  void doubleClickAt(Point<double> p) {
    // The simulator works in screen coordinates, hence ClientToScreen; the settle lets the view
    // see the pointer before the double click.
    sim.MouseMove(canvas->ClientToScreen(at(p.x, p.y)));
    gui_test::Settle();
    sim.MouseDblClick();
    gui_test::Settle();
  }
  // Replays the session's journal; the section it makes goes to inspect.
  void replay(const std::function<void(CXSectionAnalysisDoc&)>& inspect) {
    // The lines run in a section of their own, handed to inspect; on failure the message gives the
    // failing line's number, its text and why.
    const JournalRunResult result = ReplayJournalLines(journal(), inspect);
    EXPECT_TRUE(result.ok) << result.lineNumber << ": " << result.line << ": " << result.description;
    // Makes the test's document current again after the replay.
    doc->MakeCurrent();
  }

  wxUIActionSimulator sim;
  std::string beamLine;  // the I-beam's journal line
};

TEST_F(GuiEditShape, DoubleClickOnTheIBeamOpensItFilledAndOkReplacesIt) {
  CShapeAnalysis* beam = doc->model()->findShape(L"I1");
  ASSERT_NE(beam, nullptr);
  // Copied before the edit: after OK and a replay, the rebuilt I1 must carry these same arguments.
  const std::vector<double> stored = beam->subSection()->kindArguments;
  // The middle of the web: its four corners are defining points 2, 3, 8 and 9.
  const std::vector<Point<double>>& p = beam->definingPoints;
  const Point<double> web((p[1].x + p[2].x + p[7].x + p[8].x) / 4, (p[1].y + p[2].y + p[7].y + p[8].y) / 4, 0);
  doubleClickAt(web);
  // The dialog opens only once the double click has gone through the event queue, so the test
  // waits for the view to hold it.
  ASSERT_TRUE(gui_test::Eventually(
      [&] { return view_test::HeldDialogOf(*view, view_test::HeldDialog::PendingProfile) != nullptr; }));
  auto* dialog = dynamic_cast<D*>(view_test::HeldDialogOf(*view, view_test::HeldDialog::PendingProfile));
  ASSERT_NE(dialog, nullptr);
  auto* w = dynamic_cast<ProfileDialogWindow*>(dialog->window());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->GetTitle(), wxString("I-Beam"));
  EXPECT_TRUE(w->IsShown());
  const ProfileMember& member = dialog->member();
  // The dimension boxes are compared in member order against kBeam, which holds the builder's
  // order; a failure names the parameter.
  for (std::size_t i = 0; i < member.dimensions.size(); ++i)
    EXPECT_DOUBLE_EQ(textNumber(w->GetDlgItemText(member.dimensions[i].id)), kBeam[i])
        << CStringA(member.dimensions[i].parameter).GetString();
  for (std::size_t i = 0; i < member.trailing.size(); ++i)
    EXPECT_DOUBLE_EQ(textNumber(w->GetDlgItemText(member.trailing[i].id)), kBeamTrailing[i]);
  EXPECT_EQ(w->GetDlgItemText(D::IDC_NAME), CString(L"I1"));
  EXPECT_DOUBLE_EQ(textNumber(w->GetDlgItemText(D::IDC_X)), 0);
  EXPECT_DOUBLE_EQ(textNumber(w->GetDlgItemText(D::IDC_ROTATION)), 0);
  EXPECT_FALSE(gui_test::SaveWindowPng(*w, "edit_ibeam").empty());

  // OK with unchanged values replaces the beam: the journal's last two lines are its deletion and
  // then the kept AddIBeam line.
  Click(*w, IDOK);
  EXPECT_TRUE(Hooks::messageBoxes().empty());
  const std::vector<std::string> all = journal();
  ASSERT_GE(all.size(), 2u);
  EXPECT_EQ(all[all.size() - 2], "xscn.DeleteSubSectionAndChildShapes \"I1\"");
  EXPECT_EQ(all.back(), beamLine);
  EXPECT_EQ(beamLine.rfind("xscn.AddIBeam ", 0), 0u);
  EXPECT_EQ(view_test::HeldDialogOf(*view, view_test::HeldDialog::PendingProfile), nullptr);
  replay([&](CXSectionAnalysisDoc& replayed) {
    const CSubSection* again = replayed.model()->findSubSection(L"I1");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->kindArguments, stored);
  });
}

TEST_F(GuiEditShape, DoubleClickOnTheRectangleOpensBasicShapesFilledAndEditReplacesIt) {
  // Inside R, which spans x from 16 to 20 (16 + 4), halfway up its height of 3.
  doubleClickAt(Point<double>(18, 1.5, 0));
  auto* sector = dynamic_cast<CSector*>(view_test::HeldDialogOf(*view, view_test::HeldDialog::BasicShape));
  ASSERT_NE(sector, nullptr);
  // The window is read only once the dialog has registered.
  ASSERT_TRUE(gui_test::Eventually([&] { return sector->isRegistered(); }));
  auto* w = dynamic_cast<CSectorWindow*>(sector->window());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->GetTitle(), wxString("Basic Shapes"));
  EXPECT_EQ(sector->shapeName(), CString(L"R"));
  EXPECT_DOUBLE_EQ(textNumber(w->GetDlgItemText(CSector::IDC_VALUE1)), 4);
  EXPECT_DOUBLE_EQ(textNumber(w->GetDlgItemText(CSector::IDC_VALUE2)), 3);
  EXPECT_DOUBLE_EQ(textNumber(w->GetDlgItemText(CSector::IDC_X)), 16);
  EXPECT_DOUBLE_EQ(textNumber(w->GetDlgItemText(CSector::IDC_Y)), 0);
  EXPECT_EQ(w->GetDlgItemText(CSector::IDC_NAME), CString(L"R"));
  EXPECT_FALSE(gui_test::SaveWindowPng(*w, "edit_rectangle").empty());

  // A width of 5 from x = 16 puts the right edge at 21.
  Type(*w, CSector::IDC_VALUE1, "5");
  Click(*w, CSector::IDC_EDIT);
  EXPECT_TRUE(Hooks::messageBoxes().empty());
  const CShapeAnalysis* edited = doc->model()->findShape(L"R");
  ASSERT_NE(edited, nullptr);
  // Now 5 wide from x = 16.
  double right = -1e300;
  for (const Point<double>& q : edited->definingPoints) right = std::max(right, q.x);
  EXPECT_NEAR(right, 21, 1e-9);
  Click(*w, CSector::IDC_CLOSE);
  const std::vector<std::string> all = journal();
  ASSERT_GE(all.size(), 2u);
  EXPECT_EQ(all[all.size() - 2], "xscn.DeleteShape \"R\"");
  // Each replayed defining point must match the live edited shape within 1e-9, and replacing R
  // must leave I1 in place.
  replay([&](CXSectionAnalysisDoc& replayed) {
    const CShapeAnalysis* again = replayed.model()->findShape(L"R");
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(again->definingPoints.size(), edited->definingPoints.size());
    for (std::size_t i = 0; i < again->definingPoints.size(); ++i) {
      EXPECT_NEAR(again->definingPoints[i].x, edited->definingPoints[i].x, 1e-9);
      EXPECT_NEAR(again->definingPoints[i].y, edited->definingPoints[i].y, 1e-9);
    }
    EXPECT_NE(replayed.model()->findSubSection(L"I1"), nullptr);
  });
}

}  // namespace gui_edit_shape_test
