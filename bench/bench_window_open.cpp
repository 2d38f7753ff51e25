// The windowed program showing a saved document, as a user meets it: the
// built `lorimant` started on the meshed I-beam document (a fresh process
// on the X display the suite runs on), timed from its start until its
// section view shows the mesh, read back from the screen through the user
// tests' session (lorimant/usertest). Needs an X display (`make bench`
// runs the suite under xvfb-run); without one the row is skipped.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchSession.h"
#include "lorimant/usertest/UserProgram.h"
#include "lorimant/usertest/XSession.h"

namespace {

using bench_session::Clock;
using bench_session::ProfileFolder;

// An element outline as the view draws it: near black.
bool outlinePixel(user_test::Rgb p) { return p.r < 40 && p.g < 40 && p.b < 40; }

// The view shows the mesh: at this size the element outlines of 64,000
// nodes cover the I-beam (some 60,000 pixels of the view at 1280 x 1024);
// the grid, its labels and the axis cross hold a few hundred dark pixels.
bool showsMesh(const user_test::Picture& view) { return user_test::countOf(view, view.area, outlinePixel) > 20000; }

// range(0): the nodes of the I-beam's mesh. Three starts, each a program
// of its own; the figures are their medians. shown_ms: from the start to
// the first screen read that shows the mesh (the screen is read every
// 20 ms, so a figure may be late by that much).
void BM_WindowShowsOpenedDocument(benchmark::State& state) {
  constexpr int kStarts = 3;
  ProfileFolder profile;
  const std::filesystem::path file = profile.path() / "ibeam.qhscn";
  const std::size_t nodes = bench_session::saveMeshedIBeam(profile, file.string(), static_cast<int>(state.range(0)));
  user_test::XSession x;
  if (!x.ok()) return bench_session::skipRow(state, bench_session::kNoXDisplay);
  std::vector<double> shown, window;
  for (auto _ : state) {
    for (int i = 0; i < kStarts; ++i) {
      const auto t0 = Clock::now();
      user_test::ProgramUnderTest program(x, profile.path(), file);
      if (!program.waitForMainWindow()) {
        state.SkipWithError(("no main window: " + program.status()).c_str());
        return;
      }
      window.push_back(bench_session::seconds(t0, Clock::now()));
      if (!program.waitForEmptyView() || !program.waitForView(showsMesh)) {
        const std::string screen = program.saveFailure("window_open").string();
        state.SkipWithError(("the view never showed the mesh (" + screen + "): " + program.status()).c_str());
        return;
      }
      shown.push_back(bench_session::seconds(t0, Clock::now()));
    }
  }
  const auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  state.counters["nodes"] = static_cast<double>(nodes);
  state.counters["MB"] = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
  state.counters["window_ms"] = 1e3 * median(window);
  state.counters["shown_ms"] = 1e3 * median(shown);
}
BENCHMARK(BM_WindowShowsOpenedDocument)->ArgNames({"nodes"})->Arg(64000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
