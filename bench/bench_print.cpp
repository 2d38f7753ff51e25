// Printing a section's report as a user meets it: `lorimant /pt FILE
// REPORT.pdf` in a fresh child process, from its start to its end, for a
// 10 x 5 rectangle with the print settings as a new user has them. There is no peer; the figures
// are the wall-clock and CPU time of the whole run and its peak resident
// memory, read from the child's resource usage. The run opens the
// program's windows, so it needs a display (DISPLAY set, e.g. under
// xvfb-run); without one the benchmark is skipped.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

namespace fs = std::filesystem;

// What a finished child used: its exit status, wall-clock, CPU (user and
// system) and peak resident set.
struct ChildRun {
  int status = -1;
  double wallMs = 0.0;
  double cpuMs = 0.0;
  double peakMB = 0.0;
};

// Runs the program with arguments, its settings read from and written to
// configHome (not the user's), its output discarded, and waits for it.
ChildRun runProgram(const std::vector<std::string>& arguments, const fs::path& configHome) {
  std::vector<char*> argv;
  std::string program = LORIMANT_PROGRAM;
  argv.push_back(program.data());
  std::vector<std::string> copies(arguments);
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, 1);
      dup2(null, 2);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  ChildRun run;
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) throw std::runtime_error("wait4 failed");
  run.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  run.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
  run.peakMB = usage.ru_maxrss / 1024.0;  // kilobytes on Linux
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// A temporary folder holding the saved 10 x 5 rectangle; gone with the object.
class SavedRectangle {
 public:
  SavedRectangle() {
    std::string pattern = (fs::temp_directory_path() / "lorimant-bench-print-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    m_folder = pattern;
    const fs::path macro = m_folder / "make.txt";
    std::ofstream(macro) << "xscn.SetUnitSystem QHT_SI\n"
                            "xscn.AddRectangle \"root\",\"R\",10,5,0,0,0,1,0,1\n"
                            "xscn.FileSave \""
                         << section().string() << "\"\n";
    if (runProgram({"--run", macro.string()}, config()).status != 0 || !fs::exists(section()))
      throw std::runtime_error("the section could not be saved");
  }
  ~SavedRectangle() {
    std::error_code ignored;
    fs::remove_all(m_folder, ignored);
  }
  SavedRectangle(const SavedRectangle&) = delete;
  SavedRectangle& operator=(const SavedRectangle&) = delete;
  fs::path section() const { return m_folder / "rectangle.qhscn"; }
  fs::path report() const { return m_folder / "report.pdf"; }
  fs::path config() const { return m_folder / "config"; }

 private:
  fs::path m_folder;
};

void BM_PrintToPdfFreshProcess(benchmark::State& state) {
  if (std::getenv("DISPLAY") == nullptr) {
    state.SkipWithError("no display: run the suite under xvfb-run to print");
    return;
  }
  const SavedRectangle saved;
  ChildRun run;
  for (auto _ : state) {
    std::error_code ignored;
    fs::remove(saved.report(), ignored);
    run = runProgram({"/pt", saved.section().string(), saved.report().string()}, saved.config());
    state.SetIterationTime(run.wallMs / 1e3);
    if (run.status != 0 || !fs::exists(saved.report())) {
      state.SkipWithError("the report was not printed");
      return;
    }
  }
  state.counters["wall_ms"] = run.wallMs;
  state.counters["child_cpu_ms"] = run.cpuMs;
  state.counters["peak_MB"] = run.peakMB;
  state.counters["pdf_kB"] = static_cast<double>(fs::file_size(saved.report())) / 1024.0;
}

}  // namespace

BENCHMARK(BM_PrintToPdfFreshProcess)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);
