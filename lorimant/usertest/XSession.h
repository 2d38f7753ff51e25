// A user at an X display, for the tests that drive the running program as
// a separate process: it finds top-level windows by title, moves the
// pointer, presses buttons and keys through the X test extension (the
// events a real mouse and keyboard give), and reads the screen back.
#pragma once

#include <X11/Xlib.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace user_test {

// A rectangle in root-window pixels.
struct Box {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
  bool contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
  friend bool operator==(const Box&, const Box&) = default;
};

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Blocks of pixels: a picture's block, given back, serves the next picture
// of the same size, so that a wait reading the screen every few
// milliseconds does not fault in and clear fresh pages for each read.
void* takePixelBlock(std::size_t bytes);
void givePixelBlock(void* block, std::size_t bytes);
template <class T>
struct PixelAllocator {
  using value_type = T;
  PixelAllocator() = default;
  template <class U>
  PixelAllocator(const PixelAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(takePixelBlock(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) { givePixelBlock(p, n * sizeof(T)); }
  template <class U>
  friend bool operator==(const PixelAllocator&, const PixelAllocator<U>&) {
    return true;
  }
};
using Pixels = std::vector<Rgb, PixelAllocator<Rgb>>;

// Pixels read back from the screen: rows top to bottom, at origin (x, y)
// of the root window.
struct Picture {
  Box area;
  Pixels pixels;
  // The pixel at root coordinates (x, y); black outside.
  Rgb at(int x, int y) const;
  // Writes the picture as a PNG; false when it cannot.
  bool savePng(const std::string& path) const;
};

// A mapped top-level window.
struct TopWindow {
  Window id = 0;
  std::string title;
  Box box;
  bool overrideRedirect = false;  // a menu, tooltip or splash
};

class XSession {
 public:
  // Opens the display named by DISPLAY; ok() is false when that fails or
  // the server has no test extension.
  XSession();
  ~XSession();
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  bool ok() const { return m_display != nullptr && m_hasTest; }

  // The mapped children of the root window, bottom to top.
  std::vector<TopWindow> topWindows();
  // Waits until pred holds, asking again every few milliseconds, for at most
  // seconds; true when it held.
  static bool waitFor(const std::function<bool()>& pred, double seconds);

  // The pointer moves to root pixel (x, y).
  void moveTo(int x, int y);
  // The pointer moves onto root pixel (x, y), then a pixel along and back,
  // as a hand's pointer never lands still: a control that marks what lies
  // under the pointer on a motion inside it, not on the pointer's entering
  // (a notebook tab's close box), gets such a motion before any click.
  void moveOnto(int x, int y);
  // A press and release of button (1 left, 2 middle, 3 right, 4 wheel up,
  // 5 wheel down) where the pointer is.
  void click(int button);
  // Two clicks of the left button, as quick as a user's double click.
  void doubleClick();
  // A press and release of the key with this X key symbol name ("Escape",
  // "Down", "Return").
  void key(const char* keysym);
  // Holds the modifier keys ("Control_L", "Shift_L"), presses and releases
  // the key, then lets the modifiers go.
  void chord(std::initializer_list<const char*> modifiers, const char* keysym);
  // Types text character by character, with Shift where the character lies
  // on a key's shifted level.
  void type(const std::string& text);
  // Replaces the text of the focused box: Ctrl+A, then the text typed.
  void replace(const std::string& text);
  // Presses or lets go of a pointer button where the pointer is.
  void button(unsigned number, bool down);
  // Raises the window and gives it the keyboard focus, as a window manager
  // does for a window the user clicks or a dialog that opens (the test's
  // display has no window manager).
  void focus(Window window);
  // Moves the window's top-left corner to (x, y) of the screen, as a user
  // dragging it by its title would have a window manager do.
  void place(Window window, int x, int y);
  // Asks the window to close as a window manager's close button does.
  void closeWindow(Window window);
  // Reads the screen area back.
  Picture grab(const Box& area);
  // Lets go of the memory shared with the X server, if any: later reads go
  // through the connection, as they do from a server that cannot share it.
  void releaseShared();

 private:
  void flush();
  // The screen read into memory shared with the X server (no copy through
  // the connection); false when the server cannot share it.
  bool grabShared(const Box& area, Picture& picture);
  Display* m_display = nullptr;
  bool m_hasTest = false;
  struct SharedScreen;
  SharedScreen* m_shared = nullptr;
};

}  // namespace user_test
