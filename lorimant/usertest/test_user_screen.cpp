// The screen as every user test reads it back. A window of a colour set
// here must read as that colour, pixel for pixel and in its own place,
// both through the memory shared with the X server and through the
// connection, which is how a server that cannot share memory is read.
// And every failed check of a user test keeps the screen it failed on.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "lorimant/usertest/UserProgram.h"
#include "lorimant/usertest/XSession.h"

namespace fs = std::filesystem;
using namespace user_test;

namespace {

// Keeps the screen of every failed check in user_test/failed/, named for
// the test, the line and the failure's number in this process: a case's
// own folder is emptied by its next run, and the next step changes the
// screen.
class KeepTheScreenOfAFailure : public testing::EmptyTestEventListener {
 public:
  // Where is said where each screen was kept.
  explicit KeepTheScreenOfAFailure(std::ostream& say = std::cerr) : m_say(say) {}
  // The test's name is taken here: while a failure is reported, gtest holds
  // the lock that asking for the current test takes.
  void OnTestStart(const testing::TestInfo& test) override {
    m_test = std::string(test.test_suite_name()) + "." + test.name();
  }
  void OnTestEnd(const testing::TestInfo&) override { m_test = "outside_a_test"; }
  void OnTestPartResult(const testing::TestPartResult& result) override {
    if (!result.failed()) return;
    const fs::path kept =
        keepFailedScreen(m_test + "_line" + std::to_string(result.line_number()) + "_" + std::to_string(++m_failures));
    m_say << "the screen of this failure: " << (kept.empty() ? "could not be kept" : kept.string()) << "\n";
  }

 private:
  std::ostream& m_say;
  std::string m_test = "outside_a_test";
  int m_failures = 0;
};

const bool kKeepingScreens = (testing::UnitTest::GetInstance()->listeners().Append(new KeepTheScreenOfAFailure), true);

// An X window of one colour on the test's display, on top of whatever else
// is there, gone with the object.
class ColourWindow {
 public:
  ColourWindow(const Box& box, Rgb colour) : m_display(XOpenDisplay(nullptr)) {
    if (m_display == nullptr) return;
    const int screen = DefaultScreen(m_display);
    XColor c{};
    c.red = static_cast<unsigned short>(colour.r * 257);
    c.green = static_cast<unsigned short>(colour.g * 257);
    c.blue = static_cast<unsigned short>(colour.b * 257);
    if (!XAllocColor(m_display, DefaultColormap(m_display, screen), &c)) return;
    XSetWindowAttributes a{};
    a.background_pixel = c.pixel;
    a.override_redirect = True;
    m_window = XCreateWindow(m_display, RootWindow(m_display, screen), box.x, box.y, static_cast<unsigned>(box.width),
                             static_cast<unsigned>(box.height), 0, CopyFromParent, InputOutput, CopyFromParent,
                             CWBackPixel | CWOverrideRedirect, &a);
    XMapRaised(m_display, m_window);
    XSync(m_display, False);
  }
  ~ColourWindow() {
    if (m_display != nullptr) XCloseDisplay(m_display);
  }
  ColourWindow(const ColourWindow&) = delete;
  ColourWindow& operator=(const ColourWindow&) = delete;
  bool ok() const { return m_window != 0; }

 private:
  Display* m_display;
  Window m_window = 0;
};

// True when the picture covers exactly the box and every pixel is the colour.
bool allOf(const Picture& picture, const Box& box, Rgb colour) {
  return picture.area == box && picture.pixels.size() == static_cast<std::size_t>(box.width) * box.height &&
         std::all_of(picture.pixels.begin(), picture.pixels.end(), [&](Rgb p) { return p == colour; });
}

}  // namespace

TEST(UserScreen, AWindowReadsInItsOwnColourSharedOrThroughTheConnection) {
  XSession session;
  ASSERT_TRUE(session.ok()) << "no X display with the test extension";
  // Three different channels, none 0 or 255: a channel read from another's
  // byte, or a picture shifted by a pixel or a row, reads another colour.
  const Rgb colour{0x33, 0x66, 0x99};
  const Box box{101, 67, 40, 30};
  ColourWindow window(box, colour);
  ASSERT_TRUE(window.ok());
  ASSERT_TRUE(XSession::waitFor([&] { return allOf(session.grab(box), box, colour); }, 20))
      << "the window's colour was not read from the shared screen";
  // Read with a pixel of the screen around it, the window's corners are in
  // their places and the pixels beyond them are not the window's.
  const auto inPlace = [&] {
    const Picture p = session.grab(Box{box.x - 1, box.y - 1, box.width + 2, box.height + 2});
    const int right = box.x + box.width - 1, bottom = box.y + box.height - 1;
    return p.at(box.x, box.y) == colour && p.at(right, bottom) == colour && p.at(box.x - 1, box.y) != colour &&
           p.at(right + 1, bottom) != colour && p.at(box.x, box.y - 1) != colour && p.at(right, bottom + 1) != colour;
  };
  EXPECT_TRUE(inPlace()) << "shared";

  session.releaseShared();
  EXPECT_TRUE(allOf(session.grab(box), box, colour)) << "the window's colour was not read through the connection";
  EXPECT_TRUE(inPlace()) << "through the connection";
  session.releaseShared();  // nothing left to let go of
  EXPECT_TRUE(allOf(session.grab(box), box, colour));
}

// A failure met in a test keeps the whole screen under the test's name and
// the failing line (a parameterised test's too); a passing check keeps
// nothing, and a screen that could not be written is not named as kept.
TEST(UserScreen, AFailedCheckKeepsTheWholeScreenUnderItsTestsName) {
  ASSERT_TRUE(kKeepingScreens);
  const fs::path failed = fs::current_path() / "user_test" / "failed";
  const auto kept = [&] {
    std::vector<fs::path> found;
    std::error_code ignored;
    for (const auto& e : fs::directory_iterator(failed, ignored))
      if (e.path().filename().string().rfind("UserScreen.AFailedCheckKeepsTheWholeScreenUnderItsTestsName_line4242_",
                                             0) == 0)
        found.push_back(e.path());
    return found;
  };
  for (const fs::path& old : kept()) fs::remove(old);
  std::ostringstream said;
  KeepTheScreenOfAFailure keep(said);
  keep.OnTestStart(*testing::UnitTest::GetInstance()->current_test_info());
  keep.OnTestPartResult(testing::TestPartResult(testing::TestPartResult::kSuccess, "here.cpp", 4242, ""));
  EXPECT_TRUE(kept().empty());
  keep.OnTestPartResult(testing::TestPartResult(testing::TestPartResult::kNonFatalFailure, "here.cpp", 4242, "no"));
  const std::vector<fs::path> files = kept();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(said.str(), "the screen of this failure: " + files[0].string() + "\n");
  // A PNG of the display's whole size (1280 x 1024, the test display's).
  std::ifstream png(files[0], std::ios::binary);
  unsigned char head[24] = {};
  png.read(reinterpret_cast<char*>(head), sizeof head);
  const auto word = [&](int at) { return head[at] << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3]; };
  EXPECT_EQ(std::string(reinterpret_cast<char*>(head + 1), 3), "PNG");
  EXPECT_EQ(word(16), 1280);
  EXPECT_EQ(word(20), 1024);
  fs::remove(files[0]);
  // A parameterised test's name keeps its screen in the same folder.
  const fs::path param = keepFailedScreen("Shapes/UserScreen.Param_line4242_1");
  EXPECT_EQ(param.parent_path(), failed);
  EXPECT_EQ(param.filename().string().rfind("Shapes-UserScreen.Param_line4242_1_", 0), 0u) << param;
  EXPECT_TRUE(fs::is_regular_file(param)) << param;
  fs::remove(param);
  // A screen that could not be written is not named as kept.
  EXPECT_EQ(keepFailedScreen(std::string(300, 'n')), fs::path());
}
