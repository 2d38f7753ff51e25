// The section view as a user meets it: the built program runs as its own
// process on this test's X display and is driven only by real pointer and
// key events; what it shows is read back from the screen.
//
// One table of documents, one loop of actions. A document is made by the
// program's own macro run from builder lines; each row opens it in a fresh
// program and then: rests the pointer on the shape (its tooltip shows its
// name), rests it on the empty grid (the tooltip goes and none comes),
// clicks the shape (it is highlighted and the view stays as it was),
// clears the pick with Escape, double-clicks the shape (its edit window
// opens; a message closes on Escape, a shape dialog keeps Escape and closes
// by its close button; a union and a shape read from IGES say why they
// cannot be edited), right-clicks it (the menu opens with Edit enabled:
// choosing Edit opens the edit window again; the view does not zoom), and
// turns the wheel down and up off the view's middle (the shape shrinks and
// grows about the pointer, on both axes). After every action the program
// must still run; a failed action leaves its screenshot and has its
// windows closed before the next.
//
// To add a case: a row of kCases (its builder lines and the title of the
// window that Edit opens). To add an action: a row of kActions, built from
// the helpers of ProgramUnderTest (UserProgram.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "lorimant/usertest/UserProgram.h"

namespace fs = std::filesystem;
using namespace user_test;

namespace {

// ---- the table ----

struct Case {
  const char* name;
  // Builder lines of the macro that makes the document (before FileSave).
  const char* lines;
  // The title of the window that Edit opens on the shape: its dialog, or
  // the message that says why it cannot be edited; null for a shape that
  // Edit leaves alone.
  const char* editTitle;
  // The start of the tooltip's text on the shape: its name.
  const char* tip = "id:S";
};

// A row is named by its case in GoogleTest's messages.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

constexpr const char* kBasic = "Basic Shapes";
// The window the program shows a message in: titled with its name.
constexpr const char* kMessage = "Lorimant";

// Escape closes a message; the shape dialogs swallow it, so that a stray
// key never throws away what was typed: the user closes them with the
// window's close button.
bool escapeCloses(const Case& c) { return c.editTitle != nullptr && std::string(c.editTitle) == kMessage; }

const Case kCases[] = {
    {"rectangle", "xscn.AddRectangle \"root\",\"S\",4,2,0,0,0,1,0,1", kBasic},
    {"parallelogram", "xscn.AddParallelogram \"root\",\"S\",4,2,60,90,0,0,0,1,0,1", kBasic},
    {"triangle", "xscn.AddTriangle \"root\",\"S\",4,1,3,0,0,0,1,0,1", kBasic},
    {"sector", "xscn.AddSector \"root\",\"S\",2,90,0,0,0,1,0,1", kBasic},
    {"fillet", "xscn.AddFillet \"root\",\"S\",2,90,0,0,0,1,0,1", kBasic},
    {"annulus", "xscn.AddAnnulus \"root\",\"S\",3,1,90,0,0,0,1,0,1", kBasic},
    {"blend", "xscn.AddBlend \"root\",\"S\",2,1,90,0,0,0,1,0,1", kBasic},
    {"sector_chord", "xscn.AddSectorChord \"root\",\"S\",2,2,0,0,0,1,0,1", kBasic},
    {"disk", "xscn.AddDisk \"root\",\"S\",5,0,0,1", kBasic},
    {"extruded_l", "xscn.AddExtrudedL \"root\",\"S\",10,1,8,1.2,0.5,90,0,1,0,0,0,0", "Extruded L"},
    {"extruded_t", "xscn.AddExtrudedT \"root\",\"S\",10,1,4,1.2,9,1.2,0.5,0.5,90,0,1,0,0,0,0", "Extruded T"},
    {"extruded_c", "xscn.AddExtrudedC \"root\",\"S\",10,1,5,1,0.5,90,5,1,0.5,90,0,1,0,0,0,0,0", "Extruded C"},
    {"extruded_z", "xscn.AddExtrudedZ \"root\",\"S\",10,1,5,1,0.5,90,5,1,0.5,90,0,1,0,0,0,0", "Extruded Z"},
    {"extruded_j", "xscn.AddExtrudedJ \"root\",\"S\",10,1,5,1,0.5,90,3,1,6,1,0.5,0.5,90,0,1,0,0,0,0", "Extruded J"},
    {"ibeam", "xscn.AddIBeam \"root\",\"S\",20,1,5,1.5,10,1.5,1,1,90,5,1.5,10,1.5,1,1,90,0,1,0,0,0,0,0", "I-Beam"},
    {"formed_l", "xscn.AddFormedL \"root\",\"S\",10,0.5,8,1,90,0,1,0,0,0", "Formed L"},
    {"formed_c", "xscn.AddFormedC \"root\",\"S\",10,0.5,5,1,90,5,1,90,0,1,0,0,0", "Formed C"},
    {"formed_z", "xscn.AddFormedZ \"root\",\"S\",10,0.5,5,1,90,5,1,90,0,1,0,0,0", "Formed Z"},
    {"union",
     "xscn.AddRectangle \"root\",\"A\",6,2,0,0,0,1,0,1\n"
     "xscn.AddRectangle \"root\",\"B\",2,6,0,0,0,1,0,1\n"
     "xscn.Union",
     kMessage, "id:union_root_1"},
    // The union written as IGES and read back into a fresh document.
    {"iges_outline",
     "xscn.AddRectangle \"root\",\"A\",6,2,0,0,0,1,0,1\n"
     "xscn.AddRectangle \"root\",\"B\",2,6,0,0,0,1,0,1\n"
     "xscn.Union\n"
     "xscn.WriteIGES \"outline.igs\"\n"
     "xscn.ClearAll\n"
     "xscn.ReadIGES \"outline.igs\"",
     kMessage, "id:"},
};

// Seconds since start.
double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

using ::testing::AssertionFailure;
using ::testing::AssertionResult;
using ::testing::AssertionSuccess;

// One row's program and what the actions share: the point on the shape,
// the point on the empty grid and the view's first picture.
struct Row {
  const Case& c;
  XSession& x;
  ProgramUnderTest& program;
  int sx = 0, sy = 0, ex = 0, ey = 0;
  Picture first;
  // How long the shape's tooltip took to show after the pointer came to
  // rest on it: the program's hover time and its drawing, as measured. A
  // tooltip that must not come is looked for as long after a rest begins.
  double restSeconds = 0;
};

// White pixels of a tooltip beside the point (x, y): it is drawn above
// and to the right of the model point it names. The white of a menu
// (within its window's box) is not counted, nor, when a picture of the
// view before is given, what was white there already (the white boxes of
// the axis labels along the view's edges).
bool tooltipAt(const Picture& p, int x, int y, const Box& menu = {}, const Picture* before = nullptr) {
  const Box beside{x, y - 30, 80, 30};
  constexpr Rgb kWhite{255, 255, 255};
  int white = 0;
  for (int py = beside.y; py < beside.y + beside.height; ++py)
    for (int px = beside.x; px < beside.x + beside.width; ++px)
      white +=
          !menu.contains(px, py) && p.at(px, py) == kWhite && (before == nullptr || !(before->at(px, py) == kWhite));
  return white > 40;
}

// The pixels along the view's top and left edges that differ between two
// pictures of it: the axis labels and grid lines there move with any pan or
// zoom, while a pick, a tooltip or a menu near the shape leave them alone.
int edgeChanges(const Picture& a, const Picture& b) {
  constexpr int kStrip = 40;
  const Box& v = a.area;
  int n = 0;
  for (int y = v.y; y < v.y + v.height; ++y)
    for (int x = v.x; x < v.x + v.width; ++x)
      if ((y < v.y + kStrip || x < v.x + kStrip) && !(a.at(x, y) == b.at(x, y))) ++n;
  return n;
}

// The view shows what it first showed where it showed it, once it has
// painted what a closed window or menu uncovered.
AssertionResult keepsFraming(Row& r, const char* after) {
  int changed = 0;
  if (r.program.waitForView([&](const Picture& p) { return (changed = edgeChanges(r.first, p)) < 20; }))
    return AssertionSuccess();
  return AssertionFailure() << after << " moved or scaled the view: " << changed
                            << " pixels of its labels and grid along the top and left edges changed";
}

// The tooltip names the shape under the pointer: its text, in the view's
// glyphs, beside the pointer (moved in from an edge of the view it would
// cross).
AssertionResult restOnShape(Row& r) {
  const auto start = std::chrono::steady_clock::now();
  r.x.moveTo(r.sx, r.sy);
  const Box around{r.sx - 200, r.sy - 80, 500, 100};
  if (!r.program.waitForView([&](const Picture& p) { return findViewText(p, around, r.c.tip); }))
    return AssertionFailure() << "no tooltip \"" << r.c.tip << "\" beside the pointer"
                              << (tooltipAt(r.program.grabView(), r.sx, r.sy) ? " (a white box of other text)" : "");
  r.restSeconds = secondsSince(start);
  return AssertionSuccess();
}

// Moving away hides the shape's tooltip; then the pointer rests on the
// empty grid as long as the shape's tooltip took to come, and none comes.
AssertionResult restOnGrid(Row& r) {
  const auto start = std::chrono::steady_clock::now();
  r.x.moveTo(r.ex, r.ey);
  if (!r.program.waitForView([&](const Picture& p) { return !tooltipAt(p, r.sx, r.sy); }))
    return AssertionFailure() << "the tooltip stayed after the pointer left the shape";
  const double left = r.restSeconds - secondsSince(start);
  if (left > 0 && XSession::waitFor([&] { return tooltipAt(r.program.grabView(), r.ex, r.ey, {}, &r.first); }, left))
    return AssertionFailure() << "a tooltip came on the empty grid";
  return AssertionSuccess();
}

AssertionResult clickPicks(Row& r) {
  // Beside the point the double click uses later, further than the
  // toolkit's double-click distance (5 pixels), and still well inside: a
  // quick redraw can bring the double click within the double-click time
  // of this click, and on the same pixel the toolkit would pair its first
  // press with this click and make its second press a triple click.
  r.x.moveTo(r.sx - 8, r.sy);
  r.x.click(1);
  if (!r.program.waitForView([](const Picture& p) { return !boundsOf(p, isHighlightPixel).empty(); }))
    return AssertionFailure() << "no highlight after a click";
  r.program.savePng(std::string(r.c.name) + "_picked");
  return keepsFraming(r, "the click");
}

AssertionResult escapeClears(Row& r) {
  r.x.key("Escape");
  if (!r.program.waitForView([](const Picture& p) { return boundsOf(p, isHighlightPixel).empty(); }))
    return AssertionFailure() << "Escape left the highlight";
  return AssertionSuccess();
}

// The edit window appears after an action; Escape closes it when it is a
// message, the window's close button otherwise. A shape without an editor
// (a union) opens nothing: once Escape has cleared the pick, which comes
// after the edit in the program's queue, no window is there.
AssertionResult editOpensAndCloses(Row& r, const char* after) {
  if (r.c.editTitle == nullptr) {
    r.x.key("Escape");
    if (!r.program.waitForView([](const Picture& p) { return boundsOf(p, isHighlightPixel).empty(); }))
      return AssertionFailure() << "Escape left the highlight after " << after;
    if (r.program.findWindow("") != 0) return AssertionFailure() << "a window opened after " << after;
    return AssertionSuccess();
  }
  const Window edit = r.program.waitForWindow(r.c.editTitle);
  if (edit == 0) return AssertionFailure() << "no window \"" << r.c.editTitle << "\" after " << after;
  r.x.focus(edit);
  r.x.key("Escape");
  if (!escapeCloses(r.c)) r.x.closeWindow(edit);
  if (!r.program.waitGone(edit))
    return AssertionFailure() << (escapeCloses(r.c) ? "Escape" : "the close button") << " did not close \""
                              << r.c.editTitle << "\"";
  return AssertionSuccess();
}

AssertionResult doubleClickEdits(Row& r) {
  r.x.moveTo(r.sx, r.sy);
  r.x.doubleClick();
  return editOpensAndCloses(r, "a double click");
}

// The menu opens on the shape; the first entry that can be chosen is Edit,
// and the right click leaves the view's scale as it was.
AssertionResult rightClickMenu(Row& r) {
  // A pixel's move starts a rest that the menu must end: no tooltip comes
  // under the menu.
  const auto start = std::chrono::steady_clock::now();
  r.x.moveTo(r.sx + 1, r.sy);
  r.x.click(3);
  Box menu;
  if (!r.program.waitForMenu(menu)) return AssertionFailure() << "no menu after a right click";
  // Drawn once most of it is the menu's white.
  XSession::waitFor(
      [&] {
        const Picture p = r.x.grab(menu);
        return countOf(p, menu, [](Rgb q) { return q == Rgb{255, 255, 255}; }) > menu.width * menu.height / 2;
      },
      kStateSeconds);
  // Looked for until a rest that began with the move would have shown it
  // (usually over by the time the menu is drawn), and once at least.
  if (XSession::waitFor([&] { return tooltipAt(r.program.grabView(), r.sx, r.sy, menu); },
                        std::max(0.0, r.restSeconds - secondsSince(start))))
    return AssertionFailure() << "a tooltip came under the menu";
  r.program.savePng(std::string(r.c.name) + "_menu");
  r.x.key("Down");
  r.x.key("Return");
  if (!r.program.waitNoMenu()) return AssertionFailure() << "the menu stayed after Return";
  const AssertionResult edited = editOpensAndCloses(r, "Edit from the menu (Edit not its first enabled entry?)");
  if (!edited) return edited;
  return keepsFraming(r, "the right click");
}

// Where a pixel goes in a zoom by scale about the pointer at p.
int zoomedAbout(int p, double scale, int at) { return static_cast<int>(std::lround(p + scale * (at - p))); }

// The shape's bounds after a zoom about the pointer (px, py) keep the model
// point under the pointer: on each axis an edge inside the view lies where
// a zoom about the pointer takes it, within a few pixels. The scale is the
// ratio of a side whose two edges both lie inside; a thin tip (a blend's)
// drawn a pixel thinner may end short, so either side's ratio may serve
// and one edge of an axis landing is enough. A zoom that drifts moves both
// edges of an axis off.
bool zoomedAboutPointer(const Box& before, const Box& after, const Box& view, int px, int py, std::string& why) {
  constexpr int kSlack = 4;
  const bool xWhole = after.x > view.x && after.x + after.width < view.x + view.width;
  const bool yWhole = after.y > view.y && after.y + after.height < view.y + view.height;
  std::vector<double> scales;
  if (xWhole) scales.push_back(static_cast<double>(after.width) / before.width);
  if (yWhole) scales.push_back(static_cast<double>(after.height) / before.height);
  std::ostringstream s;
  s << "about " << px << "," << py << " the shape " << describe(before) << " went to " << describe(after);
  why = s.str();
  if (scales.empty() || std::abs(scales.front() - 1) < 0.05) return false;
  const auto lands = [&](int edge, int pointer, int now, bool inside) {
    if (!inside) return false;
    for (const double scale : scales)
      if (std::abs(zoomedAbout(pointer, scale, edge) - now) <= kSlack) return true;
    return false;
  };
  const bool xLands =
      lands(before.x, px, after.x, after.x > view.x) ||
      lands(before.x + before.width, px, after.x + after.width, after.x + after.width < view.x + view.width);
  const bool yLands =
      lands(before.y, py, after.y, after.y > view.y) ||
      lands(before.y + before.height, py, after.y + after.height, after.y + after.height < view.y + view.height);
  return xLands && yLands;
}

// The wheel zooms about the pointer: the model point under it stays there
// on both axes. The pointer rests below and left of the view's middle,
// where the view's own middle (which a zoom about it keeps) is no help;
// down zooms out first, so that the whole shape stays in sight to be
// measured, then up zooms in again.
AssertionResult wheelZooms(Row& r) {
  const Box& v = r.program.view();
  const int px = v.x + v.width / 2 - v.width / 6, py = v.y + v.height / 2 + v.height / 6;
  r.x.moveTo(px, py);
  // The whole shape as first shown: a window that closed over it (the edit
  // window, the menu) may have left a part not yet drawn again.
  const Box whole = boundsOf(r.first, isShapePixel);
  Box before;
  if (!r.program.waitForView([&](const Picture& p) {
        before = boundsOf(p, isShapePixel);
        return std::abs(before.x - whole.x) <= 2 && std::abs(before.y - whole.y) <= 2 &&
               std::abs(before.width - whole.width) <= 2 && std::abs(before.height - whole.height) <= 2;
      }))
    return AssertionFailure() << "the shape is not shown whole before the wheel: " << describe(before) << ", at first "
                              << describe(whole);
  r.x.click(5);
  Box zoomed;
  std::string why;
  if (!r.program.waitForView([&](const Picture& p) {
        zoomed = boundsOf(p, isShapePixel);
        return zoomed.width < before.width - 2 && zoomedAboutPointer(before, zoomed, p.area, px, py, why);
      }))
    return AssertionFailure() << "wheel down did not zoom out about the pointer: " << why;
  r.x.click(4);
  Box after;
  if (!r.program.waitForView([&](const Picture& p) {
        after = boundsOf(p, isShapePixel);
        return after.width > zoomed.width + 2 && zoomedAboutPointer(zoomed, after, p.area, px, py, why);
      }))
    return AssertionFailure() << "wheel up did not zoom in about the pointer: " << why;
  return AssertionSuccess();
}

// The loop of actions, in order: each starts where the one before left the
// program, or, when that one failed, with its windows closed.
struct Action {
  const char* name;
  // The screenshot of its failure is <case>_failed_<file>.png, and a copy
  // that later runs keep is in user_test/failed/.
  const char* file;
  AssertionResult (*run)(Row&);
};

const Action kActions[] = {
    {"a rest on the shape", "rest", restOnShape},
    {"a rest on the empty grid", "grid", restOnGrid},
    {"a click on the shape", "click", clickPicks},
    {"Escape", "escape", escapeClears},
    {"a double click on the shape", "double_click", doubleClickEdits},
    {"a right click on the shape", "right_click", rightClickMenu},
    {"the wheel", "wheel", wheelZooms},
};

class UserSectionView : public ::testing::TestWithParam<Case> {};

TEST_P(UserSectionView, EveryShapeSurvivesThePointer) {
  const Case& c = GetParam();
  static XSession x;  // one connection for every case
  ASSERT_TRUE(x.ok()) << "no X display with the test extension";
  const fs::path folder = freshCaseFolder(c.name);
  const std::string document = std::string(c.name) + ".qhscn";
  ASSERT_TRUE(
      runMacro(folder, std::string("xscn.SetUnitSystem QHT_USCS\n") + c.lines + "\nxscn.FileSave \"" + document + "\""))
      << "the macro failed: see " << (folder / "make.out");

  ProgramUnderTest program(x, folder, folder / document);
  ASSERT_TRUE(program.waitForView()) << "no view: the program " << program.status();
  Row row{c, x, program, 0, 0, 0, 0, {}};
  ASSERT_TRUE(program.shapePoint(row.sx, row.sy)) << "no point well inside the shape";
  ASSERT_TRUE(program.emptyPoint(row.ex, row.ey)) << "no empty point of the grid";
  row.first = program.grabView();

  for (const Action& action : kActions) {
    const AssertionResult done = action.run(row);
    ASSERT_TRUE(program.alive()) << "the program ended after " << action.name << ": " << program.status();
    EXPECT_TRUE(done) << "after " << action.name << " (the view at " << describe(program.view()) << ", the shape at "
                      << row.sx << "," << row.sy << ", the grid at " << row.ex << "," << row.ey
                      << "); the windows on the screen:" << program.windowsOnScreen();
    if (!done) {
      program.savePng(std::string(c.name) + "_failed_" + action.file);
      ASSERT_TRUE(program.closeAllButMain()) << "windows stayed open after " << action.name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, UserSectionView, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
