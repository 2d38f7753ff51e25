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

bool fitsRequest(const COffscreenContext& context, int width, int height, PixelOrder order, int depthBits) {
  return context.width() == width && context.height() == height && context.order() == order &&
         context.depthBits() == depthBits;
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
  {
    ContextPool& p = contextPool();
    const std::lock_guard<std::mutex> lock(p.mutex);
    // The newest first: the one most likely still in the caches.
    for (auto it = p.free.rbegin(); it != p.free.rend(); ++it) {
      if (!fitsRequest(**it, width, height, order, depthBits)) continue;
      PooledOffscreenContext taken(it->release());
      p.free.erase(std::next(it).base());
      return taken;
    }
  }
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
