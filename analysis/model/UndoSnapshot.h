// Undo snapshots that share their unchanged bytes: a snapshot is the
// owner's serialised state cut into chunks at points chosen by the content
// itself (a rolling hash), so the bytes before and after a change cut the
// same way as in the previous snapshot and those chunks are kept once.
// Restoring reads the very bytes that were written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/CFile.h"
#include "platform/core/CObject.h"

class UndoChunkStore;

// One run of snapshot bytes, shared by every snapshot that holds the same
// bytes at some point of its stream.
class UndoChunk {
 public:
  UndoChunk(UndoChunkStore& store, const BYTE* bytes, std::size_t size, std::uint64_t hash);
  ~UndoChunk();
  UndoChunk(const UndoChunk&) = delete;
  UndoChunk& operator=(const UndoChunk&) = delete;

  const std::vector<BYTE>& bytes() const { return m_bytes; }
  std::uint64_t hash() const { return m_hash; }

 private:
  UndoChunkStore& m_store;
  std::vector<BYTE> m_bytes;
  std::uint64_t m_hash;
};

using UndoChunkPtr = std::shared_ptr<const UndoChunk>;

// A stored state: its chunks in stream order.
class UndoSnapshot : public CObject {
 public:
  std::vector<UndoChunkPtr> chunks;
  std::vector<std::size_t> starts;  // the stream offset of each chunk
  std::size_t length = 0;

  // The snapshot's bytes in one piece (for tests and checks).
  std::vector<BYTE> Bytes() const;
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
  // Bytes of all chunks alive.
  std::size_t BytesHeld() const { return m_bytesHeld; }

 private:
  friend class UndoChunk;
  void forget(const UndoChunk& chunk);

  std::unordered_map<std::uint64_t, std::weak_ptr<const UndoChunk>> m_index;
  std::size_t m_bytesHeld = 0;
  std::size_t m_chunksAlive = 0;
};

// A write-only file that cuts what is written into a snapshot's chunks.
class UndoSnapshotWriter : public CFile {
 public:
  UndoSnapshotWriter(UndoChunkStore& store, UndoSnapshot& snapshot);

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
  void cut(std::size_t size);

  UndoChunkStore& m_store;
  UndoSnapshot& m_snapshot;
  std::vector<BYTE> m_pending;  // bytes of the chunk being filled
  std::uint64_t m_roll = 0;     // the rolling hash over the pending bytes
};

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
};
