// The cost of automation commands as `lorimant --run` runs them: one new
// hidden document with its windowless section view, each statement through
// the journal interpreter. Figures:
//   - AddDisk of the 10th, 100th and 400th disk (a command should cost what
//     its own work costs, not a redraw of every disk already there);
//   - the same with one picture drawn per command, as a window's paint
//     draws it (one display-list rebuild and one render);
//   - Undo of a 100-disk model, and FileOpen of a meshed I-beam document
//     of about 16,000 nodes, each also with one picture drawn after it;
//   - FileOpen of meshed I-beams of about 16,000 and 64,000 nodes from a
//     file whose pages were dropped from the cache (cold) or are there
//     (warm), in MB/s of the file;
//   - 30 TranslateAll on the 64,000-node document: time, heap added and
//     peak heap per command, the bytes the undo store holds, and the CPU
//     time of each of 10 Undo after them;
//   - the first FileOpen of a process, each in a child process of its own;
//   - the command state of 1,000 picked rectangles.
// The journal goes to a profile folder of the suite's own.
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchSession.h"
#include "bench/ChildProcess.h"
#include "bench/PeakMemory.h"
#include "drevoline/mesh/CMesh.h"
#include "drevoline/section/CSubSection.h"
#include "drevoline/section/CXSectionAnalysis.h"

namespace bench_session {
namespace {
long pageFaults();
}  // namespace
}  // namespace bench_session

namespace {

namespace fs = std::filesystem;

using bench_session::Clock;
using bench_session::cpuSeconds;
using bench_session::pageFaults;
using bench_session::ProfileFolder;
using bench_session::saveMeshedIBeam;
using bench_session::seconds;
using bench_session::Session;

// The calling thread's CPU seconds so far: the drawing's own share, without
// the renderer's worker threads.
double threadCpuSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

std::string addDisk(int i) {
  // Disks of radius 0.4 on a grid of unit pitch, 20 to a row.
  char line[128];
  std::snprintf(line, sizeof line, "xscn.AddDisk \"root\",\"D%d\",0.4,%d,%d,1", i, i % 20, i / 20);
  return line;
}

// Times the AddDisk of disk number n (n - 1 there already); the new disk
// is deleted again, untimed. drawn: one picture per command, as a window's
// paint draws it.
// The wall-clock and CPU time of the 10th disk's AddDisk (without and with
// a picture), for the ratios of the later disks'.
double g_tenthAddDisk[2] = {0.0, 0.0};
double g_tenthAddDiskCpu[2] = {0.0, 0.0};

// The timed command, a function of its own so that a profiler can count
// it alone (valgrind --tool=callgrind --toggle-collect='*runTimedCommand*').
[[gnu::noinline]] void runTimedCommand(Session& s, const std::string& command) { s.run(command); }

void timeAddDisk(benchmark::State& state, bool drawn) {
  const int n = static_cast<int>(state.range(0));
  ProfileFolder profile;
  Session s;
  for (int i = 1; i < n; ++i) s.run(addDisk(i));
  if (drawn) s.view().renderPixels();
  const std::string add = addDisk(n);
  const std::string remove = "xscn.DeleteShape \"D" + std::to_string(n) + "\"";
  double timed = 0.0, cpu = 0.0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const double c0 = cpuSeconds();
    runTimedCommand(s, add);
    if (drawn) s.view().renderPixels();
    cpu += cpuSeconds() - c0;
    timed += seconds(t0, Clock::now());
    state.PauseTiming();
    s.run(remove);
    if (drawn) s.view().renderPixels();
    state.ResumeTiming();
  }
  state.counters["renders_per_command"] =
      benchmark::Counter(s.view().renderCount(), benchmark::Counter::kAvgIterations);
  const double perCommand = timed / static_cast<double>(state.iterations());
  const double cpuPerCommand = cpu / static_cast<double>(state.iterations());
  state.counters["cpu_ms"] = 1e3 * cpuPerCommand;
  if (n == 10) {
    g_tenthAddDisk[drawn] = perCommand;
    g_tenthAddDiskCpu[drawn] = cpuPerCommand;
  } else if (g_tenthAddDisk[drawn] > 0.0) {
    state.counters["ratio_to_10th"] = perCommand / g_tenthAddDisk[drawn];
    state.counters["cpu_ratio_to_10th"] = cpuPerCommand / g_tenthAddDiskCpu[drawn];
  }
}

void BM_AddDisk(benchmark::State& state) { timeAddDisk(state, false); }
BENCHMARK(BM_AddDisk)->Arg(10)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

void BM_AddDiskDrawn(benchmark::State& state) { timeAddDisk(state, true); }
BENCHMARK(BM_AddDiskDrawn)->Arg(10)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

// Undo of the 100th disk of a 100-disk model; the redo is untimed. drawn:
// one picture after the undo, as a window's paint draws it.
void timeUndo(benchmark::State& state, bool drawn) {
  ProfileFolder profile;
  Session s;
  for (int i = 1; i <= 100; ++i) s.run(addDisk(i));
  for (auto _ : state) {
    s.run("xscn.Undo");
    if (drawn) s.view().renderPixels();
    state.PauseTiming();
    s.run("xscn.Redo");
    state.ResumeTiming();
  }
  state.counters["renders"] = s.view().renderCount();
}

void BM_Undo100Disks(benchmark::State& state) { timeUndo(state, false); }
BENCHMARK(BM_Undo100Disks)->Unit(benchmark::kMillisecond);

void BM_Undo100DisksDrawn(benchmark::State& state) { timeUndo(state, true); }
BENCHMARK(BM_Undo100DisksDrawn)->Unit(benchmark::kMillisecond);

// Writes the file's pages to disk and drops them from the page cache, so
// that the next read comes from the disk.
void dropFromCache(const std::string& file) {
  const int fd = ::open(file.c_str(), O_RDONLY);
  if (fd < 0) throw std::runtime_error("cannot open " + file);
  ::fdatasync(fd);
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  ::close(fd);
}

// FileOpen of an I-beam meshed into about 16,000 nodes; drawn: one picture
// after it, as a window's paint draws it.
void timeFileOpen(benchmark::State& state, bool drawn) {
  ProfileFolder profile;
  const std::string file = (profile.path() / "ibeam.qhscn").string();
  const std::size_t nodes = saveMeshedIBeam(profile, file, 16000);
  Session s;
  for (auto _ : state) {
    s.run("xscn.FileOpen \"" + file + "\"");
    if (drawn) s.view().renderPixels();
  }
  state.counters["nodes"] = static_cast<double>(nodes);
  state.counters["MB"] = static_cast<double>(fs::file_size(file)) / 1e6;
  state.counters["renders"] = s.view().renderCount();
}

void BM_FileOpenMeshedIBeam(benchmark::State& state) { timeFileOpen(state, false); }
BENCHMARK(BM_FileOpenMeshedIBeam)->Unit(benchmark::kMillisecond);

void BM_FileOpenMeshedIBeamDrawn(benchmark::State& state) { timeFileOpen(state, true); }
BENCHMARK(BM_FileOpenMeshedIBeamDrawn)->Unit(benchmark::kMillisecond);

// FileOpen of an I-beam meshed into about range(0) nodes, from the disk
// (range(1) = 1: the file's pages dropped from the cache before each open)
// or from the page cache. MB_per_s: the file's size over the time; the
// open includes the undo store's first snapshot of the document.
void BM_FileOpenSpeed(benchmark::State& state) {
  const bool cold = state.range(1) != 0;
  ProfileFolder profile;
  const std::string file = (profile.path() / "ibeam.qhscn").string();
  const std::size_t nodes = saveMeshedIBeam(profile, file, static_cast<int>(state.range(0)));
  const double mb = static_cast<double>(fs::file_size(file)) / 1e6;
  Session s;
  double timed = 0.0, cpu = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    if (cold) dropFromCache(file);
    state.ResumeTiming();
    const auto t0 = Clock::now();
    const double c0 = cpuSeconds();
    s.run("xscn.FileOpen \"" + file + "\"");
    cpu += cpuSeconds() - c0;
    timed += seconds(t0, Clock::now());
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["nodes"] = static_cast<double>(nodes);
  state.counters["MB"] = mb;
  state.counters["MB_per_s"] = mb * runs / timed;
  state.counters["MB_per_cpu_s"] = mb * runs / cpu;
}
// Three seconds of opens each: the first opens of a process pay for fresh
// heap pages, and with only two or three opens they would be most of it.
BENCHMARK(BM_FileOpenSpeed)
    ->ArgNames({"nodes", "cold"})
    ->MinTime(3.0)
    ->Args({16000, 1})
    ->Args({16000, 0})
    ->Args({64000, 1})
    ->Args({64000, 0})
    ->Unit(benchmark::kMillisecond);

// The first FileOpen of a process, as a user meets it: each open runs in a
// child process of its own (this program started again with --first-open,
// see firstOpenChild), which times the open from its command to the
// document ready, and then the first picture of it; the process's start and
// its empty document are not counted. range(1) = 1: the file's pages
// dropped from the cache before each child. Five children; the figures are
// their medians.
void BM_FileOpenFirstInProcess(benchmark::State& state) {
  constexpr int kChildren = 5;
  const bool cold = state.range(1) != 0;
  ProfileFolder profile;
  const std::string file = (profile.path() / "ibeam.qhscn").string();
  const std::size_t nodes = saveMeshedIBeam(profile, file, static_cast<int>(state.range(0)));
  const double mb = static_cast<double>(fs::file_size(file)) / 1e6;
  std::vector<bench_session::FirstOpen> runs;
  for (auto _ : state) {
    for (int i = 0; i < kChildren; ++i) {
      if (cold) dropFromCache(file);
      runs.push_back(bench_session::firstOpenInChild(file));
    }
  }
  const auto median = [&](double bench_session::FirstOpen::*field) {
    std::vector<double> v;
    for (const auto& r : runs) v.push_back(r.*field);
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  state.counters["nodes"] = static_cast<double>(nodes);
  state.counters["MB"] = mb;
  state.counters["open_ms"] = 1e3 * median(&bench_session::FirstOpen::wall);
  state.counters["open_cpu_ms"] = 1e3 * median(&bench_session::FirstOpen::cpu);
  state.counters["MB_per_s"] = mb / median(&bench_session::FirstOpen::wall);
  state.counters["MB_per_cpu_s"] = mb / median(&bench_session::FirstOpen::cpu);
  state.counters["drawn_ms"] = 1e3 * median(&bench_session::FirstOpen::drawnWall);
  state.counters["drawn_cpu_ms"] = 1e3 * median(&bench_session::FirstOpen::drawnCpu);
  state.counters["open_page_faults"] = median(&bench_session::FirstOpen::faults);
}
BENCHMARK(BM_FileOpenFirstInProcess)
    ->ArgNames({"nodes", "cold"})
    ->Iterations(1)
    ->Args({16000, 1})
    ->Args({16000, 0})
    ->Args({64000, 1})
    ->Args({64000, 0})
    ->Unit(benchmark::kMillisecond);

// One notch of the wheel on the I-beam meshed into about 64,000 nodes,
// drawn: the zoom step about a pixel and the picture after it, as a
// window's paint draws it. In and out by turns, each from the fitted view:
// a step in narrows the view by a tenth and one out widens it by a tenth,
// so the two together narrow it by a hundredth: notches that went on from
// the view before drifted in, fewer of the mesh's lines drawn the longer
// the run.
// rebuilds: the display records built during the notches (none: a zoom
// changes the view's matrix only). cpu_ms counts the whole process, the
// renderer's worker threads with it; drawing_thread_cpu_ms the thread that
// draws alone; page_faults the faults a notch takes (fresh memory each
// picture would show here).
void BM_WheelZoomMeshed64k(benchmark::State& state) {
  ProfileFolder profile;
  const std::string file = (profile.path() / "ibeam.qhscn").string();
  const std::size_t nodes = saveMeshedIBeam(profile, file, 64000);
  Session s;
  s.run("xscn.FileOpen \"" + file + "\"");
  s.view().renderPixels();
  const int rebuilds = s.view().rebuildCount();
  double cpu = 0.0;
  double threadCpu = 0.0;
  const long faults0 = pageFaults();
  CThickSectionView& view = s.view();
  const auto fitted = std::make_tuple(view.m_center, view.m_eye, view.m_windowMin, view.m_windowMax);
  int notch = 0;
  for (auto _ : state) {
    std::tie(view.m_center, view.m_eye, view.m_windowMin, view.m_windowMax) = fitted;
    const double c0 = cpuSeconds();
    const double t0 = threadCpuSeconds();
    s.view().zoomStepAt(notch++ % 2 == 0 ? ZoomIn : ZoomOut, 300, 200);
    s.view().RefreshScene();
    s.view().renderPixels();
    cpu += cpuSeconds() - c0;
    threadCpu += threadCpuSeconds() - t0;
  }
  const auto perNotch = [&](double v) { return v / static_cast<double>(state.iterations()); };
  state.counters["nodes"] = static_cast<double>(nodes);
  state.counters["cpu_ms"] = 1e3 * perNotch(cpu);
  state.counters["drawing_thread_cpu_ms"] = 1e3 * perNotch(threadCpu);
  state.counters["page_faults"] = perNotch(static_cast<double>(pageFaults() - faults0));
  state.counters["rebuilds"] = s.view().rebuildCount() - rebuilds;
}
BENCHMARK(BM_WheelZoomMeshed64k)->Unit(benchmark::kMillisecond);

// 30 TranslateAll on the I-beam meshed into about 64,000 nodes, each a
// check point of the undo store. Per command: the time, the heap it leaves
// allocated and the peak heap above the start; what the undo store holds
// after the 30; and the CPU time of each of 10 Undo after them.
void BM_TranslateAllMeshed64k(benchmark::State& state) {
  constexpr int kCommands = 30;
  constexpr int kUndos = 10;
  ProfileFolder profile;
  const std::string file = (profile.path() / "ibeam.qhscn").string();
  const std::size_t nodes = saveMeshedIBeam(profile, file, 64000);
  double timed = 0.0, cpu = 0.0, added = 0.0, peak = 0.0, held = 0.0, first = 0.0;
  std::vector<double> undoCpu, undoWall;
  for (auto _ : state) {
    state.PauseTiming();
    auto s = std::make_unique<Session>();
    s->run("xscn.FileOpen \"" + file + "\"");
    s->run("xscn.SetCurrentSubSection \"I1\"");
    const std::size_t before = PeakMemory::current();
    const std::size_t heldBefore = s->doc().UndoBytesHeld();
    PeakMemory::reset();
    state.ResumeTiming();
    const auto t0 = Clock::now();
    const double c0 = cpuSeconds();
    for (int i = 0; i < kCommands; ++i) s->run("xscn.TranslateAll 0.125,-0.0625");
    cpu += cpuSeconds() - c0;
    timed += seconds(t0, Clock::now());
    state.PauseTiming();
    peak += static_cast<double>(PeakMemory::peak());
    added += static_cast<double>(PeakMemory::current()) - static_cast<double>(before);
    held += static_cast<double>(s->doc().UndoBytesHeld());
    first += static_cast<double>(heldBefore);
    // Undo reads a step kept as patches of an older mesh.
    for (int i = 0; i < kUndos; ++i) {
      const auto w0 = Clock::now();
      const double u0 = cpuSeconds();
      s->run("xscn.Undo");
      undoCpu.push_back(cpuSeconds() - u0);
      undoWall.push_back(seconds(w0, Clock::now()));
    }
    s.reset();
    state.ResumeTiming();
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["nodes"] = static_cast<double>(nodes);
  state.counters["ms_per_command"] = 1e3 * timed / runs / kCommands;
  state.counters["cpu_ms_per_command"] = 1e3 * cpu / runs / kCommands;
  state.counters["MB_added_per_command"] = added / runs / kCommands / 1e6;
  state.counters["peak_MB"] = peak / runs / 1e6;
  state.counters["undo_MB_at_open"] = first / runs / 1e6;
  state.counters["undo_MB_after_30"] = held / runs / 1e6;
  const double firstUndo = undoCpu.front();
  std::sort(undoCpu.begin(), undoCpu.end());
  std::sort(undoWall.begin(), undoWall.end());
  state.counters["undo_cpu_ms_first"] = 1e3 * firstUndo;
  state.counters["undo_cpu_ms_median"] = 1e3 * undoCpu[undoCpu.size() / 2];
  state.counters["undo_cpu_ms_most"] = 1e3 * undoCpu.back();
  state.counters["undo_ms_median"] = 1e3 * undoWall[undoWall.size() / 2];
}
BENCHMARK(BM_TranslateAllMeshed64k)->Iterations(1)->Unit(benchmark::kMillisecond);

// The command state of a section of 1,000 rectangles, all picked, asked 50
// times (as the updates of the ribbon ask it). limit_ratio: the time over
// the 3 s the test once allowed (a scan of the records per pick took that).
void BM_CommandStateOfAFullyPickedSection(benchmark::State& state) {
  ProfileFolder profile;
  Session s;
  CXSectionAnalysis* model = s.doc().model();
  for (int i = 0; i < 1000; ++i) {
    auto* shape = new CShapeAnalysis(model);
    CString name;
    name.Format(L"s%d", i);
    shape->sector(model->rootSubSection(), model, name, (i % 40) * 3.0, (i / 40) * 3.0, 2, 2, 0, 90, 90,
                  qhtShapeRectangle, 0, 1, 0.0, false);
  }
  s.view().updateDisplayLists();
  s.view().selectAllShapes();
  for (auto _ : state)
    for (int i = 0; i < 50; ++i) benchmark::DoNotOptimize(s.view().commandState());
  state.counters["limit_ratio"] =
      benchmark::Counter(3.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CommandStateOfAFullyPickedSection)->Unit(benchmark::kMillisecond);

}  // namespace

namespace bench_session {

namespace {

// The page faults the process has taken so far (minor and major).
long pageFaults() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt + u.ru_majflt;
}

}  // namespace

FirstOpen firstOpenInChild(const std::string& file) {
  const bench_child::ChildOutput child =
      bench_child::spawnReading({"/proc/self/exe", kFirstOpenFlag, file}, bench_child::currentEnvironment());
  const int status = child.waitStatus;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("the first-open child failed");
  const std::string& text = child.text;
  FirstOpen r;
  std::istringstream in(text);
  if (!(in >> r.cpu >> r.wall >> r.drawnCpu >> r.drawnWall >> r.faults))
    throw std::runtime_error("the first-open child wrote no figures");
  return r;
}

int firstOpenChild(const char* file) {
  try {
    Session s;
    const long f0 = pageFaults();
    const auto t0 = Clock::now();
    const double c0 = cpuSeconds();
    s.run("xscn.FileOpen \"" + std::string(file) + "\"");
    const double c1 = cpuSeconds();
    const auto t1 = Clock::now();
    const long f1 = pageFaults();
    s.view().renderPixels();
    const double c2 = cpuSeconds();
    const auto t2 = Clock::now();
    std::printf("%.6f %.6f %.6f %.6f %ld\n", c1 - c0, seconds(t0, t1), c2 - c0, seconds(t0, t2), f1 - f0);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "first open of %s failed: %s\n", file, e.what());
    return 1;
  }
}

}  // namespace bench_session
