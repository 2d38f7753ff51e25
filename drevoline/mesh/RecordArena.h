// The store of every mesh's records, and the 32-bit links between them.
//
// The records of all meshes lie in one range of address space reserved at
// the first need, so that a record can name another by its distance from
// the range's start in units of 8 bytes: a link takes 4 bytes instead of a
// pointer's 8, which the edges and triangles, five or six links each and
// several per vertex, feel most. Blocks are taken and given back in steps
// of 64 bytes; what is given back is kept for the next block up to a bound
// (an Undo or a second open then reads into pages already touched), beyond
// it its pages go back to the system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace RecordArena {

// Start of the reserved range; null before the first take.
inline char* gBase = nullptr;
// Bytes of the reserved range (at most 2^35: 2^32 units of 8 bytes).
inline std::size_t gReserved = 0;

// A block of at least `bytes` bytes (8-aligned, zero or left over from an
// earlier block); std::bad_alloc when the range is full or cannot be
// reserved. Give it back with give(p, bytes).
void* take(std::size_t bytes);
// Gives back the block taken for `bytes`.
void give(void* p, std::size_t bytes) noexcept;
// Returns the pages kept for later blocks to the system.
void releaseKept() noexcept;
// The bytes of the blocks taken and not given back (in steps of 64).
std::size_t inUseBytes() noexcept;
// The bytes given back and kept, their pages touched, for later blocks.
std::size_t keptBytes() noexcept;
// Calls f with the change of inUseBytes at every take and give (null: no
// one is told); for a measure of the heap that counts these blocks too.
void setObserver(void (*f)(std::ptrdiff_t change));

// p lies in the reserved range.
inline bool holds(const void* p) {
  return reinterpret_cast<std::uintptr_t>(p) - reinterpret_cast<std::uintptr_t>(gBase) < gReserved;
}

}  // namespace RecordArena

// A link from one mesh record to another (a vertex, edge, triangle or
// segment of any mesh): it reads and writes as a T*, null included, and
// holds 4 bytes. Only records of the store can be linked: linking any other
// object throws std::logic_error, since its place cannot be written.
template <class T>
class MeshLink {
 public:
  MeshLink() = default;
  explicit MeshLink(T* p) : m_unit(encode(p)) {}
  MeshLink& operator=(T* p) {
    m_unit = encode(p);
    return *this;
  }
  // Converts to the record's address; null for none.
  operator T*() const { return get(); }
  T* get() const { return m_unit ? at() : nullptr; }
  T* operator->() const { return at(); }
  T& operator*() const { return *at(); }

 private:
  T* at() const { return reinterpret_cast<T*>(RecordArena::gBase + (std::size_t(m_unit) << 3)); }
  static std::uint32_t encode(const T* p) {
    if (!p) return 0;
    const char* c = reinterpret_cast<const char*>(p);
    const std::size_t at = reinterpret_cast<std::uintptr_t>(c) - reinterpret_cast<std::uintptr_t>(RecordArena::gBase);
    if (at >= RecordArena::gReserved || at % 8 != 0)
      throw std::logic_error("a mesh record links to an object outside the record store");
    return static_cast<std::uint32_t>(at >> 3);
  }

  std::uint32_t m_unit = 0;  // distance from the store's start in 8 bytes; 0 for null
};
