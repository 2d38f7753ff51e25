// The performance table (docs/performance.md), made from the results of one run of the
// suite: one Markdown row per figure the table states, each with what it
// measures, its peer and ours/peer (or the CPU figure the row states).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace bench_table {

// One benchmark's result as the table reads it. args: the instance's
// arguments as the library names them ("1000", "input:2/extra:4000").
// Times are in milliseconds per iteration.
struct Result {
  std::string function;
  std::string args;
  std::string label;
  std::string error;    // empty unless the benchmark was skipped
  bool median = false;  // the median of its repetitions, not one of them
  double realMs = 0.0;
  double cpuMs = 0.0;
  std::map<std::string, double> counters;
};

// When the run took place and how loaded the machine was: the 1-minute
// load average read from /proc/loadavg at each sample.
struct RunInfo {
  std::string date;   // "13 December 2026"
  std::string start;  // "12:20"
  std::string end;
  double loadLeast = 0.0;
  double loadMost = 0.0;
  int loadSamples = 0;
  std::string filter;  // the run's --benchmark_filter; empty for every benchmark
};

// The table in Markdown: a line on the run, then the header and one line
// per row. A figure whose benchmark did not run or was skipped (a peer
// not installed) reads "n/a"; the line on the run says how many rows lack
// a figure, and names the filter of a run that did not run every
// benchmark.
std::string markdown(const std::vector<Result>& results, const RunInfo& run);

// Whether a --benchmark_filter value selects every benchmark (empty, ".",
// ".*" or "all", as the library reads them).
bool selectsAll(const std::string& filter);

// Where a run's file goes: `path` for a run of every benchmark, else a
// file beside it named for the filter ("x.csv" -> "x.filter-BM_Mesh.csv"),
// so that a run of a few benchmarks never replaces the full run's file.
std::string forRun(const std::string& path, const std::string& filter);

// Checks of the table's own code (the heading, the files' names): a line
// per failure, none when all hold. The suite runs them before it measures.
std::vector<std::string> selfCheck();

// The 1-minute load average now, or a negative value when unreadable.
double loadAverageNow();

}  // namespace bench_table
