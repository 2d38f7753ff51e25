// Off-screen contexts lent to the views of a process: a view takes one for
// as long as it lives, and a context it gives back is reset to the state of
// a new one and lent again. Making a context costs the rendering library
// far more (its pipeline, shaders and buffers) than a reset does, and a
// process opens many views one after another.
#pragma once

#include <memory>

#include "platform/gl/COffscreenContext.h"

// Gives a context back to the pool when its holder ends.
struct OffscreenContextReturn {
  void operator()(COffscreenContext* context) const;
};

using PooledOffscreenContext = std::unique_ptr<COffscreenContext, OffscreenContextReturn>;

// A context for a width x height buffer (zero-filled) of the byte order and
// depth given, not current, in the state of a new context: a free one of
// that format when the pool holds one (of that size if it can, else
// resized), else a new one. Check isValid() as for a context made directly.
PooledOffscreenContext takeOffscreenContext(int width, int height, PixelOrder order, int depthBits);

// Ends every free context of the pool: the next take makes a new one.
void endFreeOffscreenContexts();
