// The section tree's load conditions and the weld box as a user meets them:
// the built program runs as its own process on this test's X display and
// is driven only by real pointer and key events; what it shows is read
// back from the screen, and what it computed from its journal.
//
// A meshed 10 x 5 aluminium rectangle carries three load conditions made by
// the program's own macro run: LB (unrestrained bending), LR (restrained)
// and LP (plastic bending, the current one). A double click on each row of
// the tree opens its dialog; a second double click (the condition is now
// the current one) computes it again with what the dialog was filled with,
// which the journal then shows line for line.
//
// Two meshed rectangles side by side: Create Weld and a narrow box dragged
// over their border make a weld, and the section stays where it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "lorimant/usertest/UserProgram.h"

namespace fs = std::filesystem;
using namespace user_test;

namespace {

bool dark(Rgb p) { return p.r < 100 && p.g < 100 && p.b < 100; }

// The aluminium of both documents (SI, kPa), its database beside them.
const char* const kAluminium =
    "xscn.SetUnitSystem QHT_SI\n"
    "xscn.CreateDatabase \"materials.sqldb\"\n"
    "xscn.AddMaterialDef \"alu\",\"Aluminium\",\"Extrusion\",\"T6\",\"Any\",\"S\",\"SIcm\",\"A1\",True,"
    "7000000,7000000,2.7,1,31000,31000,27000,27000,27000,27000,31000,31000,18000,18000,0.33,2600000,0,0,0,0,"
    "0.2,0.6,0.3,0.002,0.002,0.002,0.002,10,10,10,10,10,10,10,10,0.01,0.01\n";

// The lines the computations write: what each dialog was filled with.
const char* const kUnrestrainedLine = "xscn.ApplyUnrestrainedBendingForces \"root\",\"LB\",800,100000,0,1";
const char* const kRestrainedLine = "xscn.ApplyRestrainedBendingForces \"root\",\"LR\",0,30,50000,1";
const char* const kPlasticLine = "xscn.BruhnPlasticBendingAnalysis \"root\",\"LP\",0";

// How often line stands whole in text.
int count(const std::string& text, const std::string& line) {
  int n = 0;
  for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
    n += at + line.size() == text.size() || text[at + line.size()] == '\r' || text[at + line.size()] == '\n';
  return n;
}

class UserTree : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(x.ok()) << "no X display with the test extension"; }

  // One line of text in the tree: its rows and the first column of its text.
  struct TreeLine {
    int top, bottom, left;
  };
  // The lines of text in the section tree (left of the view): runs of pixel
  // rows with dark pixels, each with the column of its first dark pixel.
  std::vector<TreeLine> treeLines() {
    const Picture p = program->grabMain();
    const Box v = viewArea(p);
    const Box tree{p.area.x + 4, v.y + 20, v.x - p.area.x - 12, 300};
    std::vector<TreeLine> lines;
    bool inLine = false;
    for (int y = tree.y; y < tree.y + tree.height; ++y) {
      int first = -1;
      for (int px = tree.x; px < tree.x + tree.width && first < 0; ++px)
        if (dark(p.at(px, y))) first = px;
      if (first >= 0 && !inLine) lines.push_back({y, y, first});
      if (first >= 0) {
        lines.back().bottom = y;
        lines.back().left = std::min(lines.back().left, first);
      }
      inLine = first >= 0;
    }
    return lines;
  }
  // Double-clicks the text of the tree's line (counted from 0).
  void doubleClickLine(const TreeLine& line) {
    x.moveTo(line.left + 40, (line.top + line.bottom) / 2);
    x.doubleClick();
  }
  // Waits for the dialog and places it below the main window, where it
  // leaves the tree and the view in sight.
  Window openDialog(const std::string& title) {
    const Window w = program->waitForWindow(title);
    if (w == 0) return 0;
    const Box m = program->mainWindow().box;
    x.place(w, 0, m.y + m.height + 10);
    program->waitFor([&] { return program->windowBox(w).y == m.y + m.height + 10; });
    return w;
  }
  // Answers a message box with its default button.
  bool answer(const std::string& title) {
    const Window w = program->waitForWindow(title);
    if (w == 0) return false;
    x.place(w, 700, 800);
    x.focus(w);
    x.key("Return");
    return program->waitFor([&] { return program->findWindow(title) == 0; });
  }

  XSession x;
  fs::path folder;
  std::unique_ptr<ProgramUnderTest> program;
};

TEST_F(UserTree, ALoadConditionOpensFromTheTreeAndComputesOnceCurrent) {
  folder = freshCaseFolder("tree_load_conditions");
  ASSERT_TRUE(runMacro(folder, std::string(kAluminium) +
                                   "xscn.AddRectangle \"root\",\"plate\",10,5,0,0,0,1,0,1\n"
                                   "xscn.ApplyMaterialToAll \"root\",\"alu\"\n"
                                   "xscn.MeshShape \"plate\",TRIANGLE_3NODES,100,0.1,1\n" +
                                   kUnrestrainedLine + "\n" + kRestrainedLine + "\n" + kPlasticLine +
                                   "\nxscn.FileSave \"rect.qhscn\""))
      << "the macro failed: see " << (folder / "make.out");
  const std::set<fs::path> earlier = journals(folder);
  program = std::make_unique<ProgramUnderTest>(x, folder, folder / "rect.qhscn");
  // The meshed rectangle shows in its material's colour: the view, once drawn.
  ASSERT_TRUE(program->waitForMainWindow("rect.qhscn") &&
              program->waitFor([&] { return viewArea(program->grabMain()).width > 300; }, kStartSeconds))
      << "no view: the program " << program->status();

  // The document, root, the mesh, the rectangle and the three conditions.
  std::vector<TreeLine> lines;
  ASSERT_TRUE(program->waitFor([&] { return (lines = treeLines()).size() == 7; }))
      << lines.size() << " lines of text in the tree";
  program->savePng("tree");

  const struct {
    const char* name;
    int line;
    const char* dialog;
    const char* journalled;
  } conditions[] = {
      {"unrestrained", 4, "Unrestrained Bending", kUnrestrainedLine},
      {"restrained", 5, "Restrained Bending", kRestrainedLine},
      {"plastic", 6, "Plastic Bending About Given Neutral Axis Angle", kPlasticLine},
  };
  for (const auto& c : conditions) {
    SCOPED_TRACE(c.name);
    // Not the current condition: its dialog opens filled, and computes nothing.
    doubleClickLine(lines[c.line]);
    const Window w = openDialog(c.dialog);
    ASSERT_NE(w, 0u) << "no window \"" << c.dialog << "\" after the double click; on the screen:\n"
                     << program->windowsOnScreen();
    program->savePng(std::string(c.name) + "_opened");
    EXPECT_EQ(program->findWindow("VERIFICATION"), 0u) << "it computed before it was the current condition";
    // Now the current one: the double click computes what the dialog holds.
    doubleClickLine(lines[c.line]);
    ASSERT_TRUE(answer("VERIFICATION")) << "no verification after the second double click; on the screen:\n"
                                        << program->windowsOnScreen();
    program->savePng(std::string(c.name) + "_computed");
    ASSERT_TRUE(program->alive()) << program->status();
  }

  // The rectangle dragged onto a load condition: the tree says so, and the
  // section keeps its shape where it was.
  {
    const TreeLine& from = lines[3];
    const TreeLine& onto = lines[4];
    x.moveTo(from.left + 40, (from.top + from.bottom) / 2);
    XSession::waitFor([] { return false; }, 0.3);
    x.button(1, true);
    for (int step = 1; step <= 10; ++step) {
      x.moveTo(from.left + 40 + step, (from.top + from.bottom) / 2 +
                                          ((onto.top + onto.bottom) / 2 - (from.top + from.bottom) / 2) * step / 10);
      XSession::waitFor([] { return false; }, 0.05);
    }
    x.button(1, false);
    const Window said = program->waitForWindow("test");
    program->savePng("dropped_on_a_load_condition");
    EXPECT_NE(said, 0u) << "no \"Loadcase selected\" after the drop; on the screen:\n" << program->windowsOnScreen();
    if (said != 0) EXPECT_TRUE(answer("test"));
    EXPECT_EQ(treeLines().size(), 7u);
  }

  // The journal of the session: each computation with the name and forces
  // its condition was made with, once each.
  std::set<fs::path> session;
  for (const fs::path& j : journals(folder))
    if (!earlier.count(j)) session.insert(j);
  ASSERT_EQ(session.size(), 1u) << "the session's journal is not in " << (folder / "temp");
  const std::string journal = readText(*session.begin());
  for (const auto& c : conditions) EXPECT_EQ(count(journal, c.journalled), 1) << c.journalled << "\n" << journal;
  EXPECT_TRUE(program->alive()) << program->status();
}

// Pixels from the main window's top-left corner to the ribbon entries the
// weld case clicks (the ribbon lays its tabs and panels out from the left).
struct Spot {
  int x, y;
};
constexpr Spot kComputationsTab{345, 13};
constexpr Spot kCreateWeld{360, 61};

// The shapes' pixels: the lit aluminium (display colour 0.2, 0.6, 0.3).
bool aluminium(Rgb p) { return near(p, Rgb{51, 153, 76}, 14); }

TEST_F(UserTree, CreateWeldKeepsTheSectionWhereItWas) {
  folder = freshCaseFolder("weld_box");
  ASSERT_TRUE(runMacro(folder, std::string(kAluminium) + "xscn.AddRectangle \"root\",\"A\",4,2,0,0,0,1,0,1\n"
                                                         "xscn.AddRectangle \"root\",\"B\",4,2,4,0,0,1,0,1\n"
                                                         "xscn.ApplyMaterialToAll \"root\",\"alu\"\n"
                                                         "xscn.MeshShape \"A\",TRIANGLE_3NODES,20,0.1,1\n"
                                                         "xscn.MeshShape \"B\",TRIANGLE_3NODES,20,0.1,1\n"
                                                         "xscn.FileSave \"pair.qhscn\""))
      << "the macro failed: see " << (folder / "make.out");
  program = std::make_unique<ProgramUnderTest>(x, folder, folder / "pair.qhscn");
  ASSERT_TRUE(program->waitForMainWindow("pair.qhscn")) << "no window: the program " << program->status();
  // The two rectangles, 8 x 2 together, once drawn.
  Box before;
  ASSERT_TRUE(program->waitFor(
      [&] {
        const Picture p = program->grabMain();
        const Box v = viewArea(p);
        if (v.width < 300) return false;
        before = boundsOf(x.grab(v), aluminium);
        return before.width > 100 && before.width > 3 * before.height;
      },
      kStartSeconds))
      << "no rectangles in the view: " << describe(before);
  const std::size_t linesBefore = treeLines().size();

  const Box m = program->mainWindow().box;
  const auto click = [&](Spot at) {
    const Box around{m.x + at.x - 12, m.y + at.y - 12, 24, 24};
    const Picture shown = x.grab(around);
    x.moveTo(m.x + at.x, m.y + at.y);
    program->waitFor([&] { return x.grab(around).pixels != shown.pixels; }, 5.0);
    x.click(1);
  };
  {
    const Box panels{m.x, m.y + 30, 700, 90};
    const Picture shown = x.grab(panels);
    click(kComputationsTab);
    program->waitFor([&] { return x.grab(panels).pixels != shown.pixels; }, 5.0);
  }
  // The command is armed once its prompt is in the status bar; a drag
  // before that is an ordinary drag. The ribbon's tab change may still move
  // the view, so the rectangles are found again after it.
  const Box statusBar{m.x, m.y + m.height - 26, m.width, 26};
  const Picture statusShown = x.grab(statusBar);
  click(kCreateWeld);
  ASSERT_TRUE(program->waitFor([&] { return x.grab(statusBar).pixels != statusShown.pixels; }))
      << "the weld command put no prompt in the status bar";
  ASSERT_TRUE(program->waitFor([&] {
    const Box was = before;
    before = boundsOf(x.grab(viewArea(program->grabMain())), aluminium);
    return before == was;
  })) << "the rectangles kept moving: "
      << describe(before);
  // A narrow box over the border x = 4, from below the rectangles to above
  // them (model x 3.9 to 4.1, y -0.1 to 2.1), dragged as a user does.
  const double perUnit = before.width / 8.0;
  const int left = before.x + static_cast<int>(3.9 * perUnit), right = before.x + static_cast<int>(4.1 * perUnit + 1);
  const int bottom = before.y + before.height + static_cast<int>(0.1 * perUnit + 1);
  const int top = before.y - static_cast<int>(0.1 * perUnit + 1);
  x.moveTo(left, bottom);
  XSession::waitFor([] { return false; }, 0.3);
  x.button(1, true);
  for (int step = 1; step <= 10; ++step) {
    x.moveTo(left + (right - left) * step / 10, bottom + (top - bottom) * step / 10);
    XSession::waitFor([] { return false; }, 0.05);
  }
  x.button(1, false);

  // The weld is made: the tree shows its "Welds" row.
  std::size_t linesAfter = 0;
  EXPECT_TRUE(program->waitFor([&] { return (linesAfter = treeLines().size()) == linesBefore + 1; }))
      << "tree lines " << linesAfter << ", were " << linesBefore << "; on the screen:\n"
      << program->windowsOnScreen();
  Box after;
  program->waitFor(
      [&] {
        after = boundsOf(x.grab(viewArea(program->grabMain())), aluminium);
        return after.x == before.x && after.y == before.y;
      },
      5.0);
  program->savePng("welded");
  EXPECT_EQ(after.x, before.x) << "the section moved: " << describe(before) << " before, " << describe(after)
                               << " after";
  EXPECT_EQ(after.y, before.y) << "the section moved: " << describe(before) << " before, " << describe(after)
                               << " after";
  EXPECT_EQ(after.width, before.width);
  EXPECT_TRUE(program->alive()) << program->status();
}

}  // namespace
