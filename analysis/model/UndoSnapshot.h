// Undo snapshots that share their unchanged bytes: a snapshot is the
// owner's serialised state cut into chunks at points chosen by the content
// itself (a rolling hash), so the bytes before and after a change cut the
// same way as in the previous snapshot and those chunks are kept once.
// Restoring reads the very bytes that were written. Objects written through
// UndoWriteObject are kept as records of their own: while an object's key
// is unchanged the next snapshot reuses its record instead of serialising
// the object again, so a step also costs in time about what changed.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "analysis/model/UndoRecordKey.h"
#include "analysis/model/UndoRunRecords.h"
#include "platform/core/CArchive.h"
#include "platform/core/CFile.h"
#include "platform/core/CObject.h"

class UndoChunkStore;

class UndoChunk;
using UndoChunkPtr = std::shared_ptr<const UndoChunk>;

// One run of snapshot bytes, shared by every snapshot that holds the same
// bytes at some point of its stream. A chunk holds its bytes, or (a patched
// chunk) the bytes of an older chunk of the same length with some runs
// replaced: the older chunk lives as long as the patched one.
class UndoChunk {
 public:
  UndoChunk(UndoChunkStore& store, const BYTE* bytes, std::size_t size, std::uint64_t hash);
  // A chunk that takes over bytes.
  UndoChunk(UndoChunkStore& store, std::vector<BYTE>&& bytes, std::uint64_t hash);
  // A chunk of base's length kept as base and the runs of bytes that
  // differ from it (each: the gap since the last run and the run's length
  // as varints, then its bytes).
  UndoChunk(UndoChunkStore& store, UndoChunkPtr base, std::vector<BYTE> runs);
  ~UndoChunk();
  UndoChunk(const UndoChunk&) = delete;
  UndoChunk& operator=(const UndoChunk&) = delete;

  // The bytes of a chunk that is not patched.
  const std::vector<BYTE>& bytes() const { return m_bytes; }
  bool patched() const { return m_base != nullptr; }
  // Patched chunks between this one and the chunk holding its bytes.
  int depth() const { return m_depth; }
  std::size_t size() const { return m_size; }
  // The bytes this chunk stands for (patched or not) into out.
  void bytesInto(std::vector<BYTE>& out) const;
  // The bytes the store counts for this chunk.
  std::size_t heldBytes() const { return m_bytes.size() + m_patch.size(); }
  std::uint64_t hash() const { return m_hash; }

 private:
  UndoChunkStore& m_store;
  std::vector<BYTE> m_bytes;
  std::uint64_t m_hash = 0;
  std::size_t m_size = 0;
  UndoChunkPtr m_base;
  std::vector<BYTE> m_patch;  // the runs that differ from m_base
  int m_depth = 0;
};

// Chunks in stream order as one snapshot appended them; a later snapshot
// that copies a long stretch of them holds the run itself rather than a
// reference to each chunk, so a step copies what it shares in a few steps
// however many records the stretch holds.
struct UndoChunkRun {
  std::vector<UndoChunkPtr> chunks;
  std::vector<std::size_t> starts;  // each chunk's offset from the run's first byte
  std::size_t length = 0;
};

// A stored state: its chunks in stream order, held as stretches (pieces)
// of runs, some shared with the snapshots before and after it.
class UndoSnapshot : public CObject {
 public:
  // Chunks [begin, end) of run, the snapshot's chunks from firstChunk on,
  // from stream offset start on.
  struct Piece {
    std::shared_ptr<const UndoChunkRun> run;
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t firstChunk = 0;
    std::size_t start = 0;
  };

  std::size_t length = 0;  // the stream's bytes

  // How many chunks the stream is cut into.
  std::size_t ChunkCount() const { return m_chunkCount; }
  // The chunk of index i (< ChunkCount()).
  const UndoChunkPtr& Chunk(std::size_t i) const;
  // The stream offset of chunk i (length for i == ChunkCount()).
  std::size_t ChunkStart(std::size_t i) const;
  // Appends a chunk after the bytes so far.
  void Append(const UndoChunkPtr& chunk);
  // Appends the chunks [begin, end) of from (another, finished snapshot):
  // long stretches shared by run, short ones chunk by chunk.
  void AppendChunks(const UndoSnapshot& from, std::size_t begin, std::size_t end);
  // Ends the appends: later snapshots may share this one's runs.
  void Seal();
  // The pieces in stream order (for reading and for checks).
  const std::vector<Piece>& Pieces() const { return m_pieces; }
  // The piece that holds chunk i, and the piece that holds stream offset
  // at (< length).
  std::size_t PieceOfChunk(std::size_t i) const;
  std::size_t PieceAt(std::size_t at) const;

  // The snapshot's bytes in one piece (for tests and checks).
  std::vector<BYTE> Bytes() const;

 private:
  void appendPiece(Piece piece);
  // Puts adjacent shared pieces of like size together, and every piece
  // into one run when they grow many, so that a stretch copied from this
  // snapshot takes few pieces.
  void mergePieces();
  // Puts the pieces from first on into one new run.
  void mergeFrom(std::size_t first);

  std::vector<Piece> m_pieces;
  std::shared_ptr<UndoChunkRun> m_open;  // the last piece's run while this snapshot alone appends to it
  std::size_t m_chunkCount = 0;
};

// A hash of a chunk's bytes taken as they grow: the bytes already hashed
// are not read again when more are appended (a list's last chunk, which
// each step that appends to the list cuts anew).
struct UndoContentHash {
  std::uint64_t state = 0x2545f4914f6cdd1dull;
  std::size_t hashed = 0;  // the leading bytes taken into state, a multiple of 8
  // Takes bytes [hashed, size) into state, up to the last multiple of 8.
  void extend(const BYTE* bytes, std::size_t size);
  // The hash of bytes[0, size), of which the first hashed are the bytes
  // state was taken from.
  std::uint64_t value(const BYTE* bytes, std::size_t size);
};

// Finds the chunk already held with given bytes, and counts the bytes of
// all the chunks alive (each counted once however many snapshots hold it).
class UndoChunkStore {
 public:
  UndoChunkStore() = default;
  UndoChunkStore(const UndoChunkStore&) = delete;
  UndoChunkStore& operator=(const UndoChunkStore&) = delete;

  // The chunk with these bytes: one alive already, or a new one.
  UndoChunkPtr Intern(const BYTE* bytes, std::size_t size);
  // As Intern, but a new chunk takes over the bytes (leaving the vector
  // empty) instead of copying them: a block of many megabytes is not copied.
  UndoChunkPtr Intern(std::vector<BYTE>& bytes);
  // As Intern, its hash taken on from partial (over the same bytes' start).
  UndoChunkPtr Intern(const BYTE* bytes, std::size_t size, UndoContentHash& partial);
  // A chunk with these bytes (as long as base's, whose bytes are
  // baseBytes): base itself when equal, else a chunk patched from base
  // when few bytes differ, else a chunk of its own.
  UndoChunkPtr InternLike(const UndoChunkPtr& base, const std::vector<BYTE>& baseBytes, const BYTE* bytes,
                          std::size_t size);
  // A chunk that takes over bytes without hashing or indexing them: no
  // later Intern finds it (a whole stream read at once, which no snapshot
  // writes as one chunk).
  UndoChunkPtr Adopt(std::vector<BYTE>&& bytes);
  // Bytes of all chunks alive.
  std::size_t BytesHeld() const { return m_bytesHeld; }

 private:
  friend class UndoChunk;
  void forget(const UndoChunk& chunk);
  // The chunk alive with these bytes under hash; null when none.
  UndoChunkPtr find(std::uint64_t hash, const BYTE* bytes, std::size_t size) const;
  // Enters a new chunk in the index.
  void remember(const UndoChunkPtr& chunk);

  std::unordered_map<std::uint64_t, std::weak_ptr<const UndoChunk>> m_index;
  std::size_t m_bytesHeld = 0;
  std::size_t m_chunksAlive = 0;
};

// What one command declares it changed before its check-point: the
// objects (shapes, sub-sections) whose stored records it made or changed.
// Every other record of the model is then what the last snapshot wrote.
struct UndoDeclaredChange {
  std::vector<const void*> touched;  // sorted (std::less), asked once per record
  // True when object is one the command changed or made.
  bool touches(const void* object) const;
};

// The runs of records a snapshot keeps track of, each in the order written.
enum class UndoRun { Shapes = 0, SubSections = 1 };
constexpr int kUndoRunCount = 2;

// How a list of entries that one record writes stood when written: the
// list, its count of changes other than appends and of renames of its
// entries, and its length. A list whose counts are unchanged and that is
// no shorter was only appended to since.
struct UndoListMark {
  const void* list = nullptr;
  unsigned long long changes = 0;
  unsigned long long renames = 0;
  std::size_t count = 0;
};

// The records that the last snapshot wrote through UndoWriteObject, by
// object: the next snapshot writes an object whose key is unchanged by
// reusing its bytes instead of serialising it again, so a step costs what
// changed. Records not written by a snapshot are forgotten after it.
class UndoRecordCache {
 public:
  struct Record {
    std::vector<std::uint64_t> key;
    std::vector<DWORD> classIndices;  // of the classes the record names, when written
    UndoChunkPtr bytes;
    std::vector<const void*> entries;  // what the record entered in the archive's index space
    // A block's bytes, for the next block of its owner to patch: held here
    // only when its chunk is a patch; a chunk of its own holds them itself.
    std::vector<BYTE> plain;
    bool block = false;  // written by WriteBlock
    // The bytes of a block record (null for any other record).
    const std::vector<BYTE>* blockBytes() const {
      if (!block) return nullptr;
      if (!plain.empty() || bytes == nullptr || bytes->patched()) return &plain;
      return &bytes->bytes();
    }
  };
  // Forgets everything, then keeps chunk as the block each owner of blocks
  // last wrote: a state read rather than written (a file just opened),
  // whose blocks the next snapshot's blocks of the same owners then share
  // or patch. Owners are keys only: one gone since does no harm.
  void KeepReadBlocks(const std::vector<std::pair<const void*, UndoChunkPtr>>& blocks);
  // Takes the records written by the snapshot just finished as the ones
  // the next may reuse. declared: the snapshot copied the records it did
  // not write from the last one, which stay kept as they were.
  void Commit(const UndoSnapshot* snapshot, bool declared = false);
  // Forgets everything (after a snapshot that failed part way).
  void Clear();
  // The snapshot that the kept runs lie in; null when none is kept.
  const UndoSnapshot* KeptSnapshot() const { return m_snapshot; }
  // The records of run the last snapshot wrote.
  const UndoRunRecords& KeptRun(UndoRun run) const { return m_runs[static_cast<int>(run)].records; }

  // When set, a record whose key is unchanged is still written afresh and
  // must give the kept bytes (else std::logic_error): checked builds set
  // it, so that a key missing a value shows at once.
#ifdef NDEBUG
  static inline bool verifyReuse = false;
#else
  static inline bool verifyReuse = true;
#endif

 private:
  friend class UndoSnapshotWriter;
  // One run as a snapshot wrote it: its records, and the index-space
  // entries (in the order entered) that came before its first record;
  // list: the list whose entries the records are, one each in its order,
  // when the writer said so (UndoSnapshotWriter::EndRun).
  struct Run {
    UndoRunRecords records;
    std::size_t entriesAtStart = 0;
    bool started = false;
    UndoListMark list;
  };

  std::unordered_map<const void*, Record> m_previous;
  std::unordered_map<const void*, Record> m_current;
  std::vector<BYTE> m_spare;                 // a block's buffer no longer needed, for the next block
  Run m_runs[kUndoRunCount];                 // as the last snapshot wrote them
  Run m_newRuns[kUndoRunCount];              // as the snapshot being written writes them
  const UndoSnapshot* m_snapshot = nullptr;  // the snapshot m_runs lie in
  // A list as a snapshot wrote it: the chunks cut from its bytes, and the
  // bytes after the last cut with the rolling hash over them, from which
  // the next snapshot may go on writing the entries appended since.
  struct ListWrite {
    UndoListMark mark;
    std::vector<UndoChunkPtr> chunks;
    UndoChunkPtr tail;         // the bytes after the last cut, as the chunk cut of them; null when none
    UndoContentHash tailHash;  // the hash over the tail's bytes so far
    std::uint64_t roll = 0;
  };
  // By owner: the lists the last snapshot wrote, and those the snapshot
  // being written writes (only these are kept for the next).
  std::unordered_map<const void*, ListWrite> m_lists;
  std::unordered_map<const void*, ListWrite> m_newLists;
  // The index space the last snapshot's archive ended with, and its
  // entries in the order entered; taken over by the next declared step.
  std::unordered_map<const void*, DWORD> m_index;
  DWORD m_nextIndex = 1;
  std::vector<const void*> m_order;
  bool m_indexKept = false;
};

// A write-only file that cuts what is written into a snapshot's chunks.
class UndoSnapshotWriter : public CFile {
 public:
  // declared: the change a command declared since last, the snapshot the
  // records cache was committed with (the current state before the
  // change); both null for a snapshot that checks every record.
  UndoSnapshotWriter(UndoChunkStore& store, UndoSnapshot& snapshot, UndoRecordCache* records = nullptr,
                     const UndoDeclaredChange* declared = nullptr, const UndoSnapshot* last = nullptr);

  // Call once the archive over this file is made: its index space is
  // logged in order from then on.
  void Start(CArchive& ar);
  // Call after the last object is written, before the archive is closed:
  // the archive's index space is kept for the next snapshot.
  void KeepIndexSpace(CArchive& ar);

  // In a declared step: copies from the last snapshot the records of the
  // leading objects (the longest run that the last snapshot wrote first in
  // the same order, none declared changed), with the index-space entries
  // they made; returns how many. Only where the index space so far holds
  // what it held where the last snapshot's run began. Between two copied
  // records lie the bytes the last snapshot wrote between them.
  std::size_t ReuseLeadingRecords(CArchive& ar, UndoRun run, const std::vector<const void*>& objects);
  // As ReuseLeadingRecords for a run whose objects are the entries of the
  // list mark describes, without comparing them one by one: where the last
  // snapshot's run was the same list's (EndRun), only appended to since,
  // and no declared object is one of the entries it then held
  // (keptEntry(object, n): object is one of the list's first n entries),
  // every record of that run is copied; returns how many (0: nothing
  // copied, ReuseLeadingRecords may still copy some).
  std::size_t ReuseListedRecords(CArchive& ar, UndoRun run, const UndoListMark& mark,
                                 const std::function<bool(const void*, std::size_t)>& keptEntry);
  // After the last record of a run: its records are the entries of the
  // list mark describes, one each in the list's order, for the next
  // snapshot's ReuseListedRecords. A run of another count is not marked.
  void EndRun(UndoRun run, const UndoListMark& mark);
  // In a declared step: copies from the last snapshot the records of
  // objects from objects[from] on, as long as each follows the one before
  // in the last snapshot's run too, is not declared changed, and its record
  // neither wrote nor entered any object or class; returns how many (0:
  // write objects[from] afresh between BeginRunRecord and EndRunRecord).
  std::size_t ReusePureRecords(CArchive& ar, UndoRun run, const std::vector<const void*>& objects, std::size_t from);
  // Begins the list of owner's that mark describes, which the caller then
  // writes entry by entry from the index returned on, and ends with
  // EndList. In a declared step where the last snapshot wrote owner's list
  // and it was only appended to since, and no entry then written is
  // declared changed (keptEntry(object, n): object is one of the list's
  // first n entries), the bytes of those entries are taken from the last
  // snapshot, cut as a whole write cuts them, and their count returned;
  // else 0: every entry is written.
  std::size_t ResumeList(CArchive& ar, const void* owner, const UndoListMark& mark,
                         const std::function<bool(const void*, std::size_t)>& keptEntry);
  // Ends the list begun by ResumeList: it is kept for the next snapshot.
  void EndList(CArchive& ar, const void* owner, const UndoListMark& mark);
  // Around the writing of one record of a run: notes where it lies, for
  // the next snapshot to copy.
  void BeginRunRecord(CArchive& ar, UndoRun run, const void* object);
  void EndRunRecord(CArchive& ar, UndoRun run);
  // Writes object through ar (which writes into this file) as WriteObject
  // does, reusing the record the previous snapshot wrote for it when key
  // and the archive's indices of classes are what they were then.
  // key either holds the values collected, or has been compared (match)
  // with the kept key KeptKey gave and matched it.
  void WriteKeptObject(CArchive& ar, const CObject* object, const UndoRecordKey& key,
                       std::initializer_list<const CRuntimeClass*> classes);
  // The key of the record the previous snapshot kept for object; null when
  // it kept none (or keeps no records).
  const std::vector<std::uint64_t>* KeptKey(const void* object) const;

  // Writes what write writes through ar as one block of owner's: always
  // written afresh, but kept as a patch of the block the previous snapshot
  // wrote for owner when few bytes differ (a moved mesh changes its
  // coordinates only).
  // expectedBytes: about what write writes, when known (a document just
  // loaded), so that the first snapshot's block is not grown by copies.
  template <class Write>
  void WriteBlock(CArchive& ar, const void* owner, Write&& write, std::size_t expectedBytes = 0) {
    if (m_recording) {  // inside a record, which is kept whole
      write();
      return;
    }
    beginBlock(ar, owner, expectedBytes);
    try {
      write();
    } catch (...) {
      m_recording = false;
      throw;
    }
    endBlock(ar, owner);
  }

  // Ends one record of the stream (a sub-section's, say). Records that
  // repeat much the same bytes give the rolling hash few places to cut, and
  // a stream of them would be cut only every kMax bytes, where an inserted
  // record moves every later cut: so the chunk is also cut after a record
  // whose own bytes hash to one value in 16, a choice by content that falls
  // again where it fell after a record is inserted or removed.
  void EndRecord(CArchive& ar);

  // Adds the bytes to the snapshot.
  void Write(const void* buffer, UINT count) override;
  // Ends the last chunk; call once after the last write.
  void Finish();

  BOOL Open(const wchar_t* path, UINT openFlags, CFileException* error = nullptr) override;
  UINT Read(void* buffer, UINT count) override;
  ULONGLONG Seek(LONGLONG offset, UINT from) override;
  ULONGLONG GetPosition() const override { return m_snapshot.length + m_pending.size(); }
  ULONGLONG GetLength() const override { return GetPosition(); }
  void SetLength(ULONGLONG newLength) override;
  void Flush() override {}
  void Close() override {}
  void Abort() override {}
  bool IsOpen() const override { return true; }

 private:
  // Cuts the pending bytes (size: all of them) as a chunk; returns it.
  UndoChunkPtr cut(std::size_t size);
  // Appends a whole chunk after the bytes written so far.
  void appendChunk(const UndoChunkPtr& chunk);
  // Writes object afresh as one chunk of its own; its record for the cache.
  UndoRecordCache::Record writeRecord(CArchive& ar, const CObject* object);
  void beginBlock(CArchive& ar, const void* owner, std::size_t expectedBytes);
  void endBlock(CArchive& ar, const void* owner);
  // Ends the bytes pending so far as chunks (the archive's buffer first).
  void flushToChunk(CArchive& ar);
  // Appends the last snapshot's chunks [begin, end) and the run records
  // records[from, from + count) that lie in them. take: records is the
  // last run's own list, which the step may take over as it is.
  void copyRecords(UndoRun run, UndoRunRecords& records, std::size_t from, std::size_t count, bool take = false);
  // A declared step whose last snapshot's runs are at hand.
  bool declaredStep() const;
  // The leading records of run may be copied: a declared step, the run
  // not begun yet, and the index space so far what it was where the last
  // snapshot's run began.
  bool leadingRecordsCopyable(CArchive& ar, UndoRun run);
  // Copies the last run's first k records (k > 0) and goes on from the
  // index space the last snapshot's archive held after them; returns k,
  // or 0 (nothing copied) when that index space is not at hand.
  std::size_t copyLeadingRecords(CArchive& ar, UndoRun run, std::size_t k);
  UndoRecordCache::Run& newRun(UndoRun run) { return m_records->m_newRuns[static_cast<int>(run)]; }
  UndoRecordCache::Run& lastRun(UndoRun run) const { return m_records->m_runs[static_cast<int>(run)]; }

  UndoChunkStore& m_store;
  UndoSnapshot& m_snapshot;
  UndoRecordCache* m_records;
  bool m_recording = false;       // a record is being written: no cut inside it
  std::vector<BYTE> m_pending;    // bytes of the chunk being filled
  std::vector<BYTE> m_outside;    // while a block is written: the buffer m_pending was
  std::uint64_t m_roll = 0;       // the rolling hash over the pending bytes
  UndoContentHash m_pendingHash;  // the content hash over the pending bytes so far
  UndoChunkPtr m_lastSmall;       // the last chunk cut of at most a few bytes
  std::size_t m_recordStart = 0;  // where in m_pending the record being written starts
  const UndoDeclaredChange* m_declared;
  const UndoSnapshot* m_last;
  std::vector<const void*> m_order;                 // the archive's index-space entries, in order
  std::size_t m_blocks = 0;                         // blocks written so far
  std::size_t m_runCursor[kUndoRunCount] = {0, 0};  // where ReusePureRecords looks in the last run
  const void* m_listOwner = nullptr;                // the owner of the list being written
  std::size_t m_listFirstChunk = 0;                 // its first chunk
  UndoRunRecord m_runRecord;                        // the run record being written
  std::size_t m_runRecordRefs = 0;                  // the archive's reference count at its start
  std::size_t m_runRecordBlocks = 0;
};

// Writes object as ar.WriteObject does; when ar writes an undo snapshot,
// the record is kept under key (every value the object's record is written
// from) and reused by the next snapshot while the key is unchanged. classes:
// every class whose tag the record writes.
void UndoWriteObject(CArchive& ar, const CObject* object, const UndoRecordKey& key,
                     std::initializer_list<const CRuntimeClass*> classes);

// The undo snapshot writer ar writes into; null when ar writes no undo
// snapshot.
UndoSnapshotWriter* UndoWriterOf(const CArchive& ar);

// UndoWriteObject with the key filled by fill(UndoRecordKey&), which
// returns false when the object has no key yet (it is then written whole);
// writer: UndoWriterOf(ar), asked once for many objects. An object with a
// kept record is first compared value by value with its kept key as fill
// gives them; the key is collected only for an object that changed.
template <class Fill>
void UndoWriteKeyedObject(CArchive& ar, UndoSnapshotWriter* writer, const CObject* object, UndoRecordKey& key,
                          Fill&& fill, std::initializer_list<const CRuntimeClass*> classes) {
  if (writer == nullptr) {
    ar.WriteObject(object);
    return;
  }
  if (const std::vector<std::uint64_t>* kept = writer->KeptKey(object))
    key.match(*kept);
  else
    key.collect();
  if (!fill(key)) {
    ar.WriteObject(object);
    return;
  }
  if (key.matching() && !key.matched()) {
    key.collect();
    fill(key);
  }
  writer->WriteKeptObject(ar, object, key, classes);
}

// Writes the entries of owner's list through ar: write(from) writes the
// entries from index from to the end. When ar writes an undo snapshot, the
// entries the last snapshot wrote may be taken from it instead
// (UndoSnapshotWriter::ResumeList, whose keptEntry this takes).
template <class WriteFrom, class KeptEntry>
void UndoWriteList(CArchive& ar, const void* owner, const UndoListMark& mark, WriteFrom&& write,
                   KeptEntry&& keptEntry) {
  UndoSnapshotWriter* const writer = UndoWriterOf(ar);
  if (writer == nullptr) {
    write(std::size_t{0});
    return;
  }
  write(writer->ResumeList(ar, owner, mark, keptEntry));
  writer->EndList(ar, owner, mark);
}

// Ends a record of what ar writes (UndoSnapshotWriter::EndRecord) when ar
// writes an undo snapshot; nothing otherwise.
void UndoEndRecord(CArchive& ar);

// Writes what write writes through ar; when ar writes an undo snapshot, as
// a block of owner's (UndoSnapshotWriter::WriteBlock, expectedBytes its hint).
template <class Write>
void UndoWriteBlock(CArchive& ar, const void* owner, Write&& write, std::size_t expectedBytes = 0) {
  if (ar.IsStoring()) {
    if (auto* writer = dynamic_cast<UndoSnapshotWriter*>(ar.GetFile())) {
      writer->WriteBlock(ar, owner, write, expectedBytes);
      return;
    }
  }
  write();
}

// Where the blocks (UndoWriteBlock) of a stream being read lie, noted by
// UndoReadBlock while an object of this class lives (one at a time).
class UndoReadBlocks {
 public:
  struct Span {
    const void* owner = nullptr;
    std::size_t offset = 0;  // from the stream's first byte
    std::size_t length = 0;
  };
  UndoReadBlocks();
  ~UndoReadBlocks();
  UndoReadBlocks(const UndoReadBlocks&) = delete;
  UndoReadBlocks& operator=(const UndoReadBlocks&) = delete;
  // The one noting blocks now; null when none.
  static UndoReadBlocks* Current() { return s_current; }

  std::vector<Span> spans;  // in stream order

 private:
  static inline UndoReadBlocks* s_current = nullptr;
  UndoReadBlocks* m_previous;
};

// Reads through ar what read reads, the counterpart of UndoWriteBlock:
// while blocks are noted (UndoReadBlocks), notes where owner's block lies
// in the stream.
template <class Read>
void UndoReadBlock(CArchive& ar, const void* owner, Read&& read) {
  UndoReadBlocks* const noted = UndoReadBlocks::Current();
  const ULONGLONG unknown = ~ULONGLONG{0};
  const ULONGLONG length = noted != nullptr ? ar.GetFile()->GetLength() : 0;
  const ULONGLONG before = noted != nullptr ? ar.BytesLeft() : unknown;
  read();
  if (noted == nullptr || before == unknown || before > length) return;
  const ULONGLONG after = ar.BytesLeft();
  if (after <= before)
    noted->spans.push_back(
        {owner, static_cast<std::size_t>(length - before), static_cast<std::size_t>(before - after)});
}

// A read-only file over a snapshot's bytes.
class UndoSnapshotReader : public CFile {
 public:
  explicit UndoSnapshotReader(const UndoSnapshot& snapshot) : m_snapshot(snapshot) {}

  UINT Read(void* buffer, UINT count) override;
  ULONGLONG Seek(LONGLONG offset, UINT from) override;
  ULONGLONG GetPosition() const override { return m_position; }
  ULONGLONG GetLength() const override { return m_snapshot.length; }

  BOOL Open(const wchar_t* path, UINT openFlags, CFileException* error = nullptr) override;
  void Write(const void* buffer, UINT count) override;
  void SetLength(ULONGLONG newLength) override;
  void Flush() override {}
  void Close() override {}
  void Abort() override {}
  bool IsOpen() const override { return true; }

 private:
  const UndoSnapshot& m_snapshot;
  std::size_t m_position = 0;
  const UndoChunk* m_patchedChunk = nullptr;  // the patched chunk whose bytes m_patchedBytes holds
  std::vector<BYTE> m_patchedBytes;
};
