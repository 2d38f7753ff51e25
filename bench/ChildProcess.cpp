// Runs the program as a child through the go-between lorimant_bench_child.
#include "bench/ChildProcess.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <sstream>
#include <stdexcept>

// POSIX declares environ in no header, so it is declared here for environmentWith to walk.
extern char** environ;

namespace bench_child {

namespace {

// This process's environment with each of overrides set in place of a
// variable of the same name.
std::vector<std::string> environmentWith(const std::vector<std::pair<std::string, std::string>>& overrides) {
  std::vector<std::string> result;
  for (char** e = environ; *e != nullptr; ++e) {
    bool replaced = false;
    for (const auto& [name, value] : overrides)
      replaced = replaced || (std::strncmp(*e, name.c_str(), name.size()) == 0 && (*e)[name.size()] == '=');
    if (!replaced) result.emplace_back(*e);
  }
  // Overrides follow the kept entries, so a name given twice in overrides appears twice.
  for (const auto& [name, value] : overrides) result.push_back(name + "=" + value);
  return result;
}

// The pointers point into the strings' own buffers and stay valid only while strings is alive and
// unchanged; the trailing null ends the list as posix_spawn requires.
std::vector<char*> pointersTo(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

std::vector<std::string> currentEnvironment() { return environmentWith({}); }

ChildOutput spawnReading(std::vector<std::string> argv, std::vector<std::string> envp) {
  int out[2];
  if (::pipe(out) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // In the child, standard output becomes the pipe's write end, and both original pipe descriptors
  // are then closed there.
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  pid_t pid = 0;
  const int failed =
      ::posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, pointersTo(argv).data(), pointersTo(envp).data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  ChildOutput result;
  char buffer[256];
  for (ssize_t n; failed == 0 && (n = ::read(out[0], buffer, sizeof buffer)) != 0;)
    if (n > 0) result.text.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  if (failed != 0 || ::waitpid(pid, &result.waitStatus, 0) != pid)
    throw std::runtime_error("could not start " + argv[0]);
  return result;
}

ChildRun runProgram(const std::vector<std::string>& arguments,
                    const std::vector<std::pair<std::string, std::string>>& environment, const std::string& folder) {
  // The go-between takes the folder ("-" for none), then the program, then its arguments.
  std::vector<std::string> argv{LORIMANT_BENCH_CHILD, folder.empty() ? "-" : folder, LORIMANT_PROGRAM};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const ChildOutput child = spawnReading(std::move(argv), environmentWith(environment));
  const std::string& text = child.text;
  ChildRun run;
  double userMs = 0.0, systemMs = 0.0, peakKB = 0.0;
  std::istringstream in(text);
  // The go-between writes status, wall, user and system milliseconds and peak kilobytes: "0 12.5 8
  // 2 20480" gives cpuMs 10 and peakMB 20.
  if (!(in >> run.status >> run.wallMs >> userMs >> systemMs >> peakKB))
    throw std::runtime_error("the go-between answered nothing");
  run.cpuMs = userMs + systemMs;
  run.peakMB = peakKB / 1024.0;  // kilobytes on Linux
  return run;
}

}  // namespace bench_child
