// The built program as its own process, watched through an XSession.
#include "lorimant/usertest/UserProgram.h"

#include "platform/gl/GlyphFont.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace user_test {

namespace {

// The title of the main window when no document is open starts so.
constexpr const char* kProgramTitle = "Lorimant";
// The program's output, in its folder.
constexpr const char* kLogName = "program.log";
// The line a sanitizer ends its report of a fault with: the sanitized
// program exits with status 1 where the release build dies of the signal.
constexpr const char* kSanitizerSummary = "SUMMARY: AddressSanitizer: ";

// The sanitizer's summary line in the log; empty when there is none.
std::string sanitizerSummary(const fs::path& log) {
  std::ifstream in(log);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t at = line.find(kSanitizerSummary);
    if (at != std::string::npos) return line.substr(at + std::strlen(kSanitizerSummary));
  }
  return {};
}

bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// A menu or a tooltip of some size (a tooltip of one line is lower).
bool isMenu(const TopWindow& w) { return w.overrideRedirect && w.box.width > 50 && w.box.height > 50; }

}  // namespace

bool isHighlightPixel(Rgb p) { return near(p, kHighlight, 12); }
bool isShapePixel(Rgb p) { return near(p, kSolid, 12) || isHighlightPixel(p); }

int bands(const Picture& picture, bool (*match)(Rgb)) {
  int n = 0;
  bool in = false;
  for (int y = picture.area.y; y < picture.area.y + picture.area.height; ++y) {
    const bool row = countOf(picture, Box{picture.area.x, y, picture.area.width, 1}, match) > 20;
    n += row && !in;
    in = row;
  }
  return n;
}

Box boundsOf(const Picture& picture, const std::function<bool(Rgb)>& match) {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  for (int y = 0; y < picture.area.height; ++y)
    for (int x = 0; x < picture.area.width; ++x)
      if (match(picture.pixels[static_cast<std::size_t>(y) * picture.area.width + x])) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
  if (x1 < 0) return {};
  return Box{picture.area.x + x0, picture.area.y + y0, x1 - x0 + 1, y1 - y0 + 1};
}

int countOf(const Picture& picture, const Box& box, const std::function<bool(Rgb)>& match) {
  int n = 0;
  for (int y = box.y; y < box.y + box.height; ++y)
    for (int x = box.x; x < box.x + box.width; ++x) n += match(picture.at(x, y));
  return n;
}

std::string describe(const Box& box) {
  std::ostringstream s;
  s << box.x << "," << box.y << " " << box.width << "x" << box.height;
  return s.str();
}

Box viewArea(const Picture& p) {
  const auto isBackground = [](Rgb c) { return c == kBackground; };
  Box b = boundsOf(p, isBackground);
  const auto sparse = [&](const Box& line, int length) { return countOf(p, line, isBackground) * 3 < length; };
  bool moved = true;
  while (moved && !b.empty()) {
    moved = false;
    if (sparse(Box{b.x, b.y, 1, b.height}, b.height)) ++b.x, --b.width, moved = true;
    if (sparse(Box{b.x + b.width - 1, b.y, 1, b.height}, b.height)) --b.width, moved = true;
    if (sparse(Box{b.x, b.y, b.width, 1}, b.width)) ++b.y, --b.height, moved = true;
    if (sparse(Box{b.x, b.y + b.height - 1, b.width, 1}, b.width)) --b.height, moved = true;
  }
  return b;
}

namespace {

// Text as the view's bitmap glyphs set its pixels: each glyph's bottom-left
// pixel xOrigin left of and yOrigin below the pen on the baseline, the pen
// moving by the advance; rows run top to bottom, as on the screen.
struct TextMask {
  int width = 0;
  int height = 0;
  std::vector<bool> ink;
};

TextMask maskOf(const std::string& text) {
  TextMask mask;
  const std::shared_ptr<const GlyphFont> font = GlyphFont::systemFont();
  if (!font) return mask;
  std::vector<std::pair<int, int>> dots;
  int pen = 0;
  for (const char ch : text) {
    const GlyphFont::Glyph& g = font->glyph(static_cast<unsigned char>(ch));
    for (int gy = 0; gy < g.height; ++gy)
      for (int gx = 0; gx < g.width; ++gx)
        if (g.bit(gx, gy)) dots.emplace_back(pen + gx - g.xOrigin, g.yOrigin - gy);
    pen += g.advance;
  }
  if (dots.empty()) return mask;
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -(1 << 30), y1 = -(1 << 30);
  for (const auto& [x, y] : dots)
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  mask.width = x1 - x0 + 1;
  mask.height = y1 - y0 + 1;
  mask.ink.assign(static_cast<std::size_t>(mask.width) * mask.height, false);
  for (const auto& [x, y] : dots) mask.ink[static_cast<std::size_t>(y - y0) * mask.width + (x - x0)] = true;
  return mask;
}

bool maskAt(const Picture& p, const TextMask& mask, int left, int top) {
  for (int y = 0; y < mask.height; ++y)
    for (int x = 0; x < mask.width; ++x) {
      const Rgb c = p.at(left + x, top + y);
      if (!near(c, mask.ink[static_cast<std::size_t>(y) * mask.width + x] ? Rgb{0, 0, 0} : Rgb{255, 255, 255}, 8))
        return false;
    }
  return true;
}

}  // namespace

bool findViewText(const Picture& picture, const Box& area, const std::string& text, int* x, int* y) {
  const TextMask mask = maskOf(text);
  if (mask.ink.empty()) return false;
  for (int top = area.y; top + mask.height <= area.y + area.height; ++top)
    for (int left = area.x; left + mask.width <= area.x + area.width; ++left)
      if (maskAt(picture, mask, left, top)) {
        if (x != nullptr) *x = left;
        if (y != nullptr) *y = top;
        return true;
      }
  return false;
}

namespace {

// Starts the toolkit in this process once, as the program under test runs
// it (its theme, no settings of a user): false without a display.
bool toolkitStarted() {
  static const bool started = [] {
    static int argc = 1;
    static char name[] = "lorimant_user_tests";
    static char* argv[] = {name, nullptr};
    const fs::path config = fs::current_path() / "user_test" / "toolkit_config";
    std::error_code ec;
    fs::create_directories(config, ec);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("GTK_THEME", "Adwaita", 1);
    wxApp::SetInstance(new wxApp);
    return wxEntryStart(argc, argv);
  }();
  return started;
}

// How far a drawn pixel may stray from the text's coverage over the row's
// ground (rounding of the blend).
constexpr int kListTextTolerance = 12;

bool whitePixel(Rgb p) { return p.r >= 250 && p.g >= 250 && p.b >= 250; }

}  // namespace

Picture listTextPicture(XSession& x, const std::string& text) {
  Picture out;
  if (!toolkitStarted()) return out;
  const wxString label = wxString::FromUTF8(text);
  const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  // A window of this process in the screen's lower left corner draws the
  // text in its paint handler, black on white, as the lists draw a cell's.
  const int margin = 8;
  const wxSize size(static_cast<int>(text.size()) * 16 + 2 * margin, 48);
  const Box box{0, 1024 - size.y, size.x, size.y};
  auto* frame = new wxFrame(nullptr, wxID_ANY, "list text", wxPoint(box.x, box.y), size, wxBORDER_NONE);
  auto* canvas = new wxWindow(frame, wxID_ANY, wxPoint(0, 0), size);
  int paints = 0;
  canvas->Bind(wxEVT_PAINT, [&](wxPaintEvent&) {
    wxPaintDC dc(canvas);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetFont(font);
    dc.SetTextForeground(*wxBLACK);
    dc.DrawText(label, margin, margin);
    ++paints;
  });
  frame->Show();
  // Shown once drawn and read back twice alike.
  Picture shot;
  const bool shown = XSession::waitFor(
      [&] {
        wxYield();
        if (paints == 0) return false;
        Picture now = x.grab(box);
        const bool same = now.pixels == shot.pixels;
        shot = std::move(now);
        return same && std::any_of(shot.pixels.begin(), shot.pixels.end(), [](Rgb p) { return !whitePixel(p); });
      },
      kStateSeconds);
  // Gone from the screen before the test goes on: the program's windows
  // are told apart from others by being the only ones shown.
  frame->Hide();
  const auto framePresent = [&] {
    wxYield();
    const std::vector<TopWindow> windows = x.topWindows();
    return std::any_of(windows.begin(), windows.end(), [](const TopWindow& w) { return w.title == "list text"; });
  };
  XSession::waitFor([&] { return !framePresent(); }, kStateSeconds);
  frame->Destroy();
  wxTheApp->ProcessIdle();
  wxYield();
  if (!shown) return out;
  int x0 = box.width, y0 = box.height, x1 = -1, y1 = -1;
  for (int y = 0; y < box.height; ++y)
    for (int px = 0; px < box.width; ++px)
      if (!whitePixel(shot.at(box.x + px, box.y + y)))
        x0 = std::min(x0, px), y0 = std::min(y0, y), x1 = std::max(x1, px), y1 = std::max(y1, y);
  out.area = Box{0, 0, x1 - x0 + 1, y1 - y0 + 1};
  for (int y = y0; y <= y1; ++y)
    for (int px = x0; px <= x1; ++px) out.pixels.push_back(shot.at(box.x + px, box.y + y));
  return out;
}

namespace {

// The text drawn on white in text lies at left, top of p over ground.
bool listTextAt(const Picture& p, const Picture& text, int left, int top, Rgb ground) {
  const auto over = [](int ground, int coverage) { return static_cast<std::uint8_t>(ground * coverage / 255); };
  for (int y = 0; y < text.area.height; ++y)
    for (int x = 0; x < text.area.width; ++x) {
      const Rgb t = text.pixels[static_cast<std::size_t>(y) * text.area.width + x];
      const Rgb want{over(ground.r, t.r), over(ground.g, t.g), over(ground.b, t.b)};
      if (!near(p.at(left + x, top + y), want, kListTextTolerance)) return false;
    }
  for (int y = 0; y < text.area.height; ++y)
    if (!near(p.at(left + text.area.width + 1, top + y), ground, kListTextTolerance)) return false;
  return true;
}

}  // namespace

bool findListText(const Picture& picture, const Box& area, const Picture& text, int* x, int* y) {
  if (text.area.empty()) return false;
  for (int top = area.y; top + text.area.height <= area.y + area.height; ++top)
    for (int left = area.x + 1; left + text.area.width + 2 <= area.x + area.width; ++left) {
      // A pale ground left of the box: a row of the list.
      const Rgb ground = picture.at(left - 1, top);
      if (ground.r < 200 || ground.g < 200 || ground.b < 200) continue;
      if (listTextAt(picture, text, left, top, ground)) {
        if (x != nullptr) *x = left;
        if (y != nullptr) *y = top;
        return true;
      }
    }
  return false;
}

Box treeArea(const Box& main, const Box& view) {
  return Box{main.x, view.y, std::max(0, view.x - main.x - 12), view.height};
}

std::vector<int> treeItemRows(const Picture& p) {
  std::vector<int> middles;
  int start = -1;
  for (int y = 0; y <= p.area.height; ++y) {
    int dark = 0;
    for (int x = 0; y < p.area.height && x < p.area.width; ++x) {
      const Rgb c = p.pixels[static_cast<std::size_t>(y) * p.area.width + x];
      dark += c.r + c.g + c.b < 200;
    }
    if (dark > 0 && start < 0) start = y;
    if (dark == 0 && start >= 0) {
      if (y - start >= 5) middles.push_back(p.area.y + (start + y) / 2);
      start = -1;
    }
  }
  return middles;
}

fs::path freshCaseFolder(const std::string& name) {
  const fs::path folder = fs::current_path() / "user_test" / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

std::string readText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::set<fs::path> journals(const fs::path& folder) {
  std::set<fs::path> found;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder / "temp", ec)) found.insert(e.path());
  return found;
}

std::string printed(const std::string& output, const std::string& name) {
  const std::size_t at = output.rfind("\n" + name + " = ");
  if (at == std::string::npos) return {};
  const std::size_t from = at + name.size() + 4;
  return output.substr(from, output.find('\n', from) - from);
}

bool runMacro(const fs::path& folder, const std::string& lines) {
  std::ofstream(folder / "make.bas") << lines << "\n";
  const std::string command = "cd '" + folder.string() + "' && HOME='" + folder.string() +
                              "' ASAN_OPTIONS=detect_leaks=0 '" + LORIMANT_PROGRAM + "' --run make.bas > make.out 2>&1";
  return std::system(command.c_str()) == 0;
}

ProgramUnderTest::ProgramUnderTest(XSession& x, const fs::path& folder, const fs::path& document)
    : m_x(x), m_folder(folder) {
  m_title = document.empty() ? kProgramTitle : document.filename().string();
  m_pid = fork();
  if (m_pid != 0) return;
  // The program ends with the test, however the test ends.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // What it says goes to its log in the folder.
  const int log = open((folder / kLogName).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (log >= 0) {
    dup2(log, STDOUT_FILENO);
    dup2(log, STDERR_FILENO);
    close(log);
  }
  // A file dialog opens in the working folder.
  if (chdir(folder.c_str()) != 0) _exit(126);
  const std::string home = folder.string();
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (folder / "config").string().c_str(), 1);
  setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  setenv("GTK_THEME", "Adwaita", 1);
  if (document.empty())
    execl(LORIMANT_PROGRAM, LORIMANT_PROGRAM, static_cast<char*>(nullptr));
  else
    execl(LORIMANT_PROGRAM, LORIMANT_PROGRAM, document.string().c_str(), static_cast<char*>(nullptr));
  _exit(127);
}

ProgramUnderTest::~ProgramUnderTest() {
  if (m_pid > 0 && alive()) {
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
  }
}

bool ProgramUnderTest::alive() {
  if (m_ended) return false;
  if (m_pid <= 0) {
    m_ended = true;
    return false;
  }
  int status = 0;
  if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
    m_ended = true;
    m_status = status;
    return false;
  }
  return true;
}

std::string ProgramUnderTest::status() const {
  if (m_pid <= 0) return "could not start";
  if (!m_ended) return "running";
  std::ostringstream s;
  if (WIFSIGNALED(m_status)) {
    const int sig = WTERMSIG(m_status);
    const char* name = sigabbrev_np(sig);
    s << "killed by signal " << sig << " (SIG" << (name != nullptr ? name : "?") << ", status " << 128 + sig << ")";
  } else {
    s << "exited with status " << WEXITSTATUS(m_status);
  }
  const std::string fault = sanitizerSummary(m_folder / kLogName);
  if (!fault.empty()) s << " after the sanitizer found " << fault;
  s << " (its output: " << (m_folder / kLogName).string() << ")";
  return s.str();
}

bool ProgramUnderTest::waitForMainWindow(const std::string& titlePrefix, double seconds) {
  const std::string& title = titlePrefix.empty() ? m_title : titlePrefix;
  return waitFor(
      [&] {
        for (const TopWindow& w : m_x.topWindows())
          if (!w.overrideRedirect && startsWith(w.title, title)) {
            m_main = w;
            // The splash takes the first key or click while it lies over
            // the window: the window is the user's once it is gone.
            return !splashShown();
          }
        return false;
      },
      seconds);
}

bool ProgramUnderTest::waitFor(const std::function<bool()>& pred, double seconds) {
  return XSession::waitFor([&] { return !alive() || pred(); }, seconds) && alive();
}

std::string ProgramUnderTest::title() {
  for (const TopWindow& w : m_x.topWindows())
    if (w.id == m_main.id) return w.title;
  return {};
}

Picture ProgramUnderTest::grabMain() {
  m_main.box = windowBox(m_main.id);
  return m_x.grab(m_main.box);
}

Box ProgramUnderTest::windowBox(Window window) {
  for (const TopWindow& w : m_x.topWindows())
    if (w.id == window) return w.box;
  return {};
}

bool ProgramUnderTest::waitForViewArea(bool withShape) {
  return waitFor(
      [&] {
        // The main window alone: no other window (the splash, which bears
        // the program's name too, or a dialog) lies over the view.
        const std::vector<TopWindow> windows = m_x.topWindows();
        if (windows.size() != 1 || windows.front().overrideRedirect || !startsWith(windows.front().title, m_title))
          return false;
        m_main = windows.front();
        // The view is there once its background fills a good part of it.
        m_view = viewArea(m_x.grab(m_main.box));
        return m_view.width > 200 && m_view.height > 200 && (!withShape || !shape().empty());
      },
      kStartSeconds);
}

Picture ProgramUnderTest::grabView() { return m_x.grab(m_view); }

Box ProgramUnderTest::shape() { return boundsOf(grabView(), isShapePixel); }

bool ProgramUnderTest::shapePoint(int& x, int& y) {
  const Picture p = grabView();
  const Box b = boundsOf(p, isShapePixel);
  // Well inside: no pixel other than the shape's within 9 pixels either way,
  // away from construction points and the axis cross. The counts of such
  // pixels come from a table of sums over the box grown by the margin, so
  // that each candidate costs four reads rather than a 19 x 19 walk.
  constexpr int kMargin = 9;
  const int x0 = b.x - kMargin, y0 = b.y - kMargin;
  const int w = b.width + 2 * kMargin, h = b.height + 2 * kMargin;
  std::vector<int> sums(static_cast<std::size_t>(w + 1) * static_cast<std::size_t>(h + 1), 0);
  const auto at = [&](int i, int j) -> int& { return sums[static_cast<std::size_t>(j) * (w + 1) + i]; };
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      at(i + 1, j + 1) = at(i, j + 1) + at(i + 1, j) - at(i, j) + (isShapePixel(p.at(x0 + i, y0 + j)) ? 0 : 1);
  const auto othersAround = [&](int px, int py) {
    const int i = px - kMargin - x0, j = py - kMargin - y0, n = 2 * kMargin + 1;
    return at(i + n, j + n) - at(i, j + n) - at(i + n, j) + at(i, j);
  };
  long best = -1;
  for (int py = b.y; py < b.y + b.height; ++py)
    for (int px = b.x; px < b.x + b.width; ++px) {
      if (!isShapePixel(p.at(px, py)) || othersAround(px, py) > 0) continue;
      const long dx = px - (b.x + b.width / 2), dy = py - (b.y + b.height / 2);
      if (best < 0 || dx * dx + dy * dy < best) best = dx * dx + dy * dy, x = px, y = py;
    }
  return best >= 0;
}

bool ProgramUnderTest::emptyPoint(int& x, int& y) {
  const Picture p = grabView();
  for (int py = m_view.y + 60; py < m_view.y + m_view.height - 60; py += 10)
    for (int px = m_view.x + 60; px < m_view.x + m_view.width - 60; px += 10)
      if (countOf(p, Box{px - 20, py - 20, 41, 41}, isShapePixel) == 0) {
        x = px, y = py;
        return true;
      }
  return false;
}

bool ProgramUnderTest::waitForView(const std::function<bool(const Picture&)>& pred, double seconds) {
  return XSession::waitFor([&] { return !alive() || pred(grabView()); }, seconds) && alive();
}

Window ProgramUnderTest::findWindow(const std::string& title) {
  Window found = 0;
  for (const TopWindow& w : m_x.topWindows())
    if (w.id != m_main.id && !w.overrideRedirect && startsWith(w.title, title)) found = w.id;
  return found;
}

bool ProgramUnderTest::splashShown() {
  // The program's message boxes bear its name too; the splash has the size
  // of its picture.
  constexpr int kSplashWidth = 480, kSplashHeight = 420;
  for (const TopWindow& w : m_x.topWindows())
    if (w.id != m_main.id && w.title == kProgramTitle && w.box.width == kSplashWidth && w.box.height == kSplashHeight)
      return true;
  return false;
}

Window ProgramUnderTest::waitForWindow(const std::string& title, Box* box, double seconds) {
  Window found = 0;
  XSession::waitFor([&] { return !alive() || (found = findWindow(title)) != 0; }, seconds);
  if (found != 0) XSession::waitFor([&] { return !alive() || !splashShown(); }, seconds);
  if (found != 0) waitSettled(found, seconds);
  if (found != 0 && box != nullptr) *box = windowBox(found);
  return found;
}

// A window is mapped before the toolkit has placed and drawn it: on a busy
// machine a dialog shows blank, or is centred on its parent only after it
// appeared, and a key or click sent then goes astray. Settled: the same
// place and the same, not blank, picture at two polls in a row.
void ProgramUnderTest::waitSettled(Window window, double seconds) {
  Box last{};
  Pixels shown;
  XSession::waitFor(
      [&] {
        if (!alive()) return true;
        const Box now = windowBox(window);
        if (now.empty()) return false;
        Picture picture = m_x.grab(now);
        const bool blank = std::all_of(picture.pixels.begin(), picture.pixels.end(),
                                       [&](const Rgb& p) { return p == picture.pixels.front(); });
        const bool same = now == last && picture.pixels == shown;
        last = now;
        shown = std::move(picture.pixels);
        return same && !blank;
      },
      seconds);
}

bool ProgramUnderTest::closeWindows(const std::string& title) {
  return XSession::waitFor(
             [&] {
               if (!alive()) return true;
               bool any = false;
               for (const TopWindow& w : m_x.topWindows())
                 if (w.id != m_main.id && !w.overrideRedirect && startsWith(w.title, title)) {
                   m_x.closeWindow(w.id);
                   any = true;
                 }
               return !any;
             },
             kStateSeconds) &&
         alive();
}

bool ProgramUnderTest::waitForMenu(Box& menu) {
  return XSession::waitFor(
             [&] {
               if (!alive()) return true;
               for (const TopWindow& w : m_x.topWindows())
                 if (isMenu(w)) {
                   menu = w.box;
                   return true;
                 }
               return false;
             },
             kStateSeconds) &&
         alive();
}

bool ProgramUnderTest::waitNoMenu() {
  return XSession::waitFor(
             [&] {
               if (!alive()) return true;
               const auto windows = m_x.topWindows();
               return std::none_of(windows.begin(), windows.end(), isMenu);
             },
             kStateSeconds) &&
         alive();
}

bool ProgramUnderTest::waitGone(Window window) {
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

bool ProgramUnderTest::closeAllButMain() {
  const auto others = [&] {
    int n = 0;
    for (const TopWindow& w : m_x.topWindows()) n += w.id != m_main.id && (isMenu(w) || !w.overrideRedirect);
    return n;
  };
  if (!alive() || others() == 0) return alive();
  // A menu or a modal dialog takes Escape; what stays is closed as the
  // window manager's close button does.
  m_x.key("Escape");
  if (XSession::waitFor([&] { return !alive() || others() == 0; }, 2.0)) return alive();
  return XSession::waitFor(
             [&] {
               if (!alive()) return true;
               bool any = false;
               for (const TopWindow& w : m_x.topWindows())
                 if (w.id != m_main.id && !w.overrideRedirect) {
                   m_x.closeWindow(w.id);
                   any = true;
                 } else if (w.id != m_main.id && isMenu(w)) {
                   m_x.key("Escape");
                   any = true;
                 }
               return !any;
             },
             kStateSeconds) &&
         alive();
}

std::string ProgramUnderTest::windowsOnScreen() {
  std::ostringstream s;
  for (const TopWindow& w : m_x.topWindows())
    s << "\n  \"" << w.title << "\" " << describe(w.box) << (w.overrideRedirect ? " (menu or tooltip)" : "")
      << (w.id == m_main.id ? " (main)" : "");
  return s.str();
}

void ProgramUnderTest::savePng(const std::string& name) {
  const Picture p = m_x.grab(Box{0, 0, 1 << 14, 1 << 14});
  p.savePng((m_folder / (name + ".png")).string());
}

fs::path keepFailedScreen(const std::string& name) {
  XSession x;
  if (!x.ok()) return {};
  const fs::path failed = fs::current_path() / "user_test" / "failed";
  std::error_code ignored;
  fs::create_directories(failed, ignored);
  const std::time_t now = std::time(nullptr);
  char stamp[32] = {};
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", std::gmtime(&now));
  // A parameterised test's name holds a '/', which would name a folder.
  std::string file = name + "_" + stamp + "_" + std::to_string(getpid()) + ".png";
  std::replace(file.begin(), file.end(), '/', '-');
  const fs::path path = failed / file;
  return x.grab(Box{0, 0, 1 << 14, 1 << 14}).savePng(path.string()) ? path : fs::path();
}

std::string ProgramUnderTest::saveAsByKeys(const std::string& name) {
  m_x.chord({"Control_L", "Shift_L"}, "s");
  Box chooser;
  const Window files = waitForWindow("Select a file", &chooser);
  if (files == 0) return "Ctrl+Shift+S opened no file dialog: " + windowsOnScreen();
  m_x.moveTo(chooser.x + chooser.width / 2, chooser.y + chooser.height / 2);
  m_x.chord({"Control_L"}, "a");
  m_x.type(name);
  m_x.chord({}, "Return");
  if (!waitFor([&] { return fs::exists(m_folder / name); })) return name + " was not written";
  if (!waitGone(files)) return "the file dialog stayed open: " + windowsOnScreen();
  return {};
}

}  // namespace user_test
