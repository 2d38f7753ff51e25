// Large blocks of fresh memory in huge pages. A page of fresh memory costs
// a page fault at its first touch, and a fault costs far more than the
// clearing of its page: a fresh process that opened a 64,042-node document
// touched some 140 MB of new memory, and its 35,700 faults were most of the
// open's time. Where the system gives huge pages on request (Linux's
// transparent huge pages in their "madvise" mode), a block so advised
// takes one fault per 2 MiB instead of one per 4 KiB.
#pragma once

#include <cstddef>
#include <vector>

namespace HugePages {

// Blocks from this size on are advised; smaller ones gain little.
constexpr std::size_t kLeastBlock = std::size_t(4) << 20;
// The size of a huge page, and the alignment of one.
constexpr std::size_t kPageBytes = std::size_t(2) << 20;

// Asks for huge pages over the whole huge pages inside [p, p + bytes)
// when bytes is at least kLeastBlock. A hint only: the memory's contents
// and use are unchanged, and a system without huge pages ignores it. Call
// it before the block is first touched.
void advise(void* p, std::size_t bytes) noexcept;
// As advise for a range of whole huge pages ([p, p + bytes), p and bytes
// multiples of kPageBytes), whatever its size: a store that lays its large
// blocks out on huge pages itself.
void adviseWhole(void* p, std::size_t bytes) noexcept;

// Makes the pages of [p, p + bytes) present at once, in one call instead
// of one page fault each: for fresh memory about to be written whole
// (a fault costs far more than clearing its page). A hint only: where the
// system cannot, the pages come at their first touch as before.
void populate(void* p, std::size_t bytes) noexcept;

// A block of `bytes` bytes (aligned as operator new aligns). A block of
// a huge page or more starts at a huge page and its whole huge pages are
// advised (advise); it takes whole huge pages when that adds at most an
// eighth to it, so that none of its pages is a small one. A block that
// merely holds huge pages inside it faults page by page at either end,
// some 500 faults for each end. Give it back with release(p, bytes).
void* allocate(std::size_t bytes);
// Gives back a block of allocate(bytes), the same bytes.
void release(void* p, std::size_t bytes) noexcept;

// A standard allocator of allocate's blocks, for the large arrays a load
// makes at once.
template <class T>
struct Allocator {
  using value_type = T;
  Allocator() = default;
  template <class U>
  Allocator(const Allocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(HugePages::allocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { HugePages::release(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const Allocator<U>&) const noexcept {
    return true;
  }
};

// v.reserve(n), the new room advised (advise).
template <class T, class A>
void reserve(std::vector<T, A>& v, std::size_t n) {
  if (n <= v.capacity()) return;
  v.reserve(n);
  advise(v.data(), v.capacity() * sizeof(T));
}

// reserve(v, n) for an array about to be filled with n elements at once:
// the room for them is also made present in one call (populate).
template <class T, class A>
void reserveFilled(std::vector<T, A>& v, std::size_t n) {
  reserve(v, n);
  if (n > v.size()) populate(v.data() + v.size(), (n - v.size()) * sizeof(T));
}

}  // namespace HugePages
