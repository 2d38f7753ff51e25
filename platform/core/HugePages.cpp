// HugePages: madvise(MADV_HUGEPAGE) over the huge pages of a block, and
// blocks aligned to huge pages.
#include "platform/core/HugePages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <new>

namespace HugePages {

namespace {

constexpr std::uintptr_t kHugePage = kPageBytes;
constexpr std::align_val_t kHugeAlignment{kHugePage};
// MADV_POPULATE_WRITE (Linux 5.14), named here for older headers.
#ifdef MADV_POPULATE_WRITE
constexpr int kPopulateWrite = MADV_POPULATE_WRITE;
#else
constexpr int kPopulateWrite = 23;
#endif

// The bytes a block of allocate(bytes) takes: whole huge pages when they
// add at most an eighth.
std::size_t blockBytes(std::size_t bytes) {
  const std::size_t whole = (bytes + kHugePage - 1) & ~std::size_t(kHugePage - 1);
  return whole - bytes <= bytes / 8 ? whole : bytes;
}

void adviseAll(void* p, std::size_t bytes) noexcept {
  const std::size_t whole = bytes & ~std::size_t(kHugePage - 1);
  if (whole > 0) ::madvise(p, whole, MADV_HUGEPAGE);  // a failure is harmless
}

}  // namespace

void adviseWhole(void* p, std::size_t bytes) noexcept {
  if (p != nullptr) adviseAll(p, bytes);
}

void advise(void* p, std::size_t bytes) noexcept {
  if (p == nullptr || bytes < kLeastBlock) return;
  const auto start = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t end = (start + bytes) & ~(kHugePage - 1);
  if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);  // a failure is harmless
}

void populate(void* p, std::size_t bytes) noexcept {
  // Whole pages only: madvise takes page-aligned ranges, and a page partly
  // outside the block may hold another's data (touched or not, it is left).
  static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t first = (start + page - 1) & ~(page - 1);
  const std::uintptr_t end = (start + bytes) & ~(page - 1);
  if (p != nullptr && end > first) ::madvise(reinterpret_cast<void*>(first), end - first, kPopulateWrite);
}

void* allocate(std::size_t bytes) {
  if (bytes < kHugePage) return ::operator new(bytes);
  const std::size_t taken = blockBytes(bytes);
  void* p = ::operator new(taken, kHugeAlignment);
  adviseAll(p, taken);
  return p;
}

void release(void* p, std::size_t bytes) noexcept {
  if (p == nullptr) return;
  if (bytes < kHugePage)
    ::operator delete(p);
  else
    ::operator delete(p, kHugeAlignment);
}

}  // namespace HugePages
