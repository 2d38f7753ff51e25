// The journal of work in the windows replays to the section the user saw.
//
// On a document of four 4 x 1 rectangles set off diagonally, the user picks
// all four (Ctrl+A), chooses Translate from the context menu, types the
// vector in the Translation Vector window and presses Return, then undoes
// the move with Ctrl+Z and saves under a new name. The session's journal,
// run by `lorimant --run`, must leave the section saved: the four shapes
// back where they were, so the same centroid and second moments, which the
// closed forms of the four rectangles give.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "lorimant/usertest/UserProgram.h"

namespace fs = std::filesystem;
using namespace user_test;

namespace {

// A 4 x 1 at (0,0), (2,3), (4,6) and (6,9): area 16, centroid (5, 5),
// Ixc = 4 x 1/12 x 4 + 4 (4.5² + 1.5² + 1.5² + 4.5²) = 181.333...,
// Ixcyc = 4 (3 x 4.5 + 1 x 1.5 + 1 x 1.5 + 3 x 4.5) = 120.
const char* const kDocument =
    "xscn.SetUnitSystem QHT_USCS\n"
    "xscn.AddRectangle \"root\",\"A\",4,1,0,0,0,1,0,1\n"
    "xscn.AddRectangle \"root\",\"B\",4,1,2,3,0,1,0,1\n"
    "xscn.AddRectangle \"root\",\"C\",4,1,4,6,0,1,0,1\n"
    "xscn.AddRectangle \"root\",\"D\",4,1,6,9,0,1,0,1\n"
    "xscn.FileSave \"start.qhscn\"";
constexpr double kCentroidY = 5.0;
constexpr double kIx = 4.0 / 3.0 + 180.0;
constexpr double kIxy = 120.0;

// The context menu's entry Translate: its sixth enabled entry (Edit,
// Delete, Change Sign, Full View, Rubber Box Zoom, Translate).
constexpr int kTranslateEntry = 6;

constexpr const char* kTitleTail = " - Lorimant";

// The properties of a saved section, as a run prints them.
struct Properties {
  std::string cgy, ix, ixy, failure;
};

Properties propertiesOf(const fs::path& folder, const std::string& file) {
  Properties p;
  if (!runMacro(folder, "xscn.FileOpen \"" + file +
                            "\"\nxscn.ComputeGeomSectionProperties\n"
                            "cgy = xscn.GetValue(SA_AreaCGy)\n"
                            "ix = xscn.GetValue(SA_Area2ndMomentOfInertiaAboutXc)\n"
                            "ixy = xscn.GetValue(SA_Area2ndMomentOfInertiaAboutXcYc)\n")) {
    p.failure = "no properties of " + file + ": " + readText(folder / "make.out");
    return p;
  }
  const std::string out = readText(folder / "make.out");
  p.cgy = printed(out, "cgy");
  p.ix = printed(out, "ix");
  p.ixy = printed(out, "ixy");
  return p;
}

void expectClosedForms(const Properties& p, const std::string& which) {
  ASSERT_TRUE(p.failure.empty()) << p.failure;
  EXPECT_NEAR(std::atof(p.cgy.c_str()), kCentroidY, 1e-9) << which << ": CGy " << p.cgy;
  EXPECT_NEAR(std::atof(p.ix.c_str()), kIx, 1e-9) << which << ": Ix " << p.ix;
  EXPECT_NEAR(std::atof(p.ixy.c_str()), kIxy, 1e-9) << which << ": Ixy " << p.ixy;
}

}  // namespace

TEST(UserJournal, FourShapesMovedAndUndoneReplayToTheSameProperties) {
  XSession x;
  ASSERT_TRUE(x.ok()) << "no X display with the test extension";
  const fs::path folder = freshCaseFolder("journal_translate_undo");
  ASSERT_TRUE(runMacro(folder, kDocument)) << "the macro failed: see " << (folder / "make.out");
  const std::set<fs::path> earlier = journals(folder);
  {
    ProgramUnderTest program(x, folder, folder / "start.qhscn");
    ASSERT_TRUE(program.waitForMainWindow(std::string("start.qhscn") + kTitleTail, kStartSeconds))
        << "no window: " << program.status();
    ASSERT_TRUE(program.waitForView());
    ASSERT_TRUE(program.waitFor([&] { return bands(program.grabView(), isShapePixel) == 4; }, kStartSeconds))
        << "the view does not show the four rectangles";
    int sx = 0, sy = 0;
    ASSERT_TRUE(program.shapePoint(sx, sy)) << "no point inside a rectangle";
    const Picture before = program.grabView();

    // A click picks one rectangle (and gives the view the keyboard); Ctrl+A
    // picks every shape: the highlight then spans all four.
    const Box all = boundsOf(before, isShapePixel);
    x.moveTo(sx, sy);
    x.click(1);
    ASSERT_TRUE(program.waitForView([](const Picture& p) { return !boundsOf(p, isHighlightPixel).empty(); }))
        << "no highlight after a click";
    x.chord({"Control_L"}, "a");
    const bool allPicked = program.waitForView([&](const Picture& p) {
      const Box lit = boundsOf(p, isHighlightPixel);
      return std::abs(lit.y - all.y) <= 4 && std::abs(lit.height - all.height) <= 8;
    });
    program.savePng("journal_all_picked");
    ASSERT_TRUE(allPicked) << "Ctrl+A did not pick the four rectangles";
    // Translate from the context menu of a picked shape.
    x.click(3);
    Box menu;
    ASSERT_TRUE(program.waitForMenu(menu)) << "no menu after a right click";
    program.waitFor([&] {
      const Picture p = x.grab(menu);
      return countOf(p, menu, [](Rgb q) { return q != Rgb{}; }) > menu.width * menu.height / 2;
    });
    for (int i = 0; i < kTranslateEntry; ++i) x.key("Down");
    x.key("Return");
    ASSERT_TRUE(program.waitNoMenu()) << "the menu stayed after Return";
    Box box;
    const Window dialog = program.waitForWindow("Translation Vector", &box);
    ASSERT_NE(dialog, 0u) << "Translate opened no Translation Vector window: " << program.windowsOnScreen();
    x.focus(dialog);
    // The first field has the keyboard: its text is replaced, then the second's.
    x.chord({"Control_L"}, "a");
    x.type("10");
    x.key("Tab");
    x.chord({"Control_L"}, "a");
    x.type("20");
    x.key("Return");
    ASSERT_TRUE(program.waitGone(dialog)) << "Return left the Translation Vector window open";
    // The move shows: the picks are gone and the view framed the section
    // anew, all four drawn (the closed window's pixels stay on the screen
    // until the view paints what it covered).
    ASSERT_TRUE(program.waitForView([&](const Picture& p) {
      return boundsOf(p, isHighlightPixel).empty() && bands(p, isShapePixel) == 4 && p.pixels != before.pixels;
    })) << "the translation changed nothing in the view";
    program.savePng("journal_translated");
    const Picture moved = program.grabView();

    // Ctrl+Z undoes the whole move.
    x.focus(program.mainWindow().id);
    x.moveTo(program.view().x + 4, program.view().y + program.view().height - 4);
    x.chord({"Control_L"}, "z");
    // The undone shapes lie outside the frame of the move: the view changes.
    ASSERT_TRUE(program.waitForView([&](const Picture& p) { return p.pixels != moved.pixels; }))
        << "Ctrl+Z changed nothing in the view";
    program.savePng("journal_undone");

    // Saved under a new name (Ctrl+Shift+S), so that the journal's open
    // finds the start.
    const std::string saved = program.saveAsByKeys("live.qhscn");
    ASSERT_TRUE(saved.empty()) << saved;
    ASSERT_TRUE(program.alive()) << program.status();
  }

  std::set<fs::path> session;
  for (const fs::path& j : journals(folder))
    if (earlier.count(j) == 0) session.insert(j);
  ASSERT_EQ(session.size(), 1u) << "the session's journal is not in " << (folder / "temp");
  const std::string journal = readText(*session.begin());
  // The four lines of the move stand between the marks of one command.
  EXPECT_NE(journal.find("'Begin command Translate"), std::string::npos) << journal;
  EXPECT_NE(journal.find("'End command Translate"), std::string::npos) << journal;
  // The journal's epilogue ends the macro: the save goes before it.
  const std::size_t end = journal.find("Set xscn = Nothing");
  ASSERT_TRUE(runMacro(folder, journal.substr(0, end) + "xscn.FileSave \"replayed.qhscn\"\n"))
      << "the journal did not replay: see " << (folder / "make.out") << "\n"
      << journal;

  ASSERT_NO_FATAL_FAILURE(expectClosedForms(propertiesOf(folder, "live.qhscn"), "the section saved"));
  ASSERT_NO_FATAL_FAILURE(expectClosedForms(propertiesOf(folder, "replayed.qhscn"), "the replayed journal"))
      << "the journal:\n"
      << journal;
}
