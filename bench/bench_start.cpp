// The program's start as a user batching macros meets it: each iteration
// starts the built `lorimant` as a fresh child process and waits for its
// end. Its CPU time (user and system, read from the child's own usage) is
// what the start costs the machine; the wall-clock time is the manual time.
// Three starts: `--version`, an empty `--run`, and a `--run` of one
// rectangle, which draws (its view opens the rendering libraries).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec); }

// Starts the program with arguments in folder (also its HOME and its
// settings and data folders, so that no other benchmark's settings are
// read), its output discarded; the CPU seconds it used, or a negative value
// when it failed.
double runOnce(const std::vector<std::string>& arguments, const fs::path& folder) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, STDIN_FILENO);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) ::setenv(name, folder.c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(LORIMANT_PROGRAM)};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(LORIMANT_PROGRAM, argv.data());
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1.0;
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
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
    const auto start = std::chrono::steady_clock::now();
    const double used = runOnce(arguments, folder);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (used < 0.0) {
      state.SkipWithError("the program failed");
      break;
    }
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
