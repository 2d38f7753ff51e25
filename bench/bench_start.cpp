// The program's start as a user batching macros meets it: each iteration
// starts the built `lorimant` as a fresh child process and waits for its
// end. Its CPU time (user and system, read from the child's own usage) is
// what the start costs the machine; the wall-clock time is the manual time.
// Three starts: `--version`, an empty `--run`, and a `--run` of one
// rectangle, which draws (its view opens the rendering libraries).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/ChildProcess.h"

namespace {

namespace fs = std::filesystem;

// Starts the program with arguments in folder (also its HOME and its
// settings and data folders, so that no other benchmark's settings are
// read), its output discarded.
bench_child::ChildRun runOnce(const std::vector<std::string>& arguments, const fs::path& folder) {
  const std::string home = folder.string();
  return bench_child::runProgram(arguments, {{"HOME", home}, {"XDG_CONFIG_HOME", home}, {"XDG_DATA_HOME", home}}, home);
}

void BM_HeadlessStart(benchmark::State& state) {
  const fs::path folder = fs::temp_directory_path() / ("lorimant_bench_start_" + std::to_string(::getpid()));
  fs::create_directories(folder / "temp");
  std::ofstream(folder / "empty.bas") << "";
  std::ofstream(folder / "draws.bas") << "xscn.AddRectangle \"root\",\"plate\",4,2,0,0,0,1,0,1\r\n";
  const std::vector<std::string> starts[] = {{"--version"}, {"--run", "empty.bas"}, {"--run", "draws.bas"}};
  const std::vector<std::string>& arguments = starts[state.range(0)];
  double cpu = 0.0, least = 1e9;
  for (auto _ : state) {
    const bench_child::ChildRun run = runOnce(arguments, folder);
    state.SetIterationTime(run.wallMs / 1e3);
    if (run.status != 0) {
      state.SkipWithError("the program failed");
      break;
    }
    const double used = run.cpuMs / 1e3;
    cpu += used;
    least = std::min(least, used);
  }
  fs::remove_all(folder);
  state.counters["cpu_ms"] =
      1e3 * cpu / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["least_cpu_ms"] = 1e3 * least;
}
BENCHMARK(BM_HeadlessStart)
    ->ArgName("start")
    ->DenseRange(0, 2)
    ->UseManualTime()
    ->MinTime(2.0)
    ->Unit(benchmark::kMillisecond);

}  // namespace
