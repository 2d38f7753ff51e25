// Counting global operator new and delete for PeakMemory. Each block
// carries its size in a header of max_align_t's size, so delete knows how
// much to give back. Single-threaded, like the whole suite. The blocks of
// the mesh record store, which come from pages of their own, count too.
#include <cstdlib>
#include <new>

#include "bench/PeakMemory.h"
#include "drevoline/mesh/RecordArena.h"

namespace {

std::size_t g_current = 0;
std::size_t g_base = 0;
std::size_t g_peak = 0;

constexpr std::size_t kHeader = alignof(std::max_align_t);

void* allocate(std::size_t n) {
  void* raw = std::malloc(n + kHeader);
  if (!raw) throw std::bad_alloc();
  *static_cast<std::size_t*>(raw) = n;
  g_current += n;
  if (g_current > g_peak) g_peak = g_current;
  return static_cast<char*>(raw) + kHeader;
}

void release(void* p) noexcept {
  if (!p) return;
  void* raw = static_cast<char*>(p) - kHeader;
  g_current -= *static_cast<std::size_t*>(raw);
  std::free(raw);
}

// The record store tells its takes and gives from the start.
[[maybe_unused]] const bool g_countsRecords = (RecordArena::setObserver(&PeakMemory::count), true);

// Over-aligned blocks (huge-page blocks among them) carry the same header
// in a whole alignment's room before them, so that the block keeps its
// alignment; that room is never written beyond the header and is not
// counted.
void* allocateAligned(std::size_t n, std::align_val_t alignment) {
  const auto a = static_cast<std::size_t>(alignment);
  void* raw = std::aligned_alloc(a, (n + a + a - 1) / a * a);
  if (!raw) throw std::bad_alloc();
  *static_cast<std::size_t*>(raw) = n;
  g_current += n;
  if (g_current > g_peak) g_peak = g_current;
  return static_cast<char*>(raw) + a;
}

void releaseAligned(void* p, std::align_val_t alignment) noexcept {
  if (!p) return;
  void* raw = static_cast<char*>(p) - static_cast<std::size_t>(alignment);
  g_current -= *static_cast<std::size_t*>(raw);
  std::free(raw);
}

}  // namespace

void PeakMemory::reset() {
  g_base = g_current;
  g_peak = g_current;
}

std::size_t PeakMemory::current() { return g_current; }

void PeakMemory::count(std::ptrdiff_t bytes) {
  g_current += static_cast<std::size_t>(bytes);  // wraps back for a negative count
  if (g_current > g_peak) g_peak = g_current;
}

std::size_t PeakMemory::peak() { return g_peak - g_base; }

void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return allocate(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void* operator new(std::size_t n, std::align_val_t a) { return allocateAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return allocateAligned(n, a); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  try {
    return allocateAligned(n, a);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t& t) noexcept {
  return operator new(n, a, t);
}
void operator delete(void* p, std::align_val_t a) noexcept { releaseAligned(p, a); }
void operator delete[](void* p, std::align_val_t a) noexcept { releaseAligned(p, a); }
void operator delete(void* p, std::size_t, std::align_val_t a) noexcept { releaseAligned(p, a); }
void operator delete[](void* p, std::size_t, std::align_val_t a) noexcept { releaseAligned(p, a); }
