// Storage for the large tables of an element model's build (the nodes,
// the elements, the build's working tables), kept for the next build when
// a model lets go of it. Fresh memory costs a page fault per page at its
// first touch, and whether the heap hands out pages already touched or
// fresh ones depends on everything the process did before; a model built
// again (a section is meshed again at each edit) then reuses the pages of
// the last one instead, whatever ran in between.
#pragma once

#include <cstddef>
#include <type_traits>

namespace ModelStorage {

// Room for at least `bytes` bytes (aligned as operator new aligns): a kept
// block when one fits, else a new one. Give it back with give(p, bytes).
void* take(std::size_t bytes);
// Keeps the block taken for `bytes` for a later take (the least used
// blocks are freed beyond a few kept ones).
void give(void* p, std::size_t bytes) noexcept;
// Frees every kept block.
void releaseKept() noexcept;
// The bytes of the kept blocks.
std::size_t keptBytes() noexcept;

// An array of n values of a trivial type (uninitialised) in storage taken
// for the build and given back when it goes.
template <class T>
class Array {
  static_assert(std::is_trivially_destructible_v<T> && std::is_trivially_default_constructible_v<T>);

 public:
  explicit Array(std::size_t n) : m_n(n), m_p(n ? static_cast<T*>(take(n * sizeof(T))) : nullptr) {}
  // n values, each v.
  Array(std::size_t n, T v) : Array(n) {
    for (std::size_t i = 0; i < n; ++i) m_p[i] = v;
  }
  ~Array() { reset(); }
  Array(Array&& other) noexcept : m_n(other.m_n), m_p(other.m_p) {
    other.m_n = 0;
    other.m_p = nullptr;
  }
  Array& operator=(Array&&) = delete;
  Array(const Array&) = delete;
  Array& operator=(const Array&) = delete;

  T& operator[](std::size_t i) { return m_p[i]; }
  const T& operator[](std::size_t i) const { return m_p[i]; }
  T* data() { return m_p; }
  const T* data() const { return m_p; }
  std::size_t size() const { return m_n; }
  // Gives the storage back at once.
  void reset() noexcept {
    if (m_p) give(m_p, m_n * sizeof(T));
    m_p = nullptr;
    m_n = 0;
  }

 private:
  std::size_t m_n;
  T* m_p;
};

}  // namespace ModelStorage
