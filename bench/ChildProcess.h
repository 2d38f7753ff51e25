// Runs the built program as a child process for the benchmarks that time a
// whole run of it (its start, printing), through the small go-between
// lorimant_bench_child, so that the peak resident size read is the
// program's own and not the benchmark process's (see child/).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace bench_child {

// What a finished run used: its exit status (-1: ended by a signal, 127:
// not started), its wall-clock and CPU (user and system) milliseconds and
// its peak resident megabytes.
struct ChildRun {
  int status = -1;
  double wallMs = 0.0;
  double cpuMs = 0.0;
  double peakMB = 0.0;
};

// Runs the program (LORIMANT_PROGRAM) with arguments in folder (empty: the
// benchmark's own), with the environment variables of environment set
// over the benchmark's, its input and output discarded, and waits for it.
// std::runtime_error when the go-between cannot be started or answers
// nothing.
ChildRun runProgram(const std::vector<std::string>& arguments,
                    const std::vector<std::pair<std::string, std::string>>& environment,
                    const std::string& folder = {});

// What a child wrote on its output and how it ended (waitpid's status).
struct ChildOutput {
  std::string text;
  int waitStatus = 0;
};

// Starts argv[0] with argv and the environment envp (each "NAME=value") by
// posix_spawn, which does not copy this large process's page tables as
// fork would, reads all it writes on its output and waits for it.
// std::runtime_error when it cannot be started.
ChildOutput spawnReading(std::vector<std::string> argv, std::vector<std::string> envp);

// This process's environment, each entry "NAME=value".
std::vector<std::string> currentEnvironment();

}  // namespace bench_child
