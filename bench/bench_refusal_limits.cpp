// Times that the reader tests once held to a wall-clock limit of 2 s (a
// shared test machine made them flake); each row reports limit_ratio, its
// time over that limit, as bench_limits.cpp does:
//   - an empty section written as IGES and read back;
//   - three spline records without control points, each refused.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "analysis/geometry/Bspline.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "platform/core/CArchive.h"
#include "platform/core/CFile.h"

namespace {

// Sets the row's limit_ratio from its mean time per iteration.
void reportRefusalLimit(benchmark::State& state, double limitSeconds) {
  state.counters["limit_ratio"] =
      benchmark::Counter(limitSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_EmptySectionIgesRoundTrip(benchmark::State& state) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("bench_empty_" + std::to_string(getpid()) + ".igs");
  CString path = CString::FromUtf8(file.string());
  CStringA version("2.0.4");
  for (auto _ : state) {
    CXSectionAnalysis source;
    source.writeIGES(path, version);
    CXSectionAnalysis target;
    try {
      target.readIGES(path, true);
    } catch (const wchar_t*) {
      // the refusal of a file of no outline: the time measured is the reading's
    }
    benchmark::DoNotOptimize(target.shapes.GetCount());
  }
  std::filesystem::remove(file);
  reportRefusalLimit(state, 2.0);
}
BENCHMARK(BM_EmptySectionIgesRoundTrip)->Unit(benchmark::kMillisecond);

// A stored spline record of the given degree with no control points and
// knots zero knots.
std::vector<BYTE> splineWithoutPoints(int degree, int knots) {
  std::vector<BYTE> b = {0xFF, 0xFE, 0xFF, 0x07, 'B', 0, 's', 0, 'p', 0, 'l', 0, 'i', 0, 'n', 0, 'e', 0};
  auto add = [&](const void* p, std::size_t n) {
    b.insert(b.end(), static_cast<const BYTE*>(p), static_cast<const BYTE*>(p) + n);
  };
  const int head[] = {0, 1, degree};
  add(head, sizeof head);
  const double zero = 0.0;
  add(&zero, 8);
  b.push_back(0);
  b.insert(b.end(), {0, 0, 0, 0, static_cast<BYTE>(knots), 0});
  for (int i = 0; i < knots; ++i) add(&zero, 8);
  add(&zero, 8);
  b.insert(b.end(), {0, 0, 0, 0});
  return b;
}

void BM_SplineRecordsWithoutPointsRefused(benchmark::State& state) {
  const std::vector<std::vector<BYTE>> records = {splineWithoutPoints(-2147483647 - 1, 0), splineWithoutPoints(3, 0),
                                                  splineWithoutPoints(3, 4)};
  int refused = 0;
  for (auto _ : state) {
    for (const std::vector<BYTE>& bytes : records) {
      Bspline target;
      CMemFile f(bytes.data(), static_cast<UINT>(bytes.size()));
      CArchive ar(&f, CArchive::load);
      try {
        target.Serialize(ar);
      } catch (const char*) {
        ++refused;
      }
    }
  }
  benchmark::DoNotOptimize(refused);
  reportRefusalLimit(state, 2.0);
}
BENCHMARK(BM_SplineRecordsWithoutPointsRefused)->Unit(benchmark::kMicrosecond);

}  // namespace
