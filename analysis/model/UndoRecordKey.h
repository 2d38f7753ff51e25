// The key under which an undo snapshot keeps an object's stored record: every
// value the record is written from, in the order written, as exact bits, so
// that equal keys mean equal record bytes.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/core/CString.h"

class UndoRecordKey {
 public:
  // Starts an empty key (the buffer is kept for reuse).
  void clear() { m_values.clear(); }
  // Appends an integer value (any width, sign kept).
  void add(long long v) { m_values.push_back(static_cast<std::uint64_t>(v)); }
  // Appends a double's bits: 0.0 and -0.0 differ, as they do when stored.
  void add(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    m_values.push_back(bits);
  }
  // Appends a text: its length, then its characters.
  void add(const CString& text) {
    const int n = text.GetLength();
    add(static_cast<long long>(n));
    const wchar_t* p = text.GetString();
    for (int i = 0; i < n; ++i) m_values.push_back(static_cast<std::uint64_t>(p[i]));
  }
  const std::vector<std::uint64_t>& values() const { return m_values; }
  bool operator==(const UndoRecordKey& other) const { return m_values == other.m_values; }

 private:
  std::vector<std::uint64_t> m_values;
};
