// Helpers shared by the library's tests: storing into and loading from a
// memory archive, and the text of a thrown narrow message.
#pragma once

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/CArchive.h"
#include "platform/core/CFile.h"

namespace test_support {

using Bytes = std::vector<BYTE>;

// The bytes that `write` puts into a storing archive.
inline Bytes stored(const std::function<void(CArchive&)>& write) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    write(ar);
    ar.Close();
  }
  return file.GetBytes();
}

// Appends the framework's wide string form of an ASCII text under 255
// characters: the 0xFF 0xFE 0xFF marker, the length, two bytes a character.
inline void appendText(Bytes& b, const char* text) {
  const std::size_t n = std::strlen(text);
  b.insert(b.end(), {0xFF, 0xFE, 0xFF, static_cast<BYTE>(n)});
  for (std::size_t i = 0; i < n; ++i) b.insert(b.end(), {static_cast<BYTE>(text[i]), 0x00});
}

// Runs `read` on a loading archive over the bytes.
inline void loaded(const Bytes& bytes, const std::function<void(CArchive&)>& read) {
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  read(ar);
}

// Gives `target` the value `value` for the life of this object, then its
// old value back: a test's switch of a global check flag.
template <class T>
class ScopedValue {
 public:
  ScopedValue(T& target, T value) : m_target(target), m_old(target) { m_target = value; }
  ~ScopedValue() { m_target = m_old; }
  ScopedValue(const ScopedValue&) = delete;
  ScopedValue& operator=(const ScopedValue&) = delete;

 private:
  T& m_target;
  T m_old;
};

// The text of a const char* exception thrown by fn, or "" when none is thrown.
template <class F>
std::string thrownText(F fn) {
  try {
    fn();
  } catch (const char* text) {
    return text;
  }
  return "";
}

}  // namespace test_support
