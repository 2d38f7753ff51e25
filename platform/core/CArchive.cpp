/*
 * Reads and writes bytes, counts and object graphs between a CFile and one buffer, in the single
 * direction fixed by the mode at construction. Storing gives each new class and object the next
 * index in m_storeMap and writes any later reference to it as that index. Loading rebuilds the
 * same numbering in m_loadArray, whose slot 0 stands for null. A tag word tells null,
 * back-reference, known class and new class apart, and switches to a DWORD once an index reaches
 * 0x7FFF. Loading refuses bad indices, unknown or mismatched classes, nesting that is too deep and
 * counts larger than the bytes left, by throwing CArchiveException.
 */
#include "platform/core/CArchive.h"

#include "platform/core/CFile.h"
#include "platform/core/CString.h"

#include <pthread.h>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

IMPLEMENT_DYNAMIC(CArchiveException, CException)

namespace {

constexpr WORD wNullTag = 0;
constexpr WORD wNewClassTag = 0xFFFF;
// A class tag sets bit 15, so the word 0x8000|index names a class stored before, while an object
// reference is the plain index.
constexpr WORD wClassTag = 0x8000;
// 0x7FFF announces a DWORD that follows; for a class that DWORD carries bit 31 in place of the
// word's bit 15.
constexpr WORD wBigObjectTag = 0x7FFF;
constexpr DWORD dwBigClassTag = 0x80000000u;
// The cap keeps every index far below bit 31, so a large object index can never be read as a class
// tag.
constexpr DWORD maxMapCount = 0x3FFFFFFEu;
constexpr std::size_t maxClassNameLength = 64;

// The lowest frame address at which loading may still nest one object
// deeper on the calling thread: a quarter of its stack stays in reserve for
// the Serialize code that runs between two nested reads. Zero when the
// stack's extent is unknown.
std::uintptr_t loadStackFloor() {
  // Worked out once per thread. Stacks grow toward the low address, so on an 8 MiB stack the floor
  // lies 2 MiB above its low end.
  thread_local const std::uintptr_t floor = [] {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return std::uintptr_t{0};
    void* low = nullptr;
    std::size_t size = 0;
    const int r = pthread_attr_getstack(&attr, &low, &size);
    pthread_attr_destroy(&attr);
    if (r != 0 || low == nullptr) return std::uintptr_t{0};
    return reinterpret_cast<std::uintptr_t>(low) + size / 4;
  }();
  return floor;
}

// True when the calling thread's stack has room for one more nested object.
bool stackRoomToNest() {
  // This function's own frame lies just below its caller's frame. With a floor of zero the test
  // always passes, so no limit applies.
  const auto frame = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  return frame >= loadStackFloor();
}

}  // namespace

CArchiveException::CArchiveException(int cause, const wchar_t* fileName) : m_cause(cause), m_strFileName(fileName) {}

CString CArchiveException::ErrorText() const {
  static const wchar_t* const texts[] = {
      L"No error occurred",
      L"An unexpected error occurred while reading or writing an archive",
      L"An attempt was made to write to an archive opened for loading",
      L"An unexpected end of file was reached while reading an archive",
      L"An attempt was made to read from an archive opened for storing",
      L"An archive contains an invalid object reference",
      L"An archive contains an object of an unexpected or unknown class",
      L"An archive contains an object with an unsupported schema",
      L"The archive buffer is full",
  };
  const int n = static_cast<int>(std::size(texts));
  // A cause outside the nine texts falls back to the generic text; for example, cause 42 reads "An
  // unexpected error occurred…".
  CString text = texts[(m_cause >= 0 && m_cause < n) ? m_cause : genericException];
  if (!m_strFileName.IsEmpty()) text += L": " + m_strFileName;
  return text + L".";
}

void AfxThrowArchiveException(int cause, const wchar_t* fileName) { throw CArchiveException(cause, fileName); }

CArchive::CArchive(CFile* file, UINT mode, int bufferSize, void*) : m_nMode(mode), m_pFile(file) {
  if (file == nullptr) AfxThrowInvalidArgException();
  // Any bufferSize below 128, zero or negative included, gets a 128-byte buffer.
  m_buffer.resize(static_cast<std::size_t>(std::max(bufferSize, 128)));
  // Slot 0 is reserved so that the tag 0 decodes to a null object.
  if (IsLoading()) m_loadArray.push_back(LoadEntry{nullptr, false, 0});  // index 0: null
}

CArchive::~CArchive() {
  try {
    // Only an archive that is still open gets closed; after Close or Abort m_pFile is null and
    // nothing more is written.
    if (m_pFile != nullptr && !(m_nMode & bNoFlushOnDelete)) Close();
  } catch (...) {
    // A destructor cannot report a failed flush; Close() reports it when called.
  }
  m_pFile = nullptr;
}

void CArchive::checkOpen() const {
  if (m_pFile == nullptr) AfxThrowArchiveException(CArchiveException::genericException);
}

void CArchive::checkStoring() const {
  checkOpen();
  if (IsLoading()) AfxThrowArchiveException(CArchiveException::readOnly, m_pFile->GetFilePath());
}

void CArchive::checkLoading() const {
  checkOpen();
  if (IsStoring()) AfxThrowArchiveException(CArchiveException::writeOnly, m_pFile->GetFilePath());
}

void CArchive::writeBuffer() {
  if (m_cur > 0) {
    const auto n = static_cast<UINT>(m_cur);
    // m_cur is cleared before the write, so a failed write drops the buffered bytes and a later
    // flush does not write them again.
    m_cur = 0;
    m_pFile->Write(m_buffer.data(), n);
  }
}

void CArchive::fillBuffer() {
  m_cur = 0;
  // m_max is zeroed first, so if readFile throws the buffer reads as empty and no stale bytes are
  // served.
  m_max = 0;
  m_max = readFile(m_buffer.data(), static_cast<UINT>(m_buffer.size()));
}

UINT CArchive::readFile(void* buffer, UINT count) {
  const UINT n = m_pFile->Read(buffer, count);
  // m_filePos follows the file position so that BytesLeft can subtract it without asking the file.
  m_filePos += n;
  return n;
}

void CArchive::Flush() {
  checkOpen();
  if (IsStoring()) {
    writeBuffer();
    m_pFile->Flush();
    return;
  }
  // Hand the bytes read ahead back to the file. The caller may now read
  // or seek the file itself: BytesLeft asks the file again.
  if (m_max > m_cur) m_pFile->Seek(-static_cast<LONGLONG>(m_max - m_cur), CFile::current);
  m_cur = m_max = 0;
  m_endKnown = m_endless = false;
}

void CArchive::Close() {
  checkOpen();
  Flush();
  m_pFile = nullptr;
}

void CArchive::Abort() {
  // Detaches the file without flushing, so bytes still buffered for storing are lost.
  m_pFile = nullptr;
  m_cur = m_max = 0;
}

UINT CArchive::Read(void* buffer, UINT count) {
  checkLoading();
  auto* out = static_cast<BYTE*>(buffer);
  UINT done = 0;
  while (done < count) {
    if (m_cur == m_max) {
      const UINT rest = count - done;
      // With a 4096-byte buffer, a 5000-byte request reads straight into the caller's memory. A
      // short file read ends the loop, and Read returns fewer bytes than asked.
      if (rest >= m_buffer.size()) {  // large reads bypass the buffer
        const UINT n = readFile(out + done, rest);
        done += n;
        break;
      }
      fillBuffer();
      // End of file: the shortened count is returned, and EnsureRead turns it into an endOfFile
      // exception.
      if (m_max == 0) break;
    }
    const auto n = static_cast<UINT>(std::min<std::size_t>(m_max - m_cur, count - done));
    std::memcpy(out + done, m_buffer.data() + m_cur, n);
    m_cur += n;
    done += n;
  }
  return done;
}

void CArchive::EnsureRead(void* buffer, UINT count) {
  if (Read(buffer, count) != count) AfxThrowArchiveException(CArchiveException::endOfFile, m_pFile->GetFilePath());
}

bool CArchive::SkipIfNext(const void* bytes, std::size_t count) {
  checkLoading();
  // Looks only at bytes already buffered and never refills, so a match that runs past the end of
  // the buffer reports false and consumes nothing.
  if (m_max - m_cur < count || std::memcmp(m_buffer.data() + m_cur, bytes, count) != 0) return false;
  m_cur += count;
  return true;
}

void CArchive::Write(const void* buffer, UINT count) {
  checkStoring();
  const auto* in = static_cast<const BYTE*>(buffer);
  // Buffered bytes go out first so that the file receives the bytes in call order.
  if (count >= m_buffer.size()) {  // large writes bypass the buffer
    writeBuffer();
    m_pFile->Write(in, count);
    return;
  }
  while (count > 0) {
    const auto n = static_cast<UINT>(std::min<std::size_t>(m_buffer.size() - m_cur, count));
    std::memcpy(m_buffer.data() + m_cur, in, n);
    m_cur += n;
    in += n;
    count -= n;
    // A full buffer is written at once, so the next pass of the loop has room.
    if (m_cur == m_buffer.size()) writeBuffer();
  }
}

CArchive& CArchive::operator<<(wchar_t v) {
  // wchar_t is wider than 16 bits here, and the value is stored as a WORD, so anything above
  // 0xFFFF is refused rather than cut short.
  if (static_cast<std::uint32_t>(v) > 0xFFFF) AfxThrowInvalidArgException();
  return put(static_cast<WORD>(v));
}

CArchive& CArchive::operator<<(long v) {
  // long is stored as 32 bits; a value out of that range throws instead of being truncated.
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
    AfxThrowArchiveException(CArchiveException::genericException);
  return put(static_cast<std::int32_t>(v));
}

CArchive& CArchive::operator<<(unsigned long v) {
  if (v > std::numeric_limits<std::uint32_t>::max()) AfxThrowArchiveException(CArchiveException::genericException);
  return put(static_cast<std::uint32_t>(v));
}

CArchive& CArchive::operator<<(const wchar_t* text) { return *this << CString(text); }

CArchive& CArchive::operator<<(const char* text) { return *this << CString(text); }

CArchive& CArchive::operator>>(bool& v) {
  BYTE b = 0;
  get(b);
  v = b != 0;
  return *this;
}

CArchive& CArchive::operator>>(wchar_t& v) {
  WORD w = 0;
  get(w);
  v = static_cast<wchar_t>(w);
  return *this;
}

CArchive& CArchive::operator>>(long& v) {
  std::int32_t x = 0;
  get(x);
  v = x;
  return *this;
}

CArchive& CArchive::operator>>(unsigned long& v) {
  std::uint32_t x = 0;
  get(x);
  v = x;
  return *this;
}

void CArchive::WriteCount(DWORD_PTR count) {
  // Example: 300 is written as one word; 70000 is written as the word 0xFFFF followed by the DWORD
  // 70000. The writer never emits the 64-bit form.
  if (count < 0xFFFF) {
    *this << static_cast<WORD>(count);
    return;
  }
  if (count >= 0xFFFFFFFFu) AfxThrowArchiveException(CArchiveException::genericException);
  *this << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(count);
}

DWORD_PTR CArchive::ReadCount() {
  WORD w = 0;
  *this >> w;
  if (w != 0xFFFF) return w;
  DWORD d = 0;
  *this >> d;
  // After 0xFFFF and 0xFFFFFFFF a 64-bit count follows, and the reader accepts it.
  if (d != 0xFFFFFFFFu) return d;
  ULONGLONG q = 0;  // the 64-bit form of the count
  *this >> q;
  return static_cast<DWORD_PTR>(q);
}

// ---- object references ------------------------------------------------------

void CArchive::mapStored(const void* key) {
  if (m_nMapCount >= maxMapCount) AfxThrowArchiveException(CArchiveException::badIndex, m_pFile->GetFilePath());
  // Indices are handed out in storing order and must match the order in which the loader appends
  // to m_loadArray.
  m_storeMap.emplace(key, m_nMapCount++);
  if (m_storeLog != nullptr) m_storeLog->push_back(key);
  if (m_storeOrder != nullptr) m_storeOrder->push_back(key);
}

// Exchanges the numbering with the caller's, so a numbering set aside can be brought back by
// swapping again.
void CArchive::SwapStoredIndex(std::unordered_map<const void*, DWORD>& map, DWORD& next) {
  checkStoring();
  m_storeMap.swap(map);
  std::swap(m_nMapCount, next);
}

DWORD CArchive::StoredIndex(const void* key) const {
  checkStoring();
  const auto it = m_storeMap.find(key);
  return it != m_storeMap.end() ? it->second : 0;
}

bool CArchive::ReplayStoredEntries(const std::vector<const void*>& keys) {
  checkStoring();
  // Slow path, used when a log is kept or the keys would pass the cap. Every key is checked before
  // any is entered, and then each key goes through mapStored, which appends to the logs and throws
  // at the cap.
  if (m_storeLog != nullptr || keys.size() > maxMapCount - m_nMapCount) {
    for (const void* key : keys)
      if (key == nullptr || m_storeMap.find(key) != m_storeMap.end()) return false;
    for (const void* key : keys) mapStored(key);
    m_storeRefs += keys.size();
    return true;
  }
  // One probe per key: entered at once, taken out again when one of them
  // is there already.
  std::size_t entered = 0;
  for (const void* key : keys) {
    // Key i gets index m_nMapCount + i. A null key or one already mapped, including one repeated
    // earlier in keys, rolls back the keys entered so far.
    if (key == nullptr || !m_storeMap.try_emplace(key, m_nMapCount + static_cast<DWORD>(entered)).second) {
      for (std::size_t i = 0; i < entered; ++i) m_storeMap.erase(keys[i]);
      return false;
    }
    ++entered;
  }
  m_nMapCount += static_cast<DWORD>(entered);
  m_storeRefs += entered;
  // The order log grows only once every key has gone in, so a refused call leaves it untouched.
  if (m_storeOrder != nullptr) m_storeOrder->insert(m_storeOrder->end(), keys.begin(), keys.end());
  return true;
}

void CArchive::WriteClass(const CRuntimeClass* cls) {
  checkStoring();
  if (cls == nullptr || !cls->IsSerializable())
    AfxThrowArchiveException(CArchiveException::badClass, m_pFile->GetFilePath());
  ++m_storeRefs;
  const auto it = m_storeMap.find(cls);
  if (it != m_storeMap.end()) {
    const DWORD index = it->second;
    // Example: index 5 is written as 0x8005, and index 0x7FFF as 0x7FFF followed by 0x80007FFF.
    if (index < wBigObjectTag)
      *this << static_cast<WORD>(wClassTag | index);
    else
      *this << wBigObjectTag << static_cast<DWORD>(dwBigClassTag | index);
    return;
  }
  const std::size_t length = std::strlen(cls->m_lpszClassName);
  // The loader reads names into a zeroed 64-byte array, so a name must be shorter than 64 to stay
  // terminated.
  if (length >= maxClassNameLength) AfxThrowArchiveException(CArchiveException::badClass, m_pFile->GetFilePath());
  *this << wNewClassTag << static_cast<WORD>(cls->m_wSchema) << static_cast<WORD>(length);
  Write(cls->m_lpszClassName, static_cast<UINT>(length));
  mapStored(cls);
}

void CArchive::WriteObject(const CObject* object) {
  checkStoring();
  if (object == nullptr) {
    *this << wNullTag;
    return;
  }
  ++m_storeRefs;
  const auto it = m_storeMap.find(object);
  if (it != m_storeMap.end()) {
    const DWORD index = it->second;
    if (index < wBigObjectTag)
      *this << static_cast<WORD>(index);
    else
      *this << wBigObjectTag << index;
    return;
  }
  // The class is mapped before the object, at n and then n+1. loadNewClass and readObject append
  // in the same order.
  WriteClass(object->GetRuntimeClass());
  mapStored(object);
  // The object is mapped before Serialize, so a cycle back to it writes a reference instead of
  // recursing.
  const_cast<CObject*>(object)->Serialize(*this);
}

DWORD CArchive::readTag(WORD& wordTag) {
  *this >> wordTag;
  if (wordTag == wBigObjectTag) {
    DWORD big = 0;
    *this >> big;
    return big;
  }
  // The word form moves bit 15 to bit 31. Examples: 0x8005 becomes 0x80000005, 5 stays 5, and
  // 0xFFFF becomes 0x80007FFF, which classFromTag recognises by its word.
  return (static_cast<DWORD>(wordTag & wClassTag) << 16) | (wordTag & ~wClassTag & 0xFFFFu);
}

CRuntimeClass* CArchive::loadNewClass(UINT& schema) {
  WORD storedSchema = 0;
  WORD length = 0;
  *this >> storedSchema >> length;
  // The length is checked before any name byte is read, so the fixed array cannot overflow.
  if (length >= maxClassNameLength) AfxThrowArchiveException(CArchiveException::badClass, m_pFile->GetFilePath());
  char name[maxClassNameLength] = {};
  EnsureRead(name, length);
  CRuntimeClass* cls = CRuntimeClass::FromName(name);
  if (cls == nullptr || !cls->IsSerializable())
    AfxThrowArchiveException(CArchiveException::badClass, m_pFile->GetFilePath());
  // A stored schema that differs from the class's own is accepted only for a versionable class,
  // and is passed on to its Serialize.
  if (cls->Schema() != storedSchema && !cls->IsVersionable())
    AfxThrowArchiveException(CArchiveException::badSchema, m_pFile->GetFilePath());
  if (m_loadArray.size() >= maxMapCount) AfxThrowArchiveException(CArchiveException::badIndex, m_pFile->GetFilePath());
  m_loadArray.push_back(LoadEntry{cls, true, storedSchema});
  schema = storedSchema;
  return cls;
}

CRuntimeClass* CArchive::classFromTag(WORD wordTag, DWORD tag, const CRuntimeClass* requested, UINT& schema) {
  CRuntimeClass* cls = nullptr;
  if (wordTag == wNewClassTag) {
    cls = loadNewClass(schema);
  } else {
    const DWORD index = tag & ~dwBigClassTag;
    // Index 0 is null and never a class, so it is refused here.
    if (index == 0 || index >= m_loadArray.size() || !m_loadArray[index].isClass)
      AfxThrowArchiveException(CArchiveException::badIndex, m_pFile->GetFilePath());
    cls = static_cast<CRuntimeClass*>(m_loadArray[index].ptr);
    schema = m_loadArray[index].schema;
  }
  if (requested != nullptr && !cls->IsDerivedFrom(requested))
    AfxThrowArchiveException(CArchiveException::badClass, m_pFile->GetFilePath());
  return cls;
}

CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* requested, UINT* schema) {
  checkLoading();
  WORD wordTag = 0;
  const DWORD tag = readTag(wordTag);
  // ReadClass accepts only tags carrying the class bit; object references and null are refused.
  if (!(tag & dwBigClassTag)) AfxThrowArchiveException(CArchiveException::badIndex, m_pFile->GetFilePath());
  UINT storedSchema = 0;
  CRuntimeClass* cls = classFromTag(wordTag, tag, requested, storedSchema);
  if (schema != nullptr) *schema = storedSchema;
  return cls;
}

CObject* CArchive::ReadObject(const CRuntimeClass* requested) { return readObject(requested, false); }

CObject* CArchive::ReadOwned(const CRuntimeClass* requested) { return readObject(requested, true); }

CObject* CArchive::readObject(const CRuntimeClass* requested, bool owned) {
  checkLoading();
  WORD wordTag = 0;
  const DWORD tag = readTag(wordTag);
  if (!(tag & dwBigClassTag)) {
    // Null or a reference to an object read before.
    if (tag >= m_loadArray.size() || m_loadArray[tag].isClass)
      AfxThrowArchiveException(CArchiveException::badIndex, m_pFile->GetFilePath());
    auto* object = static_cast<CObject*>(m_loadArray[tag].ptr);
    // An owner may only take an object that nobody else holds yet.
    if (object != nullptr && owned) AfxThrowArchiveException(CArchiveException::badIndex, m_pFile->GetFilePath());
    if (object != nullptr && requested != nullptr && !object->IsKindOf(requested))
      AfxThrowArchiveException(CArchiveException::badClass, m_pFile->GetFilePath());
    return object;
  }
  UINT schema = 0;
  CRuntimeClass* cls = classFromTag(wordTag, tag, requested, schema);
  // Depth and stack room are checked before anything is created, so refusing costs no allocation.
  if (m_loadDepth >= maxLoadDepth || !stackRoomToNest())
    AfxThrowArchiveException(CArchiveException::genericException, m_pFile->GetFilePath());
  if (m_loadArray.size() >= maxMapCount) AfxThrowArchiveException(CArchiveException::badIndex, m_pFile->GetFilePath());
  CObject* object = cls->CreateObject();
  if (object == nullptr) AfxThrowArchiveException(CArchiveException::badClass, m_pFile->GetFilePath());
  const std::size_t slot = m_loadArray.size();
  // The object gets its slot before Serialize, so references to it from inside its own data
  // resolve.
  m_loadArray.push_back(LoadEntry{object, false, 0});
  const UINT savedSchema = m_nObjectSchema;
  // The outer object's schema is saved and restored, because nested reads overwrite
  // m_nObjectSchema.
  m_nObjectSchema = schema;
  ++m_loadDepth;
  try {
    object->Serialize(*this);
  } catch (...) {
    // The half-read object is nobody's yet: release it and forget it.
    --m_loadDepth;
    m_nObjectSchema = savedSchema;
    m_loadArray[slot].ptr = nullptr;
    delete object;
    throw;
  }
  --m_loadDepth;
  m_nObjectSchema = savedSchema;
  return object;
}

void CArchive::SerializeClass(const CRuntimeClass* cls) {
  if (IsStoring())
    WriteClass(cls);
  else
    ReadClass(cls);
}

void CArchive::MapObject(const CObject* object) {
  checkOpen();
  if (IsStoring()) {
    ++m_storeRefs;
    // Storing: the object is registered without being written, so a later WriteObject writes it
    // only as a reference.
    if (object != nullptr && m_storeMap.find(object) == m_storeMap.end()) mapStored(object);
    return;
  }
  if (m_loadArray.size() >= maxMapCount) AfxThrowArchiveException(CArchiveException::badIndex, m_pFile->GetFilePath());
  // Loading: appends a slot holding the object, so later tags can name it by that index.
  m_loadArray.push_back(LoadEntry{const_cast<CObject*>(object), false, 0});
}

ULONGLONG CArchive::BytesLeft() const {
  checkLoading();
  const ULONGLONG buffered = m_max - m_cur;
  // Once the file has proved unseekable, the archive stays endless until Flush.
  if (m_endless) return std::numeric_limits<ULONGLONG>::max();
  // A file that grew past the end seen before is asked again.
  if (!m_endKnown || m_filePos > m_fileEnd) {
    try {
      m_fileEnd = m_pFile->GetLength();
      m_filePos = m_pFile->GetPosition();
    } catch (const CFileException&) {
      // Not seekable: the end cannot be known in advance.
      m_endless = true;
      return std::numeric_limits<ULONGLONG>::max();
    }
    m_endKnown = true;
  }
  // Example: length 1000, position 600 and 100 bytes still buffered give 100 + 400 = 500.
  return buffered + (m_fileEnd > m_filePos ? m_fileEnd - m_filePos : 0);
}

void CArchive::EnsureCount(ULONGLONG count, ULONGLONG itemBytes) {
  if (count == 0) return;
  // A zero item size counts as 1. Example: 100 items of 8 bytes against 500 bytes left fails,
  // since 100 > 62.
  if (itemBytes == 0) itemBytes = 1;
  if (count > BytesLeft() / itemBytes) AfxThrowArchiveException(CArchiveException::endOfFile, m_pFile->GetFilePath());
}

UINT CArchive::GetObjectSchema() {
  const UINT schema = m_nObjectSchema;
  // The schema can be fetched once; later calls return UINT max until the next object is read.
  m_nObjectSchema = static_cast<UINT>(-1);
  return schema;
}

// Reads an object of any class, not owned, so back-references are allowed.
CArchive& operator>>(CArchive& ar, CObject*& object) {
  object = ar.ReadObject(nullptr);
  return ar;
}

CArchive& operator>>(CArchive& ar, const CObject*& object) {
  object = ar.ReadObject(nullptr);
  return ar;
}
