// The built program as a user test runs it: its own process on the test's
// X display, started on a document in a folder of its own, watched through
// an XSession (its windows by title, its view read back from the screen).
// Every wait waits for a state with a generous bound and gives up at once
// when the process has ended; status() then says how it ended.
#pragma once

#include <sys/types.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "lorimant/usertest/XSession.h"

namespace user_test {

// ---- what the section view shows ----

// The view's background, the fill of a solid shape and the highlight of a
// picked one.
constexpr Rgb kBackground{214, 214, 214};
constexpr Rgb kSolid{140, 153, 178};
constexpr Rgb kHighlight{255, 128, 0};

// Bounds of the waits: generous, the sanitized program is slow, and the
// machine may be busy with other work.
constexpr double kStartSeconds = 120.0;
constexpr double kStateSeconds = 60.0;

// True when every channel of a and b differs by at most tolerance.
inline bool near(Rgb a, Rgb b, int tolerance = 6) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}
// A shape's pixel: the solid fill or the highlight.
bool isHighlightPixel(Rgb p);
bool isShapePixel(Rgb p);

// Bounding box of the pixels of picture that match (empty when none does).
Box boundsOf(const Picture& picture, const std::function<bool(Rgb)>& match);
// How many pixels of picture inside box match.
int countOf(const Picture& picture, const Box& box, const std::function<bool(Rgb)>& match);
// The separate bands of rows with more than 20 matching pixels, top to
// bottom: two rectangles one above the other give 2.
int bands(const Picture& picture, bool (*match)(Rgb));
// "x,y wxh" for messages.
std::string describe(const Box& box);
// The whole screen of this process's display as it is now, kept under a
// name of its own in user_test/failed/ (no later run empties that folder):
// <name>_<UTC time>_<process>.png, each '/' of the name made '-'. Returns
// its path; empty when the screen could not be read or written.
std::filesystem::path keepFailedScreen(const std::string& name);
// The section view in a picture of the main window: the bounds of its
// background, each edge moved in while less than a third of its line is
// background (a stray pixel of that grey elsewhere in the window, in an
// icon or a panel, is no part of the view).
Box viewArea(const Picture& mainWindow);

// Where text lies in area of picture as the view draws its flat text (a
// tooltip, a label): the glyphs of the system font, black, every pixel of
// their box that no glyph sets white. True with the top-left corner of the
// glyphs' set pixels in x, y when given.
bool findViewText(const Picture& picture, const Box& area, const std::string& text, int* x = nullptr, int* y = nullptr);

// Text as the program's report lists draw it (the result pane's rows), as
// x shows it: drawn in the toolkit's GUI font, black on white, by a window
// of this process (the toolkit started here on first use, with the
// program's theme) through the same toolkit calls as a list's cell. Each
// pixel is the text's coverage; an empty picture when the toolkit cannot
// start or the window does not show.
Picture listTextPicture(XSession& x, const std::string& text);
// Where text (a listTextPicture) lies in area of picture: every pixel of
// its box is the row's ground (the pixel left of the box) darkened by the
// text's coverage, and the column of pixels right of the box is ground (so
// "Ix" is not found at the start of "Ixy"). True with the top-left corner
// of the box in x, y when given; the first found from the top, then from
// the left.
bool findListText(const Picture& picture, const Box& area, const Picture& text, int* x = nullptr, int* y = nullptr);

// The section tree in the main window: left of the view, below the
// view's top.
Box treeArea(const Box& main, const Box& view);
// The rows of the tree's items from the top: each item's text is dark on a
// light ground (a selected item's is light on blue and is not found).
// Returns the middle of each row.
std::vector<int> treeItemRows(const Picture& p);

// The folder of one test case, user_test/name under the working folder,
// emptied and made anew: its documents, journals and screenshots.
std::filesystem::path freshCaseFolder(const std::string& name);

// The whole file as text (empty when it cannot be read).
std::string readText(const std::filesystem::path& file);
// The journals in the folder's temp folder (a program under test has the
// case folder as its home).
std::set<std::filesystem::path> journals(const std::filesystem::path& folder);
// The value a run printed last for name: the last line "name = value" (the
// statement itself is printed first); empty when it printed none.
std::string printed(const std::string& output, const std::string& name);

// Runs lines as a macro of the program (`--run`) in folder, with folder as
// its home; true when it succeeded. Its output goes to folder/make.out.
bool runMacro(const std::filesystem::path& folder, const std::string& lines);

// ---- the program ----

class ProgramUnderTest {
 public:
  // Starts the program in folder (its working, home and configuration
  // folder, and where its output goes: program.log), on document when one
  // is given.
  ProgramUnderTest(XSession& x, const std::filesystem::path& folder, const std::filesystem::path& document = {});
  // Ends the program if it still runs.
  ~ProgramUnderTest();
  ProgramUnderTest(const ProgramUnderTest&) = delete;
  ProgramUnderTest& operator=(const ProgramUnderTest&) = delete;

  // True while the process runs; once it ended, status() tells how.
  bool alive();
  // "running", "exited with status N" or "killed by signal N (SIGSEGV,
  // status 139)", with the fault a sanitizer reported and where the
  // program's output is.
  std::string status() const;

  // Waits until pred holds, giving up at once when the program ended; true
  // when it held and the program runs.
  bool waitFor(const std::function<bool()>& pred, double seconds = kStateSeconds);

  // Waits for the main window, titled by the document's file name (or
  // starting with titlePrefix when given: "name* - Lorimant" while the
  // document is modified), with the splash gone from the screen; false
  // when it does not come.
  bool waitForMainWindow(const std::string& titlePrefix = {}, double seconds = kStartSeconds);
  // Waits for the main window and for the section view in it showing a
  // shape, with no other window (the splash) over it; false when either
  // does not come. waitForEmptyView: the view of a document without shapes.
  bool waitForView() { return waitForViewArea(true); }
  bool waitForEmptyView() { return waitForViewArea(false); }
  const TopWindow& mainWindow() const { return m_main; }
  // The main window's title now (it names the active document); empty
  // once the window is gone.
  std::string title();
  // The main window's picture.
  Picture grabMain();

  // The view's area on the screen (found by waitForView) and its pixels.
  const Box& view() const { return m_view; }
  Picture grabView();
  // Bounds of the shape pixels in the view.
  Box shape();
  // A pixel well inside a shape: its 19-pixel square is all shape, and it
  // is the nearest such pixel to the middle of the shape's bounds.
  bool shapePoint(int& x, int& y);
  // A point of the empty grid: no shape pixel in a square of 41 pixels.
  bool emptyPoint(int& x, int& y);
  // Waits until pred holds for the view's picture.
  bool waitForView(const std::function<bool(const Picture&)>& pred, double seconds = kStateSeconds);

  // A mapped top-level window other than the main window whose title starts
  // with title; 0 when there is none.
  Window findWindow(const std::string& title);
  // Waits for such a window, placed and drawn (settled, see waitSettled),
  // and for the splash to be gone (it takes the first key or click while
  // it shows, so a question asked at the start would miss its answer); 0
  // when none comes. Its place and size go to box when given.
  Window waitForWindow(const std::string& title, Box* box = nullptr, double seconds = kStateSeconds);
  // Where window is on the screen now (empty when it is not mapped).
  Box windowBox(Window window);
  // Closes every such window as a window manager's close button does and
  // waits until none is left.
  bool closeWindows(const std::string& title);
  // Waits for a menu (an override-redirect window of some size).
  bool waitForMenu(Box& menu);
  // Waits until no menu is shown.
  bool waitNoMenu();
  // Waits until window is no longer mapped.
  bool waitGone(Window window);
  // Closes every window of the program but the main one and every menu
  // (Escape first, then the window manager's close): a failed step leaves
  // nothing for the next one to meet. True when all went.
  bool closeAllButMain();

  // Saves the document under name in the case folder as a user does:
  // Ctrl+Shift+S, the name typed over the chooser's and Return. Empty once
  // the file is written and the chooser gone; otherwise what went wrong.
  std::string saveAsByKeys(const std::string& name);

  // The mapped top-level windows, one a line (title, place, size; menus and
  // tooltips marked), for the message of a failed step.
  std::string windowsOnScreen();

  // The whole screen as name.png in the folder.
  void savePng(const std::string& name);
  const std::filesystem::path& folder() const { return m_folder; }

  // The splash window is on the screen: a window of the splash picture's
  // size titled with the program's name alone, other than the main window.
  bool splashShown();

 private:
  bool waitForViewArea(bool withShape);
  // Waits until window shows the same place and the same, not blank,
  // picture at two polls in a row.
  void waitSettled(Window window, double seconds);
  XSession& m_x;
  std::filesystem::path m_folder;
  pid_t m_pid = -1;
  bool m_ended = false;
  int m_status = 0;
  std::string m_title;
  TopWindow m_main;
  Box m_view;
};

}  // namespace user_test
