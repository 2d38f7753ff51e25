// The suite's entry point: runs every benchmark single-threaded, writes all
// runs to one CSV (LORIMANT_BENCH_CSV), lists each benchmark's time and its
// ours/peer ratios, and ends with the performance table (docs/performance.md) of the
// run, written beside the CSV as well (lorimant_bench_table.md). A run
// with --benchmark_filter writes both to files named for its filter
// instead, so that it never replaces the full run's table.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "bench/BenchSession.h"
#include "bench/BenchTable.h"

namespace {

// The BLAS under LAPACK and CHOLMOD read their thread counts when they are
// loaded, so a process that does not have them at 1 starts itself again
// with them set.
void ensureSingleThreaded(char** argv) {
  bool restart = false;
  for (const char* name : {"OMP_NUM_THREADS", "OPENBLAS_NUM_THREADS"}) {
    const char* v = std::getenv(name);
    if (!v || std::strcmp(v, "1") != 0) {
      setenv(name, "1", 1);
      restart = true;
    }
  }
  if (restart) execv("/proc/self/exe", argv);  // returns only on failure: run as we are
}

// The --benchmark_filter the library will read: the last on the command
// line, else the BENCHMARK_FILTER environment variable; empty for none.
std::string filterOf(int argc, char** argv) {
  const std::string flag = "--benchmark_filter=";
  std::string filter;
  if (const char* env = std::getenv("BENCHMARK_FILTER")) filter = env;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], flag.c_str(), flag.size()) == 0) filter = argv[i] + flag.size();
  return filter;
}

// The table's path: the CSV's, its ".csv" replaced by "_table.md".
std::string tablePath(const std::string& csvPath) {
  const std::string stem = csvPath.size() > 4 && csvPath.compare(csvPath.size() - 4, 4, ".csv") == 0
                               ? csvPath.substr(0, csvPath.size() - 4)
                               : csvPath;
  return stem + "_table.md";
}

std::string localTime(std::time_t t, const char* format) {
  std::tm parts{};
  localtime_r(&t, &parts);
  char buf[64];
  std::strftime(buf, sizeof buf, format, &parts);
  // "%e" pads the day with a space.
  std::string out(buf);
  out.erase(0, out.find_first_not_of(' '));
  return out;
}

// The console output as usual, then one line per benchmark with its time
// and the counters that compare it with a peer or record a refusal, and
// the performance table of the run; every run also goes to one CSV with a
// column per counter of any benchmark (the library's own CSV wants the same
// counters in every benchmark). The machine's load average is sampled at
// the start and after each benchmark.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  TableReporter(std::string csvPath, std::string filter)
      : m_filter(std::move(filter)),
        m_csvPath(bench_table::forRun(csvPath, m_filter)),
        m_tablePath(bench_table::forRun(tablePath(csvPath), m_filter)),
        m_start(std::time(nullptr)) {
    sampleLoad();
  }

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) m_runs.push_back(r);
    sampleLoad();
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    sampleLoad();
    writeCsv();
    printRuns();
    writeTable();
  }

 private:
  void sampleLoad() {
    const double load = bench_table::loadAverageNow();
    if (load < 0.0) return;
    m_loadLeast = m_loadSamples == 0 ? load : std::min(m_loadLeast, load);
    m_loadMost = m_loadSamples == 0 ? load : std::max(m_loadMost, load);
    ++m_loadSamples;
  }

  void printRuns() const {
    std::printf("\n%-44s %12s  %s\n", "benchmark", "time", "ours/peer and notes");
    for (const Run& r : m_runs) {
      std::string notes;
      for (const auto& [name, c] : r.counters)
        if (isSummary(name)) notes += name + "=" + format(c.value) + "  ";
      if (r.error_occurred) notes += "skipped: " + r.error_message;
      std::printf("%-44s %9.3f %-2s  %s\n", r.benchmark_name().c_str(), r.GetAdjustedRealTime(),
                  benchmark::GetTimeUnitString(r.time_unit), notes.c_str());
    }
  }

  // Each run as the table reads it: single runs and the medians of
  // repeated ones (the other statistics of a repetition are left out).
  std::vector<bench_table::Result> results() const {
    std::vector<bench_table::Result> out;
    for (const Run& r : m_runs) {
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      if (r.run_type == Run::RT_Aggregate && !median) continue;
      bench_table::Result res;
      res.function = r.run_name.function_name;
      res.args = r.run_name.args;
      res.label = r.report_label;
      if (r.error_occurred) res.error = r.error_message.empty() ? "skipped" : r.error_message;
      res.median = median;
      const double toMs = 1e3 / benchmark::GetTimeUnitMultiplier(r.time_unit);
      res.realMs = r.GetAdjustedRealTime() * toMs;
      res.cpuMs = r.GetAdjustedCPUTime() * toMs;
      for (const auto& [name, c] : r.counters) res.counters[name] = c.value;
      out.push_back(std::move(res));
    }
    return out;
  }

  void writeTable() const {
    bench_table::RunInfo info;
    const std::time_t end = std::time(nullptr);
    info.date = localTime(m_start, "%e %B %Y");
    info.start = localTime(m_start, "%H:%M");
    info.end = localTime(end, "%H:%M");
    info.loadLeast = m_loadLeast;
    info.loadMost = m_loadMost;
    info.loadSamples = m_loadSamples;
    info.filter = m_filter;
    const std::string table = bench_table::markdown(results(), info);
    std::ofstream(m_tablePath) << table;
    std::printf("\n%s\nThe table: %s%s\n", table.c_str(), m_tablePath.c_str(),
                bench_table::selectsAll(m_filter) ? "" : " (a filtered run: the full run's table is left as it was)");
  }

  void writeCsv() const {
    std::set<std::string> names;
    for (const Run& r : m_runs)
      for (const auto& c : r.counters) names.insert(c.first);
    std::ofstream out(m_csvPath);
    out << "name,label,iterations,real_time,cpu_time,time_unit,error";
    for (const std::string& n : names) out << ',' << n;
    out << '\n';
    for (const Run& r : m_runs) {
      out << '"' << r.benchmark_name() << "\",\"" << r.report_label << "\"," << r.iterations << ','
          << r.GetAdjustedRealTime() << ',' << r.GetAdjustedCPUTime() << ','
          << benchmark::GetTimeUnitString(r.time_unit) << ",\"" << r.error_message << '"';
      for (const std::string& n : names) {
        out << ',';
        const auto c = r.counters.find(n);
        if (c != r.counters.end()) out << format(c->second.value, 10);
      }
      out << '\n';
    }
  }

  static bool isSummary(const std::string& name) {
    static const char* const kinds[] = {"ratio", "skipped",   "refused",     "valid",   "identical", "exponent",
                                        "per_s", "per_cpu_s", "per_command", "peak_MB", "undo_MB"};
    for (const char* k : kinds)
      if (name.find(k) != std::string::npos) return true;
    return false;
  }

  static std::string format(double v, int digits = 3) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    return buf;
  }

 public:
  const std::string& csvPath() const { return m_csvPath; }

 private:
  std::string m_filter;
  std::string m_csvPath;
  std::string m_tablePath;
  std::vector<Run> m_runs;
  std::time_t m_start;
  double m_loadLeast = 0.0;
  double m_loadMost = 0.0;
  int m_loadSamples = 0;
};

}  // namespace

int main(int argc, char** argv) {
  ensureSingleThreaded(argv);
  if (argc == 3 && std::strcmp(argv[1], bench_session::kFirstOpenFlag) == 0)
    return bench_session::firstOpenChild(argv[2]);
  // The table's own checks first: a table that would mislead is not written.
  const std::vector<std::string> failures = bench_table::selfCheck();
  for (const std::string& f : failures) std::fprintf(stderr, "bench table check failed: %s\n", f.c_str());
  if (!failures.empty()) return 1;
  const std::string filter = filterOf(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TableReporter table(LORIMANT_BENCH_CSV, filter);
  benchmark::RunSpecifiedBenchmarks(&table);
  std::printf("\nAll runs: %s\n", table.csvPath().c_str());
  benchmark::Shutdown();
  return 0;
}
