// An array of mesh records that grows in chunks which never move: records
// link to each other by place (MeshLink), so a record keeps its address for the
// life of the array however much it grows. Indexing is as in a flat array;
// the first chunk is reached without a search, later chunks (there are few:
// each is a fixed share, half by default, of all before it) by a short one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "drevoline/mesh/RecordArena.h"

template <typename T>
class RecordArray {
 public:
  RecordArray() = default;
  RecordArray(const RecordArray&) = delete;
  RecordArray& operator=(const RecordArray&) = delete;

  // Drops every record and holds n fresh ones in one chunk.
  void allocate(int n) {
    reset();
    if (n > 0) addChunk(n);
  }
  // Drops every record.
  void reset() {
    m_chunks.clear();
    m_starts.clear();
    m_first = nullptr;
    m_firstSize = 0;
    m_size = 0;
  }
  // Adds a chunk so that the array holds more records, at most `limit` in
  // all: 1/divisor as many again as now (at least kMinChunk; half by
  // default, so that chunks stay few). A smaller step suits an array whose
  // growth is a small part of its first chunk: the slack of the last chunk
  // is memory held for nothing. False when it holds `limit` already.
  bool grow(int limit, int divisor = 2) {
    if (m_size >= limit) return false;
    const int step = m_size / (divisor > 1 ? divisor : 1);
    const int want = step > kMinChunk ? step : kMinChunk;
    addChunk(limit - m_size < want ? limit - m_size : want);
    return true;
  }

  // The records held (fresh ones included).
  int size() const { return m_size; }
  explicit operator bool() const { return m_size > 0; }

  T& operator[](int i) { return i < m_firstSize ? m_first[i] : later(i); }
  const T& operator[](int i) const { return i < m_firstSize ? m_first[i] : const_cast<RecordArray*>(this)->later(i); }

  // The index of record p of this array; -1 when p is none of its records.
  int indexOf(const T* p) const {
    const auto a = reinterpret_cast<std::uintptr_t>(p);
    const auto f = reinterpret_cast<std::uintptr_t>(m_first);
    if (a >= f && a < f + sizeof(T) * static_cast<std::size_t>(m_firstSize))
      return static_cast<int>((a - f) / sizeof(T));
    for (std::size_t c = 1; c < m_chunks.size(); ++c) {
      const auto b = reinterpret_cast<std::uintptr_t>(m_chunks[c].get());
      const int n = chunkSize(c);
      if (a >= b && a < b + sizeof(T) * static_cast<std::size_t>(n))
        return m_starts[c] + static_cast<int>((a - b) / sizeof(T));
    }
    return -1;
  }
  // p is one of the first n records.
  bool holds(const T* p, int n) const {
    const int i = indexOf(p);
    return i >= 0 && i < n;
  }

 private:
  static constexpr int kMinChunk = 64;

  // The records lie in the record store, so that other records can link
  // to them in 4 bytes (RecordArena).
  static void* room(std::size_t bytes) { return RecordArena::take(bytes); }
  static void giveRoom(void* p, std::size_t bytes) noexcept { RecordArena::give(p, bytes); }
  // Deleting a chunk destroys its records and gives its room back.
  struct Chunk {
    std::size_t count = 0;
    void operator()(T* p) const noexcept {
      std::destroy_n(p, count);
      giveRoom(p, count * sizeof(T));
    }
  };

  void addChunk(int n) {
    const auto count = static_cast<std::size_t>(n);
    m_chunks.reserve(m_chunks.size() + 1);
    m_starts.reserve(m_starts.size() + 1);
    T* p = static_cast<T*>(room(count * sizeof(T)));
    try {
      // Default-initialised: every record field has its own
      // initialiser, so a zero-filling pass would be wasted.
      std::uninitialized_default_construct_n(p, count);
    } catch (...) {
      giveRoom(p, count * sizeof(T));
      throw;
    }
    m_chunks.push_back(std::unique_ptr<T[], Chunk>(p, Chunk{count}));
    m_starts.push_back(m_size);
    m_size += n;
    if (m_chunks.size() == 1) {
      m_first = m_chunks[0].get();
      m_firstSize = n;
    }
  }
  int chunkSize(std::size_t c) const { return (c + 1 < m_starts.size() ? m_starts[c + 1] : m_size) - m_starts[c]; }
  T& later(int i) {
    std::size_t c = m_starts.size() - 1;
    while (m_starts[c] > i) --c;
    return m_chunks[c][i - m_starts[c]];
  }

  std::vector<std::unique_ptr<T[], Chunk>> m_chunks;
  std::vector<int> m_starts;  // index of each chunk's first record
  T* m_first = nullptr;
  int m_firstSize = 0;
  int m_size = 0;
};
