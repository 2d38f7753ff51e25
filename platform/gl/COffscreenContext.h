// An OpenGL rendering context that draws into a memory buffer instead of a
// window: 32-bit pixels (red-green-blue-alpha or blue-green-red-alpha
// bytes), bottom row first like a device-independent bitmap, with a depth
// buffer. Any number of contexts may exist; one is current at a time, made
// current on demand before drawing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/gl/OpenGL.h"

struct osmesa_context;  // the rendering library's context (GL/osmesa.h)

// Byte order of one pixel in the buffer.
enum class PixelOrder { RGBA, BGRA };

// One pixel read back from the buffer, whatever its byte order.
struct Rgba8 {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 0;

  friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

class COffscreenContext {
 public:
  // A context for a width x height buffer (zero-filled) in the given byte
  // order with depthBits of depth. It is not made current. When the
  // rendering library cannot create it, isValid() is false and nothing draws.
  COffscreenContext(int width, int height, PixelOrder order = PixelOrder::BGRA, int depthBits = 24);
  // Releases the context (no context is current afterwards if it was).
  ~COffscreenContext();
  COffscreenContext(const COffscreenContext&) = delete;
  COffscreenContext& operator=(const COffscreenContext&) = delete;

  // True when the context exists.
  bool isValid() const { return m_context != nullptr; }
  // Binds the context to its buffer as the thread's current context; false
  // when it is invalid or the buffer is empty (a zero width or height).
  bool makeCurrent();
  // True when this context is the thread's current one.
  bool isCurrent() const;
  // Leaves the thread without a current context.
  static void releaseCurrent();

  // Gives the buffer a new size (zero-filled); a current context is bound to
  // the new buffer at once. Display lists and textures survive a change of
  // size, but every other GL state (matrices, enables, colours) starts
  // afresh, the viewport and scissor box those of the new size: set it
  // after a resize. A reusable context keeps its rendering context (and the
  // library's compiled drawing state) through the first kSizesPerContext
  // sizes it is bound to and brings its state back to the kept initial
  // one; past those, and for any other context, the rendering context is
  // replaced by a new one that shares the old one's display lists and
  // textures. (The library keeps a colour and a depth buffer for every size
  // a context was ever bound to until that context ends: the bound keeps a
  // window dragged through many sizes from piling them up.) False when a
  // current context cannot be rebound.
  bool resize(int width, int height);
  // Sizes a reusable context is bound to before a resize replaces it.
  static constexpr std::size_t kSizesPerContext = 4;

  // Brings the context back to the state a new one has, so that another
  // user may take it over: no display list or texture left, no list being
  // compiled, no query running, render mode GL_RENDER without a selection
  // or feedback buffer, every matrix stack one identity deep, every
  // attribute and client attribute at its initial value, the error flag
  // clear, the buffer zero-filled. (One difference stays: each attribute
  // stack holds the initial state as its bottom entry, one of its sixteen.)
  // False for a context not made reusable, or when it cannot be made
  // current. No context is current afterwards.
  bool resetToInitialState();
  // True for a context that can be reset (see resetToInitialState).
  bool isReusable() const { return m_reusable; }
  // Makes the context resettable; call before its first makeCurrent, which
  // then keeps the initial state.
  void setReusable() { m_reusable = true; }

  // Buffer width and height in pixels.
  int width() const { return m_width; }
  int height() const { return m_height; }
  // Byte order of the pixels.
  PixelOrder order() const { return m_order; }
  // Bits of depth asked for at construction.
  int depthBits() const { return m_depthBits; }
  // Bytes per row (4 per pixel, no padding).
  std::size_t rowBytes() const { return static_cast<std::size_t>(m_width) * 4; }
  // The pixel bytes, bottom row first; complete after glFinish.
  const std::uint8_t* bits() const { return m_buffer.data(); }
  std::uint8_t* bits() { return m_buffer.data(); }
  // The pixel at column x, row y counted from the bottom (as OpenGL
  // counts); black transparent outside the buffer. Call glFinish first.
  Rgba8 pixel(int x, int y) const;

 private:
  osmesa_context* m_context = nullptr;
  std::vector<std::uint8_t> m_buffer;
  int m_width = 0;
  int m_height = 0;
  PixelOrder m_order;
  int m_depthBits;
  // Adds the buffer's size to the sizes the rendering context was bound to.
  void noteSizeBound();
  // Brings the current context's state back to the kept initial one, with
  // the viewport and scissor box of the buffer's size, and keeps that as
  // the initial state; display lists and textures stay.
  void restoreInitialState();
  // True when a resize to width x height keeps the rendering context.
  bool keepsContextFor(int width, int height) const;

  // A reusable context pushes every attribute group once when it is first
  // current, the state every new context starts from; a reset pops back to
  // it. A resize that makes a new context starts again.
  bool m_reusable = false;
  bool m_initialStateKept = false;
  // Set by a resize that kept the rendering context: the next makeCurrent
  // brings the state back to the initial one.
  bool m_stateResetPending = false;
  // The sizes the rendering context was bound to, each once.
  std::vector<std::pair<int, int>> m_sizesBound;
  // Display list and texture ids below this one were deleted by a reset.
  unsigned m_firstLiveId = 1;
};
