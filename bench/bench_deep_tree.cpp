// A chain of sub-sections, each the only child of the one before, saved,
// opened and deleted below the root, at 1,000 and 4,000 levels: the time per
// level should stay about the same (the walks are linear in the levels).
#include <benchmark/benchmark.h>

#include <string>

#include "analysis/tests/TestSupport.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "drevoline/tests/test_section_support.h"

namespace {

void BM_DeepChainSaveOpenDelete(benchmark::State& state) {
  const int depth = static_cast<int>(state.range(0));
  for (auto _ : state) {
    CXSectionAnalysis m;
    CSubSection* p = m.rootSubSection();
    for (int i = 0; i < depth; ++i) p = section_test::child(m, p, (L"S" + std::to_wstring(i)).c_str());
    const test_support::Bytes stored = test_support::stored([&](CArchive& ar) { m.write(ar); });
    CXSectionAnalysis loaded;
    test_support::loaded(stored, [&](CArchive& ar) { loaded.read(ar); });
    CString root(L"root");
    loaded.deleteSubSectionAndChildShapes(root);
    benchmark::DoNotOptimize(loaded.subSections.size());
  }
  state.counters["per_level_us"] =
      benchmark::Counter(static_cast<double>(state.range(0)) * 1e-6,
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DeepChainSaveOpenDelete)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace
