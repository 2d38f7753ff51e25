// Printing a section's report as a user meets it: `lorimant /pt FILE
// REPORT.pdf` in a fresh child process, from its start to its end, for a
// 10 x 5 rectangle with the print settings as a new user has them. There
// is no peer; the figures are the wall-clock and CPU time of the whole run
// and its peak resident memory, read from the child's resource usage (its
// own, see ChildProcess.h). The run opens the program's windows, so it
// needs a display (DISPLAY set, e.g. under xvfb-run); without one the
// benchmark is skipped.
#include <stdlib.h>  // mkdtemp

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/ChildProcess.h"

namespace {

namespace fs = std::filesystem;

using bench_child::ChildRun;

// Runs the program with arguments, its settings read from and written to
// configHome (not the user's), and waits for it.
ChildRun runProgram(const std::vector<std::string>& arguments, const fs::path& configHome) {
  return bench_child::runProgram(arguments, {{"XDG_CONFIG_HOME", configHome.string()}});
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
