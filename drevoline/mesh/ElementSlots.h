// Storage for the elements of a large model in one block: the build of a
// model of n triangles takes one block of n slots (ModelStorage: the pages
// of the last model's block when one is kept) instead of allocating n
// elements one by one, and neighbouring elements lie side by side. Every
// element of a class that allocates through ElementSlots (its operator new
// and delete) carries one word before it naming the block it lies in, or
// none for an element allocated alone; deleting the last element of a block
// gives the block back (to ModelStorage). The owners keep their usual types: a
// std::unique_ptr of such an element deletes it as any other.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

class ElementSlots {
 public:
  // Room for exactly `count` objects of `size` bytes, handed out in
  // order by next(); past count, each object is allocated alone.
  ElementSlots(std::size_t size, std::size_t count);
  // Lets go of the block being filled (given back when none of its
  // objects lives).
  ~ElementSlots();
  ElementSlots(const ElementSlots&) = delete;
  ElementSlots& operator=(const ElementSlots&) = delete;

  // Uninitialised room for the next object, to be constructed in place
  // (::new) and later deleted through its class's operator delete; if
  // the construction throws, give the room back with release().
  void* next();

  // A new T(args...) in the next room; T allocates through ElementSlots.
  template <class T, class... Args>
  std::unique_ptr<T> make(Args&&... args) {
    void* p = next();
    try {
      return std::unique_ptr<T>(::new (p) T(std::forward<Args>(args)...));
    } catch (...) {
      release(p);
      throw;
    }
  }

  // Room for one object of `size` bytes allocated alone (operator new).
  static void* allocate(std::size_t size);
  // Gives back the room of one object, alone or in a block.
  static void release(void* p) noexcept;

  struct Block;

 private:
  void letGo() noexcept;
  static void giveBack(Block* block) noexcept;

  // The word before each object: a multiple of the strictest alignment.
  static constexpr std::size_t kHeader = alignof(std::max_align_t);

  std::size_t m_slot;  // bytes per slot, header included
  std::size_t m_left;  // slots still to be made in blocks
  Block* m_block = nullptr;
  std::size_t m_used = 0;
  std::size_t m_size = 0;
};
