// A user at an X display: windows by title, pointer, buttons and keys
// through the X test extension, and the screen read back.
#include "lorimant/usertest/XSession.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <wx/image.h>

#include <chrono>
#include <iterator>
#include <thread>

namespace user_test {

namespace {

// How often a wait asks again.
constexpr auto kPoll = std::chrono::milliseconds(20);

// Errors about windows that went away while we looked at them are expected.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

std::string windowTitle(Display* display, Window window) {
  const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
          Success &&
      data != nullptr) {
    title.assign(reinterpret_cast<const char*>(data), count);
    XFree(data);
    if (!title.empty()) return title;
  }
  char* name = nullptr;
  if (XFetchName(display, window, &name) && name != nullptr) {
    title = name;
    XFree(name);
  }
  return title;
}

}  // namespace

Rgb Picture::at(int x, int y) const {
  if (!area.contains(x, y)) return {};
  return pixels[static_cast<std::size_t>(y - area.y) * static_cast<std::size_t>(area.width) +
                static_cast<std::size_t>(x - area.x)];
}

bool Picture::savePng(const std::string& path) const {
  if (area.empty()) return false;
  if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
  wxImage image(area.width, area.height, false);
  unsigned char* out = image.GetData();
  for (const Rgb& p : pixels) {
    *out++ = p.r;
    *out++ = p.g;
    *out++ = p.b;
  }
  return image.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
}

XSession::XSession() {
  m_display = XOpenDisplay(nullptr);
  if (m_display == nullptr) return;
  XSetErrorHandler(ignoreErrors);
  int event = 0, error = 0, major = 0, minor = 0;
  m_hasTest = XTestQueryExtension(m_display, &event, &error, &major, &minor) != 0;
}

XSession::~XSession() {
  if (m_display != nullptr) XCloseDisplay(m_display);
}

void XSession::flush() { XSync(m_display, False); }

std::vector<TopWindow> XSession::topWindows() {
  std::vector<TopWindow> found;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count)) return found;
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(m_display, children[i], &a) || a.map_state != IsViewable) continue;
    found.push_back(
        {children[i], windowTitle(m_display, children[i]), Box{a.x, a.y, a.width, a.height}, a.override_redirect != 0});
  }
  if (children != nullptr) XFree(children);
  return found;
}

bool XSession::waitFor(const std::function<bool()>& pred, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    if (pred()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(kPoll);
  }
}

void XSession::moveTo(int x, int y) {
  XTestFakeMotionEvent(m_display, -1, x, y, CurrentTime);
  flush();
}

void XSession::click(int button) {
  XTestFakeButtonEvent(m_display, static_cast<unsigned>(button), True, CurrentTime);
  XTestFakeButtonEvent(m_display, static_cast<unsigned>(button), False, CurrentTime);
  flush();
}

void XSession::doubleClick() {
  // All four button events go in one request batch with no delay between
  // them: the server stamps each with its time as it takes it, and a delay
  // held by the server's timer on a starved machine stamped the second press
  // past the toolkit's double-click time (400 ms), so two single clicks came.
  for (int i = 0; i < 2; ++i) {
    XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
    XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
  }
  flush();
}

void XSession::key(const char* keysym) { chord({}, keysym); }

void XSession::chord(std::initializer_list<const char*> modifiers, const char* keysym) {
  const auto code = [&](const char* name) { return XKeysymToKeycode(m_display, XStringToKeysym(name)); };
  for (const char* m : modifiers) XTestFakeKeyEvent(m_display, code(m), True, CurrentTime);
  XTestFakeKeyEvent(m_display, code(keysym), True, CurrentTime);
  XTestFakeKeyEvent(m_display, code(keysym), False, CurrentTime);
  for (auto m = std::rbegin(modifiers); m != std::rend(modifiers); ++m)
    XTestFakeKeyEvent(m_display, code(*m), False, CurrentTime);
  flush();
}

void XSession::type(const std::string& text) {
  const KeyCode shift = XKeysymToKeycode(m_display, XStringToKeysym("Shift_L"));
  for (char ch : text) {
    // Latin-1 characters are their own key symbols.
    const KeySym sym = static_cast<KeySym>(static_cast<unsigned char>(ch));
    const KeyCode code = XKeysymToKeycode(m_display, sym);
    const bool shifted = XkbKeycodeToKeysym(m_display, code, 0, 0) != sym;
    if (shifted) XTestFakeKeyEvent(m_display, shift, True, CurrentTime);
    XTestFakeKeyEvent(m_display, code, True, CurrentTime);
    XTestFakeKeyEvent(m_display, code, False, CurrentTime);
    if (shifted) XTestFakeKeyEvent(m_display, shift, False, CurrentTime);
    flush();
  }
}

void XSession::replace(const std::string& text) {
  chord({"Control_L"}, "a");
  type(text);
}

void XSession::button(unsigned number, bool down) {
  XTestFakeButtonEvent(m_display, number, down ? True : False, CurrentTime);
  flush();
}

void XSession::place(Window window, int x, int y) {
  XMoveWindow(m_display, window, x, y);
  flush();
}

void XSession::focus(Window window) {
  XRaiseWindow(m_display, window);
  XSetInputFocus(m_display, window, RevertToPointerRoot, CurrentTime);
  flush();
}

void XSession::closeWindow(Window window) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(m_display, window, False, NoEventMask, &e);
  flush();
}

Picture XSession::grab(const Box& area) {
  Picture picture;
  const int screenW = DisplayWidth(m_display, DefaultScreen(m_display));
  const int screenH = DisplayHeight(m_display, DefaultScreen(m_display));
  Box clipped = area;
  if (clipped.x < 0) clipped.width += clipped.x, clipped.x = 0;
  if (clipped.y < 0) clipped.height += clipped.y, clipped.y = 0;
  if (clipped.x + clipped.width > screenW) clipped.width = screenW - clipped.x;
  if (clipped.y + clipped.height > screenH) clipped.height = screenH - clipped.y;
  if (clipped.empty()) return picture;
  XImage* image =
      XGetImage(m_display, DefaultRootWindow(m_display), clipped.x, clipped.y, static_cast<unsigned>(clipped.width),
                static_cast<unsigned>(clipped.height), AllPlanes, ZPixmap);
  if (image == nullptr) return picture;
  picture.area = clipped;
  picture.pixels.reserve(static_cast<std::size_t>(clipped.width) * static_cast<std::size_t>(clipped.height));
  for (int y = 0; y < clipped.height; ++y)
    for (int x = 0; x < clipped.width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      picture.pixels.push_back(Rgb{static_cast<std::uint8_t>((p & image->red_mask) >> 16),
                                   static_cast<std::uint8_t>((p & image->green_mask) >> 8),
                                   static_cast<std::uint8_t>(p & image->blue_mask)});
    }
  XDestroyImage(image);
  return picture;
}

}  // namespace user_test
