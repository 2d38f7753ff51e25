// Run-time settings of the sanitizers for every executable of the
// sanitizer build: the tests, the programs they start and the fuzz
// replays.
#include <cstdlib>

// The address sanitizer's defaults; ASAN_OPTIONS in the environment still
// sets any of them.
//
// quarantine_size_mb=64: freed memory waits in a quarantine before reuse,
// so that a use after free lands on poisoned memory. The 64-bit default,
// 256 MB, made every test process touch that much fresh memory, and the
// page faults and cache misses of it were a third of the test run's CPU;
// 64 MB is the run-time's own default where memory is short, and still
// many times what a test frees between a free and a late use.
// malloc_context_size=10: frames kept of each allocation's and free's
// stack, shown in a report beside the faulting access's own full stack
// (30 by default; every allocation and free walks them).
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
  return "quarantine_size_mb=64:malloc_context_size=10";
}

extern "C" void __lsan_do_leak_check();

namespace {
// The leak check runs when exit begins, before the shared libraries'
// static objects are destroyed. Run last, as the sanitizer would, it finds
// the registries that wxWidgets fills and never empties (image handlers,
// modules) cut loose by the destruction of the lists that held them, and
// reports them as leaks of whatever test first drew a picture. Memory our
// code loses is unreachable at either time. Respects detect_leaks=0.
__attribute__((constructor)) void checkLeaksBeforeLibrariesAreTornDown() {
  std::atexit([] { __lsan_do_leak_check(); });
}
}  // namespace
