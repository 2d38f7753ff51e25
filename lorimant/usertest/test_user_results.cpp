// Results as a user reaches them in the running program: the built program
// runs as its own process on this test's X display, driven only by real
// pointer and key events; what it shows is read back from the screen. The
// display has no window manager: the test places each dialog below the
// main window and gives it the keyboard, as a user dragging and clicking it
// would have one do.
//
// A 10 x 5 aluminium rectangle (made by the program's own macro run) is
// opened; then one loop runs the table of steps: show its properties in the
// result pane (they go when the mesh makes them out of date, and come
// back), mesh it through the view's context menu ("Mesh Selected",
// the "2D Meshing" dialog), hide and show the mesh, bend it in the
// "Unrestrained Bending" dialog with a stress contour and APPLY, solve
// plastic bending in its dialog, open a new document and come back, close
// both documents. Each step acts, then waits for the state it must bring
// (a window, pixels in the view or the result pane), and writes the screen
// as <step>.png under user_test/results/.
//
// To add a step: a row of the table in UserResults.MeshBendSolveSwitchClose
// (what to do, what must then show).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "lorimant/usertest/UserProgram.h"

namespace fs = std::filesystem;
using namespace user_test;

namespace {

// ---- what the screen shows ----

// The lit fill of the rectangle's aluminium (display colour 0.2, 0.6, 0.3).
constexpr Rgb kAluminium{51, 153, 76};
// The result arrows' blue.
constexpr Rgb kArrowBlue{0, 0, 255};

// The contour's two ends: the scale runs from dark blue (0, 0, 0.4) at the
// lowest value through blue (0, 0, 1) and cyan to green at zero, and
// through yellow and red (1, 0, 0) to dark red (0.4, 0, 0) at the highest.
// Shaded across the elements, the colours of the outer part of the range
// at either end are red or blue far above the others.
bool highEnd(Rgb p) { return p.r >= 90 && p.r > 2 * p.g && p.b <= 40; }
bool lowEnd(Rgb p) { return p.b >= 90 && p.b > 2 * std::max(p.r, p.g); }
// The labels over the contour (the extreme values in red and blue) may
// lend a half a few pixels of the other end's colour.
constexpr int kStrayLabelPixels = 40;
// A colour of the contour or its scale: far from any grey.
bool coloured(Rgb p) { return std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) > 80; }
bool outline(Rgb p) { return p.r < 40 && p.g < 40 && p.b < 40; }
bool aluminium(Rgb p) { return near(p, kAluminium, 14); }
bool arrowBlue(Rgb p) { return near(p, kArrowBlue, 40); }

// The 10 x 5 rectangle of one aluminium (SI, kPa) with its corner at the
// origin, saved as rect.qhscn beside its material database.
const char* const kDocument =
    "xscn.SetUnitSystem QHT_SI\n"
    "xscn.CreateDatabase \"materials.sqldb\"\n"
    "xscn.AddMaterialDef \"alu\",\"Aluminium\",\"Extrusion\",\"T6\",\"Any\",\"S\",\"SIcm\",\"A1\",True,"
    "7000000,7000000,2.7,1,31000,31000,27000,27000,27000,27000,31000,31000,18000,18000,0.33,2600000,0,0,0,0,"
    "0.2,0.6,0.3,0.002,0.002,0.002,0.002,10,10,10,10,10,10,10,10,0.01,0.01\n"
    "xscn.AddRectangle \"root\",\"plate\",10,5,0,0,0,1,0,1\n"
    "xscn.ApplyMaterialToAll \"root\",\"alu\"\n"
    "xscn.FileSave \"rect.qhscn\"";

}  // namespace

namespace {

// ---- where things are in the main window ----

// Pixels from the main window's top-left corner to the ribbon entries the
// steps click: the ribbon lays its tabs and panels out from the left edge,
// so these hold for any window width.
struct Spot {
  int x, y;
};
constexpr Spot kComputationsTab{345, 13};
constexpr Spot kUnrestrainedBending{507, 61};
constexpr Spot kPlasticAnalysis{656, 61};
constexpr Spot kSectionProperties{112, 84};
constexpr Spot kDisplayMesh{236, 87};
// The left end of the text of the ribbon's load-condition list.
constexpr Spot kLoadConditionCombo{762, 96};
// The document tabs' row.
constexpr int kTabRowY = 175;
// Pixels from a dialog's top-left corner to its controls.
constexpr Spot kBendingName{226, 17};
constexpr Spot kBendingMx{226, 77};
constexpr Spot kBendingApply{241, 177};
constexpr Spot kPlasticName{328, 17};
constexpr Spot kPlasticSolve{515, 81};
// Dialogs are placed just below the main window, where they leave the view
// in sight.
constexpr int kBelowMain = 10;

bool dark(Rgb p) { return p.r < 100 && p.g < 100 && p.b < 100; }
// The blue behind a selected item of the section tree.
bool selected(Rgb p) { return p.b > 180 && p.r < 100 && p.g > 100 && p.g < 170; }

// The close box of the leftmost document tab in the picture: a square of
// 9 to 13 pixels with dark edges, in the row of the tabs.
bool findCloseBox(const Picture& p, int rowY, int& cx, int& cy) {
  for (int x = p.area.x; x < p.area.x + p.area.width - 14; ++x)
    for (int y = rowY - 10; y < rowY + 4; ++y)
      for (int s = 9; s <= 13; ++s) {
        // Its corners are rounded off: the edges between them count.
        int edge = 0;
        for (int i = 1; i < s - 1; ++i)
          edge +=
              dark(p.at(x + i, y)) + dark(p.at(x + i, y + s - 1)) + dark(p.at(x, y + i)) + dark(p.at(x + s - 1, y + i));
        if (edge >= 4 * (s - 2) - 2 && !dark(p.at(x - 2, y + s / 2)) && !dark(p.at(x + s + 1, y + s / 2))) {
          cx = x + s / 2, cy = y + s / 2;
          return true;
        }
      }
  return false;
}

class UserResults : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x.ok()) << "no X display with the test extension";
    folder = freshCaseFolder("results");
    ASSERT_TRUE(runMacro(folder, kDocument)) << "the macro failed: see " << (folder / "make.out");
  }

  // The main window's picture, the view in it (the bounds of its grey
  // background) and the result pane right of the view.
  Picture main() { return program->grabMain(); }
  Box viewIn(const Picture& p) { return viewArea(p); }
  // The rectangle's pixels in the view (an icon of its colour elsewhere in
  // the window is no part of it).
  Box plateIn(const Picture& p) { return boundsOf(x.grab(viewIn(p)), aluminium); }
  Box paneRows(const Picture& p) {
    const Box v = viewIn(p);
    const int left = v.x + v.width + 4, right = p.area.x + p.area.width - 4;
    // Below the pane's tabs and column headings.
    return Box{left, v.y + 50, std::max(0, right - left), std::max(0, v.height - 60)};
  }
  // The lines of text in the section tree (left of the view): runs of
  // pixel rows with dark pixels, or with the selected item's blue (the
  // applied load condition is selected: its text is light on blue).
  int treeText() {
    const Picture p = main();
    const Box v = viewIn(p);
    const Box tree{p.area.x + 4, v.y + 20, v.x - p.area.x - 12, 300};
    int lines = 0;
    bool inLine = false;
    for (int y = tree.y; y < tree.y + tree.height; ++y) {
      const bool text = countOf(p, Box{tree.x, y, tree.width, 1}, [](Rgb q) { return dark(q) || selected(q); }) > 0;
      lines += text && !inLine;
      inLine = text;
    }
    return lines;
  }
  // Text pixels in the ribbon's load-condition list.
  int comboText() {
    const Picture p = main();
    return countOf(p, Box{p.area.x + kLoadConditionCombo.x, p.area.y + kLoadConditionCombo.y - 8, 60, 16}, dark);
  }
  // Text pixels in the pane's rows: none while it is empty.
  int paneText() {
    const Picture p = main();
    const Box rows = paneRows(p);
    return rows.width < 100 ? 0 : countOf(p, rows, dark);
  }

  // text as the pane's lists draw it, drawn here once.
  const Picture& drawnText(const std::string& text) {
    auto it = drawnTexts.find(text);
    if (it == drawnTexts.end() || it->second.area.empty())
      it = drawnTexts.insert_or_assign(text, listTextPicture(x, text)).first;
    return it->second;
  }
  // True when the pane's row of symbol shows value as the user reads it:
  // the value's text in the pane's rows, and the symbol's whole text left of
  // it in the same row. What it saw goes to seen. The texts as drawn here
  // and the band of the pane round the value found are written as
  // <name>_value.png, <name>_symbol.png and <name>_row.png in the case
  // folder.
  bool paneRowShows(const std::string& symbol, const std::string& value, const std::string& name, std::string& seen) {
    const Picture& drawnValue = drawnText(value);
    const Picture& drawnSymbol = drawnText(symbol);
    if (drawnValue.area.empty() || drawnSymbol.area.empty()) {
      seen = "the texts could not be drawn here";
      return false;
    }
    drawnValue.savePng((folder / (name + "_value.png")).string());
    drawnSymbol.savePng((folder / (name + "_symbol.png")).string());
    const Picture p = main();
    const Box rows = paneRows(p);
    int vx = 0, vy = 0;
    if (rows.width < 100 || !findListText(p, rows, drawnValue, &vx, &vy)) {
      seen = "no " + value + " in the pane's rows " + describe(rows);
      return false;
    }
    const Box row{rows.x, vy - 4, vx - rows.x, std::max(drawnValue.area.height, drawnSymbol.area.height) + 8};
    x.grab(Box{rows.x, row.y - 4, rows.width, row.height + 8}).savePng((folder / (name + "_row.png")).string());
    if (!findListText(p, row, drawnSymbol)) {
      seen = value + " at " + std::to_string(vx) + "," + std::to_string(vy) + " but no " + symbol + " left of it in " +
             describe(row);
      return false;
    }
    seen = value + " in the row of " + symbol;
    return true;
  }

  // Shows the ribbon's Computations page: waits until the ribbon's panels
  // are drawn anew (nothing to wait for when it shows already).
  void computationsPage() {
    const Box m = program->mainWindow().box;
    const Box panels{m.x, m.y + 30, 700, 90};
    const Picture before = x.grab(panels);
    click(kComputationsTab);
    program->waitFor([&] { return x.grab(panels).pixels != before.pixels; }, 5.0);
  }
  // Clicks a ribbon entry once it shows the pointer over it (the ribbon
  // takes a press only on the entry it has drawn as hovered).
  void click(Spot at, int button = 1) {
    const Box m = program->mainWindow().box;
    const Box around{m.x + at.x - 12, m.y + at.y - 12, 24, 24};
    const Picture before = x.grab(around);
    x.moveTo(m.x + at.x, m.y + at.y);
    program->waitFor([&] { return x.grab(around).pixels != before.pixels; }, 5.0);
    x.click(button);
  }
  // Closes the leftmost document tab by its close box until the question
  // title comes: the pointer comes from away onto the box and moves on it
  // (the tabs take a box for pointed at on a motion inside their row, not
  // on the pointer's entering it: a click after a bare jump onto the box
  // only selects the tab), rests there until the tabs draw it hovered (or
  // a few seconds pass: the box of the only tab left may look the same
  // hovered), then clicks. A box found in a picture taken while the tabs
  // were being laid out anew (a document just closed) may lie where no tab
  // has it any more: when no question comes, it is looked for again in a
  // new picture.
  Window closeFirstTab(const std::string& question) {
    Window asked = 0;
    program->waitFor([&] {
      restAway();
      tabRowSteady();
      int cx = 0, cy = 0;
      const Picture p = main();
      if (!findCloseBox(p, p.area.y + kTabRowY, cx, cy)) return false;
      clickCloseBox(cx, cy);
      asked = program->waitForWindow(question, nullptr, 15.0);
      return asked != 0;
    });
    return asked;
  }
  // Clicks the tab's close box at (cx, cy) as a hand does: onto it, then a
  // pixel to and fro (each move a motion the tabs may take) until it is
  // drawn hovered or a few seconds pass.
  void clickCloseBox(int cx, int cy) {
    const Box around{cx - 8, cy - 8, 17, 17};
    const Picture before = x.grab(around);
    x.moveOnto(cx, cy);
    int moves = 0;
    program->waitFor(
        [&] {
          x.moveTo(cx + (++moves % 2), cy);
          return x.grab(around).pixels != before.pixels;
        },
        3.0);
    x.moveTo(cx, cy);
    x.click(1);
  }
  // Waits until the tab row's picture stays the same for a quarter of a
  // second: the tabs draw a box left pressed or hovered by the last close
  // plain only once they saw the pointer leave, and that late redraw must
  // not pass for the box drawn hovered when the pointer comes.
  void tabRowSteady() {
    const Box m = program->mainWindow().box;
    const Box row{m.x, m.y + kTabRowY - 12, m.width, 24};
    Pixels last;
    auto since = std::chrono::steady_clock::now();
    program->waitFor(
        [&] {
          Picture now = x.grab(row);
          const auto at = std::chrono::steady_clock::now();
          if (now.pixels != last) {
            last = std::move(now.pixels);
            since = at;
            return false;
          }
          return at - since >= std::chrono::milliseconds(250);
        },
        10.0);
  }
  // Waits for the dialog, places it below the main window (a window
  // placed on the screen draws itself) and gives it the keyboard.
  Window openDialog(const std::string& title, int y = -1) {
    const Window w = program->waitForWindow(title);
    if (w == 0) return 0;
    const Box m = program->mainWindow().box;
    x.place(w, 0, y >= 0 ? y : m.y + m.height + kBelowMain);
    program->waitFor([&] { return program->windowBox(w).y == (y >= 0 ? y : m.y + m.height + kBelowMain); });
    x.focus(w);
    return w;
  }
  void clickIn(Window w, Spot at) {
    const Box b = program->windowBox(w);
    x.moveTo(b.x + at.x, b.y + at.y);
    x.click(1);
  }
  // Waits until no window titled so is left.
  bool gone(const std::string& title) {
    return program->waitFor([&] { return program->findWindow(title) == 0; });
  }
  // Answers a message box with its default button.
  bool answer(const std::string& title) {
    const Window w = program->waitForWindow(title);
    if (w == 0) return false;
    x.place(w, 700, 800);
    x.focus(w);
    x.key("Return");
    return gone(title);
  }
  // Rests the pointer on the status bar, away from the view's tooltips:
  // first over the view's empty lower-left corner, which hides a tooltip
  // the view shows.
  void restAway() {
    const Box v = viewIn(main());
    x.moveTo(v.x + 4, v.y + v.height - 4);
    const Box m = program->mainWindow().box;
    x.moveTo(m.x + 20, m.y + m.height - 8);
  }

  XSession x;
  fs::path folder;
  std::unique_ptr<ProgramUnderTest> program;
  Box plate;  // the rectangle's pixels in the view
  std::map<std::string, Picture> drawnTexts;
};

// One loop over the table: each step acts as a user would, then the state
// it must bring is waited for, and the screen written as <step>.png.
TEST_F(UserResults, MeshBendSolveSwitchClose) {
  program = std::make_unique<ProgramUnderTest>(x, folder, folder / "rect.qhscn");
  ASSERT_TRUE(program->waitForMainWindow("rect.qhscn")) << "no main window: the program " << program->status();
  ASSERT_TRUE(program->waitFor(
      [&] {
        const Picture p = main();
        plate = plateIn(p);
        return plate.width > 300 && plate.height > 100;
      },
      kStartSeconds))
      << "the rectangle was not drawn";
  // The rectangle without its border and corner points.
  const auto inner = [&] { return Box{plate.x + 6, plate.y + 6, plate.width - 12, plate.height - 12}; };
  const auto upper = [&] { return Box{inner().x, inner().y, inner().width, inner().height / 2 - 4}; };
  const auto lower = [&] {
    return Box{inner().x, inner().y + inner().height / 2 + 4, inner().width, inner().height / 2 - 4};
  };
  int propertiesText = 0;
  // The rectangle's second moment about its centroidal x axis, b h^3 / 12,
  // as the pane writes it (the document's 4 decimals).
  char ix[32];
  std::snprintf(ix, sizeof ix, "%.4f", 10.0 * 5.0 * 5.0 * 5.0 / 12.0);
  int treeRows = 0;    // the tree's lines before an analysis adds its own
  Picture contoured;   // the view's picture of the elastic result
  std::string detail;  // what a step's check last saw, when it says

  struct Step {
    const char* name;
    std::function<bool()> act;    // what the user does; false: it could not be done
    std::function<bool()> shows;  // what must then show
    const char* what;
  };
  const Step steps[] = {
      {"properties",
       [&] {
         computationsPage();
         click(kSectionProperties);
         return true;
       },
       [&] {
         // The view narrows beside the pane and frames the rectangle anew:
         // its place, once it stays.
         const Box was = plate;
         plate = plateIn(main());
         return (propertiesText = paneText()) > 400 && plate.width > 200 && plate.x == was.x && plate.y == was.y &&
                plate.width == was.width && plate.height == was.height && paneRowShows("Ix", ix, "properties", detail);
       },
       "the section properties in the result pane, Ix = b h^3 / 12 in its row"},
      {"meshed",
       [&] {
         // The context menu of the picked shape: its seventh enabled entry.
         // Clicked away from the centroid markers in the middle.
         x.moveTo(plate.x + 3 * plate.width / 4, plate.y + plate.height / 4);
         x.click(3);
         // The menu takes keys once it is drawn (most of it no longer black).
         if (!program->waitFor([&] {
               for (const TopWindow& w : x.topWindows())
                 if (w.overrideRedirect && w.box.width > 100 && w.box.height > 200)
                   return countOf(x.grab(w.box), w.box, [](Rgb q) { return q != Rgb{}; }) >
                          w.box.width * w.box.height / 2;
               return false;
             }))
           return (detail = "no context menu").empty();
         program->savePng("meshed_menu");
         for (int i = 0; i < 7; ++i) x.key("Down");
         x.key("Return");
         const Window mesh = openDialog("2D Meshing");
         if (mesh == 0) return (detail = "no window 2D Meshing").empty();
         x.key("Return");
         restAway();
         return gone("2D Meshing");
       },
       [&] {
         // Framed anew beside the pane: the rectangle's place now.
         const Picture p = main();
         const Box was = plate;
         plate = plateIn(p);
         // The tree lists the mesh too: the document, root, the mesh and the rectangle.
         treeRows = treeText();
         return plate.x == was.x && plate.width == was.width && countOf(p, inner(), outline) > 400 && paneText() < 20 &&
                comboText() == 0 && treeRows == 4;
       },
       "element outlines over the rectangle, the mesh in the tree, and the pane emptied (the properties are out of "
       "date)"},
      {"mesh_hidden",
       [&] {
         click(kDisplayMesh);
         restAway();
         return true;
       },
       [&] { return countOf(main(), inner(), outline) < 40; }, "no element outlines after Display Mesh"},
      {"mesh_shown",
       [&] {
         click(kDisplayMesh);
         restAway();
         return true;
       },
       [&] { return countOf(main(), inner(), outline) > 400; }, "the element outlines again"},
      {"contoured",
       [&] {
         click(kUnrestrainedBending);
         const Window d = openDialog("Unrestrained Bending");
         if (d == 0) return false;
         clickIn(d, kBendingName);
         x.replace("LC1");
         clickIn(d, kBendingMx);
         x.replace("1000");
         clickIn(d, kBendingApply);
         restAway();
         return answer("VERIFICATION");
       },
       [&] {
         const Picture p = main();
         const int highAbove = countOf(p, upper(), highEnd), lowBelow = countOf(p, lower(), lowEnd);
         const int lowAbove = countOf(p, upper(), lowEnd), highBelow = countOf(p, lower(), highEnd);
         const Rgb top = p.at(plate.x + plate.width / 3, plate.y + 8);
         detail = "highest colours above/below " + std::to_string(highAbove) + "/" + std::to_string(highBelow) +
                  ", lowest " + std::to_string(lowAbove) + "/" + std::to_string(lowBelow) + " in the rectangle at " +
                  std::to_string(plate.x) + "," + std::to_string(plate.y) + " " + std::to_string(plate.width) + "x" +
                  std::to_string(plate.height) + ", its top " + std::to_string(top.r) + "," + std::to_string(top.g) +
                  "," + std::to_string(top.b);
         if (!(highAbove > 300 && lowBelow > 300 && lowAbove < kStrayLabelPixels && highBelow < kStrayLabelPixels))
           return false;
         // The colour scale's bar (the columns of the view coloured over
         // more than 40 % of its height) clear of the rectangle.
         const Box v = viewIn(p);
         int barLeft = -1;
         for (int bx = v.x + v.width - 1; bx > v.x; --bx) {
           if (countOf(p, Box{bx, v.y, 1, v.height}, coloured) * 5 < v.height * 2) {
             if (barLeft >= 0) break;
             continue;
           }
           barLeft = bx;
         }
         detail += "; the scale's bar from " + std::to_string(barLeft) + ", the rectangle ends at " +
                   std::to_string(plate.x + plate.width - 1);
         if (barLeft <= plate.x + plate.width) return false;
         // The load condition in the tree and in the ribbon's list at once.
         const int tree = treeText(), combo = comboText();
         detail += "; tree lines " + std::to_string(tree) + " (were " + std::to_string(treeRows) +
                   "), load condition list text " + std::to_string(combo);
         if (tree != treeRows + 1 || combo < 20) return false;
         treeRows = tree;
         contoured = x.grab(plate);
         return true;
       },
       "the stress contour (its highest colours only in the upper half, its lowest only in the lower half), "
       "its scale clear of the rectangle, LC1 in the tree and the ribbon's list"},
      {"plastic",
       [&] {
         click(kPlasticAnalysis);
         const Window d = openDialog("Plastic Bending About Given Neutral Axis Angle");
         if (d == 0) return false;
         clickIn(d, kPlasticName);
         x.replace("PL1");
         clickIn(d, kPlasticSolve);
         restAway();
         return answer("VERIFICATION");
       },
       [&] {
         const Picture p = main();
         // A picture of its own (the plastic result's labels), its arrows,
         // and its load condition's row in the tree.
         // (Each arrow is 12 % of the view's width long, two pixels wide.)
         const int blue = countOf(p, inner(), arrowBlue), tree = treeText();
         const bool changed = x.grab(plate).pixels != contoured.pixels;
         detail = "arrow pixels " + std::to_string(blue) + ", tree lines " + std::to_string(tree) + " (were " +
                  std::to_string(treeRows) + "), picture changed " + std::to_string(changed);
         return changed && blue > 40 && countOf(p, upper(), highEnd) > 100 && tree == treeRows + 1;
       },
       "the moment arrows over the plastic result, PL1 in the tree"},
      {"properties_again",
       [&] {
         click(kSectionProperties);
         restAway();
         return true;
       },
       [&] { return (propertiesText = paneText()) > 400; }, "the properties of the meshed rectangle in the pane"},
      {"new_document",
       [&] {
         x.focus(program->mainWindow().id);
         x.chord({"Control_L"}, "n");
         // A new document asks for its unit system first.
         return answer("Units");
       },
       [&] { return paneText() < 20 && countOf(main(), inner(), aluminium) == 0; },
       "an empty result pane for the new, empty document"},
      {"switched_back",
       [&] {
         // The first tab's name, at the left end of the tabs' row.
         const Picture p = main();
         x.moveTo(viewIn(p).x + 40, p.area.y + kTabRowY);
         x.click(1);
         restAway();
         return true;
       },
       [&] {
         return std::abs(paneText() - propertiesText) < propertiesText / 10 &&
                paneRowShows("Ix", ix, "switched_back", detail);
       },
       "the rectangle's properties in the pane again, Ix = b h^3 / 12 in its row"},
      {"closed",
       [&] {
         for (int documents = 2; documents > 0; --documents) {
           const std::string title = program->title();
           if (closeFirstTab("File Operations") == 0 || !answer("File Operations"))
             return (detail = "no question File Operations").empty();
           // The rectangle was changed: its changes are saved.
           if (documents == 2 && !answer("Lorimant")) return (detail = "no question to save").empty();
           // Gone once the window names another document or none.
           if (!program->waitFor([&] { return program->title() != title; }))
             return (detail = "the document stayed").empty();
         }
         restAway();
         return true;
       },
       [&] { return paneText() < 20; }, "an empty result pane with no document left"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    const bool done = step.act();
    const bool shown = done && program->waitFor(step.shows);
    program->savePng(step.name);
    ASSERT_TRUE(program->alive()) << "the program " << program->status() << " at " << step.name;
    ASSERT_TRUE(done) << step.name << ": could not be done: " << detail;
    ASSERT_TRUE(shown) << step.name << ": no " << step.what << " " << detail;
    detail.clear();
  }
}

}  // namespace

namespace {

// What the user makes is offered for saving and survives Undo, each case
// in a folder of its own (changes_<case>): the rectangle of the results
// above meshed and saved as meshed.qhscn, and a rectangle without a
// material database, saved as plain.qhscn.
const char* const kChangesDocuments =
    "xscn.FileOpen \"rect.qhscn\"\n"
    "xscn.MeshShape \"plate\",TRIANGLE_3NODES,300,0.1,1\n"
    "xscn.FileSave \"meshed.qhscn\"\n";
const char* const kPlainDocument =
    "xscn.SetUnitSystem QHT_SI\n"
    "xscn.AddRectangle \"root\",\"plate\",10,5,0,0,0,1,0,1\n"
    "xscn.FileSave \"plain.qhscn\"";

// Ribbon entries of the Materials page (from the main window's top-left corner).
constexpr Spot kMaterialsTab{231, 13};
constexpr Spot kCreateDatabase{60, 61};
constexpr Spot kSetMaterialAll{430, 61};

class UserChanges : public UserResults {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x.ok()) << "no X display with the test extension";
    folder = freshCaseFolder(std::string("changes_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_TRUE(runMacro(folder, kDocument)) << "the macro failed: see " << (folder / "make.out");
    ASSERT_TRUE(runMacro(folder, kChangesDocuments)) << "the macro failed: see " << (folder / "make.out");
    ASSERT_TRUE(runMacro(folder, kPlainDocument)) << "the macro failed: see " << (folder / "make.out");
  }
  // Opens the document and waits for its rectangle (of aluminium, or of
  // no material), the title unmarked.
  void open(const std::string& document, bool aluminium) {
    program = std::make_unique<ProgramUnderTest>(x, folder, folder / document);
    ASSERT_TRUE(program->waitForMainWindow(document + " - Lorimant")) << "no main window: " << program->status();
    if (aluminium)
      ASSERT_TRUE(program->waitFor([&] { return (plate = plateIn(main())).width > 100; }, kStartSeconds))
          << "the rectangle was not drawn: " << program->status();
    else
      ASSERT_TRUE(program->waitForView()) << "the rectangle was not drawn: " << program->status();
  }
  // Shows the ribbon's Materials page.
  void materialsPage() {
    const Box m = program->mainWindow().box;
    const Box panels{m.x, m.y + 30, 700, 90};
    const Picture before = x.grab(panels);
    click(kMaterialsTab);
    program->waitFor([&] { return x.grab(panels).pixels != before.pixels; }, 5.0);
  }
};

// A load condition applied in the bending dialog marks the document, and
// closing it asks whether to save: the condition is in the saved file.
TEST_F(UserChanges, AnAppliedLoadConditionIsOfferedForSavingAtClosing) {
  ASSERT_NO_FATAL_FAILURE(open("meshed.qhscn", true));
  computationsPage();
  click(kUnrestrainedBending);
  const Window d = openDialog("Unrestrained Bending");
  ASSERT_NE(d, 0u) << "no bending dialog: " << program->windowsOnScreen();
  clickIn(d, kBendingName);
  x.replace("LC1");
  clickIn(d, kBendingMx);
  x.replace("1000");
  clickIn(d, kBendingApply);
  restAway();
  ASSERT_TRUE(answer("VERIFICATION")) << program->windowsOnScreen();
  program->savePng("applied");
  EXPECT_TRUE(program->waitForMainWindow("meshed.qhscn* - Lorimant", kStateSeconds))
      << "the title is \"" << program->title() << "\" after Apply";

  x.closeWindow(d);
  ASSERT_TRUE(gone("Unrestrained Bending"));
  int cx = 0, cy = 0;
  const Picture p = main();
  ASSERT_TRUE(findCloseBox(p, p.area.y + kTabRowY, cx, cy)) << "no tab to close";
  clickCloseBox(cx, cy);
  ASSERT_TRUE(answer("File Operations")) << "no question File Operations: " << program->windowsOnScreen();
  // The question to save the changes, answered with its default: Save.
  const bool asked = program->waitForWindow("Lorimant", nullptr, kStateSeconds) != 0;
  program->savePng("save_question");
  ASSERT_TRUE(asked) << "closing asked nothing about saving: " << program->windowsOnScreen();
  ASSERT_TRUE(answer("Lorimant"));
  ASSERT_TRUE(program->waitFor([&] { return program->title().rfind("meshed.qhscn", 0) != 0; }))
      << "the document stayed: " << program->title();
  // The saved file holds the condition: a macro makes it the applied one.
  EXPECT_TRUE(runMacro(folder, "xscn.FileOpen \"meshed.qhscn\"\nxscn.SetCurrentLoad \"LC1\""))
      << "LC1 is not in the saved file: see " << (folder / "make.out");
}

// Create New Database, then Undo: the step before is undone, and the
// database stays connected (Set Material All opens the material list).
TEST_F(UserChanges, UndoRightAfterCreateNewDatabaseKeepsItConnected) {
  ASSERT_NO_FATAL_FAILURE(open("plain.qhscn", false));
  // A step to undo: the rectangle picked and deleted.
  int px = 0, py = 0;
  ASSERT_TRUE(program->shapePoint(px, py));
  x.moveTo(px, py);
  x.click(1);
  ASSERT_TRUE(program->waitForView([](const Picture& v) { return countOf(v, v.area, isHighlightPixel) > 200; }))
      << "the rectangle was not picked";
  x.key("Delete");
  ASSERT_TRUE(program->waitForView([](const Picture& v) { return countOf(v, v.area, isShapePixel) == 0; }))
      << "the rectangle was not deleted";

  materialsPage();
  click(kCreateDatabase);
  // The folder chooser.
  Box box;
  const Window chooser = program->waitForWindow("Browse to where", &box);
  ASSERT_NE(chooser, 0u) << "no folder chooser: " << program->windowsOnScreen();
  // It takes keys once it is drawn (most of it light).
  const auto light = [](Rgb q) { return q.r > 200 && q.g > 200 && q.b > 200; };
  ASSERT_TRUE(program->waitFor([&] { return countOf(x.grab(box), box, light) > box.width * box.height / 3; }))
      << "the folder chooser was not drawn";
  x.focus(chooser);
  // It opens on the recent places, the program's own folder (where it opened
  // the document) first: that row picked, then Open.
  // Picked once the row is drawn in the selection's blue across most of
  // its width and Open takes clicks again (its label dark, not greyed):
  // Open is enabled before any row is picked, where it does nothing, and
  // greyed for a moment once one is. A click the list took while still
  // settling picks nothing: the row is clicked again, each time well past
  // a double click's span, which would open the folder instead.
  const Box row{box.x + 250, box.y + 31, box.width - 350, 10};
  const auto selected = [](Rgb q) { return q.b > 180 && q.r < 120 && q.g > 90 && q.g < 180; };
  const Box open{box.x + box.width - 90, box.y + box.height - 35, 80, 24};
  const auto dark = [](Rgb q) { return q.r < 100 && q.g < 100 && q.b < 100; };
  const auto picked = [&] {
    return countOf(x.grab(row), row, selected) > row.width * row.height / 2 && countOf(x.grab(open), open, dark) > 15;
  };
  EXPECT_TRUE(program->waitFor(
      [&] {
        x.moveOnto(box.x + 250, box.y + 36);
        x.click(1);
        return program->waitFor(picked, 3.0);
      },
      kStateSeconds))
      << "the first recent place was not picked";
  program->savePng("folder_picked");
  x.moveTo(box.x + box.width - 50, box.y + box.height - 23);
  x.click(1);
  program->savePng("folder_chosen");
  ASSERT_TRUE(program->waitGone(chooser)) << "the folder chooser stayed";
  ASSERT_TRUE(answer("Lorimant")) << "no message that the database was made: " << program->windowsOnScreen();
  ASSERT_TRUE(fs::exists(folder / "Quenholt.sqldb"));

  x.focus(program->mainWindow().id);
  x.chord({"Control_L"}, "z");
  EXPECT_TRUE(program->waitForView([](const Picture& v) { return countOf(v, v.area, isShapePixel) > 1000; }))
      << "Undo did not bring the rectangle back";
  program->savePng("undone");
  click(kSetMaterialAll);
  const Window list = program->waitForWindow("Metals Material Database", nullptr, kStateSeconds);
  program->savePng("set_material");
  EXPECT_NE(list, 0u) << "Set Material All opened no material list after Undo (no database connected?): "
                      << program->windowsOnScreen();
  if (list != 0) x.closeWindow(list);
}

}  // namespace
