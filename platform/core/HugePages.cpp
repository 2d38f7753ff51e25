// HugePages: madvise(MADV_HUGEPAGE) over the aligned inside of a block.
#include "platform/core/HugePages.h"

#include <sys/mman.h>

#include <cstdint>

namespace HugePages {

namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t(2) << 20;

}  // namespace

void advise(void* p, std::size_t bytes) noexcept {
  if (p == nullptr || bytes < kLeastBlock) return;
  const auto start = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t end = (start + bytes) & ~(kHugePage - 1);
  if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);  // a failure is harmless
}

}  // namespace HugePages
