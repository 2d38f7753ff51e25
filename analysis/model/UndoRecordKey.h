// The key under which an undo snapshot keeps an object's stored record: every
// value the record is written from, in the order written, as exact bits, so
// that equal keys mean equal record bytes.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/core/CString.h"

// Collects a key, or (after match) compares the values given with a key
// kept before as they come, without storing them: an object that did not
// change is then checked without building its key a second time.
class UndoRecordKey {
 public:
  // Starts an empty key (the buffer is kept for reuse); a check started
  // by match starts again from the kept key's first value.
  void clear() {
    m_values.clear();
    m_at = 0;
    m_same = true;
  }
  // From now on the values given are compared with kept, which must live
  // until collect or the end of the check; clear restarts the comparison.
  void match(const std::vector<std::uint64_t>& kept) {
    clear();
    m_kept = &kept;
  }
  // Back to collecting, from an empty key.
  void collect() {
    m_kept = nullptr;
    clear();
  }
  // True while comparing with a kept key.
  bool matching() const { return m_kept != nullptr; }
  // While comparing: every value given so far equals the kept key's, and
  // the kept key holds no more.
  bool matched() const { return m_kept != nullptr && m_same && m_at == m_kept->size(); }

  // The kept key being compared with; null while collecting.
  const std::vector<std::uint64_t>* kept() const { return m_kept; }

  // Appends an integer value (any width, sign kept).
  void add(long long v) { put(static_cast<std::uint64_t>(v)); }
  // Appends a double's bits: 0.0 and -0.0 differ, as they do when stored.
  void add(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    put(bits);
  }
  // Appends a text: its length, then its characters.
  void add(const CString& text) {
    const int n = text.GetLength();
    add(static_cast<long long>(n));
    const wchar_t* p = text.GetString();
    for (int i = 0; i < n; ++i) put(static_cast<std::uint64_t>(p[i]));
  }
  // The values collected (empty while comparing).
  const std::vector<std::uint64_t>& values() const { return m_values; }
  bool operator==(const UndoRecordKey& other) const { return m_values == other.m_values; }

 private:
  void put(std::uint64_t v) {
    if (m_kept == nullptr) {
      m_values.push_back(v);
      return;
    }
    m_same = m_same && m_at < m_kept->size() && (*m_kept)[m_at] == v;
    ++m_at;
  }

  std::vector<std::uint64_t> m_values;
  const std::vector<std::uint64_t>* m_kept = nullptr;
  std::size_t m_at = 0;
  bool m_same = true;
};
