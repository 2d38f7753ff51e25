// What an engineer meets on the way through a job, seen on the screen of
// the built program driven by real pointer and key events.
//
// The section tree: the document's label, its top row, shows whole at the
// program's own window size, with the tree's white to spare at its end.
//
// A dialog opens on the screen, whole: with the main window dragged towards
// the screen's lower right corner, the plastic bending dialog (larger than
// the room left below and right of the window) still lies within the
// screen. Every dialog of the program is centred over its parent by the
// toolkit, which moves it in from the edges of the display when it would
// not fit there.
//
// The section tree keeps what the user opened: the user clicks the
// sub-section S1 (two rectangles) and opens it with the Right key; Rename
// SubSection from its context menu opens the text box with the present name
// in it, the user adds "2" at its end; the model changes and the tree is
// built again, S1 (now S12) still open with its two rectangles showing,
// and again after Ctrl+Z gives S1 its name back.
//
// The standard steel shape browser: on a document holding an I-beam, a
// double click on the beam opens its I-Beam dialog, "American Steel" opens
// the browser, and the first section of its list is picked. The property
// grid then shows every property's name whole: in each of its rows the
// name ends clear of the line between the names and the values (a name
// cut by that line runs right up to it).
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lorimant/usertest/UserProgram.h"

namespace fs = std::filesystem;
using namespace user_test;

namespace {

// The property grid's margin at the left of each row, and the one-pixel
// line between its two columns, are drawn in this grey.
constexpr Rgb kGridMargin{232, 231, 229};
// A margin is at least this wide; a name ends at least this far from the
// column line when it is shown whole (the column is wider than the widest
// name by far more).
constexpr int kMarginRun = 12;
constexpr int kClearance = 5;

bool dark(Rgb p) { return p.r < 128 && p.g < 128 && p.b < 128; }

// One row of the grid: where its name's last dark pixel and the column
// line are; line < 0 when y holds no row of the grid.
struct GridRow {
  int lastDark = -1;
  int line = -1;
};

GridRow gridRowAt(const Picture& p, int y) {
  const Box& a = p.area;
  int x = a.x;
  // The margin: a run of its grey from the row's left edge.
  while (x < a.x + a.width && !(p.at(x, y) == kGridMargin)) ++x;
  const int marginStart = x;
  while (x < a.x + a.width && p.at(x, y) == kGridMargin) ++x;
  GridRow row;
  if (x - marginStart < kMarginRun) return row;
  for (; x < a.x + a.width; ++x) {
    if (p.at(x, y) == kGridMargin) {
      row.line = x;
      return row;
    }
    if (dark(p.at(x, y))) row.lastDark = x;
  }
  return row;
}

// The rows of the grid whose name runs up to the column line, one a line;
// rows counts the grid's pixel rows that hold a name.
std::string cutNames(const Picture& p, int& rows) {
  std::ostringstream cut;
  rows = 0;
  for (int y = p.area.y; y < p.area.y + p.area.height; ++y) {
    const GridRow row = gridRowAt(p, y);
    if (row.line < 0 || row.lastDark < 0) continue;
    ++rows;
    if (row.line - row.lastDark < kClearance)
      cut << "\n  y " << y << ": the name's last dark pixel at " << row.lastDark << ", the column line at " << row.line;
  }
  return cut.str();
}

bool white(Rgb p) { return p == Rgb{255, 255, 255}; }

// The tree's white area in a row of the main window's picture left of the
// view (no item there): its first and last columns; false without one.
bool treeColumns(const Picture& p, int viewLeft, int y, int& left, int& right) {
  int x = p.area.x;
  while (x < viewLeft && !white(p.at(x, y))) ++x;
  left = x;
  while (x < viewLeft && white(p.at(x, y))) ++x;
  right = x - 1;
  return right - left > 100;
}

// Where the top row's label ends: the last column of the first rows of the
// tree (below its tool bar) that hold anything but white right of the row's
// button and icon; -1 when no such rows are found. A highlighted label
// counts to the end of its highlight.
int topLabelEnd(const Picture& p, int top, int bottom, int left, int right) {
  int end = -1;
  bool inRow = false;
  for (int y = top; y < bottom; ++y) {
    // A row of the tree: its white at the left edge (the tool bar is grey).
    int last = -1;
    if (white(p.at(left + 2, y)))
      for (int x = left + 45; x <= right; ++x)
        if (!white(p.at(x, y))) last = x;
    if (last < 0 && inRow) return end;
    inRow = last >= 0;
    end = std::max(end, last);
  }
  return -1;
}

TEST(UserEngineer, TreeShowsTheDocumentLabelWhole) {
  XSession x;
  ASSERT_TRUE(x.ok()) << "no X display with the test extension";
  const fs::path folder = freshCaseFolder("tree_label");
  // The longer of the two labels: "Section Document (USCSin Units) ".
  ASSERT_TRUE(runMacro(folder,
                       "xscn.SetUnitSystem QHT_USCS\n"
                       "xscn.AddRectangle \"root\",\"plate\",10,5,0,0,0,1,0,1\n"
                       "xscn.FileSave \"plate.qhscn\""))
      << "the macro failed: see " << (folder / "make.out");
  ProgramUnderTest program(x, folder, folder / "plate.qhscn");
  ASSERT_TRUE(program.waitForView()) << "no view: the program " << program.status();

  int left = 0, right = 0, end = -1;
  Box view;
  const bool whole = program.waitFor([&] {
    const Picture p = program.grabMain();
    view = viewArea(p);
    // A row well below the few items: the tree's white from edge to edge.
    if (view.empty() || !treeColumns(p, view.x, view.y + view.height - 10, left, right)) return false;
    end = topLabelEnd(p, view.y - 40, view.y + 120, left, right);
    return end > left && right - end >= 4;
  });
  program.savePng("tree_label");
  EXPECT_TRUE(whole) << "the tree's white from " << left << " to " << right << ", the top label ends at " << end
                     << " (the view at " << describe(view) << ")";
  EXPECT_TRUE(program.alive()) << program.status();
}

TEST(UserEngineer, DialogOpensWholeOnTheScreen) {
  XSession x;
  ASSERT_TRUE(x.ok()) << "no X display with the test extension";
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  const Box screen{0, 0, DisplayWidth(display, DefaultScreen(display)), DisplayHeight(display, DefaultScreen(display))};
  XCloseDisplay(display);

  const fs::path folder = freshCaseFolder("dialog_on_screen");
  ASSERT_TRUE(
      runMacro(folder,
               "xscn.SetUnitSystem QHT_SI\n"
               "xscn.CreateDatabase \"materials.sqldb\"\n"
               "xscn.AddMaterialDef \"alu\",\"Aluminium\",\"Extrusion\",\"T6\",\"Any\",\"S\",\"SIcm\",\"A1\",True,"
               "7000000,7000000,2.7,1,31000,31000,27000,27000,27000,27000,31000,31000,18000,18000,0.33,2600000,0,0,"
               "0,0,0.2,0.6,0.3,0.002,0.002,0.002,0.002,10,10,10,10,10,10,10,10,0.01,0.01\n"
               "xscn.AddRectangle \"root\",\"plate\",10,5,0,0,0,1,0,1\n"
               "xscn.ApplyMaterialToAll \"root\",\"alu\"\n"
               "xscn.MeshShape \"plate\",0,100,0.1,1\n"
               "xscn.FileSave \"plate.qhscn\""))
      << "the macro failed: see " << (folder / "make.out");
  ProgramUnderTest program(x, folder, folder / "plate.qhscn");
  // The meshed plate shows in its material's colour: the view, once drawn.
  ASSERT_TRUE(program.waitForMainWindow("plate.qhscn") &&
              program.waitFor([&] { return viewArea(program.grabMain()).width > 300; }, kStartSeconds))
      << "no view: the program " << program.status();
  // The splash takes the first click while it shows: the window is the
  // user's once it is gone.
  ASSERT_FALSE(program.splashShown()) << program.windowsOnScreen();

  // The user drags the main window towards the lower right corner: a third
  // of it past the screen's right edge, its top at the middle of the screen.
  const Window main = program.mainWindow().id;
  const Box was = program.windowBox(main);
  const int mx = screen.width - 2 * was.width / 3, my = screen.height / 2;
  x.place(main, mx, my);
  ASSERT_TRUE(program.waitFor([&] {
    const Box b = program.windowBox(main);
    return b.x == mx && b.y == my;
  })) << "the main window stayed at "
      << describe(program.windowBox(main));
  x.focus(main);

  // Computations, then Plastic Analysis on the ribbon (each clicked once
  // the ribbon shows the pointer over it).
  const auto clickRibbon = [&](int dx, int dy) {
    const Box around{mx + dx - 12, my + dy - 12, 24, 24};
    const Picture before = x.grab(around);
    x.moveTo(mx + dx, my + dy);
    program.waitFor([&] { return x.grab(around).pixels != before.pixels; }, 5.0);
    x.click(1);
  };
  clickRibbon(345, 13);
  const Picture before = x.grab(screen);
  clickRibbon(656, 61);
  Box dialog;
  const Window plastic = program.waitForWindow("Plastic Bending About Given Neutral Axis Angle", &dialog);
  ASSERT_NE(plastic, 0u) << "no plastic bending dialog:" << program.windowsOnScreen();
  // The user sees it: most of the screen where it lies is drawn anew, not
  // left showing the main window or the empty screen under it.
  const auto changedWhereTheDialogLies = [&] {
    const Picture now = x.grab(screen);
    int changed = 0, inside = 0;
    for (int y = std::max(dialog.y, 0); y < std::min(dialog.y + dialog.height, screen.height); y += 4)
      for (int px = std::max(dialog.x, 0); px < std::min(dialog.x + dialog.width, screen.width); px += 4, ++inside)
        if (!near(now.at(px, y), before.at(px, y), 0)) ++changed;
    return inside > 0 && 2 * changed > inside;
  };
  const bool shown = program.waitFor(changedWhereTheDialogLies);
  program.savePng("plastic_opened");
  EXPECT_TRUE(shown) << "the dialog at " << describe(dialog) << " is not drawn on the screen";
  EXPECT_TRUE(dialog.x >= 0 && dialog.y >= 0 && dialog.x + dialog.width <= screen.width &&
              dialog.y + dialog.height <= screen.height)
      << "the dialog at " << describe(dialog) << " on a screen of " << describe(screen);
  EXPECT_TRUE(program.closeAllButMain());
  EXPECT_TRUE(program.alive()) << program.status();
}

TEST(UserEngineer, SteelBrowserShowsEveryPropertyNameWhole) {
  XSession x;
  ASSERT_TRUE(x.ok()) << "no X display with the test extension";
  const fs::path folder = freshCaseFolder("steel_browser");
  ASSERT_TRUE(runMacro(folder,
                       "xscn.SetUnitSystem QHT_USCS\n"
                       "xscn.AddIBeam \"root\",\"S\",20,1,5,1.5,10,1.5,1,1,90,5,1.5,10,1.5,1,1,90,0,1,0,0,0,0,0\n"
                       "xscn.FileSave \"beam.qhscn\""))
      << "the macro failed: see " << (folder / "make.out");

  ProgramUnderTest program(x, folder, folder / "beam.qhscn");
  ASSERT_TRUE(program.waitForView()) << "no view: the program " << program.status();
  int sx = 0, sy = 0;
  ASSERT_TRUE(program.shapePoint(sx, sy)) << "no point well inside the beam";
  x.moveTo(sx, sy);
  x.doubleClick();
  Box dialog;
  const Window ibeam = program.waitForWindow("I-Beam", &dialog);
  ASSERT_NE(ibeam, 0u) << "no I-Beam dialog after a double click:" << program.windowsOnScreen();

  // "American Steel" is the button at the dialog's bottom left.
  x.focus(ibeam);
  x.moveTo(dialog.x + 72, dialog.y + dialog.height - 24);
  x.click(1);
  Box browser;
  const Window shapes = program.waitForWindow("Shape Database", &browser);
  ASSERT_NE(shapes, 0u) << "no browser after American Steel:" << program.windowsOnScreen();
  program.savePng("browser_opened");

  // The section list is at the browser's top; its menu opens with the
  // first section over the list, where a second click picks it.
  x.focus(shapes);
  const int listX = browser.x + browser.width / 2, listY = browser.y + 53;
  x.moveTo(listX, listY);
  x.click(1);
  Box menu;
  ASSERT_TRUE(program.waitForMenu(menu)) << "the section list did not open:" << program.windowsOnScreen();
  x.moveTo(listX, listY + 3);
  x.click(1);
  ASSERT_TRUE(program.waitNoMenu()) << "the section list stayed open";

  // The grid fills with the section's properties: more than ten rows.
  int rows = 0;
  std::string cut;
  const bool filled = XSession::waitFor(
      [&] {
        cut = cutNames(x.grab(program.windowBox(shapes)), rows);
        return rows > 10 * 8 && cut.empty();
      },
      kStateSeconds);
  program.savePng("browser_section_picked");
  EXPECT_TRUE(filled) << rows << " pixel rows of names; names cut by the column line:" << cut;
  EXPECT_TRUE(program.closeAllButMain());
  EXPECT_TRUE(program.alive()) << program.status();
}

// How many pixels of row y of picture show the selection's blue: the
// width of a selected item's label.
int selectionWidth(const Picture& p, int y) {
  int n = 0;
  for (int px = p.area.x; px < p.area.x + p.area.width; ++px) {
    const Rgb c = p.at(px, y);
    n += c.b > 180 && c.r < 120 && c.g > 90 && c.g < 180;
  }
  return n;
}

// True when a journal in the folder's temp folder holds line.
bool journalHolds(const fs::path& folder, const std::string& line) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder / "temp", ec)) {
    std::ifstream in(e.path());
    // The journal's lines end with CR LF.
    for (std::string l; std::getline(in, l);)
      if (l == line || l == line + "\r") return true;
  }
  return false;
}

TEST(UserEngineer, TreeKeepsWhatTheUserOpenedAndRenamesFromThePresentName) {
  XSession x;
  ASSERT_TRUE(x.ok()) << "no X display with the test extension";
  const fs::path folder = freshCaseFolder("tree_opened");
  ASSERT_TRUE(runMacro(folder,
                       "xscn.SetUnitSystem QHT_SI\n"
                       "xscn.AddRectangle \"root\",\"A\",4,2,0,0,0,1,0,1\n"
                       "xscn.CreateSubSection \"S1\",\"root\"\n"
                       "xscn.AddRectangle \"S1\",\"U1\",2,2,6,0,0,1,0,1\n"
                       "xscn.AddRectangle \"S1\",\"U2\",2,2,9,0,0,1,0,1\n"
                       "xscn.AddRectangle \"root\",\"B\",4,2,12,0,0,1,0,1\n"
                       "xscn.FileSave \"tree.qhscn\""))
      << "the macro failed: see " << (folder / "make.out");
  ProgramUnderTest program(x, folder, folder / "tree.qhscn");
  ASSERT_TRUE(program.waitForView()) << "no view: the program " << program.status();
  const Box tree = treeArea(program.mainWindow().box, program.view());
  // root, S1, A, B (the document's own item is selected: light text)
  std::vector<int> items;
  XSession::waitFor([&] { return (items = treeItemRows(x.grab(tree))).size() >= 4; }, kStateSeconds);
  ASSERT_GE(items.size(), 4u) << "the tree shows " << items.size() << " items";
  const int s1 = items[1];

  // S1 picked (its text turns light, the document's dark), then opened.
  x.moveTo(tree.x + 92, s1);
  x.click(1);
  XSession::waitFor([&] { return treeItemRows(x.grab(tree)) != items; }, kStateSeconds);
  const std::size_t closed = treeItemRows(x.grab(tree)).size();
  x.key("Right");
  ASSERT_TRUE(XSession::waitFor([&] { return treeItemRows(x.grab(tree)).size() == closed + 2; }, kStateSeconds))
      << "Right did not open S1 with its two rectangles: " << treeItemRows(x.grab(tree)).size() << " rows";
  program.savePng("tree_opened");
  ASSERT_GT(selectionWidth(x.grab(tree), s1), 0) << "S1 is not shown selected";

  // Rename SubSection, the fifth entry of the menu (four enabled entries
  // down from the top: Delete Load Condition is disabled).
  x.moveTo(tree.x + 92, s1);
  x.click(3);
  Box menu;
  ASSERT_TRUE(program.waitForMenu(menu)) << "no context menu:" << program.windowsOnScreen();
  for (int i = 0; i < 4; ++i) x.key("Down");
  x.key("Return");
  ASSERT_TRUE(program.waitNoMenu()) << "the menu stayed open";
  Box box;
  const Window ask = program.waitForWindow("", &box);
  ASSERT_NE(ask, 0u) << "no text box for the new name:" << program.windowsOnScreen();
  x.focus(ask);
  // Drawn once its text box, white and wide, shows.
  const auto boxDrawn = [&] {
    const Picture p = x.grab(box);
    for (int y = p.area.y; y < p.area.y + p.area.height; ++y) {
      int run = 0;
      for (int px = p.area.x; px < p.area.x + p.area.width && run < 150; ++px) run = white(p.at(px, y)) ? run + 1 : 0;
      if (run >= 150) return true;
    }
    return false;
  };
  EXPECT_TRUE(program.waitFor(boxDrawn)) << "the text box is not drawn at " << describe(box);
  program.savePng("tree_rename_box");
  // The box holds "S1": the user adds to it.
  x.key("End");
  x.type("2");
  x.key("Return");
  ASSERT_TRUE(program.waitGone(ask)) << "the text box stayed open";
  EXPECT_TRUE(program.waitFor([&] { return journalHolds(folder, "xscn.RenameSubSection \"S1\",\"S12\""); }))
      << "the rename did not start from the present name (see tree_rename_box.png)";

  // The tree was built again: S12 still open, its two rectangles shown.
  const bool open = XSession::waitFor([&] { return treeItemRows(x.grab(tree)).size() >= closed + 2; }, kStateSeconds);
  program.savePng("tree_after_rename");
  EXPECT_TRUE(open) << "the tree shows " << treeItemRows(x.grab(tree)).size() << " rows, " << closed
                    << " with S1 closed";

  // Ctrl+Z on the tree brings S1 back, still open.
  x.moveTo(tree.x + 92, s1);
  x.click(1);
  x.chord({"Control_L"}, "z");
  EXPECT_TRUE(program.waitFor([&] { return journalHolds(folder, "xscn.Undo"); })) << "Ctrl+Z did not undo";
  // The tree is built from the model Undo restored: nothing in it selected
  // (S12's highlight gone, the document's top row highlighted instead),
  // S1 with its rectangles: six rows of dark text.
  const bool stillOpen = XSession::waitFor(
      [&] {
        const Picture p = x.grab(tree);
        return selectionWidth(p, s1) == 0 && treeItemRows(p).size() >= closed + 2;
      },
      kStateSeconds);
  program.savePng("tree_after_undo");
  EXPECT_TRUE(stillOpen) << "after Undo the tree shows " << treeItemRows(x.grab(tree)).size() << " rows";
  EXPECT_TRUE(program.closeAllButMain());
  EXPECT_TRUE(program.alive()) << program.status();
}

}  // namespace
