// A small go-between through which the benchmarks start the program they
// time: `lorimant_bench_child FOLDER PROGRAM ARGUMENTS...` runs PROGRAM in
// FOLDER (a dash: where it is), its input and output on /dev/null, waits for
// it and writes one line to its own standard output: the program's exit
// status (-1 when a signal ended it, 127 when it could not start), its
// wall-clock, user and system milliseconds and its peak resident kilobytes.
//
// Why a process of its own: Linux carries the peak resident size of the
// address space a process leaves at exec into the new program's figure, and
// a child started straight from the large benchmark process (by fork or by
// posix_spawn alike) starts with the benchmark's address space. This
// go-between is small, so the program it starts reports its own peak.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <initializer_list>

extern char** environ;

namespace {

double milliseconds(const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + t.tv_usec / 1e3; }

double nowMilliseconds() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: lorimant_bench_child FOLDER PROGRAM [ARGUMENTS...]\n");
    return 2;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_RDWR, 0);
  if (argv[1][0] != '-' || argv[1][1] != '\0') posix_spawn_file_actions_addchdir_np(&actions, argv[1]);
  const double start = nowMilliseconds();
  pid_t pid = 0;
  const int failed = ::posix_spawn(&pid, argv[2], &actions, nullptr, argv + 2, environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  rusage usage{};
  if (failed != 0 || ::wait4(pid, &status, 0, &usage) != pid) {
    std::printf("127 0 0 0 0\n");
    return 0;
  }
  const double wall = nowMilliseconds() - start;
  std::printf("%d %.3f %.3f %.3f %ld\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1, wall,
              milliseconds(usage.ru_utime), milliseconds(usage.ru_stime), usage.ru_maxrss);
  return 0;
}
