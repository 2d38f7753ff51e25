// Inputs whose cost once grew faster than their size, run as `lorimant
// --run` runs them, each at a size and at four times that size. Each size
// runs kRuns times and keeps its least CPU time: the machine's other work
// and the disk's flushes only ever add time, so the least run is the one
// nearest the input's own cost. The larger row's growth_ratio is its least
// CPU time over the smaller one's: at most 5 for a cost linear or n log n
// in the input. wall_growth_ratio is the same in mean wall-clock time, for
// information only (a journal's flush to a busy disk lands in it).
//   - ReadIGES of a file of 1,000 and 4,000 circles;
//   - a chain of 1,000 and 4,000 sub-sections, each created under the one
//     before;
//   - Union of 40 and 160 disks in a row, each overlapping the next;
//   - MeshSubSection of a disk with a chord tolerance of 1e-12, which
//     would ask millions of boundary points: chord_ratio is its time over
//     that of the same mesh with a tolerance of 1e-3.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bench/BenchSession.h"

namespace {

using bench_session::Clock;
using bench_session::cpuSeconds;
using bench_session::ProfileFolder;
using bench_session::seconds;
using bench_session::Session;

// Runs of each size of a growth row: enough for the least of them to be
// a quiet one.
constexpr int kRuns = 5;

// Mean wall-clock and least CPU seconds of one run, by benchmark family and size.
std::map<std::pair<std::string, long>, std::pair<double, double>> g_times;

// Records the size's mean wall-clock and least CPU time of one run and,
// when the run at a quarter of the size is known, the growth ratios.
void reportGrowth(benchmark::State& state, const std::string& family, double meanWall, double leastCpu) {
  const long size = static_cast<long>(state.range(0));
  g_times[{family, size}] = {meanWall, leastCpu};
  state.counters["cpu_ms"] = 1e3 * leastCpu;
  const auto smaller = g_times.find({family, size / 4});
  if (size % 4 == 0 && smaller != g_times.end()) {
    state.counters["growth_ratio"] = leastCpu / smaller->second.second;
    state.counters["wall_growth_ratio"] = meanWall / smaller->second.first;
  }
}

// Runs each statement of one macro in a new session per iteration; only
// the statements are timed. The row runs kRuns iterations.
void timeMacro(benchmark::State& state, const std::string& family, const std::vector<std::string>& setUp,
               const std::vector<std::string>& timed) {
  ProfileFolder profile;
  double wall = 0.0, leastCpu = 0.0;
  bool first = true;
  for (auto _ : state) {
    state.PauseTiming();
    {
      Session s;
      for (const std::string& line : setUp) s.run(line);
      state.ResumeTiming();
      const auto t0 = Clock::now();
      const double c0 = cpuSeconds();
      for (const std::string& line : timed) s.run(line);
      const double cpu = cpuSeconds() - c0;
      wall += seconds(t0, Clock::now());
      leastCpu = first ? cpu : std::min(leastCpu, cpu);
      first = false;
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  reportGrowth(state, family, wall / static_cast<double>(state.iterations()), leastCpu);
}

// An IGES file of n circles (entity 100) of radius 1 on a grid of pitch 3,
// 50 to a row.
void writeCircles(const std::string& path, int n) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (f == nullptr) throw std::runtime_error("cannot write " + path);
  std::fprintf(f, "%-72sS%7d\n", "Circles for the import benchmark", 1);
  std::fprintf(f, "%-72sG%7d\n", "1H,,1H;,4HTest,5Hbench,4HHand,3H1.0,32,38,6,308,15,,1.0,1,2HIN,1,0.01,", 1);
  std::fprintf(f, "%-72sG%7d\n", "15H20261210.120000,0.0001,10.0,1Ha,1Hb,11,0;", 2);
  for (int i = 0; i < n; ++i) {
    std::fprintf(f, "%8d%8d%8d%8d%8d%8d%8d%8d%8sD%7d\n", 100, i + 1, 0, 1, 0, 0, 0, 0, "00000000", 2 * i + 1);
    std::fprintf(f, "%8d%8d%8d%8d%8d%8s%8s%8d%8dD%7d\n", 100, 0, 0, 1, 0, "", "", 0, 0, 2 * i + 2);
  }
  for (int i = 0; i < n; ++i) {
    const int x = 3 * (i % 50), y = 3 * (i / 50);
    char record[80];
    std::snprintf(record, sizeof record, "100,0.,%d,%d,%d,%d,%d,%d;", x, y, x + 1, y, x + 1, y);
    std::fprintf(f, "%-64s%8dP%7d\n", record, 2 * i + 1, i + 1);
  }
  char terminate[80];
  std::snprintf(terminate, sizeof terminate, "S%7dG%7dD%7dP%7d", 1, 2, 2 * n, n);
  std::fprintf(f, "%-72sT%7d\n", terminate, 1);
  if (std::fclose(f) != 0) throw std::runtime_error("cannot write " + path);
}

void BM_ReadIgesCircles(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  ProfileFolder files;
  const std::string path = (files.path() / "circles.igs").string();
  writeCircles(path, n);
  timeMacro(state, "iges", {}, {"xscn.ReadIGES \"" + path + "\""});
}
BENCHMARK(BM_ReadIgesCircles)->Arg(1000)->Arg(4000)->Iterations(kRuns)->Unit(benchmark::kMillisecond);

void BM_NestedSubSectionChain(benchmark::State& state) {
  std::vector<std::string> lines = {"xscn.CreateSubSection \"S0\",\"root\""};
  for (long i = 1; i < state.range(0); ++i)
    lines.push_back("xscn.CreateSubSection \"S" + std::to_string(i) + "\",\"S" + std::to_string(i - 1) + "\"");
  timeMacro(state, "chain", {}, lines);
}
BENCHMARK(BM_NestedSubSectionChain)->Arg(1000)->Arg(4000)->Iterations(kRuns)->Unit(benchmark::kMillisecond);

void BM_UniteOverlappingDisks(benchmark::State& state) {
  std::vector<std::string> disks;
  for (long i = 0; i < state.range(0); ++i)
    disks.push_back("xscn.AddDisk \"root\",\"D" + std::to_string(i) + "\",1," + std::to_string(i) + ",0,1");
  timeMacro(state, "union", disks, {"xscn.Union"});
}
BENCHMARK(BM_UniteOverlappingDisks)->Arg(40)->Arg(160)->Iterations(kRuns)->Unit(benchmark::kMillisecond);

// The set-up of a united steel disk of radius 1, its material in a new
// database named by run.
std::vector<std::string> unitedSteelDisk(const ProfileFolder& profile, int run) {
  const std::string database = "materials" + std::to_string(run) + ".sqldb";
  return {"xscn.CreateDatabase \"" + (profile.path() / database).string() + "\"",
          "xscn.AddMaterialDef \"steel\",\"Steel\",\"Plate\",\"T1\",\"Any\",\"S\",\"SI\",\"S1\",True,29000,"
          "29000,7.8,1,65,65,50,50,50,50,65,65,40,40,0.3,11000,0,0,0,0,0.5,0.5,0.5,0.002,0.002,0.002,"
          "0.002,10,10,10,10,10,10,10,10,0.01,0.01",
          "xscn.AddDisk \"root\",\"D1\",1,0,0,1", "xscn.ApplyMaterialToAll \"root\",\"steel\"", "xscn.Union"};
}

// range(0): the chord tolerance's exponent (1e-3 or 1e-12). A refused
// mesh counts as done: its time is what the row measures.
void BM_MeshDiskChordTolerance(benchmark::State& state) {
  ProfileFolder profile;
  const std::string mesh =
      "xscn.MeshSubSection \"root\",TRIANGLE_3NODES,100,1e-" + std::to_string(state.range(0)) + ",1";
  double wall = 0.0;
  int refused = 0, run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      Session s;
      for (const std::string& line : unitedSteelDisk(profile, ++run)) s.run(line);
      state.ResumeTiming();
      const auto t0 = Clock::now();
      try {
        s.run(mesh);
      } catch (const std::runtime_error&) {
        ++refused;
      }
      wall += seconds(t0, Clock::now());
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  const double perRun = wall / static_cast<double>(state.iterations());
  static double coarse = 0.0;
  if (state.range(0) == 3)
    coarse = perRun;
  else if (coarse > 0.0)
    state.counters["chord_ratio"] = perRun / coarse;
  state.counters["refused"] = refused > 0 ? 1 : 0;
}
BENCHMARK(BM_MeshDiskChordTolerance)->Arg(3)->Arg(12)->Unit(benchmark::kMillisecond);

}  // namespace
