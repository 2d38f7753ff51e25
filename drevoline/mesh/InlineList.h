// A list that holds its first N entries inside itself and moves them to the
// heap only when it grows past them: an element's nodes and a node's
// elements are such short lists, and a model of a million of them then
// costs no allocation per element or per node. The lists of a model's
// nodes and elements lie in the blocks that hold those (see ElementSlots
// and the model's build), so the build's memory traffic does not depend on
// where the allocator happens to place a million small requests after what
// ran before it. Reads and edits as the std::vector it stands for.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

template <class T, std::size_t N>
class InlineList {
 public:
  using value_type = T;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using reference = T&;
  using const_reference = const T&;
  using pointer = T*;
  using const_pointer = const T*;
  using iterator = T*;
  using const_iterator = const T*;

  InlineList() noexcept = default;
  InlineList(std::initializer_list<T> items) { insert(end(), items.begin(), items.end()); }
  InlineList(const InlineList& other) { insert(end(), other.begin(), other.end()); }
  InlineList(InlineList&& other) noexcept { takeFrom(other); }
  InlineList& operator=(const InlineList& other) {
    if (this != &other) {
      clear();
      insert(end(), other.begin(), other.end());
    }
    return *this;
  }
  InlineList& operator=(InlineList&& other) noexcept {
    if (this != &other) {
      clear();
      freeHeap();
      takeFrom(other);
    }
    return *this;
  }
  ~InlineList() {
    clear();
    freeHeap();
  }

  size_type size() const noexcept { return m_size; }
  size_type capacity() const noexcept { return m_capacity; }
  bool empty() const noexcept { return m_size == 0; }
  T* data() noexcept { return m_data; }
  const T* data() const noexcept { return m_data; }
  iterator begin() noexcept { return m_data; }
  iterator end() noexcept { return m_data + m_size; }
  const_iterator begin() const noexcept { return m_data; }
  const_iterator end() const noexcept { return m_data + m_size; }
  const_iterator cbegin() const noexcept { return begin(); }
  const_iterator cend() const noexcept { return end(); }
  T& operator[](size_type i) noexcept { return m_data[i]; }
  const T& operator[](size_type i) const noexcept { return m_data[i]; }
  T& front() noexcept { return m_data[0]; }
  const T& front() const noexcept { return m_data[0]; }
  T& back() noexcept { return m_data[m_size - 1]; }
  const T& back() const noexcept { return m_data[m_size - 1]; }

  // Room for n entries; entries move to the heap when n exceeds N.
  void reserve(size_type n) {
    if (n <= m_capacity) return;
    if (n > UINT32_MAX) throw std::length_error("InlineList too long");
    T* room = static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t(alignof(T))));
    std::uninitialized_move(m_data, m_data + m_size, room);
    std::destroy(m_data, m_data + m_size);
    freeHeap();
    m_data = room;
    m_capacity = static_cast<std::uint32_t>(n);
  }
  void push_back(const T& v) { emplace_back(v); }
  void push_back(T&& v) { emplace_back(std::move(v)); }
  template <class... Args>
  T& emplace_back(Args&&... args) {
    if (m_size == m_capacity) {
      // The value may be one of ours: make it before the entries move.
      T v(std::forward<Args>(args)...);
      reserve(2 * static_cast<size_type>(m_capacity));
      return *::new (static_cast<void*>(m_data + m_size++)) T(std::move(v));
    }
    return *::new (static_cast<void*>(m_data + m_size++)) T(std::forward<Args>(args)...);
  }
  void pop_back() noexcept { std::destroy_at(m_data + --m_size); }
  // Empties the list; its room stays.
  void clear() noexcept {
    std::destroy(m_data, m_data + m_size);
    m_size = 0;
  }
  // n entries, the new ones value-initialised.
  void resize(size_type n) {
    if (n < m_size) {
      std::destroy(m_data + n, m_data + m_size);
      m_size = static_cast<std::uint32_t>(n);
      return;
    }
    reserve(n);
    std::uninitialized_value_construct(m_data + m_size, m_data + n);
    m_size = static_cast<std::uint32_t>(n);
  }
  // Inserts [first, last) (not of this list) before pos.
  template <class It>
  iterator insert(const_iterator pos, It first, It last) {
    const size_type at = static_cast<size_type>(pos - m_data);
    const size_type count = static_cast<size_type>(std::distance(first, last));
    if (m_size + count > m_capacity) reserve(std::max(m_size + count, 2 * static_cast<size_type>(m_capacity)));
    T* p = m_data + at;
    T* oldEnd = m_data + m_size;
    // Open a gap of count entries at p, then fill it.
    std::uninitialized_value_construct(oldEnd, oldEnd + count);
    std::move_backward(p, oldEnd, oldEnd + count);
    std::copy(first, last, p);
    m_size += static_cast<std::uint32_t>(count);
    return p;
  }
  iterator erase(const_iterator first, const_iterator last) {
    T* f = m_data + (first - m_data);
    T* l = m_data + (last - m_data);
    T* newEnd = std::move(l, end(), f);
    std::destroy(newEnd, end());
    m_size = static_cast<std::uint32_t>(newEnd - m_data);
    return f;
  }
  iterator erase(const_iterator pos) { return erase(pos, pos + 1); }

  friend bool operator==(const InlineList& a, const InlineList& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }
  friend bool operator==(const InlineList& a, const std::vector<T>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  bool onHeap() const noexcept { return m_data != inlineData(); }
  T* inlineData() noexcept { return std::launder(reinterpret_cast<T*>(m_inline)); }
  const T* inlineData() const noexcept { return std::launder(reinterpret_cast<const T*>(m_inline)); }
  void freeHeap() noexcept {
    if (onHeap()) ::operator delete(m_data, std::align_val_t(alignof(T)));
    m_data = inlineData();
    m_capacity = N;
  }
  // Takes other's entries (other's heap room when it has one); other ends
  // empty, its room inline.
  void takeFrom(InlineList& other) noexcept {
    if (other.onHeap()) {
      m_data = other.m_data;
      m_capacity = other.m_capacity;
      m_size = other.m_size;
      other.m_data = other.inlineData();
      other.m_capacity = N;
      other.m_size = 0;
      return;
    }
    std::uninitialized_move(other.begin(), other.end(), m_data);
    m_size = other.m_size;
    other.clear();
  }

  alignas(T) unsigned char m_inline[N * sizeof(T)];
  T* m_data = inlineData();
  std::uint32_t m_size = 0;
  std::uint32_t m_capacity = N;
};
