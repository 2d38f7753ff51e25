// Where the records of a run of objects lie in an undo snapshot, kept so
// that the next snapshot may copy a stretch of them: the records are held
// as stretches of blocks shared with the lists of earlier snapshots, so
// that copying thousands of records the command left alone takes a few
// stretches rather than a copy of each.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

// Where one record of a run lies in the snapshot that wrote it.
struct UndoRunRecord {
  const void* object = nullptr;
  std::size_t chunkBegin = 0;  // the record is the snapshot's chunks [chunkBegin, chunkEnd)
  std::size_t chunkEnd = 0;
  std::size_t entriesAfter = 0;  // the archive's index-space entries after the record
  bool pure = false;             // no object or class was written or entered: its bytes
                                 // do not depend on the index space
};

// A run's records in stream order. Blocks of records are never changed
// once another list holds a stretch of them; a stretch taken from another
// list keeps its records where they are and notes how far its chunks moved.
class UndoRunRecords {
 public:
  std::size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  // How many stretches of blocks the records are held in.
  std::size_t StretchCount() const { return m_segments.size(); }
  // Record i (< size()), its chunks as in this list's snapshot.
  UndoRunRecord operator[](std::size_t i) const;
  // The object of record i (< size()).
  const void* objectAt(std::size_t i) const;
  // Appends a record after the others.
  void push_back(const UndoRunRecord& record);
  // Appends from's records [begin, begin + count), their chunks moved by
  // shift: a long stretch is shared with from, a short one copied.
  void append(const UndoRunRecords& from, std::size_t begin, std::size_t count, std::ptrdiff_t shift);
  // Keeps the first n records (n <= size()).
  void truncate(std::size_t n);
  void swap(UndoRunRecords& other) noexcept;
  // How many records from j on stand, one for one and in order, for
  // objects[from], objects[from + 1], ...: each pure, each beginning at the
  // chunk where the one before it ends, and none of an object in touched
  // (sorted by std::less).
  std::size_t PureStretch(std::size_t j, const std::vector<const void*>& objects, std::size_t from,
                          const std::vector<const void*>& touched) const;

 private:
  struct Block {
    std::vector<const void*> objects;
    std::vector<UndoRunRecord> records;
    std::vector<std::size_t> impure;  // indices of the records that are not pure, ascending
    std::vector<std::size_t> gaps;    // indices (> 0) of the records not beginning where the one before ends
    // Each object's place, made at the first search of a long block: the
    // block never changes once it is searched. Empty while objects repeat.
    mutable std::unordered_map<const void*, std::size_t> places;
    mutable bool indexed = false;
    void add(const UndoRunRecord& record);
    // The first place of object in [begin, end); end when it is not there.
    std::size_t find(const void* object, std::size_t begin, std::size_t end) const;
  };
  // Records [begin, end) of block, this list's from first on, their
  // chunks shift away from where the block holds them.
  struct Segment {
    std::shared_ptr<Block> block;
    std::size_t begin = 0;
    std::size_t end = 0;
    std::ptrdiff_t shift = 0;
    std::size_t first = 0;
  };
  std::size_t segmentOf(std::size_t i) const;
  void addSegment(Segment segment);
  // Puts neighbouring stretches of like size into one block, as a binary
  // counter does, so that a list holds few stretches and each record is
  // copied into a new block a few times in its life.
  void mergeLikeSizes();
  void mergeSegments(std::size_t first, std::size_t last);
  // Counts from record local of segment s on, at most n, as PureStretch.
  std::size_t stretchIn(const Segment& s, std::size_t local, std::size_t n, const void* const* objects,
                        const std::vector<const void*>& touched) const;

  std::vector<Segment> m_segments;
  bool m_open = false;  // the last segment ends its block, which this list alone appends to
  std::size_t m_size = 0;
};
