// RecordArena: one reserved range, handed out in steps of 64 bytes, first
// fit; pages are made writable as the used part grows.
#include "drevoline/mesh/RecordArena.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <mutex>
#include <new>

#include "platform/core/HugePages.h"

// Under the address sanitizer, blocks given back are marked unreadable, so
// that a link into a freed mesh is caught as it was on the heap.
#if defined(__SANITIZE_ADDRESS__)
#define LORIMANT_RECORD_ARENA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LORIMANT_RECORD_ARENA_ASAN 1
#endif
#endif
#ifdef LORIMANT_RECORD_ARENA_ASAN
#include <sanitizer/asan_interface.h>
#define ARENA_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define ARENA_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define ARENA_POISON(p, n) ((void)(p), (void)(n))
#define ARENA_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace RecordArena {
namespace {

// The range asked for first, and the least taken when the system refuses
// larger ones (a limit on address space): links reach 2^35 bytes.
constexpr std::size_t kMostReserved = std::size_t(1) << 35;
constexpr std::size_t kLeastReserved = std::size_t(1) << 28;
// Blocks are handed out in multiples of this: a small mesh's many small
// chunks would waste much of a page each.
constexpr std::size_t kGrain = 64;
// Pages given back are kept up to this many bytes for later blocks.
constexpr std::size_t kKeptBudget = std::size_t(256) << 20;

struct FreeRange {
  std::size_t bytes = 0;
  bool kept = false;  // its pages are still the system's to give (touched)
};

struct State {
  std::mutex guard;
  std::size_t page = 4096;
  std::size_t top = 0;       // offset of the first byte never handed out
  std::size_t writable = 0;  // offset of the first page not yet made writable
  std::size_t inUse = 0;
  std::size_t kept = 0;
  std::map<std::size_t, FreeRange> free;  // by offset
  void (*observer)(std::ptrdiff_t) = nullptr;
};

State& state() {
  static State* s = new State;  // outlives every static mesh
  return *s;
}

void reserve(State& s) {
  s.page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  for (std::size_t bytes = kMostReserved; bytes >= kLeastReserved; bytes /= 2) {
    void* p = ::mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) continue;
    gBase = static_cast<char*>(p);
    gReserved = bytes;
    s.top = s.writable = s.page;  // the first page stays unused: offset 0 is the null link
    return;
  }
  throw std::bad_alloc();
}

void forget(State& s, std::map<std::size_t, FreeRange>::iterator it) {
  if (it->second.kept) s.kept -= it->second.bytes;
  s.free.erase(it);
}

// Returns the whole pages inside [at, at + bytes) to the system (a page
// shared with a block in use stays).
void dropPages(const State& s, std::size_t at, std::size_t bytes) {
  const std::size_t first = (at + s.page - 1) / s.page * s.page;
  const std::size_t end = (at + bytes) / s.page * s.page;
  if (end > first) ::madvise(gBase + first, end - first, MADV_DONTNEED);
}

// First fit among the free ranges, kept pages first; the offset or top.
std::size_t fromFree(State& s, std::size_t bytes) {
  auto best = s.free.end();
  for (auto it = s.free.begin(); it != s.free.end(); ++it) {
    if (it->second.bytes < bytes) continue;
    if (best == s.free.end() || (it->second.kept && !best->second.kept)) best = it;
    if (best->second.kept) break;
  }
  if (best == s.free.end()) return s.top;
  const std::size_t at = best->first;
  const FreeRange range = best->second;
  forget(s, best);
  if (range.bytes > bytes) {
    s.free[at + bytes] = FreeRange{range.bytes - bytes, range.kept};
    if (range.kept) s.kept += range.bytes - bytes;
  }
  return at;
}

// Adds [at, at + bytes) to the free ranges, joined with its neighbours of
// the same kind.
void addFree(State& s, std::size_t at, std::size_t bytes, bool kept) {
  auto next = s.free.lower_bound(at);
  if (next != s.free.end() && next->first == at + bytes && next->second.kept == kept) {
    bytes += next->second.bytes;
    forget(s, next);
  }
  auto after = s.free.lower_bound(at);
  if (after != s.free.begin()) {
    auto prev = std::prev(after);
    if (prev->first + prev->second.bytes == at && prev->second.kept == kept) {
      at = prev->first;
      bytes += prev->second.bytes;
      forget(s, prev);
    }
  }
  s.free[at] = FreeRange{bytes, kept};
  if (kept) s.kept += bytes;
}

// The offset of the first huge page at or after offset `at`.
std::size_t hugePageUp(std::size_t at) {
  const auto address = reinterpret_cast<std::uintptr_t>(gBase) + at;
  const std::uintptr_t up = (address + HugePages::kPageBytes - 1) & ~std::uintptr_t(HugePages::kPageBytes - 1);
  return at + (up - address);
}

// Blocks from this size on start on a huge page (fromTop).
constexpr std::size_t kLargeBlock = HugePages::kPageBytes / 2;

// A block of `bytes` (a multiple of kGrain) at the top of the range; its
// pages made writable. A large block (kLargeBlock or more) starts on a
// huge page and its pages up to the end of its last huge page are huge
// ones (the blocks after it fill that page): a mesh's large arrays then
// fault once per huge page, not once per page (a page fault costs far more
// than clearing the page), and no huge page straddles the edge of the
// writable part. The room skipped below it is free for smaller blocks.
// std::bad_alloc when the range is full.
std::size_t fromTop(State& s, std::size_t bytes) {
  const bool large = bytes >= kLargeBlock;
  const std::size_t at = large ? hugePageUp(s.top) : s.top;
  if (at > gReserved || bytes > gReserved - at) throw std::bad_alloc();
  std::size_t end = (at + bytes + s.page - 1) / s.page * s.page;
  if (large) end = std::min(hugePageUp(end), gReserved);
  if (end > s.writable) {
    if (::mprotect(gBase + s.writable, end - s.writable, PROT_READ | PROT_WRITE) != 0) throw std::bad_alloc();
    // Only the huge pages no smaller block has touched yet.
    const std::size_t first = hugePageUp(s.writable);
    if (large && end > first)
      HugePages::adviseWhole(gBase + first, (end - first) / HugePages::kPageBytes * HugePages::kPageBytes);
    s.writable = end;
  }
  if (at > s.top) addFree(s, s.top, at - s.top, false);
  s.top = at + bytes;
  return at;
}

}  // namespace

void* take(std::size_t bytes) {
  State& s = state();
  std::ptrdiff_t change = 0;
  void* p = nullptr;
  {
    std::lock_guard<std::mutex> lock(s.guard);
    if (!gBase) reserve(s);
    const std::size_t size = (bytes + kGrain - 1) / kGrain * kGrain;
    if (size < bytes) throw std::bad_alloc();
    std::size_t at = fromFree(s, size);
    if (at == s.top) at = fromTop(s, size);
    s.inUse += size;
    change = static_cast<std::ptrdiff_t>(size);
    p = gBase + at;
    ARENA_UNPOISON(p, size);
  }
  if (s.observer) s.observer(change);
  return p;
}

void give(void* p, std::size_t bytes) noexcept {
  if (!p) return;
  State& s = state();
  std::ptrdiff_t change = 0;
  {
    std::lock_guard<std::mutex> lock(s.guard);
    const std::size_t size = (bytes + kGrain - 1) / kGrain * kGrain;
    const std::size_t at = static_cast<std::size_t>(static_cast<char*>(p) - gBase);
    s.inUse -= size;
    change = -static_cast<std::ptrdiff_t>(size);
    ARENA_POISON(p, size);
    const bool keep = s.kept + size <= kKeptBudget;
    if (!keep) dropPages(s, at, size);
    addFree(s, at, size, keep);
  }
  if (s.observer) s.observer(change);
}

void releaseKept() noexcept {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.guard);
  for (auto& range : s.free) range.second.kept = false;
  s.kept = 0;
  // Every range is now of one kind: neighbours join, then their pages go.
  for (auto it = s.free.begin(); it != s.free.end();) {
    auto next = std::next(it);
    if (next != s.free.end() && it->first + it->second.bytes == next->first) {
      it->second.bytes += next->second.bytes;
      s.free.erase(next);
    } else {
      it = next;
    }
  }
  for (const auto& range : s.free) dropPages(s, range.first, range.second.bytes);
}

std::size_t inUseBytes() noexcept {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.guard);
  return s.inUse;
}

std::size_t keptBytes() noexcept {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.guard);
  return s.kept;
}

void setObserver(void (*f)(std::ptrdiff_t)) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.guard);
  s.observer = f;
}

}  // namespace RecordArena
