// Small documents that are not what they claim, for the tests and the
// benchmarks of opening them: built byte by byte in the document's layout.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Types.h"

namespace hostile_documents {

inline void put32(std::vector<BYTE>& b, int v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<BYTE>(static_cast<unsigned>(v) >> (8 * i)));
}

// The document's header fields up to the picture flag, with the title "LORIMANT".
inline std::vector<BYTE> headerFields(int uniqueId, BYTE pictureFlag) {
  std::vector<BYTE> b = {0xFF, 0xFE, 0xFF, 8};
  for (char c : std::string("LORIMANT")) b.insert(b.end(), {static_cast<BYTE>(c), 0});
  for (int v : {2, 0, 1, uniqueId}) put32(b, v);
  b.push_back(pictureFlag);
  return b;
}

// A whole document with a null model and the given unique-id counter.
inline std::vector<BYTE> documentWithCounter(int uniqueId) {
  std::vector<BYTE> b = headerFields(uniqueId, 0);
  b.insert(b.end(), {0xFF, 0xFE, 0xFF, 4, 'a', 0, 'a', 0, '$', 0, '$', 0});
  put32(b, 444);
  b.insert(b.end(), {0, 0});  // null model
  put32(b, 444);
  put32(b, 1);
  b.insert(b.end(), {0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0xF3, 0x3F});  // 1.2
  return b;
}

// 65 bytes: the header fields, the picture flag, and a picture of
// 16384 x 16384 pixels of 32 bits (1 GiB of rows) of which nothing follows.
inline std::vector<BYTE> hugePictureDocument() {
  std::vector<BYTE> b = headerFields(40, 1);
  for (int v : {16384, 16384, 0, 16384, 16384, 32, 444}) put32(b, v);
  return b;
}

}  // namespace hostile_documents
