// Times of opening documents that the document tests once held to a
// wall-clock limit of 2 s per open (a shared test machine made them flake);
// the tests keep what the opens do. Each row reports limit_ratio, its time
// over that limit, as bench_limits.cpp does:
//   - three hostile documents, each refused: a picture header of 1 GiB of
//     rows with nothing after it, NUL bytes, a counter at the top of int;
//   - every copy of an I-beam document cut short (every 7th length): the
//     slowest single open over 2 s;
//   - a small meshed document whose mesh states 20,000,000 for each of its
//     seven array limits.
#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchSession.h"
#include "lorimant/tests/test_hostile_documents.h"

namespace {

using bench_session::ProfileFolder;
using bench_session::Session;

constexpr double kLimitSeconds = 2.0;

// Sets the row's limit_ratio from its mean time per iteration.
void reportLimit(benchmark::State& state, double limitSeconds) {
  state.counters["limit_ratio"] =
      benchmark::Counter(limitSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

std::vector<BYTE> readFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<BYTE>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& file, const std::vector<BYTE>& bytes) {
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string fileOpen(const std::string& file) { return "xscn.FileOpen \"" + file + "\""; }

// range(0): 0 the huge picture, 1 NUL bytes, 2 the counter at INT_MAX.
void BM_HostileDocumentRefused(benchmark::State& state) {
  const std::vector<BYTE> documents[] = {hostile_documents::hugePictureDocument(), std::vector<BYTE>(48, 0),
                                         hostile_documents::documentWithCounter(INT_MAX)};
  ProfileFolder profile;
  const std::string file = (profile.path() / "hostile.qhscn").string();
  writeFile(file, documents[state.range(0)]);
  Session s;
  for (auto _ : state) {
    if (s.tryRun(fileOpen(file))) {
      state.SkipWithError("the hostile document opened");
      return;
    }
  }
  reportLimit(state, kLimitSeconds);
}
BENCHMARK(BM_HostileDocumentRefused)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Every 7th cut of an I-beam document meshed into about 400 nodes, each
// opened (or refused) once per iteration. limit_ratio: the slowest single
// open over 2 s.
void BM_DamagedCopiesOpen(benchmark::State& state) {
  ProfileFolder profile;
  const std::string source = (profile.path() / "ibeam.qhscn").string();
  bench_session::saveMeshedIBeam(profile, source, 400);
  const std::vector<BYTE> whole = readFile(source);
  const std::string file = (profile.path() / "damaged.qhscn").string();
  Session s;
  double slowest = 0.0;
  int copies = 0;
  for (auto _ : state) {
    for (std::size_t kept = 0; kept < whole.size(); kept += 7) {
      state.PauseTiming();
      writeFile(file, std::vector<BYTE>(whole.begin(), whole.begin() + static_cast<long>(kept)));
      state.ResumeTiming();
      const auto t0 = std::chrono::steady_clock::now();
      s.tryRun(fileOpen(file));
      slowest = std::max(slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
      ++copies;
    }
  }
  state.counters["copies"] = benchmark::Counter(copies, benchmark::Counter::kAvgIterations);
  state.counters["slowest_ms"] = 1e3 * slowest;
  state.counters["limit_ratio"] = slowest / kLimitSeconds;
}
BENCHMARK(BM_DamagedCopiesOpen)->Iterations(1)->Unit(benchmark::kMillisecond);

// An I-beam meshed into about 40 nodes whose mesh states 20,000,000 for each
// of its seven array limits (found in the file in their stored order).
void BM_HugeStoredMeshLimitsOpen(benchmark::State& state) {
  ProfileFolder profile;
  const std::string source = (profile.path() / "small.qhscn").string();
  bench_session::saveMeshedIBeam(profile, source, 40);
  std::vector<BYTE> bytes = readFile(source);
  int stated[7] = {};
  {
    Session reader;
    reader.run(fileOpen(source));
    for (const CSubSection* sub : reader.doc().model()->subSections)
      for (const CMesh* m : sub->meshes) {
        const int limits[7] = {m->maxEdges, m->maxSegments, m->maxNodes,    m->maxTriangles,
                               m->ultEdges, m->ultSegments, m->ultTriangles};
        std::copy(std::begin(limits), std::end(limits), stated);
      }
  }
  const BYTE* first = reinterpret_cast<const BYTE*>(stated);
  const auto at = std::search(bytes.begin(), bytes.end(), first, first + sizeof stated);
  if (at == bytes.end()) {
    state.SkipWithError("the mesh's limits are not in the file");
    return;
  }
  for (int k = 0; k < 7; ++k) {
    const int value = 20'000'000;
    std::memcpy(&*at + 4 * k, &value, 4);
  }
  const std::string file = (profile.path() / "huge.qhscn").string();
  writeFile(file, bytes);
  Session s;
  for (auto _ : state) s.run(fileOpen(file));
  state.counters["file_kB"] = static_cast<double>(bytes.size()) / 1e3;
  reportLimit(state, kLimitSeconds);
}
BENCHMARK(BM_HugeStoredMeshLimitsOpen)->Unit(benchmark::kMillisecond);

}  // namespace
