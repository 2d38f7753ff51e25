// The pool of off-screen contexts: a few free contexts kept for reuse.
#include "platform/gl/OffscreenContextPool.h"

#include <mutex>
#include <vector>

namespace {

// Free contexts kept at most; a process rarely holds more views at once.
// Each keeps its buffers (a few megabytes a window) while it waits.
constexpr std::size_t kMaxFreeContexts = 4;

struct ContextPool {
  std::mutex mutex;
  std::vector<std::unique_ptr<COffscreenContext>> free;  // the oldest first
};

// Never ended: the contexts stay valid until the process exits, whatever
// the order of the rendering library's own clean-up.
ContextPool& contextPool() {
  static ContextPool* const instance = new ContextPool;
  return *instance;
}

bool fitsFormat(const COffscreenContext& context, PixelOrder order, int depthBits) {
  return context.order() == order && context.depthBits() == depthBits;
}

bool fitsSize(const COffscreenContext& context, int width, int height) {
  return context.width() == width && context.height() == height;
}

// The free context to lend for the request, the newest (the one most
// likely still in the caches) of those of its size and format, else of its
// format; free.end() when none fits.
using FreeList = std::vector<std::unique_ptr<COffscreenContext>>;
FreeList::iterator bestFree(FreeList& free, int width, int height, PixelOrder order, int depthBits) {
  FreeList::iterator best = free.end();
  for (auto it = free.begin(); it != free.end(); ++it) {
    if (!fitsFormat(**it, order, depthBits)) continue;
    if (best == free.end() || fitsSize(**it, width, height) || !fitsSize(**best, width, height)) best = it;
  }
  return best;
}

}  // namespace

void OffscreenContextReturn::operator()(COffscreenContext* context) const {
  std::unique_ptr<COffscreenContext> owned(context);
  if (!owned->isValid() || !owned->resetToInitialState()) return;
  ContextPool& p = contextPool();
  const std::lock_guard<std::mutex> lock(p.mutex);
  p.free.push_back(std::move(owned));
  if (p.free.size() > kMaxFreeContexts) p.free.erase(p.free.begin());
}

PooledOffscreenContext takeOffscreenContext(int width, int height, PixelOrder order, int depthBits) {
  if (width <= 0 || height <= 0) width = height = 0;
  PooledOffscreenContext taken;
  {
    ContextPool& p = contextPool();
    const std::lock_guard<std::mutex> lock(p.mutex);
    const auto best = bestFree(p.free, width, height, order, depthBits);
    if (best != p.free.end()) {
      taken.reset(best->release());
      p.free.erase(best);
    }
  }
  // Another size costs a new buffer, far less than a new context.
  if (taken && taken->resize(width, height)) return taken;
  PooledOffscreenContext made(new COffscreenContext(width, height, order, depthBits));
  made->setReusable();
  return made;
}

void endFreeOffscreenContexts() {
  std::vector<std::unique_ptr<COffscreenContext>> ending;
  {
    ContextPool& p = contextPool();
    const std::lock_guard<std::mutex> lock(p.mutex);
    ending.swap(p.free);
  }
}
