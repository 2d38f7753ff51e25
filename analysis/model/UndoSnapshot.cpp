// Undo snapshots cut into content-defined chunks that are shared between
// snapshots holding the same bytes.
#include "analysis/model/UndoSnapshot.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/core/CArchive.h"
#include "platform/core/Exceptions.h"

namespace {

// Chunks are cut where the rolling hash of the last 64 bytes has its low 13
// bits clear (one place in 8 KiB on average), but never shorter than kMin or
// longer than kMax bytes. The hash is only rolled from 64 bytes before kMin
// on: a cut depends on the chunk's length reaching kMin and the 64 bytes
// before it, so after an inserted or removed run the cuts fall again where
// they fell before.
constexpr std::size_t kMin = 2048;
constexpr std::size_t kMax = 65536;
constexpr std::size_t kRollFrom = kMin - 64;
constexpr std::uint64_t kCutMask = (std::uint64_t{1} << 13) - 1;
// A chunk cut this short sits between two records (an end marker).
constexpr std::size_t kSmallChunk = 16;
// After a record whose bytes hash to 0 under this mask the chunk is cut.
constexpr std::uint64_t kRecordCutMask = 15;

// A patched chunk is kept only while its runs take less than this part of
// its length, and only this many patches deep: reading one applies every
// patch of its chain to the bytes at the chain's root.
constexpr std::size_t kPatchShare = 4;
constexpr int kMaxPatchDepth = 100;
// Runs of changed bytes closer than this are written as one: a new run
// costs about as much as the bytes between.
constexpr std::size_t kJoinGap = 4;

void putVarint(std::vector<BYTE>& out, std::size_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<BYTE>(v | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<BYTE>(v));
}

std::size_t getVarint(const std::vector<BYTE>& in, std::size_t& at) {
  std::size_t v = 0;
  for (int shift = 0;; shift += 7) {
    const BYTE b = in.at(at++);
    v |= static_cast<std::size_t>(b & 0x7F) << shift;
    if ((b & 0x80) == 0) return v;
  }
}

// The runs where bytes differ from base (both size long), as gap, length
// and bytes; stops, returning false, once the runs take limit bytes.
bool diffRuns(const BYTE* base, const BYTE* bytes, std::size_t size, std::size_t limit, std::vector<BYTE>& runs) {
  std::size_t i = 0, lastEnd = 0;
  while (i < size) {
    if (base[i] == bytes[i]) {
      ++i;
      continue;
    }
    // A run: to the first kJoinGap equal bytes in a row after it.
    std::size_t end = i + 1;
    for (std::size_t same = 0; end < size && same < kJoinGap; ++end)
      same = base[end] == bytes[end] ? same + 1 : 0;
    while (end > i + 1 && base[end - 1] == bytes[end - 1]) --end;
    putVarint(runs, i - lastEnd);
    putVarint(runs, end - i);
    runs.insert(runs.end(), bytes + i, bytes + end);
    if (runs.size() >= limit) return false;
    lastEnd = i = end;
  }
  return true;
}

void applyRuns(const std::vector<BYTE>& runs, std::vector<BYTE>& bytes) {
  std::size_t at = 0, pos = 0;
  while (at < runs.size()) {
    pos += getVarint(runs, at);
    const std::size_t n = getVarint(runs, at);
    if (pos + n > bytes.size() || at + n > runs.size()) throw std::logic_error("undo patch outside its chunk");
    std::memcpy(bytes.data() + pos, runs.data() + at, n);
    at += n;
    pos += n;
  }
}

// Fixed pseudo-random values, one for each byte value.
const std::array<std::uint64_t, 256>& gear() {
  static const std::array<std::uint64_t, 256> table = [] {
    std::array<std::uint64_t, 256> t{};
    std::uint64_t s = 0x4c6f72696d616e74ull;
    for (auto& v : t) {
      // splitmix64
      std::uint64_t z = (s += 0x9e3779b97f4a7c15ull);
      z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
      z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
      v = z ^ (z >> 31);
    }
    return t;
  }();
  return table;
}

// A 64-bit hash of a chunk's bytes, to find an equal chunk quickly; equal
// hashes are always confirmed by comparing the bytes.
std::uint64_t chunkHash(const BYTE* bytes, std::size_t size) {
  std::uint64_t h = 0x2545f4914f6cdd1dull ^ size;
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, bytes + i, 8);
    h = (h ^ w) * 0x9e3779b97f4a7c15ull;
    h ^= h >> 29;
  }
  for (; i < size; ++i) h = (h ^ bytes[i]) * 0x100000001b3ull;
  return h ^ (h >> 32);
}

[[noreturn]] void refuse() { AfxThrowFileException(CFileException::genericException, EINVAL); }

}  // namespace

UndoChunk::UndoChunk(UndoChunkStore& store, const BYTE* bytes, std::size_t size, std::uint64_t hash)
    : m_store(store), m_bytes(bytes, bytes + size), m_hash(hash), m_size(size) {
  m_store.m_bytesHeld += size;
  ++m_store.m_chunksAlive;
}

UndoChunk::UndoChunk(UndoChunkStore& store, UndoChunkPtr base, std::vector<BYTE> runs)
    : m_store(store), m_size(base->size()), m_base(std::move(base)), m_patch(std::move(runs)),
      m_depth(m_base->depth() + 1) {
  m_patch.shrink_to_fit();
  m_store.m_bytesHeld += heldBytes();
  ++m_store.m_chunksAlive;
}

UndoChunk::~UndoChunk() { m_store.forget(*this); }

void UndoChunk::bytesInto(std::vector<BYTE>& out) const {
  std::vector<const UndoChunk*> chain;
  const UndoChunk* c = this;
  for (; c->patched(); c = c->m_base.get()) chain.push_back(c);
  out.assign(c->m_bytes.begin(), c->m_bytes.end());
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) applyRuns((*it)->m_patch, out);
}

std::vector<BYTE> UndoSnapshot::Bytes() const {
  std::vector<BYTE> all;
  all.reserve(length);
  std::vector<BYTE> patched;
  for (const UndoChunkPtr& c : chunks) {
    if (c->patched()) {
      c->bytesInto(patched);
      all.insert(all.end(), patched.begin(), patched.end());
    } else {
      all.insert(all.end(), c->bytes().begin(), c->bytes().end());
    }
  }
  return all;
}

UndoChunkPtr UndoChunkStore::Intern(const BYTE* bytes, std::size_t size) {
  const std::uint64_t hash = chunkHash(bytes, size);
  auto it = m_index.find(hash);
  if (it != m_index.end()) {
    if (UndoChunkPtr kept = it->second.lock()) {
      if (kept->bytes().size() == size && std::memcmp(kept->bytes().data(), bytes, size) == 0) return kept;
    }
  }
  auto chunk = std::make_shared<const UndoChunk>(*this, bytes, size, hash);
  m_index[hash] = chunk;
  // Entries of chunks that died are swept now and then.
  if (m_index.size() > 2 * m_chunksAlive + 1024) {
    for (auto e = m_index.begin(); e != m_index.end();) e = e->second.expired() ? m_index.erase(e) : std::next(e);
  }
  return chunk;
}

UndoChunkPtr UndoChunkStore::InternLike(const UndoChunkPtr& base, const std::vector<BYTE>& baseBytes,
                                        const BYTE* bytes, std::size_t size) {
  if (base == nullptr || base->size() != size || baseBytes.size() != size || base->depth() >= kMaxPatchDepth)
    return Intern(bytes, size);
  if (std::memcmp(baseBytes.data(), bytes, size) == 0) return base;
  std::vector<BYTE> runs;
  if (!diffRuns(baseBytes.data(), bytes, size, size / kPatchShare, runs)) return Intern(bytes, size);
  auto chunk = std::make_shared<const UndoChunk>(*this, base, std::move(runs));
#ifndef NDEBUG
  std::vector<BYTE> check;
  chunk->bytesInto(check);
  if (check.size() != size || std::memcmp(check.data(), bytes, size) != 0)
    throw std::logic_error("undo patch does not give the bytes it was made from");
#endif
  return chunk;
}

void UndoChunkStore::forget(const UndoChunk& chunk) {
  m_bytesHeld -= chunk.heldBytes();
  --m_chunksAlive;
}

// ---- writing ----------------------------------------------------------------

void UndoRecordCache::Commit() {
  m_previous.swap(m_current);
  m_current.clear();
}

void UndoRecordCache::Clear() {
  m_previous.clear();
  m_current.clear();
}

UndoSnapshotWriter::UndoSnapshotWriter(UndoChunkStore& store, UndoSnapshot& snapshot, UndoRecordCache* records)
    : m_store(store), m_snapshot(snapshot), m_records(records) {
  m_pending.reserve(kMax);
}

void UndoSnapshotWriter::WriteKeptObject(CArchive& ar, const CObject* object, const UndoRecordKey& key,
                                         std::initializer_list<const CRuntimeClass*> classes) {
  if (m_records == nullptr || m_recording || object == nullptr || ar.StoredIndex(object) != 0) {
    ar.WriteObject(object);
    return;
  }
  // The record's bytes also depend on the indices of the classes it names.
  auto indicesOfClasses = [&] {
    std::vector<DWORD> indices;
    for (const CRuntimeClass* cls : classes) indices.push_back(ar.StoredIndex(cls));
    return indices;
  };
  auto sameClassIndices = [&](const std::vector<DWORD>& indices) {
    std::size_t i = 0;
    for (const CRuntimeClass* cls : classes)
      if (i >= indices.size() || indices[i++] != ar.StoredIndex(cls)) return false;
    return i == indices.size();
  };
  ar.Flush();  // the archive's buffered bytes come before the record
  if (!m_pending.empty()) cut(m_pending.size());
  auto kept = m_records->m_previous.find(object);
  // Reused only where the record's objects are not in the archive yet.
  auto entriesFree = [&](const std::vector<const void*>& entries) {
    return std::all_of(entries.begin(), entries.end(), [&](const void* e) { return ar.StoredIndex(e) == 0; });
  };
  const bool haveKept = kept != m_records->m_previous.end();
  // A key compared with the kept one (match) must have matched it.
  if (key.matching() && (!haveKept || !key.matched() || key.kept() != &kept->second.key))
    throw std::logic_error("undo record key compared with another record's key");
  const bool sameKey = haveKept && sameClassIndices(kept->second.classIndices) &&
                       (key.matching() || kept->second.key == key.values());
  // The replay enters the record's objects only when none is there yet.
  if (sameKey && !UndoRecordCache::verifyReuse && ar.ReplayStoredEntries(kept->second.entries)) {
    appendChunk(kept->second.bytes);
    m_records->m_current.insert(m_records->m_previous.extract(kept));
    return;
  }
  const bool reusable = sameKey && entriesFree(kept->second.entries);
  std::vector<DWORD> classIndices = indicesOfClasses();  // before the record enters any
  UndoRecordCache::Record fresh = writeRecord(ar, object);
  // Verifying: the record is written afresh and must give the kept bytes;
  // a key that misses a value the record is written from fails here.
  if (reusable && (fresh.bytes->bytes() != kept->second.bytes->bytes() || fresh.entries != kept->second.entries))
    throw std::logic_error("undo record changed under an unchanged key");
  fresh.key = key.matching() ? kept->second.key : key.values();
  fresh.classIndices = std::move(classIndices);
  m_records->m_current[object] = std::move(fresh);
}

const std::vector<std::uint64_t>* UndoSnapshotWriter::KeptKey(const void* object) const {
  if (m_records == nullptr) return nullptr;
  auto kept = m_records->m_previous.find(object);
  return kept != m_records->m_previous.end() ? &kept->second.key : nullptr;
}

UndoRecordCache::Record UndoSnapshotWriter::writeRecord(CArchive& ar, const CObject* object) {
  UndoRecordCache::Record record;
  {
    struct Recording {
      CArchive& ar;
      bool& on;
      ~Recording() {
        ar.LogStoredEntries(nullptr);
        on = false;
      }
    } recording{ar, m_recording};
    m_recording = true;
    ar.LogStoredEntries(&record.entries);
    ar.WriteObject(object);
    ar.Flush();
  }
  record.bytes = m_store.Intern(m_pending.data(), m_pending.size());
  appendChunk(record.bytes);
  m_pending.clear();
  m_roll = 0;
  m_recordStart = 0;
  return record;
}

void UndoSnapshotWriter::beginBlock(CArchive& ar, const void* owner) {
  ar.Flush();  // the archive's buffered bytes come before the block
  if (!m_pending.empty()) cut(m_pending.size());
  m_recording = true;
  if (m_records == nullptr) return;
  // The block is written into the buffer the last one left, large enough
  // already: a block of many megabytes is not grown afresh each time.
  m_outside = std::move(m_pending);
  m_pending = std::move(m_records->m_spare);
  m_pending.clear();
  auto kept = m_records->m_previous.find(owner);
  if (kept != m_records->m_previous.end()) m_pending.reserve(kept->second.plain.size());
}

void UndoSnapshotWriter::endBlock(CArchive& ar, const void* owner) {
  ar.Flush();
  m_recording = false;
  if (m_records == nullptr) {
    cut(m_pending.size());
    return;
  }
  // Patched from the block the last snapshot wrote for owner.
  UndoRecordCache::Record record;
  auto kept = m_records->m_previous.find(owner);
  const bool ofBlock = kept != m_records->m_previous.end() && !kept->second.plain.empty();
  record.bytes = ofBlock ? m_store.InternLike(kept->second.bytes, kept->second.plain, m_pending.data(), m_pending.size())
                         : m_store.Intern(m_pending.data(), m_pending.size());
  appendChunk(record.bytes);
  record.plain = std::move(m_pending);
  if (ofBlock) m_records->m_spare = std::move(kept->second.plain);
  m_records->m_current[owner] = std::move(record);
  m_pending = std::move(m_outside);
  m_pending.clear();
  m_roll = 0;
  m_recordStart = 0;
}

void UndoSnapshotWriter::appendChunk(const UndoChunkPtr& chunk) {
  if (chunk->size() == 0) return;
  m_snapshot.chunks.push_back(chunk);
  m_snapshot.starts.push_back(m_snapshot.length);
  m_snapshot.length += chunk->size();
}

UndoSnapshotWriter* UndoWriterOf(const CArchive& ar) {
  return ar.IsStoring() ? dynamic_cast<UndoSnapshotWriter*>(ar.GetFile()) : nullptr;
}

void UndoWriteObject(CArchive& ar, const CObject* object, const UndoRecordKey& key,
                     std::initializer_list<const CRuntimeClass*> classes) {
  if (ar.IsStoring()) {
    if (auto* writer = dynamic_cast<UndoSnapshotWriter*>(ar.GetFile())) {
      writer->WriteKeptObject(ar, object, key, classes);
      return;
    }
  }
  ar.WriteObject(object);
}

void UndoSnapshotWriter::EndRecord(CArchive& ar) {
  if (m_recording) return;
  ar.Flush();
  const std::size_t start = std::min(m_recordStart, m_pending.size());
  const std::size_t n = m_pending.size() - start;
  if (n > 0 && (chunkHash(m_pending.data() + start, n) & kRecordCutMask) == 0)
    cut(m_pending.size());
  m_recordStart = m_pending.size();
}

void UndoEndRecord(CArchive& ar) {
  if (!ar.IsStoring()) return;
  if (auto* writer = dynamic_cast<UndoSnapshotWriter*>(ar.GetFile())) writer->EndRecord(ar);
}

void UndoSnapshotWriter::Write(const void* buffer, UINT count) {
  const auto* in = static_cast<const BYTE*>(buffer);
  if (m_recording) {
    // A record is one chunk, however long: it is reused whole.
    m_pending.insert(m_pending.end(), in, in + count);
    return;
  }
  const auto& table = gear();
  std::size_t i = 0;
  while (i < count) {
    // The start of a chunk is copied without rolling the hash.
    if (m_pending.size() < kRollFrom) {
      const std::size_t n = std::min<std::size_t>(count - i, kRollFrom - m_pending.size());
      m_pending.insert(m_pending.end(), in + i, in + i + n);
      i += n;
      continue;
    }
    const std::size_t start = i;
    const std::size_t pending = m_pending.size();  // the chunk's length is pending + (i - start)
    const std::size_t limit = std::min<std::size_t>(count, start + (kMax - m_pending.size()));
    std::uint64_t h = m_roll;
    bool found = false;
    while (i < limit) {
      h = (h << 1) + table[in[i]];
      ++i;
      if ((h & kCutMask) == 0 && pending + (i - start) >= kMin) {
        found = true;
        break;
      }
    }
    m_roll = h;
    m_pending.insert(m_pending.end(), in + start, in + i);
    if (found || m_pending.size() >= kMax) cut(m_pending.size());
  }
}

void UndoSnapshotWriter::cut(std::size_t size) {
  // The few bytes between two kept records (an end marker) repeat record
  // after record: the last such chunk is taken again without a lookup.
  if (size <= kSmallChunk) {
    if (m_lastSmall == nullptr || m_lastSmall->size() != size ||
        std::memcmp(m_lastSmall->bytes().data(), m_pending.data(), size) != 0)
      m_lastSmall = m_store.Intern(m_pending.data(), size);
    appendChunk(m_lastSmall);
  } else {
    appendChunk(m_store.Intern(m_pending.data(), size));
  }
  m_pending.clear();
  m_roll = 0;
  m_recordStart = 0;
}

void UndoSnapshotWriter::Finish() {
  if (!m_pending.empty()) cut(m_pending.size());
}

BOOL UndoSnapshotWriter::Open(const wchar_t* path, UINT, CFileException* error) {
  if (error != nullptr) *error = CFileException(CFileException::genericException, 0, path);
  return FALSE;
}

UINT UndoSnapshotWriter::Read(void*, UINT) { refuse(); }

ULONGLONG UndoSnapshotWriter::Seek(LONGLONG offset, UINT from) {
  // Only "where am I" is answered: the stream is written front to back.
  if (offset != 0 || from == CFile::begin) refuse();
  return GetPosition();
}

void UndoSnapshotWriter::SetLength(ULONGLONG) { refuse(); }

// ---- reading ----------------------------------------------------------------

UINT UndoSnapshotReader::Read(void* buffer, UINT count) {
  auto* out = static_cast<BYTE*>(buffer);
  UINT done = 0;
  if (m_position >= m_snapshot.length) return 0;
  // The chunk holding the position: the last that starts at or before it.
  std::size_t c = static_cast<std::size_t>(
      std::upper_bound(m_snapshot.starts.begin(), m_snapshot.starts.end(), m_position) - m_snapshot.starts.begin() - 1);
  while (done < count && c < m_snapshot.chunks.size()) {
    const UndoChunk& chunk = *m_snapshot.chunks[c];
    if (chunk.patched() && m_patchedChunk != c) {
      chunk.bytesInto(m_patchedBytes);
      m_patchedChunk = c;
    }
    const std::vector<BYTE>& bytes = chunk.patched() ? m_patchedBytes : chunk.bytes();
    const std::size_t at = m_position - m_snapshot.starts[c];
    const std::size_t n = std::min<std::size_t>(count - done, bytes.size() - at);
    std::memcpy(out + done, bytes.data() + at, n);
    done += static_cast<UINT>(n);
    m_position += n;
    ++c;
  }
  return done;
}

ULONGLONG UndoSnapshotReader::Seek(LONGLONG offset, UINT from) {
  LONGLONG base = 0;
  switch (from) {
    case CFile::begin: base = 0; break;
    case CFile::current: base = static_cast<LONGLONG>(m_position); break;
    case CFile::end: base = static_cast<LONGLONG>(m_snapshot.length); break;
    default: refuse();
  }
  if (base + offset < 0) AfxThrowFileException(CFileException::badSeek, EINVAL);
  m_position = static_cast<std::size_t>(base + offset);
  return m_position;
}

BOOL UndoSnapshotReader::Open(const wchar_t* path, UINT, CFileException* error) {
  if (error != nullptr) *error = CFileException(CFileException::genericException, 0, path);
  return FALSE;
}

void UndoSnapshotReader::Write(const void*, UINT) { refuse(); }

void UndoSnapshotReader::SetLength(ULONGLONG) { refuse(); }
