// Print Preview as a user meets it: the built `lorimant` (a fresh process
// on the X display the suite runs on) opened on a saved 10 x 5 rectangle;
// the user clicks the File tab and its Print Preview button, then OK in the
// print information dialog. Timed from that OK until the window titled
// "Print Preview" shows its first page drawn (read back from the screen
// through the user tests' session, lorimant/usertest). Needs an X display
// (`make bench` runs the suite under xvfb-run); without one the row is
// skipped.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchSession.h"
#include "lorimant/usertest/UserProgram.h"
#include "lorimant/usertest/XSession.h"

namespace {

using bench_session::Clock;
using bench_session::ProfileFolder;
using user_test::Box;
using user_test::Picture;
using user_test::Rgb;

// Where the user clicks, from the main window's top-left corner: the File
// tab and the Print Preview button of its Print panel; and OK from the
// print information dialog's bottom-right corner.
constexpr int kFileTabX = 69, kFileTabY = 13, kPreviewButtonX = 300, kPreviewButtonY = 84;
constexpr int kInfoOkFromRight = 149, kInfoOkFromBottom = 28;

bool isWhite(Rgb p) { return p.r == 255 && p.g == 255 && p.b == 255; }
// The sheet's edge and shadow, and the report's text and lines: near black.
bool isDark(Rgb p) { return p.r < 60 && p.g < 60 && p.b < 60; }
bool isInk(Rgb p) { return p.r < 100 && p.g < 100 && p.b < 100; }

// The longest run of dark pixels down each column of picture: its first
// row (from the picture's top) and length. One pass in the order the pixels
// are held: the bench polls on the program's core.
struct Run {
  int top = 0;
  int length = 0;
};
std::vector<Run> darkRuns(const Picture& picture) {
  const int width = picture.area.width;
  std::vector<Run> best(static_cast<std::size_t>(width));
  std::vector<int> run(static_cast<std::size_t>(width), 0);
  for (int y = 0; y < picture.area.height; ++y)
    for (int x = 0; x < width; ++x) {
      int& r = run[x];
      r = isDark(picture.pixels[static_cast<std::size_t>(y) * width + x]) ? r + 1 : 0;
      if (r > best[x].length) best[x] = {y - r + 1, r};
    }
  return best;
}

// The preview shows its page: a sheet edged on the left by a dark line and
// on the right by its shadow, each taller than anything the main window
// draws (kEdge), mostly white and with the report's text and lines on it.
// The frame mapped but not yet painted shows what lay under it; a blank
// sheet holds no ink.
bool showsPage(const Picture& frame) {
  constexpr int kEdge = 400, kMinWidth = 300;
  if (frame.area.height < kEdge) return false;
  const std::vector<Run> runs = darkRuns(frame);
  const auto edge = [&](const Run& r) { return r.length >= kEdge; };
  const auto left = std::find_if(runs.begin(), runs.end(), edge);
  if (runs.end() - left <= kMinWidth) return false;
  const auto shadow = std::find_if(left + kMinWidth, runs.end(), edge);
  if (shadow == runs.end()) return false;
  const int x = frame.area.x + static_cast<int>(left - runs.begin());
  const Box sheet{x + 1, frame.area.y + left->top + 1, static_cast<int>(shadow - left) - 1, left->length - 2};
  const int white = user_test::countOf(frame, sheet, isWhite);
  return 2 * white > sheet.width * sheet.height && user_test::countOf(frame, sheet, isInk) > 500;
}

// Differing pixels of two pictures of one place.
int differingPixels(const Picture& a, const Picture& b) {
  int n = 0;
  for (std::size_t i = 0; i < std::min(a.pixels.size(), b.pixels.size()); ++i) n += !(a.pixels[i] == b.pixels[i]);
  return n;
}

// The CPU seconds (user and system, all threads) of the one child process
// this thread started and that still runs: the program under test. NaN
// when there is not exactly one.
double childCpuSeconds() {
  std::ifstream children("/proc/thread-self/children");
  std::vector<long> pids{std::istream_iterator<long>(children), std::istream_iterator<long>()};
  if (pids.size() != 1) return std::nan("");
  std::ifstream stat("/proc/" + std::to_string(pids[0]) + "/stat");
  std::string line;
  std::getline(stat, line);
  // The fields after the command's closing parenthesis: utime and stime
  // are the 12th and 13th of them.
  const std::size_t close = line.rfind(')');
  if (close == std::string::npos) return std::nan("");
  std::istringstream fields(line.substr(close + 2));
  std::string field;
  double ticks = 0.0;
  for (int i = 1; i <= 13 && fields >> field; ++i)
    if (i >= 12) ticks += std::stod(field);
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// One preview in a fresh program on file: the seconds of wall-clock and of the program's CPU from the OK to the
// page shown; negative with why in failure when a step failed.
std::pair<double, double> previewSeconds(user_test::XSession& x, const std::filesystem::path& folder,
                                         const std::filesystem::path& file, std::string& failure) {
  user_test::ProgramUnderTest program(x, folder, file);
  const auto fail = [&](const std::string& what) {
    failure = what + " (" + program.saveFailure("print_preview").string() + "): " + program.status();
    return std::pair{-1.0, -1.0};
  };
  if (!program.waitForMainWindow() || !program.waitForView()) return fail("the rectangle never showed");
  const Box main = program.mainWindow().box;
  const Box ribbon{main.x, main.y + 25, 700, 90};
  const Picture construction = x.grab(ribbon);
  x.moveTo(main.x + kFileTabX, main.y + kFileTabY);
  x.click(1);
  if (!user_test::XSession::waitFor([&] { return differingPixels(x.grab(ribbon), construction) > 2000; },
                                    user_test::kStateSeconds))
    return fail("the File page did not show");
  x.moveTo(main.x + kPreviewButtonX, main.y + kPreviewButtonY);
  x.click(1);
  Box info;
  const Window dialog = program.waitForWindow("Print Information", &info);
  if (dialog == 0) return fail("Print Preview opened no print information dialog");
  x.moveTo(info.x + info.width - kInfoOkFromRight, info.y + info.height - kInfoOkFromBottom);
  const double cpu = childCpuSeconds();
  const auto ok = Clock::now();
  x.click(1);
  const bool shown = program.waitFor(
      [&] {
        const Window frame = program.findWindow("Print Preview");
        if (frame == 0) return false;
        const Box box = program.windowBox(frame);
        return !box.empty() && showsPage(x.grab(box));
      },
      user_test::kStateSeconds);
  const double seconds = bench_session::seconds(ok, Clock::now());
  if (!shown) return fail("the preview never showed its page");
  return std::pair{seconds, childCpuSeconds() - cpu};
}

// Three programs, each a user's first preview; the figure is their median.
// preview_ms: from the OK to the first screen read that shows the page (the
// screen is read every 20 ms, so a figure may be late by that much);
// program_cpu_ms: the program's CPU
// time over the same span (in clock ticks of 10 ms).
void BM_PrintPreviewShowsPage(benchmark::State& state) {
  constexpr int kStarts = 3;
  ProfileFolder profile;
  const std::filesystem::path file = profile.path() / "rectangle.qhscn";
  user_test::XSession x;
  if (!x.ok()) return bench_session::skipRow(state, bench_session::kNoXDisplay);
  if (!user_test::runMacro(profile.path(),
                           "xscn.SetUnitSystem QHT_SI\n"
                           "xscn.AddRectangle \"root\",\"R\",10,5,0,0,0,1,0,1\n"
                           "xscn.FileSave \"" +
                               file.string() + "\"")) {
    return bench_session::skipRow(state, "the rectangle could not be saved");
  }
  std::vector<double> shown, cpu;
  for (auto _ : state) {
    for (int i = 0; i < kStarts; ++i) {
      std::string failure;
      const auto [wall, programCpu] = previewSeconds(x, profile.path(), file, failure);
      if (wall < 0.0) {
        state.SkipWithError(failure.c_str());
        return;
      }
      shown.push_back(wall);
      cpu.push_back(programCpu);
    }
  }
  const auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  state.counters["preview_ms"] = 1e3 * median(shown);
  state.counters["program_cpu_ms"] = 1e3 * median(cpu);
}
BENCHMARK(BM_PrintPreviewShowsPage)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
