// The README's Performance table, made from the results of one run of the
// suite: one Markdown row per figure the README states, each with what it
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
    std::string error;  // empty unless the benchmark was skipped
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
};

// The table in Markdown: a line on the run, then the header and one line
// per row. A figure whose benchmark did not run or was skipped (a peer
// not installed) reads "n/a".
std::string markdown(const std::vector<Result>& results, const RunInfo& run);

// The 1-minute load average now, or a negative value when unreadable.
double loadAverageNow();

}  // namespace bench_table
