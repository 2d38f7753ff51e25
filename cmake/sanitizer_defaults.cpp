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
// intercept_tls_get_addr=0: the address sanitizer follows every dynamic
// thread-local block that __tls_get_addr hands out, so that the leak check
// can scan them. This run-time misreads the glibc 2.36 vector of those
// blocks now and then: an entry from 0xee33 to 0x180000ff35 sent the leak
// check's own thread into unmapped memory at exit ("Tracer caught signal
// 11", "LeakSanitizer has encountered a fatal error") after every test of
// the process had passed, about once in twenty GTK test processes. Only
// the system libraries loaded at run time (GTK's modules, Mesa) keep
// dynamic thread-local blocks; our code's thread-locals are in the
// executable's static block, which the check still scans.
// detect_stack_use_after_return stays off (its default): with it, each
// function's locals live in a heap frame poisoned at its return, and a
// pointer to a local used after its function returned is reported. Clang
// 14 already compiles every function ready for it
// (-fsanitize-address-use-after-return=runtime is its default), so the
// option alone turns it on; but measured over the program's ten unit
// shards and one window shard, run in pairs at once with and without it,
// it added 3.5 % of their CPU (339 s to 351 s; user time 5.2 %, higher in
// every pair), more than the test run's time allows.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
  return "quarantine_size_mb=64:malloc_context_size=10:intercept_tls_get_addr=0";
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
