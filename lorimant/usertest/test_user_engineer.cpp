// What an engineer meets on the way through a job, seen on the screen of
// the built program driven by real pointer and key events.
//
// The standard steel shape browser: on a document holding an I-beam, a
// double click on the beam opens its I-Beam dialog, "American Steel" opens
// the browser, and the first section of its list is picked. The property
// grid then shows every property's name whole: in each of its rows the
// name ends clear of the line between the names and the values (a name
// cut by that line runs right up to it).
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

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

}  // namespace
