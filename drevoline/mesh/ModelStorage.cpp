// ModelStorage: a few kept blocks, the best fitting one taken first.
#include "drevoline/mesh/ModelStorage.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <vector>

namespace {

// A build takes a handful of tables at once (the nodes, the elements and
// its working tables); a few more are kept so that two models of different
// sizes built in turn both find theirs.
constexpr std::size_t kKeptBlocks = 16;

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
      void* p = best->p;
      blocks.erase(best);
      return p;
    }
  }
  return ::operator new(bytes);
}

void give(void* p, std::size_t bytes) noexcept {
  if (!p) return;
  void* drop = nullptr;
  {
    std::lock_guard<std::mutex> lock(guard());
    auto& blocks = kept();
    blocks.push_back({p, bytes});  // room reserved: no allocation
    if (blocks.size() > kKeptBlocks) {
      // The oldest goes.
      drop = blocks.front().p;
      blocks.erase(blocks.begin());
    }
  }
  ::operator delete(drop);
}

void releaseKept() noexcept {
  std::vector<Kept> out;
  {
    std::lock_guard<std::mutex> lock(guard());
    out.swap(kept());
    kept().reserve(kKeptBlocks + 1);
  }
  for (const Kept& k : out) ::operator delete(k.p);
}

std::size_t keptBytes() noexcept {
  std::lock_guard<std::mutex> lock(guard());
  std::size_t total = 0;
  for (const Kept& k : kept()) total += k.bytes;
  return total;
}

}  // namespace ModelStorage
