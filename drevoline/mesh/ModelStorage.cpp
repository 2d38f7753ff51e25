// ModelStorage: a few kept blocks, the best fitting one taken first.
#include "drevoline/mesh/ModelStorage.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <vector>

#include "platform/core/HugePages.h"

namespace {

// A build takes a handful of tables at once (the nodes, the elements and
// its working tables); a few more are kept so that two models of different
// sizes built in turn both find theirs.
constexpr std::size_t kKeptBlocks = 16;
// Nor more bytes than this: a model of 256,000 extra vertices takes about
// 170 MB, and memory kept after a model is gone is memory a user lacks.
constexpr std::size_t kKeptBudget = std::size_t(512) << 20;

struct Kept {
  void* p;
  std::size_t bytes;
};

std::mutex& guard() {
  static std::mutex m;
  return m;
}

std::vector<Kept>& kept() {
  static std::vector<Kept>* blocks = [] {
    auto* v = new std::vector<Kept>;
    v->reserve(kKeptBlocks + 1);
    return v;
  }();
  return *blocks;
}

// Kept blocks handed out again, with their real sizes: a block may be
// larger than the request that took it, and it is kept at its own size.
std::vector<Kept>& lent() {
  static auto* blocks = new std::vector<Kept>;
  return *blocks;
}

// The bytes of the block p that was taken for `bytes` (and forgets it).
std::size_t realSize(void* p, std::size_t bytes) {
  auto& out = lent();
  for (auto it = out.begin(); it != out.end(); ++it)
    if (it->p == p) {
      const std::size_t real = it->bytes;
      out.erase(it);
      return real;
    }
  return bytes;
}

std::size_t keptTotal(const std::vector<Kept>& blocks) {
  std::size_t total = 0;
  for (const Kept& k : blocks) total += k.bytes;
  return total;
}

// A fresh block, in huge pages when it is large (HugePages).
void* freshBlock(std::size_t bytes) { return HugePages::allocate(bytes); }

}  // namespace

namespace ModelStorage {

void* take(std::size_t bytes) {
  {
    std::lock_guard<std::mutex> lock(guard());
    auto& blocks = kept();
    // The smallest kept block that holds the bytes, when it is not far
    // larger (a small table would otherwise hold a large model's block).
    auto best = blocks.end();
    for (auto it = blocks.begin(); it != blocks.end(); ++it)
      if (it->bytes >= bytes && it->bytes / 4 <= bytes && (best == blocks.end() || it->bytes < best->bytes)) best = it;
    if (best != blocks.end()) {
      const Kept k = *best;
      lent().push_back(k);
      blocks.erase(best);
      return k.p;
    }
  }
  return freshBlock(bytes);
}

void give(void* p, std::size_t bytes) noexcept {
  if (!p) return;
  Kept drop[kKeptBlocks + 1];  // no allocation here
  std::size_t n = 0;
  {
    std::lock_guard<std::mutex> lock(guard());
    auto& blocks = kept();
    blocks.push_back({p, realSize(p, bytes)});  // room reserved: no allocation
    // The oldest go first, beyond the count or the budget.
    std::size_t total = keptTotal(blocks);
    while (n < blocks.size() && (blocks.size() - n > kKeptBlocks || total > kKeptBudget)) {
      total -= blocks[n].bytes;
      ++n;
    }
    for (std::size_t i = 0; i < n; ++i) drop[i] = blocks[i];
    blocks.erase(blocks.begin(), blocks.begin() + static_cast<std::ptrdiff_t>(n));
  }
  for (std::size_t i = 0; i < n; ++i) HugePages::release(drop[i].p, drop[i].bytes);
}

void releaseKept() noexcept {
  std::vector<Kept> out;
  {
    std::lock_guard<std::mutex> lock(guard());
    out.swap(kept());
    kept().reserve(kKeptBlocks + 1);
  }
  for (const Kept& k : out) HugePages::release(k.p, k.bytes);
}

std::size_t keptBytes() noexcept {
  std::lock_guard<std::mutex> lock(guard());
  return keptTotal(kept());
}

}  // namespace ModelStorage
