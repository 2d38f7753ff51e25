// ElementSlots: blocks of element slots with a live count per block.
#include "drevoline/mesh/ElementSlots.h"

#include <algorithm>
#include <cstdlib>

#include "drevoline/mesh/ModelStorage.h"

// A block's head, followed by its slots; `live` counts the slots handed
// out and not yet given back, `bytes` is the block's size (head included).
struct ElementSlots::Block {
  std::size_t live = 0;
  std::size_t bytes = 0;
};

namespace {

// The header word of the object at p.
ElementSlots::Block*& blockOf(void* p, std::size_t header) {
  return *reinterpret_cast<ElementSlots::Block**>(static_cast<char*>(p) - header);
}

std::size_t roundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

static_assert(sizeof(ElementSlots::Block) <= alignof(std::max_align_t), "a block's head fits its header");

}  // namespace

ElementSlots::ElementSlots(std::size_t size, std::size_t count)
    : m_slot(kHeader + roundUp(size, kHeader)), m_left(count) {}

ElementSlots::~ElementSlots() { letGo(); }

void ElementSlots::letGo() noexcept {
  if (m_block && --m_block->live == 0) giveBack(m_block);
  m_block = nullptr;
}

void* ElementSlots::next() {
  if (m_left == 0 && m_used == m_size) return allocate(m_slot - kHeader);
  if (m_used == m_size) {
    letGo();
    m_size = m_left;
    const std::size_t bytes = kHeader + m_size * m_slot;
    void* raw = ModelStorage::take(bytes);
    m_left -= m_size;
    m_block = ::new (raw) Block;
    m_block->live = 1;  // this builder's hold until it moves on
    m_block->bytes = bytes;
    m_used = 0;
  }
  char* slot = reinterpret_cast<char*>(m_block) + kHeader + m_used++ * m_slot;
  void* p = slot + kHeader;
  blockOf(p, kHeader) = m_block;
  ++m_block->live;
  return p;
}

void* ElementSlots::allocate(std::size_t size) {
  char* raw = static_cast<char*>(::operator new(kHeader + size));
  void* p = raw + kHeader;
  blockOf(p, kHeader) = nullptr;
  return p;
}

void ElementSlots::release(void* p) noexcept {
  if (!p) return;
  Block* block = blockOf(p, kHeader);
  if (!block) {
    ::operator delete(static_cast<char*>(p) - kHeader);
    return;
  }
  if (--block->live == 0) giveBack(block);
}

void ElementSlots::giveBack(Block* block) noexcept {
  const std::size_t bytes = block->bytes;
  block->~Block();
  ModelStorage::give(block, bytes);
}
