// The screen as every user test reads it back. A window of a colour set
// here must read as that colour, pixel for pixel and in its own place,
// both through the memory shared with the X server and through the
// connection, which is how a server that cannot share memory is read.
#include <gtest/gtest.h>

#include <algorithm>

#include "lorimant/usertest/XSession.h"

using namespace user_test;

namespace {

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
