// Saving as a user saves: the built program runs as its own process on this
// test's X display, driven only by real key and pointer events, and what it
// shows is read back from the screen.
//
// Two rows of one table. "opened" opens a document made by the program's
// own macro run (rectangles A and B and a sub-section S2); in the section
// tree the user drags B onto S2 (the title gets its modified mark), Ctrl+Z
// with the tree still focused puts B back (the tree looks as before) and
// Ctrl+Y moves it again; Ctrl+S writes the file and clears the mark. "new"
// starts with a new document: the units question is answered, a rectangle
// is added from the ribbon's Shapes panel, and Ctrl+S on a document never
// saved asks for a name, typed into the file dialog key by key; the file is
// written and the title takes its name without the mark. Each row then
// starts a second program on the saved file and reads what its view shows.
//
// A last case prints from the File page with "Print to File" chosen in the
// toolkit's own print dialog and reads the PDF it writes.
//
// And the journal replays what the user did: on a document of two
// rectangles the user double-clicks one (it is picked and its Basic Shapes
// dialog opens), closes the dialog with its Close button (which turns the
// picks off), presses Delete with nothing picked, picks the other one and
// deletes it, and saves under a new name; the journal of the session, run
// by `lorimant --run`, must leave the same section.
//
// To add a row: an entry of kRows (the macro lines of its document, or null
// for a new one, and what the saved file must show).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "lorimant/tests/PdfReading.h"
#include "lorimant/usertest/UserProgram.h"

namespace fs = std::filesystem;
using namespace user_test;

namespace {

// ---- the table ----

struct Row {
  const char* name;
  // Macro lines of the document it opens; null: the program starts with a
  // new document.
  const char* macro;
  // The number of separate shapes the saved file shows when opened again,
  // and the items its tree shows in dark text (the document's own item is
  // selected, a folded sub-section hides its shapes).
  int shapesAfter;
  int treeRowsAfter;
};

// A row is named by its name in GoogleTest's messages.
void PrintTo(const Row& r, std::ostream* out) { *out << r.name; }

const Row kRows[] = {
    {"opened",
     "xscn.SetUnitSystem QHT_USCS\n"
     "xscn.AddRectangle \"root\",\"A\",4,2,0,0,0,1,0,1\n"
     "xscn.CreateSubSection \"S2\",\"root\"\n"
     "xscn.AddRectangle \"root\",\"B\",4,2,0,6,0,1,0,1\n",
     2, 3},                  // root, S2 (holding B), A
    {"new", nullptr, 1, 2},  // root, R
};

// ---- what the screen shows ----

// The title of the main window ends with the program's name.
constexpr const char* kTitleTail = " - Lorimant";

// ---- the program ----

// Waits until the main window's title is document + mark + " - Lorimant..."
// (mark "*" while modified, "" once saved).
bool waitForTitle(ProgramUnderTest& program, const std::string& document, const std::string& mark,
                  double seconds = kStateSeconds) {
  return program.waitForMainWindow(document + mark + kTitleTail, seconds);
}
int shapesShown(ProgramUnderTest& program) { return bands(program.grabView(), isShapePixel); }
// Waits for the view with no other window over it, until it shows that
// many shapes.
bool waitForShapes(ProgramUnderTest& program, int shapes) {
  return (shapes > 0 ? program.waitForView() : program.waitForEmptyView()) &&
         program.waitFor([&] { return shapesShown(program) == shapes; }, kStartSeconds);
}

// The number of pixels in which two pictures of one area differ.
int differingPixels(const Picture& a, const Picture& b) {
  int n = 0;
  for (std::size_t i = 0; i < std::min(a.pixels.size(), b.pixels.size()); ++i) n += !(a.pixels[i] == b.pixels[i]);
  return n;
}

fs::file_time_type modified(const fs::path& file) {
  std::error_code ec;
  const auto t = fs::last_write_time(file, ec);
  return ec ? fs::file_time_type::min() : t;
}

// Where the rectangle button of the ribbon's Shapes panel lies in the main
// window, and the Add and Close buttons from the bottom right corner of the
// shape dialog, as the program lays them out on this test's display.
constexpr int kRectangleButtonX = 583, kRectangleButtonY = 64;
constexpr int kAddFromRight = 238, kCloseFromRight = 52, kButtonsFromBottom = 27;

class UserSave : public ::testing::TestWithParam<Row> {
 protected:
  // "opened": B dragged onto S2 in the tree, the drag undone and redone
  // with the keys while the tree keeps the focus, then Ctrl+S.
  void treeOperationUndoneAndSaved(ProgramUnderTest& program, const std::string& name) {
    ASSERT_TRUE(waitForShapes(program, 2)) << "the view does not show A and B: " << program.status();
    const Box tree = treeArea(program.mainWindow().box, program.view());
    std::vector<int> items;
    // root, S2, A, B (the document's own item is selected: light text)
    XSession::waitFor([&] { return (items = treeItemRows(x.grab(tree))).size() >= 4; }, kStateSeconds);
    ASSERT_GE(items.size(), 4u) << "the tree shows " << items.size() << " items";
    const Picture before = x.grab(tree);
    program.savePng("opened_before_drag");
    const int b = items[items.size() - 1], s2 = items[items.size() - 3];
    // The drag at a hand's pace: the toolkit sees the press, the pointer
    // leaving it and the hover over the target as separate moments.
    const auto pause = [](double seconds) { XSession::waitFor([] { return false; }, seconds); };
    x.moveTo(tree.x + 120, b);
    pause(0.2);
    x.button(1, true);
    for (int y = b; y >= s2; y -= 5) {
      x.moveTo(tree.x + 105, y);
      pause(0.1);
    }
    // The drag has begun once the tree marks S2 as the drop target (or
    // draws the dragged row over it). A busy program may be handed too few
    // of the moves to begin it: the pointer then moves on S2 again.
    const Box s2Row{tree.x, s2 - 6, tree.width, 13};
    const auto s2Marked = [&] {
      const Picture now = x.grab(s2Row);
      int changed = 0;
      for (int py = s2Row.y; py < s2Row.y + s2Row.height; ++py)
        for (int px = s2Row.x; px < s2Row.x + s2Row.width; ++px) changed += !(now.at(px, py) == before.at(px, py));
      return changed > 100;
    };
    int nudges = 0;
    ASSERT_TRUE(program.waitFor(
        [&] {
          x.moveTo(tree.x + 92 + (nudges++ % 2) * 4, s2);
          return XSession::waitFor(s2Marked, 2.0);
        },
        kStateSeconds))
        << "the drag of B never marked S2";
    program.savePng("opened_dragging");
    x.button(1, false);
    ASSERT_TRUE(waitForTitle(program, name, "*")) << "the drag did not change the document: " << program.title();
    EXPECT_TRUE(XSession::waitFor([&] { return differingPixels(x.grab(tree), before) > 2000; }, kStateSeconds));
    program.savePng("opened_dragged");

    // The pointer stays on the tree, which keeps the focus.
    x.chord({"Control_L"}, "z");
    EXPECT_TRUE(XSession::waitFor([&] { return differingPixels(x.grab(tree), before) < 1000; }, kStateSeconds))
        << "Ctrl+Z in the tree did not put B back";
    program.savePng("opened_undone");
    x.chord({"Control_L"}, "y");
    // B goes into S2 again, which stays folded: its row is empty.
    EXPECT_TRUE(XSession::waitFor([&] { return treeItemRows(x.grab(tree)).size() < items.size(); }, kStateSeconds))
        << "Ctrl+Y in the tree did not move B again";
    program.savePng("opened_redone");
    ASSERT_TRUE(program.alive()) << "after Ctrl+Z and Ctrl+Y: " << program.status();
    x.chord({"Control_L"}, "s");
  }

  // "new": the units question, a rectangle from the ribbon, then Ctrl+S
  // and the name typed into the file dialog.
  void newDocumentBuiltAndSavedAs(ProgramUnderTest& program, const std::string& name) {
    Box units;
    const Window question = program.waitForWindow("Units", &units, kStartSeconds);
    ASSERT_NE(question, 0u) << "no units question: " << program.status();
    // The splash takes the first key while it shows: the question is
    // answered once it is gone.
    ASSERT_FALSE(program.splashShown()) << program.windowsOnScreen();
    x.moveTo(units.x + units.width / 2, units.y + units.height / 2);
    x.chord({}, "Return");
    ASSERT_TRUE(program.waitGone(question));
    ASSERT_TRUE(waitForTitle(program, "LorimantAnalysisDoc1", "", kStartSeconds)) << program.status();
    ASSERT_TRUE(waitForShapes(program, 0)) << "no empty view; the windows on the screen:" << program.windowsOnScreen();

    x.moveTo(program.mainWindow().box.x + kRectangleButtonX, program.mainWindow().box.y + kRectangleButtonY);
    x.click(1);
    Box shape;
    const Window dialog = program.waitForWindow("Basic Shapes", &shape);
    ASSERT_NE(dialog, 0u) << "the ribbon's rectangle button opened no shape dialog";
    x.moveTo(shape.x + shape.width / 2, shape.y + shape.height / 2);
    x.chord({"Control_L"}, "a");
    x.type("R");
    x.moveTo(shape.x + shape.width - kAddFromRight, shape.y + shape.height - kButtonsFromBottom);
    x.click(1);
    EXPECT_TRUE(waitForTitle(program, "LorimantAnalysisDoc1", "*")) << "Add made no shape: " << program.title();
    program.savePng("new_shape_added");
    x.moveTo(shape.x + shape.width - kCloseFromRight, shape.y + shape.height - kButtonsFromBottom);
    x.click(1);
    ASSERT_TRUE(program.waitGone(dialog)) << "the shape dialog stayed";
    EXPECT_TRUE(waitForShapes(program, 1)) << "the view shows " << shapesShown(program) << " shapes";

    x.moveTo(program.view().x + program.view().width / 2, program.view().y + 40);
    x.chord({"Control_L"}, "s");
    // Never saved: the file dialog asks for the name, typed key by key.
    Box chooser;
    const Window files = program.waitForWindow("Select a file", &chooser);
    ASSERT_NE(files, 0u) << "Ctrl+S on a new document opened no file dialog";
    x.moveTo(chooser.x + chooser.width / 2, chooser.y + chooser.height / 2);
    const Box nameBox{chooser.x, chooser.y, chooser.width, 60};
    Picture typed = x.grab(nameBox);
    x.chord({"Control_L"}, "a");
    x.type(name);
    // The name shows in its box before Return takes it.
    EXPECT_TRUE(XSession::waitFor([&] { return differingPixels(x.grab(nameBox), typed) > 50; }, kStateSeconds));
    program.savePng("new_file_dialog");
    x.chord({}, "Return");
    EXPECT_TRUE(program.waitGone(files)) << "the file dialog stayed";
  }

  static XSession x;
};

XSession UserSave::x;

TEST_P(UserSave, SavedWithTheKeysAndOpenedAgain) {
  const Row& row = GetParam();
  ASSERT_TRUE(x.ok()) << "no X display with the test extension";
  // The program starts in the folder, which is its home: the file dialog
  // opens there.
  const fs::path folder = freshCaseFolder(std::string("save_") + row.name);
  const std::string name = std::string(row.name) + ".qhscn";
  const fs::path file = folder / name;
  {
    fs::path document;
    if (row.macro != nullptr) {
      ASSERT_TRUE(runMacro(folder, std::string(row.macro) + "xscn.FileSave \"" + name + "\""))
          << "the macro failed: see " << (folder / "make.out");
      document = file;
    }
    const auto before = modified(file);
    ProgramUnderTest program(x, folder, document);
    if (row.macro != nullptr) {
      ASSERT_TRUE(waitForTitle(program, name, "", kStartSeconds)) << "no window: " << program.status();
      treeOperationUndoneAndSaved(program, name);
    } else {
      newDocumentBuiltAndSavedAs(program, name);
    }
    if (HasFatalFailure()) return;
    // The file is written and the title loses its mark.
    EXPECT_TRUE(XSession::waitFor([&] { return modified(file) != before; }, kStateSeconds)) << "no file written";
    EXPECT_TRUE(waitForTitle(program, name, "")) << "the title is \"" << program.title() << "\"";
    program.savePng(std::string(row.name) + "_saved");
    ASSERT_TRUE(program.alive()) << "after the save: " << program.status();
  }

  // A second program opens the saved file and shows what was saved.
  ProgramUnderTest again(x, folder, file);
  ASSERT_TRUE(waitForTitle(again, name, "", kStartSeconds)) << "the saved file did not open: " << again.status();
  EXPECT_TRUE(waitForShapes(again, row.shapesAfter)) << "the reopened view shows " << shapesShown(again) << " shapes";
  const Box tree = treeArea(again.mainWindow().box, again.view());
  std::size_t rows = 0;
  EXPECT_TRUE(XSession::waitFor(
      [&] { return (rows = treeItemRows(x.grab(tree)).size()) == static_cast<std::size_t>(row.treeRowsAfter); },
      kStateSeconds))
      << "the reopened tree shows " << rows << " items";
  again.savePng(std::string(row.name) + "_reopened");
}

INSTANTIATE_TEST_SUITE_P(Documents, UserSave, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// Where the print buttons lie: the File page's tab and its Print button in
// the main window; OK from the print information dialog's bottom right
// corner; the file printer's row from the toolkit's print dialog's top left
// corner and its Print button from the bottom right.
constexpr int kFileTabX = 69, kFileTabY = 13, kPrintButtonX = 243, kPrintButtonY = 84;
constexpr int kInfoOkFromRight = 149, kInfoOkFromBottom = 28;
constexpr int kFilePrinterX = 80, kFilePrinterY = 86, kPrintFromRight = 56, kPrintFromBottom = 30;

// Print from the File page, "Print to File" chosen in the toolkit's own
// print dialog: the PDF is written where the dialog says (the home folder's
// output.pdf) with the report's tables in it.
TEST_F(UserSave, PrintToFileWritesThePdf) {
  ASSERT_TRUE(x.ok()) << "no X display with the test extension";
  const fs::path folder = freshCaseFolder("print_to_file");
  ASSERT_TRUE(runMacro(folder, std::string(kRows[0].macro) + "xscn.FileSave \"printed.qhscn\""));
  const fs::path pdf = folder / "output.pdf";
  ProgramUnderTest program(x, folder, folder / "printed.qhscn");
  ASSERT_TRUE(waitForTitle(program, "printed.qhscn", "", kStartSeconds)) << "no window: " << program.status();
  ASSERT_TRUE(waitForShapes(program, 2));

  // The File page: its panels are drawn in place of the Construction page's.
  const Box ribbon{program.mainWindow().box.x, program.mainWindow().box.y + 25, 700, 90};
  const Picture construction = x.grab(ribbon);
  x.moveTo(program.mainWindow().box.x + kFileTabX, program.mainWindow().box.y + kFileTabY);
  x.click(1);
  ASSERT_TRUE(XSession::waitFor([&] { return differingPixels(x.grab(ribbon), construction) > 2000; }, kStateSeconds))
      << "the File page did not show";
  program.savePng("print_file_page");
  x.moveTo(program.mainWindow().box.x + kPrintButtonX, program.mainWindow().box.y + kPrintButtonY);
  x.click(1);
  Box info;
  const Window dialog = program.waitForWindow("Print Information", &info);
  ASSERT_NE(dialog, 0u) << "Print opened no print information dialog: " << program.status();
  // The title block's first cell, label and value, typed as a user does:
  // the dialog opens with the first label's box taking the keys.
  x.focus(dialog);
  x.type("Project");
  x.key("Tab");
  x.type("Spar-7");
  program.savePng("print_information");
  x.moveTo(info.x + info.width - kInfoOkFromRight, info.y + info.height - kInfoOkFromBottom);
  x.click(1);
  ASSERT_TRUE(program.waitGone(dialog));
  Box chooser;
  const Window printDialog = program.waitForWindow("Print", &chooser);
  ASSERT_NE(printDialog, 0u) << "no print dialog: " << program.status();
  x.moveTo(chooser.x + kFilePrinterX, chooser.y + kFilePrinterY);
  x.click(1);
  // Chosen, the file printer's row is highlighted.
  const auto selected = [](Rgb p) { return near(p, Rgb{53, 132, 228}, 30); };
  EXPECT_TRUE(XSession::waitFor(
      [&] {
        const Picture p = x.grab(chooser);
        return std::count_if(p.pixels.begin(), p.pixels.end(), selected) > 1000;
      },
      kStateSeconds))
      << "the file printer is not chosen";
  program.savePng("print_to_file_dialog");
  x.moveTo(chooser.x + chooser.width - kPrintFromRight, chooser.y + chooser.height - kPrintFromBottom);
  x.click(1);
  ASSERT_TRUE(program.waitGone(printDialog)) << "the print dialog stayed";
  // Two pages drawn by the sanitized program on a busy machine: a while.
  ASSERT_TRUE(
      program.waitFor([&] { return fs::exists(pdf) && !fs::exists(pdf.string() + ".part"); }, 3 * kStateSeconds))
      << "Print to File wrote no file";
  const std::string text = pdf_reading::PdfText(pdf);
  for (const char* heading : {"Elastic Section Properties", "Plastic Section Properties", "Group", "Symbol", "Units"})
    EXPECT_NE(text.find(heading), std::string::npos) << heading << " is not in the PDF:\n" << text;
  // What the reader looks up: the area of the two 4 x 2 rectangles, 16
  // square inches, in the Value column of its symbol's row; and the title
  // block's cell, its value beside its label on one line.
  const std::vector<pdf_reading::PdfWord> words = pdf_reading::PdfWords(pdf);
  const auto area =
      std::find_if(words.begin(), words.end(), [](const pdf_reading::PdfWord& w) { return w.text == "Ag"; });
  ASSERT_NE(area, words.end()) << "no row of the area in the PDF:\n" << text;
  const std::string value = pdf_reading::UnderHeading(words, *area, "Value", 800.0, 21.0);
  char* end = nullptr;
  const double read = std::strtod(value.c_str(), &end);
  EXPECT_TRUE(!value.empty() && *end == '\0' && std::abs(read - 16.0) < 1e-6)
      << "under Value in the area's row: \"" << value << "\", the area is 16";
  const auto cell =
      std::find_if(words.begin(), words.end(), [](const pdf_reading::PdfWord& w) { return w.text == "Spar-7"; });
  const auto label =
      std::find_if(words.begin(), words.end(), [](const pdf_reading::PdfWord& w) { return w.text == "Project"; });
  ASSERT_TRUE(cell != words.end() && label != words.end()) << "no title block cell Project: Spar-7 in the PDF:\n"
                                                           << text;
  EXPECT_TRUE(cell->page == label->page && std::abs(cell->y0 - label->y0) < 2.0 && cell->x0 > label->x1)
      << "the title block's value Spar-7 is not beside its label Project:\n"
      << text;
  program.savePng("print_to_file_printed");
  EXPECT_TRUE(program.alive()) << program.status();
}

// ---- the journal replays the session ----

// A point well inside each separate band of shape pixels, top to bottom:
// on the band's middle row, the pixel nearest the band's middle whose
// 19-pixel square is all shape.
std::vector<std::pair<int, int>> bandPoints(const Picture& p) {
  std::vector<std::pair<int, int>> points;
  const Box& a = p.area;
  const auto notShape = [](Rgb q) { return !isShapePixel(q); };
  int start = -1;
  for (int y = a.y; y <= a.y + a.height; ++y) {
    const bool row = y < a.y + a.height && countOf(p, Box{a.x, y, a.width, 1}, isShapePixel) > 20;
    if (row && start < 0) start = y;
    if (row || start < 0) continue;
    const int middle = (start + y) / 2;
    start = -1;
    int left = a.x + a.width, right = a.x;
    for (int x = a.x; x < a.x + a.width; ++x)
      if (isShapePixel(p.at(x, middle))) left = std::min(left, x), right = std::max(right, x);
    int best = -1, bestX = 0;
    for (int x = left; x <= right; ++x) {
      if (countOf(p, Box{x - 9, middle - 9, 19, 19}, notShape) > 0) continue;
      const int d = std::abs(x - (left + right) / 2);
      if (best < 0 || d < best) best = d, bestX = x;
    }
    if (best >= 0) points.emplace_back(bestX, middle);
  }
  return points;
}

TEST_F(UserSave, TheJournalReplaysPicksTurnedOffByClosingTheShapeDialog) {
  ASSERT_TRUE(x.ok()) << "no X display with the test extension";
  const fs::path folder = freshCaseFolder("journal_replay");
  // A above (4 x 2), B below (2 x 1), apart.
  ASSERT_TRUE(runMacro(folder,
                       "xscn.SetUnitSystem QHT_USCS\n"
                       "xscn.AddRectangle \"root\",\"A\",4,2,0,6,0,1,0,1\n"
                       "xscn.AddRectangle \"root\",\"B\",2,1,0,0,0,1,0,1\n"
                       "xscn.FileSave \"start.qhscn\""))
      << "the macro failed: see " << (folder / "make.out");
  const std::set<fs::path> earlier = journals(folder);
  {
    ProgramUnderTest program(x, folder, folder / "start.qhscn");
    ASSERT_TRUE(waitForTitle(program, "start.qhscn", "", kStartSeconds)) << "no window: " << program.status();
    ASSERT_TRUE(waitForShapes(program, 2)) << "the view shows " << shapesShown(program) << " shapes";
    const std::vector<std::pair<int, int>> at = bandPoints(program.grabView());
    ASSERT_EQ(at.size(), 2u) << "no point inside each rectangle";
    const auto [ax, ay] = at[0];
    const auto [bx, by] = at[1];

    // A double click on A picks it and opens its dialog; Close turns the pick off.
    const Picture before = x.grab(program.mainWindow().box);
    x.moveTo(ax, ay);
    x.doubleClick();
    Box shape;
    const Window dialog = program.waitForWindow("Basic Shapes", &shape);
    ASSERT_NE(dialog, 0u) << "the double click opened no shape dialog: " << program.windowsOnScreen();
    // Its picture once it has painted: until then the screen shows what lay under it.
    program.waitFor([&] {
      const Picture now = x.grab(shape);
      int changed = 0;
      for (int py = shape.y; py < shape.y + shape.height; ++py)
        for (int px = shape.x; px < shape.x + shape.width; ++px) changed += !near(now.at(px, py), before.at(px, py));
      return changed > shape.width * shape.height / 3;
    });
    program.savePng("replay_dialog");
    x.moveTo(shape.x + shape.width - kCloseFromRight, shape.y + shape.height - kButtonsFromBottom);
    x.click(1);
    ASSERT_TRUE(program.waitGone(dialog)) << "Close left the shape dialog open";
    // Once closed, the dialog's pixels stay on the screen until the view
    // repaints what it covered (A and part of B): both shapes drawn and
    // neither picked is the view after Close, not a view still hidden.
    ASSERT_TRUE(program.waitForView([](const Picture& p) {
      return boundsOf(p, isHighlightPixel).empty() && bands(p, isShapePixel) == 2;
    })) << "A is still picked after Close, or the view was not drawn again: "
        << shapesShown(program) << " shapes shown";
    // Delete with nothing picked deletes nothing.
    x.moveTo(bx, by);
    x.key("Delete");
    // B picked and deleted. The view ignores clicks for a while after a
    // double click, so the click is given again until B shows picked; a
    // busy program may then take the first click after the second, which
    // turns the pick off again, so pick and Delete repeat until B is gone.
    // A picked shape, drawn in the highlight colour, still makes a band, so
    // B is gone when nothing is picked and one band is left; the pointer
    // waits aside, where no tooltip covers B.
    const Box view = program.view();
    const auto aside = [&] { x.moveTo(view.x + 10, view.y + 10); };
    const int onBx = bx, onBy = by;
    const auto picked = [&] { return !boundsOf(program.grabView(), isHighlightPixel).empty(); };
    const auto gone = [&] { return !picked() && shapesShown(program) == 1; };
    ASSERT_TRUE(program.waitFor(
        [&] {
          aside();
          if (gone()) return true;
          if (!picked()) {
            x.moveTo(onBx, onBy);
            x.click(1);
            aside();
            if (!XSession::waitFor(picked, 5.0)) return false;
          }
          program.savePng("replay_b_picked");
          x.key("Delete");
          return XSession::waitFor(gone, 5.0);
        },
        kStateSeconds))
        << "B could not be picked and deleted: the view shows " << shapesShown(program) << " shapes";
    // Saved under a new name, so that the journal's open finds the start.
    const std::string saved = program.saveAsByKeys("live.qhscn");
    ASSERT_TRUE(saved.empty()) << saved;
    ASSERT_TRUE(waitForTitle(program, "live.qhscn", "")) << "the title is " << program.title();
    program.savePng("replay_saved");
    ASSERT_TRUE(program.alive()) << program.status();
  }

  std::set<fs::path> session;
  for (const fs::path& j : journals(folder))
    if (earlier.count(j) == 0) session.insert(j);
  ASSERT_EQ(session.size(), 1u) << "the session's journal is not in " << (folder / "temp");
  const std::string journal = readText(*session.begin());
  // The journal's epilogue ends the macro: the save goes before it.
  const std::size_t end = journal.find("Set xscn = Nothing");
  ASSERT_TRUE(runMacro(folder, journal.substr(0, end) + "xscn.FileSave \"replayed.qhscn\"\n"))
      << "the journal did not replay: see " << (folder / "make.out") << "\n"
      << journal;
  // The area of what a saved file holds, or why it could not be had.
  const auto area = [&](const std::string& file) {
    const bool ran = runMacro(
        folder, "xscn.FileOpen \"" + file + "\"\nxscn.ComputeGeomSectionProperties\narea = xscn.GetValue(SA_Area)\n");
    const std::string output = readText(folder / "make.out");
    return ran ? printed(output, "area") : "no area: " + output;
  };
  // A (4 x 2) is left: B was deleted, A only picked and let go.
  EXPECT_EQ(area("live.qhscn"), "8");
  EXPECT_EQ(area("replayed.qhscn"), "8") << "the journal:\n" << journal;
}

}  // namespace
