// HugePages: madvise(MADV_HUGEPAGE) over the huge pages of a block, and
// blocks aligned to huge pages.
#include "platform/core/HugePages.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace HugePages {

namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t(2) << 20;
constexpr std::align_val_t kHugeAlignment{kHugePage};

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

void advise(void* p, std::size_t bytes) noexcept {
  if (p == nullptr || bytes < kLeastBlock) return;
  const auto start = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t end = (start + bytes) & ~(kHugePage - 1);
  if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);  // a failure is harmless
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
