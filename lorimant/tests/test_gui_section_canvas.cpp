// The section view's window on the screen, driven like a user drives it:
// it shows the view's picture, a click picks and enables Delete in the
// frame's menu, a double click keeps the pick, a middle drag pans, Shift+F10
// opens the context menu inside the top-left corner, and resting the mouse
// on a shape shows its tooltip.
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/model/CMetal.h"
#include "analysis/views/CommonDialogLogic.h"
#include "drevoline/section/CShapeAnalysis.h"
#include "drevoline/section/CSubSection.h"
#include "lorimant/automation/ILorimant.h"
#include "lorimant/tests/test_gui_section_view_support.h"
#include "lorimant/tests/test_view_internals.h"
#include "lorimant/ui/CommandIds.h"
#include "lorimant/ui/SectionCanvas.h"
#include "lorimant/view/CThickSectionView.h"
#include "platform/tests/DialogTestSupport.h"

namespace {

using gui_lorimant_test::ClientPointOf;
using gui_lorimant_test::GuiSectionViewTest;
namespace C = SectionCommand;

// A canvas that keeps the menus it was to pop up instead of running them.
class RecordingCanvas : public SectionCanvas {
 public:
  using SectionCanvas::SectionCanvas;
  std::vector<wxPoint> points;
  std::vector<std::vector<wxString>> labels;

 protected:
  void showPopup(wxMenu& menu, const wxPoint& at) override {
    points.push_back(at);
    std::vector<wxString> shown;
    for (const wxMenuItem* item : menu.GetMenuItems()) shown.push_back(item->GetItemLabel());
    labels.push_back(shown);
  }
};

// Runs the pending events for ms milliseconds: only where a test must let
// time pass as such (a timer that must not fire into a closed view, the
// pointer resting on one shape before it moves to the next).
void Wait(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    gui_test::Flush();
    wxMilliSleep(20);
  }
  gui_test::Flush();
}

// Every command of the view travels as a wx id that wx takes for a menu
// item (0 to 32766, outside its own 4999..5999) and comes back unchanged;
// 32768 is the first id that is moved.
TEST(SectionCommandIds, EveryViewCommandFitsAWxMenuIdAndComesBack) {
  EXPECT_EQ(WxCommandId(32768), 6768);
  EXPECT_EQ(CommandOfWxId(6768), 32768u);
  EXPECT_EQ(WxCommandId(C::Undo), 57643 - 26000);
  int commands = 0;
  for (UINT id = 1; id <= 0xFFFF; ++id) {
    if (!isSectionCommand(id)) continue;
    ++commands;
    const int wxId = WxCommandId(id);
    EXPECT_TRUE(wxId > 0 && wxId < 32767 && (wxId < 4999 || wxId > 5999)) << id << " -> " << wxId;
    EXPECT_EQ(CommandOfWxId(wxId), id);
  }
  EXPECT_GT(commands, 100);
}

class GuiSectionCanvas : public GuiSectionViewTest {
 protected:
  void SetUp() override {
    GuiSectionViewTest::SetUp();
    if (HasFatalFailure()) return;
    newDocument(0);
    openView();
    CShapeAnalysis* a = rectangle(L"a", 0, 0, 4, 2);
    auto steel = std::make_shared<CMetal>();
    steel->name = L"steel";
    a->material(steel);
    rectangle(L"b", 6, 0, 2, 2);
    doc->model()->rootSubSection()->addConstructionPoint(-3, 3);
    view->RebuildAndRedraw();

    makeFrame("Section view", wxPoint(40, 40), wxSize(700, 540));
    addMenu("Edit", {{C::Delete, "Delete"}, {C::Undo, "Undo"}});
    recording = addCanvas<RecordingCanvas>();
    frame->Show();
    gui_test::WaitForPaint(*frame);
  }

  CShapeAnalysis* rectangle(const wchar_t* name, double x, double y, double w, double h) {
    auto* s = new CShapeAnalysis(doc->model());
    CString n(name);
    s->sector(doc->model()->rootSubSection(), doc->model(), n, x, y, w, h, 0, 90, 90, qhtShapeRectangle, 0, 1, 0.0,
              false);
    return s;
  }
  wxPoint onScreen(double x, double y) const { return canvas->ClientToScreen(at(x, y)); }
  bool deleteEnabled() const { return menuEnabled(C::Delete); }

  RecordingCanvas* recording = nullptr;  // the canvas, with the menus it kept
  wxUIActionSimulator sim;
};

TEST_F(GuiSectionCanvas, ClicksKeysAndDragsReachTheView) {
  // The screen shows the view's picture: inside "a" the shape's colour.
  const wxPoint inA = at(2, 1);
  const wxImage shown = screen();
  view->makeCurrent();
  glFinish();
  const Rgba8 drawn = view->buffer()->pixel(inA.x, canvas->GetClientSize().y - 1 - inA.y);
  EXPECT_NE(drawn, (Rgba8{214, 214, 214, 255}));
  EXPECT_EQ(shown.GetRed(inA.x, inA.y), drawn.red);
  EXPECT_EQ(shown.GetGreen(inA.x, inA.y), drawn.green);
  EXPECT_EQ(shown.GetBlue(inA.x, inA.y), drawn.blue);

  // Delete is disabled until a click picks "a".
  EXPECT_FALSE(deleteEnabled());
  sim.MouseMove(onScreen(2, 1));
  gui_test::Settle();
  sim.MouseClick();
  ASSERT_TRUE(gui_test::Eventually([&] { return view->pickedShapeNames() == std::vector<CString>{L"a"}; }));
  EXPECT_TRUE(deleteEnabled());

  // Esc clears; a double click picks "a" and keeps it through its second
  // release.
  sim.Char(WXK_ESCAPE);
  EXPECT_TRUE(gui_test::Eventually([&] { return view->pickedShapeNames().empty(); }));
  EXPECT_FALSE(deleteEnabled());
  // A click far from "a" first: the window system joins a press to the
  // one before it into a double click only near it, however slow the
  // machine. It picks nothing.
  sim.MouseMove(onScreen(5, -1));
  gui_test::Settle();
  sim.MouseClick();
  gui_test::Settle();
  EXPECT_TRUE(view->pickedShapeNames().empty());
  // (Edit only counted here: its dialog would cover the canvas.)
  // The hold is read as Edit opens: its timer ends it two seconds later,
  // which a loaded machine can pass before the test looks again.
  int edits = 0;
  int holdAtEdit = 0;
  view->setEditEntry([&] {
    ++edits;
    holdAtEdit = view_test::In(*view).hold;
  });
  sim.MouseMove(onScreen(2, 1));
  gui_test::Settle();
  sim.MouseDblClick();
  EXPECT_TRUE(gui_test::Eventually([&] { return edits == 1; }));
  EXPECT_EQ(view->pickedShapeNames(), std::vector<CString>{L"a"});
  EXPECT_EQ(holdAtEdit, 1);
  EXPECT_EQ(edits, 1);

  // A middle drag of 100 pixels to the right moves the picture with it.
  const double perPixel = (view->m_windowMax.x - view->m_windowMin.x) / canvas->GetClientSize().x;
  const float centre = view->m_center.x;
  const float width = view->m_windowMax.x - view->m_windowMin.x;
  const wxPoint start = canvas->ClientToScreen(wxPoint(200, 200));
  sim.MouseMove(start);
  gui_test::Settle();
  sim.MouseDown(wxMOUSE_BTN_MIDDLE);
  gui_test::Settle();
  for (int step = 1; step <= 4; ++step) {
    sim.MouseMove(start + wxPoint(25 * step, 0));
    gui_test::Settle();
  }
  sim.MouseUp(wxMOUSE_BTN_MIDDLE);
  EXPECT_TRUE(gui_test::Eventually([&] { return !canvas->HasCapture(); }));
  EXPECT_NEAR(view->m_center.x, centre - 100 * perPixel, 1e-3);
  EXPECT_FLOAT_EQ(view->m_windowMax.x - view->m_windowMin.x, width);
  EXPECT_FALSE(canvas->HasCapture());

  // Shift+F10 opens "Section Operations" 5 pixels inside the corner.
  canvas->SetFocus();
  sim.Char(WXK_F10, wxMOD_SHIFT);
  ASSERT_TRUE(gui_test::Eventually([&] { return recording->points.size() == 1u; }));
  EXPECT_EQ(recording->points.back(), wxPoint(5, 5));
  ASSERT_EQ(recording->labels.back().size(), 15u);
  EXPECT_EQ(recording->labels.back().front(), "Edit");
  EXPECT_EQ(recording->labels.back().back(), "Rotate Object About Vertex");
}

TEST_F(GuiSectionCanvas, RestingOnAShapeShowsItsTooltip) {
  sim.MouseMove(onScreen(6.5, 1.5));
  Wait(50);
  sim.MouseMove(onScreen(2, 1));
  // (The pointer passed over "b": its tooltip may show on the way.)
  ASSERT_TRUE(gui_test::Eventually(
      [&] { return view->tooltipShown() && std::string(view->tooltipText().GetString()) == "id:a  matl:steel"; }));
  EXPECT_EQ(std::string(view->tooltipText().GetString()), "id:a  matl:steel");
  EXPECT_FALSE(gui_test::SaveWindowPng(*canvas, "gui_section_canvas").empty());
  // The next move hides it (to where no later hover finds anything).
  sim.MouseMove(onScreen(5, -1));
  EXPECT_TRUE(gui_test::Eventually([&] { return !view->tooltipShown(); }));
}

// A modal dialog ends the tooltip at once, and while it is up no hover
// brings one back, though the pointer still rests on the shape.
TEST_F(GuiSectionCanvas, AModalDialogEndsTheTooltipAndNoneComesWhileItIsUp) {
  sim.MouseMove(onScreen(6.5, 1.5));
  Wait(50);
  sim.MouseMove(onScreen(2, 1));
  ASSERT_TRUE(gui_test::Eventually(
      [&] { return view->tooltipShown() && std::string(view->tooltipText().GetString()) == "id:a  matl:steel"; }));
  wxDialog dialog(nullptr, wxID_ANY, "Modal", wxPoint(0, 0), wxSize(80, 60));
  bool shownAtStart = true, shownLater = true;
  wxTimer later(&dialog);
  dialog.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    shownLater = view->tooltipShown();
    dialog.EndModal(wxID_OK);
  });
  dialog.CallAfter([&] {
    shownAtStart = view->tooltipShown();
    canvas->trackHover(kHoverMilliseconds);  // a rest that began just before
    later.StartOnce(3 * kHoverMilliseconds);
  });
  dialog.ShowModal();
  EXPECT_FALSE(shownAtStart);
  EXPECT_FALSE(shownLater);
}

// The pointer rests on "a" while a window (as the splash at start) covers
// the view; that window goes and the pointer, never moved, now rests on the
// view: its tooltip comes as after a move.
TEST_F(GuiSectionCanvas, APointerUncoveredByAClosingWindowRestsOnTheView) {
  const wxPoint at = onScreen(2, 1);
  auto* cover =
      new wxFrame(nullptr, wxID_ANY, "Cover", at - wxPoint(60, 60), wxSize(120, 120), wxBORDER_NONE | wxSTAY_ON_TOP);
  cover->Show();
  gui_test::WaitForPaint(*cover);
  sim.MouseMove(at);
  Wait(2 * kHoverMilliseconds);
  ASSERT_FALSE(view->tooltipShown()) << "the view had the pointer while the cover was over it";
  cover->Destroy();
  EXPECT_TRUE(gui_test::Eventually(
      [&] { return view->tooltipShown() && std::string(view->tooltipText().GetString()) == "id:a  matl:steel"; }));
}

// The pixels of the canvas's picture (as the screen shows it) for which
// test holds: their count and bounding box.
struct FoundPixels {
  int count = 0;
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};
FoundPixels FindPixels(const wxImage& image, const std::function<bool(int x, int y)>& test) {
  FoundPixels box;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      if (test(x, y)) {
        ++box.count;
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
      }
  return box;
}
bool IsWhite(const wxImage& image, int x, int y) {
  return image.GetRed(x, y) == 255 && image.GetGreen(x, y) == 255 && image.GetBlue(x, y) == 255;
}

TEST_F(GuiSectionCanvas, TooltipStaysInsideTheWindowAndGoesWithTheShapeItNames) {
  // No grid, so that only a tooltip is white; "b" reaches the right edge.
  view->SetGridPosition(GridPosition::NoShow);
  view->m_center.x = view->m_eye.x = 8.02f - (view->m_windowMax.x - view->m_windowMin.x) / 2;
  view->RefreshScene();
  gui_test::WaitForPaint(*frame);
  const wxSize size = canvas->GetClientSize();
  ASSERT_GT(at(7.99, 1).x, size.x - 5);
  sim.MouseMove(onScreen(7.99, 1));
  ASSERT_TRUE(gui_test::Eventually(
      [&] { return view->tooltipShown() && std::string(view->tooltipText().GetString()) == "id:b"; }));
  // The whole box on the screen: the text's width and its margins.
  const int boxWidth =
      view->textExtent(view->tooltipText(), -1).cx + COpenGLView::kLabelBoxLeft + COpenGLView::kLabelBoxRight;
  FoundPixels white;
  EXPECT_TRUE(gui_test::Eventually([&] {
    const wxImage shown = screen();
    white = FindPixels(shown, [&](int x, int y) { return IsWhite(shown, x, y); });
    return white.count > 0;
  }));
  EXPECT_EQ(white.right - white.left + 1, boxWidth);
  EXPECT_LE(white.right, size.x - 1);
  EXPECT_FALSE(gui_test::SaveWindowPng(*canvas, "gui_tooltip_at_edge").empty());

  // The shape deleted under it (a click where the pointer rests picks it,
  // Delete deletes it): the tooltip goes from the view and the screen.
  sim.MouseClick();
  ASSERT_TRUE(gui_test::Eventually([&] { return view->pickedShapeNames() == std::vector<CString>{L"b"}; }));
  sim.Char(WXK_DELETE);
  ASSERT_TRUE(gui_test::Eventually([&] { return doc->model()->findShape(CString(L"b")) == nullptr; }));
  EXPECT_FALSE(view->tooltipShown());
  EXPECT_TRUE(gui_test::Eventually([&] {
    const wxImage shown = screen();
    return FindPixels(shown, [&](int x, int y) { return IsWhite(shown, x, y); }).count == 0;
  }));
}

// A disk of radius 5 at the origin alone in a section view's window.
class GuiDiskCanvas : public GuiSectionViewTest {
 protected:
  void SetUp() override {
    GuiSectionViewTest::SetUp();
    if (HasFatalFailure()) return;
    newDocument(0);
    openView();
    ILorimant::AddDisk(*doc, L"root", L"D", 5, 0, 0, 1);
    view->SetGridPosition(GridPosition::NoShow);
    makeFrame("Disk", wxPoint(20, 20), wxDefaultSize);
    addCanvas();
    frame->SetClientSize(900, 400);
    frame->Show();
    gui_test::WaitForPaint(*frame);
  }
  // The canvas as the screen shows it, once the view has drawn its present
  // state.
  wxImage screen() {
    gui_test::Eventually([&] { return !view->pictureOutOfDate(); });
    gui_test::WaitForPaint(*frame);
    return GuiSectionViewTest::screen();
  }
  // The client pixel (y downwards) of a model point, rounded.
  wxPoint at(double x, double y) const {
    const wxRealPoint p = ClientPointOf(*view, *canvas, x, y);
    return wxPoint(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
  }
  // The box of the disk's fill as the screen shows it: the pixels of the
  // colour at (2.5, -2.5), inside the disk.
  FoundPixels fill(const std::string& png) {
    const wxImage shown = screen();
    const wxPoint inside = at(2.5, -2.5);
    const unsigned char r = shown.GetRed(inside.x, inside.y), g = shown.GetGreen(inside.x, inside.y),
                        b = shown.GetBlue(inside.x, inside.y);
    EXPECT_FALSE(gui_test::SaveWindowPng(*canvas, png).empty());
    return FindPixels(shown, [&](int x, int y) {
      return shown.GetRed(x, y) == r && shown.GetGreen(x, y) == g && shown.GetBlue(x, y) == b;
    });
  }

  wxUIActionSimulator sim;
};

TEST_F(GuiDiskCanvas, ACircleIsRoundOnAWideATallAndAResizedCanvas) {
  // Wide, then tall, then wide again: each resize fits the view anew.
  for (const wxSize client : {wxSize(900, 400), wxSize(400, 800), wxSize(700, 500)}) {
    const std::string name = std::to_string(client.x) + "x" + std::to_string(client.y);
    SCOPED_TRACE(name);
    frame->SetClientSize(client);
    ASSERT_TRUE(gui_test::Eventually([&] { return canvas->GetClientSize() == client; }));
    const FoundPixels disk = fill("gui_disk_" + name);
    const int width = disk.right - disk.left + 1;
    const int height = disk.bottom - disk.top + 1;
    EXPECT_NEAR(width, height, 2);
    // Its diameter of 10 at the view's scale, the same in x and y.
    const double perPixelX = (view->m_windowMax.x - view->m_windowMin.x) / client.x;
    const double perPixelY = (view->m_windowMax.y - view->m_windowMin.y) / client.y;
    EXPECT_NEAR(perPixelX, perPixelY, 1e-3 * perPixelX);
    EXPECT_NEAR(width, 10 / perPixelX, 3);
  }
}

TEST_F(GuiDiskCanvas, APickedDiskIsFilledWithTheHighlightAlone) {
  sim.MouseMove(canvas->ClientToScreen(at(2.5, -2.5)));
  gui_test::Settle();
  sim.MouseClick();
  ASSERT_TRUE(gui_test::Eventually([&] { return view->pickedShapeNames() == std::vector<CString>{L"D"}; }));
  // The pointer leaves the window, and its tooltip with it.
  sim.MouseMove(canvas->ClientToScreen(wxPoint(-30, -30)));
  ASSERT_TRUE(gui_test::Eventually([&] { return !view->tooltipShown(); }));
  const wxImage shown = screen();
  EXPECT_FALSE(gui_test::SaveWindowPng(*canvas, "gui_disk_picked").empty());
  // Every pixel inside the disk, two pixels in from its outline, away from
  // the axis cross and the centre point at the origin, is the highlight.
  const RGBAf& c = view->m_highlight.diffuse;
  const int hr = static_cast<int>(std::lround(c.red * 255)), hg = static_cast<int>(std::lround(c.green * 255)),
            hb = static_cast<int>(std::lround(c.blue * 255));
  const wxPoint centre = at(0, 0);
  const double radius = at(5, 0).x - centre.x;
  // (The cross reaches a fiftieth of the view's width each way; its label
  // and the point stand on it.)
  const double cross = canvas->GetClientSize().x / 50.0 + 14;
  int inside = 0;
  const FoundPixels other = FindPixels(shown, [&](int x, int y) {
    const double d = std::hypot(x - centre.x, y - centre.y);
    if (d > radius - 2 || (std::abs(x - centre.x) < cross && std::abs(y - centre.y) < cross)) return false;
    ++inside;
    return std::abs(shown.GetRed(x, y) - hr) > 1 || std::abs(shown.GetGreen(x, y) - hg) > 1 ||
           std::abs(shown.GetBlue(x, y) - hb) > 1;
  });
  EXPECT_GT(inside, 1000);
  EXPECT_EQ(other.count, 0) << "first at " << other.left << "," << other.top;
}

// The view goes before its window, as when its document closes, while the
// double-click hold and a hover wait are pending: neither fires into it,
// and the window, left to paint its last picture, passes everything on.
TEST_F(GuiSectionCanvas, AViewClosedWithTimersPendingIsNotReached) {
  const auto send = [&](wxEventType type, wxPoint at) {
    wxMouseEvent event(type);
    event.SetPosition(at);
    event.SetEventObject(canvas);
    canvas->GetEventHandler()->ProcessEvent(event);
  };
  const wxPoint inA = at(2, 1);
  send(wxEVT_LEFT_UP, inA);
  send(wxEVT_LEFT_DCLICK, inA);
  send(wxEVT_MOTION, at(7, 1));
  ASSERT_EQ(view_test::In(*view).hold, 1);
  view.reset();
  EXPECT_EQ(canvas->view(), nullptr);
  Wait(2300);
  for (wxEventType type : {wxEVT_MOTION, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP})
    send(type, inA);
  wxKeyEvent key(wxEVT_KEY_DOWN);
  key.m_keyCode = WXK_DELETE;
  canvas->GetEventHandler()->ProcessEvent(key);
  wxCommandEvent command(wxEVT_MENU, WxCommandId(C::Delete));
  frame->GetEventHandler()->ProcessEvent(command);
  canvas->Refresh();
  gui_test::Settle();
  EXPECT_FALSE(canvas->HasCapture());
  EXPECT_TRUE(Hooks::messageBoxes().empty());
}

TEST_F(GuiSectionCanvas, DisplayPrecisionAsksWithTheValueDialog) {
  const auto choose = [&](const wxString& typed) {
    dialog_test::ModalScript script([&](CDialog& d) {
      EXPECT_EQ(d.GetDlgItemText(CAskValueLogic::IDC_PROMPT), CString(L"Number of Decimal Places"));
      dialog_test::Type(d, CAskValueLogic::IDC_VALUE, typed);
      dialog_test::Click(d, IDOK);
    });
    // As the frame's menu sends it.
    wxCommandEvent click(wxEVT_MENU, WxCommandId(C::DisplayPrecision));
    frame->GetEventHandler()->ProcessEvent(click);
    gui_test::Flush();
  };
  EXPECT_EQ(doc->model()->displayPrecision, 4);
  choose("3");
  EXPECT_EQ(doc->model()->displayPrecision, 3);
  EXPECT_TRUE(Hooks::messageBoxes().empty());
  choose("1e9");
  EXPECT_EQ(doc->model()->displayPrecision, 3);
  ASSERT_EQ(Hooks::messageBoxes().size(), 1u);
  EXPECT_EQ(Hooks::messageBoxes().back().caption, CString(L"Display Precision"));
}

}  // namespace
