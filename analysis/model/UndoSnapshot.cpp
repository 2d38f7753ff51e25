// Undo snapshots cut into content-defined chunks that are shared between
// snapshots holding the same bytes.
#include "analysis/model/UndoSnapshot.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <functional>
#include <stdexcept>

#include "platform/core/CArchive.h"
#include "platform/core/Exceptions.h"
#include "platform/core/HugePages.h"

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

// A stretch of at least this many chunks that a snapshot copies from the
// one before is shared as a piece of its run; a shorter one is copied
// reference by reference.
constexpr std::size_t kShareChunks = 32;
// A snapshot of more pieces than this puts them into one run when sealed.
constexpr std::size_t kMaxPieces = 48;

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
    for (std::size_t same = 0; end < size && same < kJoinGap; ++end) same = base[end] == bytes[end] ? same + 1 : 0;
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

// A 64-bit hash of some bytes, to find out after which records the chunk
// is cut (EndRecord).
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

void UndoContentHash::extend(const BYTE* bytes, std::size_t size) {
  for (; hashed + 8 <= size; hashed += 8) {
    std::uint64_t w;
    std::memcpy(&w, bytes + hashed, 8);
    state = (state ^ w) * 0x9e3779b97f4a7c15ull;
    state ^= state >> 29;
  }
}

std::uint64_t UndoContentHash::value(const BYTE* bytes, std::size_t size) {
  extend(bytes, size);
  std::uint64_t h = state;
  for (std::size_t i = hashed; i < size; ++i) h = (h ^ bytes[i]) * 0x100000001b3ull;
  h = (h ^ size) * 0x9e3779b97f4a7c15ull;
  return h ^ (h >> 32);
}

UndoChunk::UndoChunk(UndoChunkStore& store, const BYTE* bytes, std::size_t size, std::uint64_t hash)
    : m_store(store), m_bytes(bytes, bytes + size), m_hash(hash), m_size(size) {
  m_store.m_bytesHeld += size;
  ++m_store.m_chunksAlive;
}

UndoChunk::UndoChunk(UndoChunkStore& store, std::vector<BYTE>&& bytes, std::uint64_t hash)
    : m_store(store), m_bytes(std::move(bytes)), m_hash(hash), m_size(m_bytes.size()) {
  m_store.m_bytesHeld += m_size;
  ++m_store.m_chunksAlive;
}

UndoChunk::UndoChunk(UndoChunkStore& store, UndoChunkPtr base, std::vector<BYTE> runs)
    : m_store(store),
      m_size(base->size()),
      m_base(std::move(base)),
      m_patch(std::move(runs)),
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
  HugePages::reserve(out, c->m_bytes.size());  // a mesh's block: megabytes of fresh memory
  out.assign(c->m_bytes.begin(), c->m_bytes.end());
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) applyRuns((*it)->m_patch, out);
}

std::vector<BYTE> UndoSnapshot::Bytes() const {
  std::vector<BYTE> all;
  all.reserve(length);
  std::vector<BYTE> patched;
  for (const Piece& p : m_pieces) {
    for (std::size_t i = p.begin; i < p.end; ++i) {
      const UndoChunk& c = *p.run->chunks[i];
      if (c.patched()) {
        c.bytesInto(patched);
        all.insert(all.end(), patched.begin(), patched.end());
      } else {
        all.insert(all.end(), c.bytes().begin(), c.bytes().end());
      }
    }
  }
  return all;
}

std::size_t UndoSnapshot::PieceOfChunk(std::size_t i) const {
  if (!m_pieces.empty() && m_pieces.back().firstChunk <= i) return m_pieces.size() - 1;
  const auto it = std::upper_bound(m_pieces.begin(), m_pieces.end(), i,
                                   [](std::size_t v, const Piece& p) { return v < p.firstChunk; });
  return static_cast<std::size_t>(it - m_pieces.begin()) - 1;
}

std::size_t UndoSnapshot::PieceAt(std::size_t at) const {
  const auto it =
      std::upper_bound(m_pieces.begin(), m_pieces.end(), at, [](std::size_t v, const Piece& p) { return v < p.start; });
  return static_cast<std::size_t>(it - m_pieces.begin()) - 1;
}

const UndoChunkPtr& UndoSnapshot::Chunk(std::size_t i) const {
  const Piece& p = m_pieces[PieceOfChunk(i)];
  return p.run->chunks[p.begin + (i - p.firstChunk)];
}

std::size_t UndoSnapshot::ChunkStart(std::size_t i) const {
  if (i >= m_chunkCount) return length;
  const Piece& p = m_pieces[PieceOfChunk(i)];
  const std::size_t c = p.begin + (i - p.firstChunk);
  return p.start + p.run->starts[c] - p.run->starts[p.begin];
}

void UndoSnapshot::Append(const UndoChunkPtr& chunk) {
  if (m_open == nullptr) {
    m_open = std::make_shared<UndoChunkRun>();
    Piece p;
    p.run = m_open;
    p.firstChunk = m_chunkCount;
    p.start = length;
    m_pieces.push_back(std::move(p));
  }
  m_open->starts.push_back(m_open->length);
  m_open->chunks.push_back(chunk);
  m_open->length += chunk->size();
  ++m_pieces.back().end;
  ++m_chunkCount;
  length += chunk->size();
}

void UndoSnapshot::AppendChunks(const UndoSnapshot& from, std::size_t begin, std::size_t end) {
  if (begin >= end) return;
  std::size_t pi = from.PieceOfChunk(begin);
  for (std::size_t i = begin; i < end; ++pi) {
    const Piece& src = from.m_pieces[pi];
    const std::size_t c = src.begin + (i - src.firstChunk);
    const std::size_t n = std::min(end - i, src.end - c);
    if (n >= kShareChunks) {
      Piece p;
      p.run = src.run;
      p.begin = c;
      p.end = c + n;
      appendPiece(std::move(p));
    } else {
      for (std::size_t k = c; k < c + n; ++k) Append(src.run->chunks[k]);
    }
    i += n;
  }
}

void UndoSnapshot::appendPiece(Piece piece) {
  m_open = nullptr;
  const UndoChunkRun& run = *piece.run;
  const std::size_t bytes =
      (piece.end < run.chunks.size() ? run.starts[piece.end] : run.length) - run.starts[piece.begin];
  const std::size_t chunks = piece.end - piece.begin;
  if (!m_pieces.empty() && m_pieces.back().run == piece.run && m_pieces.back().end == piece.begin) {
    m_pieces.back().end = piece.end;  // goes on where the last piece ends
  } else {
    piece.firstChunk = m_chunkCount;
    piece.start = length;
    m_pieces.push_back(std::move(piece));
  }
  m_chunkCount += chunks;
  length += bytes;
  mergePieces();
}

void UndoSnapshot::Seal() {
  m_open = nullptr;
  // Pieces this many are put into one run: a copy from this snapshot then
  // takes one piece, and the binary searches stay short.
  if (m_pieces.size() > kMaxPieces) mergeFrom(0);
}

void UndoSnapshot::mergePieces() {
  // The last two pieces, when of like size (neither twice the other), go
  // into one run: as in a binary counter, the pieces then shrink from the
  // first to the last, so that a snapshot holds few of them and each chunk
  // reference is copied into a new run a few times in its life.
  while (m_pieces.size() >= 2) {
    const Piece& a = m_pieces[m_pieces.size() - 2];
    const Piece& b = m_pieces.back();
    const std::size_t na = a.end - a.begin, nb = b.end - b.begin;
    if (na > 2 * nb || nb > 2 * na) return;
    mergeFrom(m_pieces.size() - 2);
  }
}

void UndoSnapshot::mergeFrom(std::size_t first) {
  if (first >= m_pieces.size()) return;
  auto run = std::make_shared<UndoChunkRun>();
  run->chunks.reserve(m_chunkCount - m_pieces[first].firstChunk);
  run->starts.reserve(run->chunks.capacity());
  for (std::size_t i = first; i < m_pieces.size(); ++i) {
    const Piece& p = m_pieces[i];
    for (std::size_t c = p.begin; c < p.end; ++c) {
      run->starts.push_back(run->length);
      run->chunks.push_back(p.run->chunks[c]);
      run->length += p.run->chunks[c]->size();
    }
  }
  Piece merged;
  merged.begin = 0;
  merged.end = run->chunks.size();
  merged.firstChunk = m_pieces[first].firstChunk;
  merged.start = m_pieces[first].start;
  merged.run = std::move(run);
  m_pieces.resize(first);
  m_pieces.push_back(std::move(merged));
  m_open = nullptr;
}

UndoChunkPtr UndoChunkStore::Intern(const BYTE* bytes, std::size_t size) {
  UndoContentHash hash;
  return Intern(bytes, size, hash);
}

UndoChunkPtr UndoChunkStore::Intern(const BYTE* bytes, std::size_t size, UndoContentHash& partial) {
  const std::uint64_t hash = partial.value(bytes, size);
  if (UndoChunkPtr kept = find(hash, bytes, size)) return kept;
  auto chunk = std::make_shared<const UndoChunk>(*this, bytes, size, hash);
  remember(chunk);
  return chunk;
}

UndoChunkPtr UndoChunkStore::Intern(std::vector<BYTE>& bytes) {
  UndoContentHash partial;
  const std::uint64_t hash = partial.value(bytes.data(), bytes.size());
  if (UndoChunkPtr kept = find(hash, bytes.data(), bytes.size())) return kept;
  auto chunk = std::make_shared<const UndoChunk>(*this, std::move(bytes), hash);
  bytes.clear();
  remember(chunk);
  return chunk;
}

UndoChunkPtr UndoChunkStore::Adopt(std::vector<BYTE>&& bytes) {
  return std::make_shared<const UndoChunk>(*this, std::move(bytes), 0);
}

UndoChunkPtr UndoChunkStore::find(std::uint64_t hash, const BYTE* bytes, std::size_t size) const {
  auto it = m_index.find(hash);
  if (it == m_index.end()) return nullptr;
  UndoChunkPtr kept = it->second.lock();
  if (kept && kept->bytes().size() == size && std::memcmp(kept->bytes().data(), bytes, size) == 0) return kept;
  return nullptr;
}

void UndoChunkStore::remember(const UndoChunkPtr& chunk) {
  m_index[chunk->hash()] = chunk;
  // Entries of chunks that died are swept now and then.
  if (m_index.size() > 2 * m_chunksAlive + 1024) {
    for (auto e = m_index.begin(); e != m_index.end();) e = e->second.expired() ? m_index.erase(e) : std::next(e);
  }
}

UndoChunkPtr UndoChunkStore::InternLike(const UndoChunkPtr& base, const std::vector<BYTE>& baseBytes, const BYTE* bytes,
                                        std::size_t size) {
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

bool UndoDeclaredChange::touches(const void* object) const {
  return std::binary_search(touched.begin(), touched.end(), object, std::less<const void*>());
}

void UndoRecordCache::Commit(const UndoSnapshot* snapshot, bool declared) {
  if (declared) {
    // The records copied from the last snapshot stay as they were kept.
    for (auto& [object, record] : m_current) m_previous.insert_or_assign(object, std::move(record));
  } else {
    m_previous.swap(m_current);
  }
  m_current.clear();
  // Only the lists this snapshot wrote: their owners were alive in it.
  m_lists.swap(m_newLists);
  m_newLists.clear();
  for (int r = 0; r < kUndoRunCount; ++r) {
    m_runs[r] = std::move(m_newRuns[r]);
    m_newRuns[r] = Run{};
  }
  m_snapshot = snapshot;
}

void UndoRecordCache::KeepReadBlocks(const std::vector<std::pair<const void*, UndoChunkPtr>>& blocks) {
  Clear();
  for (const auto& [owner, chunk] : blocks) {
    Record record;
    record.block = true;
    record.bytes = chunk;
    m_previous[owner] = std::move(record);
  }
}

UndoReadBlocks::UndoReadBlocks() : m_previous(s_current) { s_current = this; }

UndoReadBlocks::~UndoReadBlocks() { s_current = m_previous; }

void UndoRecordCache::Clear() {
  m_previous.clear();
  m_current.clear();
  for (int r = 0; r < kUndoRunCount; ++r) {
    m_runs[r] = Run{};
    m_newRuns[r] = Run{};
  }
  m_snapshot = nullptr;
  m_lists.clear();
  m_newLists.clear();
  m_index.clear();
  m_order.clear();
  m_nextIndex = 1;
  m_indexKept = false;
}

UndoSnapshotWriter::UndoSnapshotWriter(UndoChunkStore& store, UndoSnapshot& snapshot, UndoRecordCache* records,
                                       const UndoDeclaredChange* declared, const UndoSnapshot* last)
    : m_store(store), m_snapshot(snapshot), m_records(records), m_declared(declared), m_last(last) {
  m_pending.reserve(kMax);
  if (m_records != nullptr) {
    for (UndoRecordCache::Run& run : m_records->m_newRuns) run = UndoRecordCache::Run{};
    m_records->m_newLists.clear();
  }
}

void UndoSnapshotWriter::Start(CArchive& ar) {
  if (m_records != nullptr) ar.LogStoredOrder(&m_order);
}

void UndoSnapshotWriter::KeepIndexSpace(CArchive& ar) {
  if (m_records == nullptr) return;
  ar.LogStoredOrder(nullptr);
  ar.SwapStoredIndex(m_records->m_index, m_records->m_nextIndex);
  m_records->m_order.swap(m_order);
  m_records->m_indexKept = true;
}

bool UndoSnapshotWriter::declaredStep() const {
  return m_declared != nullptr && m_records != nullptr && m_last != nullptr && m_records->m_snapshot == m_last &&
         !m_recording;
}

void UndoSnapshotWriter::flushToChunk(CArchive& ar) {
  ar.Flush();
  if (!m_pending.empty()) cut(m_pending.size());
}

void UndoSnapshotWriter::copyRecords(UndoRun run, UndoRunRecords& records, std::size_t from, std::size_t count,
                                     bool take) {
  const std::size_t begin = records[from].chunkBegin;
  const std::size_t end = records[from + count - 1].chunkEnd;
  const std::size_t at = m_snapshot.ChunkCount();
  m_snapshot.AppendChunks(*m_last, begin, end);
  UndoRunRecords& out = newRun(run).records;
  // The leading records of a run, at the same chunks as before: the last
  // run's list is taken over rather than copied record by record.
  if (take && from == 0 && at == begin && out.empty()) {
    out.swap(records);
    out.truncate(count);
    return;
  }
  // Elsewhere they share the last run's blocks, their chunks moved.
  out.append(records, from, count, static_cast<std::ptrdiff_t>(at) - static_cast<std::ptrdiff_t>(begin));
}

bool UndoSnapshotWriter::leadingRecordsCopyable(CArchive& ar, UndoRun run) {
  if (!declaredStep() || !m_records->m_indexKept) return false;
  flushToChunk(ar);
  const UndoRecordCache::Run& last = lastRun(run);
  const UndoRecordCache::Run& fresh = newRun(run);
  if (!last.started || fresh.started || !fresh.records.empty()) return false;
  // The index space so far must hold what it held where the last run began.
  const std::size_t entries = ar.StoredEntryCount();
  const std::vector<const void*>& keptOrder = m_records->m_order;
  return entries == last.entriesAtStart && m_order.size() == entries && keptOrder.size() >= entries &&
         std::equal(m_order.begin(), m_order.end(), keptOrder.begin());
}

std::size_t UndoSnapshotWriter::copyLeadingRecords(CArchive& ar, UndoRun run, std::size_t k) {
  UndoRecordCache::Run& last = lastRun(run);
  UndoRecordCache::Run& fresh = newRun(run);
  std::vector<const void*>& keptOrder = m_records->m_order;
  // The archive goes on from the last snapshot's index space as it stood
  // after the k-th record: the entries made after it are taken out.
  const std::size_t cut = last.records[k - 1].entriesAfter;
  if (cut < ar.StoredEntryCount() || cut > keptOrder.size()) return 0;
  fresh.started = true;
  fresh.entriesAtStart = last.entriesAtStart;
  copyRecords(run, last.records, 0, k, true);
  for (std::size_t i = cut; i < keptOrder.size(); ++i) m_records->m_index.erase(keptOrder[i]);
  keptOrder.resize(cut);
  DWORD next = static_cast<DWORD>(cut + 1);
  ar.SwapStoredIndex(m_records->m_index, next);
  m_order.swap(keptOrder);
  m_records->m_index.clear();
  keptOrder.clear();
  m_records->m_indexKept = false;
  return k;
}

std::size_t UndoSnapshotWriter::ReuseLeadingRecords(CArchive& ar, UndoRun run,
                                                    const std::vector<const void*>& objects) {
  if (!leadingRecordsCopyable(ar, run)) return 0;
  const UndoRunRecords& last = lastRun(run).records;
  std::size_t k = 0;
  while (k < objects.size() && k < last.size() && objects[k] == last.objectAt(k) && !m_declared->touches(objects[k]))
    ++k;
  return k > 0 ? copyLeadingRecords(ar, run, k) : 0;
}

std::size_t UndoSnapshotWriter::ReuseListedRecords(CArchive& ar, UndoRun run, const UndoListMark& mark,
                                                   const std::function<bool(const void*, std::size_t)>& keptEntry) {
  if (!leadingRecordsCopyable(ar, run)) return 0;
  const UndoRecordCache::Run& last = lastRun(run);
  // The list's first entries are still the objects of the last run's
  // records, in the same places: it was only appended to since.
  const UndoListMark& was = last.list;
  const std::size_t k = last.records.size();
  if (was.list == nullptr || was.list != mark.list || was.changes != mark.changes || was.count != k || k == 0 ||
      k > mark.count)
    return 0;
  for (const void* object : m_declared->touched)
    if (keptEntry(object, k)) return 0;
  return copyLeadingRecords(ar, run, k);
}

void UndoSnapshotWriter::EndRun(UndoRun run, const UndoListMark& mark) {
  if (m_records == nullptr || m_recording) return;
  UndoRecordCache::Run& fresh = newRun(run);
  fresh.list = fresh.records.size() == mark.count ? mark : UndoListMark{};
}

std::size_t UndoSnapshotWriter::ReusePureRecords(CArchive& ar, UndoRun run, const std::vector<const void*>& objects,
                                                 std::size_t from) {
  if (!declaredStep() || from >= objects.size()) return 0;
  UndoRunRecords& last = lastRun(run).records;
  std::size_t& j = m_runCursor[static_cast<int>(run)];
  const void* first = objects[from];
  // A record the last snapshot wrote here and this one does not (removed).
  if (j < last.size() && last.objectAt(j) != first && j + 1 < last.size() && last.objectAt(j + 1) == first) ++j;
  const std::size_t k = last.PureStretch(j, objects, from, m_declared->touched);
  if (k == 0) {
    if (j < last.size() && last.objectAt(j) == first) ++j;
    return 0;
  }
  flushToChunk(ar);
  UndoRecordCache::Run& fresh = newRun(run);
  if (!fresh.started) {
    fresh.started = true;
    fresh.entriesAtStart = ar.StoredEntryCount();
  }
  copyRecords(run, last, j, k);
  j += k;
  return k;
}

std::size_t UndoSnapshotWriter::ResumeList(CArchive& ar, const void* owner, const UndoListMark& mark,
                                           const std::function<bool(const void*, std::size_t)>& keptEntry) {
  if (m_records == nullptr || m_recording) return 0;
  // The list's bytes start a chunk, in a whole write too: they are cut
  // the same way whether written whole or resumed.
  flushToChunk(ar);
  m_listOwner = owner;
  m_listFirstChunk = m_snapshot.ChunkCount();
  if (!declaredStep()) return 0;
  const auto kept = m_records->m_lists.find(owner);
  if (kept == m_records->m_lists.end()) return 0;
  const UndoRecordCache::ListWrite& last = kept->second;
  if (last.mark.list != mark.list || last.mark.changes != mark.changes || last.mark.renames != mark.renames ||
      last.mark.count == 0 || last.mark.count > mark.count)
    return 0;
  for (const void* object : m_declared->touched)
    if (keptEntry(object, last.mark.count)) return 0;
  for (const UndoChunkPtr& chunk : last.chunks) appendChunk(chunk);
  // The cut goes on from where the last write of the list left it, and
  // the tail's hash from the bytes it took in then.
  if (last.tail != nullptr) m_pending.assign(last.tail->bytes().begin(), last.tail->bytes().end());
  m_pendingHash = last.tail != nullptr ? last.tailHash : UndoContentHash{};
  m_roll = last.roll;
  m_recordStart = 0;
  return last.mark.count;
}

void UndoSnapshotWriter::EndList(CArchive& ar, const void* owner, const UndoListMark& mark) {
  if (m_records == nullptr || m_recording || m_listOwner != owner) return;
  ar.Flush();
  UndoRecordCache::ListWrite list;
  list.mark = mark;
  const std::size_t chunks = m_snapshot.ChunkCount();
  list.chunks.reserve(chunks - m_listFirstChunk);
  for (std::size_t i = m_listFirstChunk; i < chunks; ++i) list.chunks.push_back(m_snapshot.Chunk(i));
  list.roll = m_roll;
  if (!m_pending.empty()) {
    m_pendingHash.extend(m_pending.data(), m_pending.size());
    list.tailHash = m_pendingHash;
    list.tail = cut(m_pending.size());
  }
  m_records->m_newLists[owner] = std::move(list);
  m_listOwner = nullptr;
}

void UndoSnapshotWriter::BeginRunRecord(CArchive& ar, UndoRun run, const void* object) {
  if (m_records == nullptr || m_recording) return;
  flushToChunk(ar);
  UndoRecordCache::Run& fresh = newRun(run);
  if (!fresh.started) {
    fresh.started = true;
    fresh.entriesAtStart = ar.StoredEntryCount();
  }
  m_runRecord = UndoRunRecord{};
  m_runRecord.object = object;
  m_runRecord.chunkBegin = m_snapshot.ChunkCount();
  m_runRecordRefs = ar.StoredReferenceCount();
  m_runRecordBlocks = m_blocks;
}

void UndoSnapshotWriter::EndRunRecord(CArchive& ar, UndoRun run) {
  if (m_records == nullptr || m_recording) return;
  flushToChunk(ar);
  m_runRecord.chunkEnd = m_snapshot.ChunkCount();
  m_runRecord.entriesAfter = ar.StoredEntryCount();
  m_runRecord.pure = ar.StoredReferenceCount() == m_runRecordRefs && m_blocks == m_runRecordBlocks;
  newRun(run).records.push_back(m_runRecord);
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
  const bool sameKey =
      haveKept && sameClassIndices(kept->second.classIndices) && (key.matching() || kept->second.key == key.values());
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
  m_pendingHash = UndoContentHash{};
  m_roll = 0;
  m_recordStart = 0;
  return record;
}

void UndoSnapshotWriter::beginBlock(CArchive& ar, const void* owner, std::size_t expectedBytes) {
  flushToChunk(ar);  // the archive's buffered bytes come before the block
  ++m_blocks;
  m_recording = true;
  if (m_records == nullptr) return;
  // The block is written into the buffer the last one left, large enough
  // already: a block of many megabytes is not grown afresh each time.
  m_outside = std::move(m_pending);
  m_pending = std::move(m_records->m_spare);
  m_pending.clear();
  m_pendingHash = UndoContentHash{};
  auto kept = m_records->m_previous.find(owner);
  const std::vector<BYTE>* last = kept != m_records->m_previous.end() ? kept->second.blockBytes() : nullptr;
  HugePages::reserve(m_pending, last != nullptr ? last->size() : expectedBytes);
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
  record.block = true;
  auto kept = m_records->m_previous.find(owner);
  const std::vector<BYTE>* last = kept != m_records->m_previous.end() ? kept->second.blockBytes() : nullptr;
  const bool ofBlock = last != nullptr && !last->empty();
  record.bytes = ofBlock ? m_store.InternLike(kept->second.bytes, *last, m_pending.data(), m_pending.size())
                         : m_store.Intern(m_pending);
  appendChunk(record.bytes);
  // A patch keeps the block's bytes beside it for the next block to patch;
  // a chunk of its own holds them already. A buffer no longer needed
  // becomes the next block's.
  if (record.bytes->patched()) record.plain = std::move(m_pending);
  if (ofBlock && !kept->second.plain.empty())
    m_records->m_spare = std::move(kept->second.plain);
  else if (!m_pending.empty() || m_pending.capacity() > 0)
    m_records->m_spare = std::move(m_pending);
  m_records->m_current[owner] = std::move(record);
  m_pending = std::move(m_outside);
  m_pending.clear();
  m_pendingHash = UndoContentHash{};
  m_roll = 0;
  m_recordStart = 0;
}

void UndoSnapshotWriter::appendChunk(const UndoChunkPtr& chunk) {
  if (chunk->size() == 0) return;
  m_snapshot.Append(chunk);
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
  if (n > 0 && (chunkHash(m_pending.data() + start, n) & kRecordCutMask) == 0) cut(m_pending.size());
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

UndoChunkPtr UndoSnapshotWriter::cut(std::size_t size) {
  // The few bytes between two kept records (an end marker) repeat record
  // after record: the last such chunk is taken again without a lookup.
  UndoChunkPtr chunk;
  if (size <= kSmallChunk) {
    if (m_lastSmall == nullptr || m_lastSmall->size() != size ||
        std::memcmp(m_lastSmall->bytes().data(), m_pending.data(), size) != 0)
      m_lastSmall = m_store.Intern(m_pending.data(), size);
    chunk = m_lastSmall;
  } else {
    chunk = m_store.Intern(m_pending.data(), size, m_pendingHash);
  }
  appendChunk(chunk);
  m_pending.clear();
  m_pendingHash = UndoContentHash{};
  m_roll = 0;
  m_recordStart = 0;
  return chunk;
}

void UndoSnapshotWriter::Finish() {
  if (!m_pending.empty()) cut(m_pending.size());
  m_snapshot.Seal();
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
  const std::vector<UndoSnapshot::Piece>& pieces = m_snapshot.Pieces();
  for (std::size_t pi = m_snapshot.PieceAt(m_position); done < count && pi < pieces.size(); ++pi) {
    const UndoSnapshot::Piece& p = pieces[pi];
    const UndoChunkRun& run = *p.run;
    // The run's offsets from the piece's first chunk on, in the stream.
    const std::size_t base = run.starts[p.begin];
    auto streamStart = [&](std::size_t c) { return p.start + run.starts[c] - base; };
    // The chunk holding the position: the last that starts at or before it.
    const auto first = run.starts.begin() + static_cast<std::ptrdiff_t>(p.begin);
    const auto last = run.starts.begin() + static_cast<std::ptrdiff_t>(p.end);
    std::size_t c =
        static_cast<std::size_t>(std::upper_bound(first, last, m_position - p.start + base) - run.starts.begin() - 1);
    for (; done < count && c < p.end; ++c) {
      const UndoChunk& chunk = *run.chunks[c];
      if (chunk.patched() && m_patchedChunk != &chunk) {
        chunk.bytesInto(m_patchedBytes);
        m_patchedChunk = &chunk;
      }
      const std::vector<BYTE>& bytes = chunk.patched() ? m_patchedBytes : chunk.bytes();
      const std::size_t at = m_position - streamStart(c);
      const std::size_t n = std::min<std::size_t>(count - done, bytes.size() - at);
      std::memcpy(out + done, bytes.data() + at, n);
      done += static_cast<UINT>(n);
      m_position += n;
    }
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
