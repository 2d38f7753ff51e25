// A user at an X display: windows by title, pointer, buttons and keys
// through the X test extension, and the screen read back.
#include "lorimant/usertest/XSession.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <wx/image.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <iterator>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

namespace user_test {

namespace {

// How often a wait asks again, at the most: a wait never asks for longer
// than it rests, so that a question that reads the screen leaves the
// program under test and the X server at least half of a core.
constexpr auto kPoll = std::chrono::milliseconds(20);

// The image's pixels row by row. A screen of 24 or 32 bits a pixel with
// one byte a colour, as every X server the tests meet has, is read straight
// from its bytes (per-pixel calls took most of a test's own CPU); any other
// layout through Xlib's per-pixel reading.
Pixels pixelsOf(XImage& image) {
  Pixels pixels(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
  Rgb* out = pixels.data();
  if (image.bits_per_pixel == 32 && image.red_mask == 0xff0000 && image.green_mask == 0xff00 &&
      image.blue_mask == 0xff) {
    // A pixel's word 0x00RRGGBB lies blue first when its least significant
    // byte comes first, else with its unused byte first.
    const bool lsb = image.byte_order == LSBFirst;
    const int r = lsb ? 2 : 1, g = lsb ? 1 : 2, b = lsb ? 0 : 3;
    for (int y = 0; y < image.height; ++y) {
      const auto* row =
          reinterpret_cast<const std::uint8_t*>(image.data) + static_cast<std::ptrdiff_t>(y) * image.bytes_per_line;
      for (int x = 0; x < image.width; ++x, ++out, row += 4) *out = Rgb{row[r], row[g], row[b]};
    }
    return pixels;
  }
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x, ++out) {
      const unsigned long p = XGetPixel(&image, x, y);
      *out =
          Rgb{static_cast<std::uint8_t>((p & image.red_mask) >> 16),
              static_cast<std::uint8_t>((p & image.green_mask) >> 8), static_cast<std::uint8_t>(p & image.blue_mask)};
    }
  return pixels;
}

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

// Blocks given back, for the next picture of their size: a few areas (the
// main window, the view) are read over and over.
struct BlockPool {
  std::mutex lock;
  std::vector<std::pair<void*, std::size_t>> blocks;
};
BlockPool& blockPool() {
  static BlockPool* pool = new BlockPool;  // lives to the process's end
  return *pool;
}
constexpr std::size_t kKeptBlocks = 8;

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

void* takePixelBlock(std::size_t bytes) {
  BlockPool& pool = blockPool();
  {
    const std::lock_guard<std::mutex> hold(pool.lock);
    for (auto it = pool.blocks.begin(); it != pool.blocks.end(); ++it)
      if (it->second == bytes) {
        void* block = it->first;
        pool.blocks.erase(it);
        return block;
      }
  }
  return ::operator new(bytes);
}

void givePixelBlock(void* block, std::size_t bytes) {
  BlockPool& pool = blockPool();
  void* dropped = nullptr;
  {
    const std::lock_guard<std::mutex> hold(pool.lock);
    if (pool.blocks.size() == kKeptBlocks) {
      dropped = pool.blocks.front().first;
      pool.blocks.erase(pool.blocks.begin());
    }
    pool.blocks.emplace_back(block, bytes);
  }
  ::operator delete(dropped);
}

// A segment of shared memory as large as the screen, attached by the
// server; each read places an image of the area's size at its start.
struct XSession::SharedScreen {
  XShmSegmentInfo info{};
  Visual* visual = nullptr;
  int depth = 0;
  std::size_t bytes = 0;
};

XSession::XSession() {
  m_display = XOpenDisplay(nullptr);
  if (m_display == nullptr) return;
  XSetErrorHandler(ignoreErrors);
  int event = 0, error = 0, major = 0, minor = 0;
  m_hasTest = XTestQueryExtension(m_display, &event, &error, &major, &minor) != 0;
  if (!XShmQueryExtension(m_display)) return;
  const int screen = DefaultScreen(m_display);
  auto shared = std::make_unique<SharedScreen>();
  shared->visual = DefaultVisual(m_display, screen);
  shared->depth = DefaultDepth(m_display, screen);
  shared->bytes = static_cast<std::size_t>(DisplayWidth(m_display, screen)) *
                  static_cast<std::size_t>(DisplayHeight(m_display, screen)) * 4;
  shared->info.shmid = shmget(IPC_PRIVATE, shared->bytes, IPC_CREAT | 0600);
  if (shared->info.shmid < 0) return;
  shared->info.shmaddr = static_cast<char*>(shmat(shared->info.shmid, nullptr, 0));
  shared->info.readOnly = False;
  const bool attached = shared->info.shmaddr != reinterpret_cast<char*>(-1) && XShmAttach(m_display, &shared->info);
  XSync(m_display, False);
  // Gone with the last process that has it attached, whatever ends them.
  shmctl(shared->info.shmid, IPC_RMID, nullptr);
  if (!attached) {
    if (shared->info.shmaddr != reinterpret_cast<char*>(-1)) shmdt(shared->info.shmaddr);
    return;
  }
  m_shared = shared.release();
  // A server that could not attach it (another host) refuses the first
  // read: the session then reads through the connection.
  Picture probe;
  if (!grabShared(Box{0, 0, 1, 1}, probe)) releaseShared();
}

XSession::~XSession() {
  releaseShared();
  if (m_display != nullptr) XCloseDisplay(m_display);
}

void XSession::releaseShared() {
  if (m_shared == nullptr) return;
  XShmDetach(m_display, &m_shared->info);
  XSync(m_display, False);  // the server lets go before the segment does
  shmdt(m_shared->info.shmaddr);
  delete m_shared;
  m_shared = nullptr;
}

bool XSession::grabShared(const Box& area, Picture& picture) {
  XImage* image =
      XShmCreateImage(m_display, m_shared->visual, static_cast<unsigned>(m_shared->depth), ZPixmap, nullptr,
                      &m_shared->info, static_cast<unsigned>(area.width), static_cast<unsigned>(area.height));
  if (image == nullptr) return false;
  bool read = false;
  if (static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(area.height) <= m_shared->bytes) {
    image->data = m_shared->info.shmaddr;
    read = XShmGetImage(m_display, DefaultRootWindow(m_display), image, area.x, area.y, AllPlanes) != 0;
    if (read) {
      picture.area = area;
      picture.pixels = pixelsOf(*image);
    }
  }
  image->data = nullptr;  // the segment is not the image's to free
  XDestroyImage(image);
  return read;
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
    const auto asked = std::chrono::steady_clock::now();
    if (pred()) return true;
    const auto now = std::chrono::steady_clock::now();
    if (now > end) return false;
    std::this_thread::sleep_for(std::max<std::chrono::steady_clock::duration>(kPoll, now - asked));
  }
}

void XSession::moveTo(int x, int y) {
  XTestFakeMotionEvent(m_display, -1, x, y, CurrentTime);
  flush();
}

void XSession::moveOnto(int x, int y) {
  moveTo(x, y);
  moveTo(x + 1, y);
  moveTo(x, y);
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
  if (m_shared != nullptr && grabShared(clipped, picture)) return picture;
  XImage* image =
      XGetImage(m_display, DefaultRootWindow(m_display), clipped.x, clipped.y, static_cast<unsigned>(clipped.width),
                static_cast<unsigned>(clipped.height), AllPlanes, ZPixmap);
  if (image == nullptr) return picture;
  picture.area = clipped;
  picture.pixels = pixelsOf(*image);
  XDestroyImage(image);
  return picture;
}

}  // namespace user_test
