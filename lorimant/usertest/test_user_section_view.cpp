// The section view as a user meets it: the built program runs as its own
// process on this test's X display and is driven only by real pointer and
// key events; what it shows is read back from the screen.
//
// One table of documents, one loop of actions. A document is made by the
// program's own macro run from builder lines; each row opens it in a fresh
// program and then: rests the pointer on the shape (its tooltip shows),
// rests it on the empty grid, clicks the shape (it is highlighted and stays
// where it was), double-clicks it (its edit window opens and is closed),
// right-clicks it (the menu opens with Edit enabled: choosing Edit opens
// the edit window again; the view does not zoom), and turns the wheel up
// (the shape grows) and down (it shrinks back). After every action the
// program must still run.
//
// To add a case: a row of kCases (its builder lines and the title of the
// window that Edit opens). To add an action: a step in the loop of
// UserSectionView.EveryShapeSurvivesThePointer, built from the helpers of
// ProgramUnderTest.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "lorimant/usertest/XSession.h"

namespace fs = std::filesystem;
using user_test::Box;
using user_test::Picture;
using user_test::Rgb;
using user_test::TopWindow;
using user_test::XSession;

namespace {

// ---- the table ----

struct Case {
  const char* name;
  // Builder lines of the macro that makes the document (before FileSave).
  const char* lines;
  // The title of the window that Edit opens on the shape: its dialog, or
  // the message that says why it cannot be edited.
  const char* editTitle;
};

constexpr const char* kBasic = "Basic Shapes";
// The window the program shows a message in.
constexpr const char* kMessage = "Message";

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
    {"extruded_j", "xscn.AddExtrudedJ \"root\",\"S\",10,1,5,1,0.5,90,3,1,6,1,0.5,0.5,90,0,1,0,0,0,0",
     "Extruded J"},
    {"ibeam", "xscn.AddIBeam \"root\",\"S\",20,1,5,1.5,10,1.5,1,1,90,5,1.5,10,1.5,1,1,90,0,1,0,0,0,0,0", "I-Beam"},
    {"formed_l", "xscn.AddFormedL \"root\",\"S\",10,0.5,8,1,90,0,1,0,0,0", "Formed L"},
    {"formed_c", "xscn.AddFormedC \"root\",\"S\",10,0.5,5,1,90,5,1,90,0,1,0,0,0", "Formed C"},
    {"formed_z", "xscn.AddFormedZ \"root\",\"S\",10,0.5,5,1,90,5,1,90,0,1,0,0,0", "Formed Z"},
    {"union",
     "xscn.AddRectangle \"root\",\"A\",6,2,0,0,0,1,0,1\n"
     "xscn.AddRectangle \"root\",\"B\",2,6,0,0,0,1,0,1\n"
     "xscn.Union",
     kMessage},
    // The union written as IGES and read back into a fresh document.
    {"iges_outline",
     "xscn.AddRectangle \"root\",\"A\",6,2,0,0,0,1,0,1\n"
     "xscn.AddRectangle \"root\",\"B\",2,6,0,0,0,1,0,1\n"
     "xscn.Union\n"
     "xscn.WriteIGES \"outline.igs\"\n"
     "xscn.ClearAll\n"
     "xscn.ReadIGES \"outline.igs\"",
     kMessage},
};

// ---- what the screen shows ----

// The view's background, and the fill of a solid shape.
constexpr Rgb kBackground{214, 214, 214};
constexpr Rgb kSolid{140, 153, 178};
// The highlight of a picked shape.
constexpr Rgb kHighlight{255, 128, 0};

// Bounds of the waits: generous, the sanitized program is slow.
constexpr double kStartSeconds = 60.0;
constexpr double kStateSeconds = 20.0;
// The pointer rests this long on the empty grid: twice the hover time.
constexpr int kRestMs = 1000;

bool near(Rgb a, Rgb b, int tolerance = 6) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Bounding box of the pixels of picture that match.
template <class Match>
Box boundsOf(const Picture& picture, Match match) {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  for (int y = 0; y < picture.area.height; ++y)
    for (int x = 0; x < picture.area.width; ++x)
      if (match(picture.pixels[static_cast<std::size_t>(y) * picture.area.width + x])) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
  if (x1 < 0) return {};
  return Box{picture.area.x + x0, picture.area.y + y0, x1 - x0 + 1, y1 - y0 + 1};
}

template <class Match>
int countOf(const Picture& picture, const Box& box, Match match) {
  int n = 0;
  for (int y = box.y; y < box.y + box.height; ++y)
    for (int x = box.x; x < box.x + box.width; ++x) n += match(picture.at(x, y));
  return n;
}

// A shape's pixel: the solid fill or the highlight.
bool isHighlightPixel(Rgb p) { return near(p, kHighlight, 12); }
bool isShapePixel(Rgb p) { return near(p, kSolid, 12) || isHighlightPixel(p); }

// ---- the program ----

class ProgramUnderTest {
 public:
  ProgramUnderTest(XSession& x, const fs::path& folder, const fs::path& document) : m_x(x), m_folder(folder) {
    m_pid = fork();
    if (m_pid == 0) {
      const std::string home = folder.string();
      setenv("HOME", home.c_str(), 1);
      setenv("XDG_CONFIG_HOME", (folder / "config").string().c_str(), 1);
      setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
      setenv("GTK_THEME", "Adwaita", 1);
      execl(LORIMANT_PROGRAM, LORIMANT_PROGRAM, document.string().c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    m_title = document.filename().string();
  }
  ~ProgramUnderTest() {
    if (alive()) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
  }
  ProgramUnderTest(const ProgramUnderTest&) = delete;
  ProgramUnderTest& operator=(const ProgramUnderTest&) = delete;

  // True while the process runs; once it ended, status() tells how.
  bool alive() {
    if (m_ended) return false;
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
      m_ended = true;
      m_status = status;
      return false;
    }
    return true;
  }
  std::string status() const {
    if (!m_ended) return "running";
    std::ostringstream s;
    if (WIFSIGNALED(m_status)) s << "killed by signal " << WTERMSIG(m_status) << " (status " << 128 + WTERMSIG(m_status) << ")";
    else s << "exited with status " << WEXITSTATUS(m_status);
    return s.str();
  }

  // Waits for the main window with the document's name and for the view
  // in it; false when either does not come.
  bool waitForView() {
    const bool shown = XSession::waitFor(
        [&] {
          if (!alive()) return true;
          for (const TopWindow& w : m_x.topWindows())
            if (!w.overrideRedirect && w.title.rfind(m_title, 0) == 0) m_main = w;
          if (m_main.id == 0) return false;
          // The view is there once its background fills a good part of the
          // window and nothing (the splash) lies over it.
          for (const TopWindow& w : m_x.topWindows())
            if (w.id != m_main.id && w.overrideRedirect) return false;
          const Picture p = m_x.grab(m_main.box);
          m_view = boundsOf(p, [](Rgb c) { return c == kBackground; });
          return m_view.width > 200 && m_view.height > 200 && !shape().empty();
        },
        kStartSeconds);
    return shown && alive();
  }

  const Box& view() const { return m_view; }
  Picture grabView() { return m_x.grab(m_view); }
  // Bounds of the shape's pixels in the view.
  Box shape() { return boundsOf(grabView(), isShapePixel); }
  // A pixel of the shape: the shape pixel nearest the middle of its bounds.
  bool shapePoint(int& x, int& y) {
    const Picture p = grabView();
    const Box b = boundsOf(p, isShapePixel);
    long best = -1;
    for (int py = b.y; py < b.y + b.height; ++py)
      for (int px = b.x; px < b.x + b.width; ++px) {
        if (!isShapePixel(p.at(px, py))) continue;
        // Well inside, away from construction points and the axis cross:
        // the square of 19 pixels around it is all the shape's.
        if (countOf(p, Box{px - 9, py - 9, 19, 19}, [](Rgb q) { return !isShapePixel(q); }) > 0) continue;
        const long dx = px - (b.x + b.width / 2), dy = py - (b.y + b.height / 2);
        if (best < 0 || dx * dx + dy * dy < best) best = dx * dx + dy * dy, x = px, y = py;
      }
    return best >= 0;
  }
  // A point of the empty grid: background in a square of 41 pixels around
  // it, inside the view.
  bool emptyPoint(int& x, int& y) {
    const Picture p = grabView();
    for (int py = m_view.y + 60; py < m_view.y + m_view.height - 60; py += 10)
      for (int px = m_view.x + 60; px < m_view.x + m_view.width - 60; px += 10) {
        if (countOf(p, Box{px - 20, py - 20, 41, 41}, isShapePixel) == 0) {
          x = px, y = py;
          return true;
        }
      }
    return false;
  }

  // Waits for a top-level window whose title starts with title.
  Window waitForWindow(const std::string& title) {
    Window found = 0;
    XSession::waitFor(
        [&] {
          if (!alive()) return true;
          for (const TopWindow& w : m_x.topWindows())
            if (w.id != m_main.id && w.title.rfind(title, 0) == 0) found = w.id;
          return found != 0;
        },
        kStateSeconds);
    return found;
  }
  // Closes every window whose title starts with title, as a window
  // manager's close button does, and waits until none is left.
  bool closeWindows(const std::string& title) {
    return XSession::waitFor(
               [&] {
                 if (!alive()) return true;
                 bool any = false;
                 for (const TopWindow& w : m_x.topWindows())
                   if (w.id != m_main.id && w.title.rfind(title, 0) == 0) {
                     m_x.closeWindow(w.id);
                     any = true;
                   }
                 return !any;
               },
               kStateSeconds) &&
           alive();
  }
  // Waits for a menu: a new override-redirect window.
  bool waitForMenu(Box& menu) {
    return XSession::waitFor(
        [&] {
          if (!alive()) return true;
          for (const TopWindow& w : m_x.topWindows())
            if (w.overrideRedirect && w.box.width > 50 && w.box.height > 50) {
              menu = w.box;
              return true;
            }
          return false;
        },
        kStateSeconds) &&
        alive();
  }
  bool waitGone(Window window) {
    return XSession::waitFor(
        [&] {
          if (!alive()) return true;
          for (const TopWindow& w : m_x.topWindows())
            if (w.id == window) return false;
          return true;
        },
        kStateSeconds) &&
        alive();
  }
  // Waits until pred holds for the view's picture.
  bool waitForView(const std::function<bool(const Picture&)>& pred) {
    return XSession::waitFor([&] { return !alive() || pred(grabView()); }, kStateSeconds) && alive();
  }
  // The whole screen as a PNG in the folder.
  void savePng(const std::string& name) {
    const Picture p = m_x.grab(Box{0, 0, 1 << 14, 1 << 14});
    p.savePng((m_folder / (name + ".png")).string());
  }

 private:
  XSession& m_x;
  fs::path m_folder;
  pid_t m_pid = -1;
  bool m_ended = false;
  int m_status = 0;
  std::string m_title;
  TopWindow m_main;
  Box m_view;
};

// Runs a macro with the program in folder; true when it succeeded.
bool runMacro(const fs::path& folder, const std::string& lines) {
  std::ofstream(folder / "make.bas") << lines << "\n";
  const std::string command = "cd '" + folder.string() + "' && HOME='" + folder.string() +
                              "' ASAN_OPTIONS=detect_leaks=0 '" + LORIMANT_PROGRAM +
                              "' --run make.bas > make.out 2>&1";
  return std::system(command.c_str()) == 0;
}

// The construction points drawn at a shape's corners move its bounds by a
// few pixels when it is picked; a re-frame or a zoom step moves them by tens.
bool sameBox(const Box& a, const Box& b, int tolerance = 8) {
  return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance &&
         std::abs(a.width - b.width) <= tolerance && std::abs(a.height - b.height) <= tolerance;
}

class UserSectionView : public ::testing::TestWithParam<Case> {};

TEST_P(UserSectionView, EveryShapeSurvivesThePointer) {
  const Case& c = GetParam();
  static XSession x;  // one connection for every case
  ASSERT_TRUE(x.ok()) << "no X display with the test extension";
  const fs::path folder = fs::current_path() / "user_test" / c.name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string document = std::string(c.name) + ".qhscn";
  ASSERT_TRUE(runMacro(folder, std::string("xscn.SetUnitSystem QHT_USCS\n") + c.lines + "\nxscn.FileSave \"" +
                                   document + "\""))
      << "the macro failed: see " << (folder / "make.out");

  ProgramUnderTest program(x, folder, folder / document);
  ASSERT_TRUE(program.waitForView()) << "no view: the program " << program.status();
  const auto alive = [&](const char* after) {
    return program.alive() ? ::testing::AssertionSuccess()
                           : ::testing::AssertionFailure() << "the program ended after " << after << ": "
                                                           << program.status();
  };
  int sx = 0, sy = 0, ex = 0, ey = 0;
  ASSERT_TRUE(program.shapePoint(sx, sy));
  ASSERT_TRUE(program.emptyPoint(ex, ey));
  const Box framed = program.shape();

  // Rest on the shape: the tooltip, black on white, beside the pointer.
  x.moveTo(sx, sy);
  const auto whiteNearPointer = [&](const Picture& p) {
    return countOf(p, Box{sx, sy - 30, 80, 30}, [](Rgb q) { return q == Rgb{255, 255, 255}; }) > 40;
  };
  EXPECT_TRUE(program.waitForView(whiteNearPointer)) << "no tooltip";
  ASSERT_TRUE(alive("a rest on the shape"));

  // Rest on the empty grid.
  x.moveTo(ex, ey);
  XSession::waitFor([] { return false; }, kRestMs / 1000.0);
  ASSERT_TRUE(alive("a rest on the empty grid"));

  // Click: the shape is highlighted where it was.
  x.moveTo(sx, sy);
  x.click(1);
  EXPECT_TRUE(program.waitForView([](const Picture& p) { return !boundsOf(p, isHighlightPixel).empty(); }))
      << "no highlight";
  ASSERT_TRUE(alive("a click"));
  EXPECT_TRUE(sameBox(program.shape(), framed)) << "the click moved the view";
  program.savePng(std::string(c.name) + "_picked");

  // Esc clears the pick; a double click then picks and edits.
  x.key("Escape");
  EXPECT_TRUE(program.waitForView([](const Picture& p) { return boundsOf(p, isHighlightPixel).empty(); }));
  x.doubleClick();
  Window edit = program.waitForWindow(c.editTitle);
  program.savePng(std::string(c.name) + "_edit");
  ASSERT_TRUE(alive("a double click"));
  ASSERT_NE(edit, 0u) << "no window \"" << c.editTitle << "\" after a double click";
  x.key("Escape");
  ASSERT_TRUE(program.closeWindows(c.editTitle)) << "the edit window stayed";

  // Right click: the menu opens with Edit enabled, and the view keeps its
  // scale.
  x.moveTo(sx, sy);
  x.click(3);
  Box menu;
  ASSERT_TRUE(program.waitForMenu(menu)) << "no menu: " << program.status();
  // Drawn once most of it is no longer black.
  XSession::waitFor(
      [&] {
        const Picture p = x.grab(menu);
        return countOf(p, menu, [](Rgb q) { return q != Rgb{}; }) > menu.width * menu.height / 2;
      },
      kStateSeconds);
  program.savePng(std::string(c.name) + "_menu");
  // The first entry that can be chosen is Edit.
  x.key("Down");
  x.key("Return");
  edit = program.waitForWindow(c.editTitle);
  ASSERT_TRUE(alive("Edit from the menu"));
  ASSERT_NE(edit, 0u) << "Edit was not the first enabled entry of the menu";
  x.key("Escape");
  ASSERT_TRUE(program.closeWindows(c.editTitle)) << "the edit window stayed";
  {
    const Box now = program.shape();
    EXPECT_TRUE(sameBox(now, framed)) << "the right click zoomed: " << now.x << "," << now.y << " " << now.width << "x" << now.height << " was " << framed.x << "," << framed.y << " " << framed.width << "x" << framed.height;
  }

  // Wheel up zooms in about the pointer (the shape stays under it), down
  // zooms out again.
  x.moveTo(sx, sy);
  x.click(4);
  Box zoomed;
  EXPECT_TRUE(program.waitForView([&](const Picture& p) {
    zoomed = boundsOf(p, isShapePixel);
    return zoomed.width > framed.width + 2 && isShapePixel(p.at(sx, sy));
  })) << "wheel up did not zoom in about the pointer";
  ASSERT_TRUE(alive("wheel up"));
  x.click(5);
  EXPECT_TRUE(program.waitForView([&](const Picture& p) {
    const Box b = boundsOf(p, isShapePixel);
    return b.width < zoomed.width - 2 && isShapePixel(p.at(sx, sy));
  })) << "wheel down did not zoom out";
  ASSERT_TRUE(alive("wheel down"));
}

INSTANTIATE_TEST_SUITE_P(Shapes, UserSectionView, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
