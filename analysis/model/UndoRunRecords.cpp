// A run's records as stretches of shared blocks.
#include "analysis/model/UndoRunRecords.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>

namespace {

// A stretch of at least this many records taken from another list is held
// as a stretch of that list's block; a shorter one is copied.
constexpr std::size_t kShareRecords = 16;
// A list of more stretches than this is put into one block.
constexpr std::size_t kMaxSegments = 64;
// Up to this many touched objects are looked for each in a stretch of
// objects; more are looked up record by record.
constexpr std::size_t kFewTouched = 8;

std::size_t moved(std::size_t chunk, std::ptrdiff_t shift) {
  return static_cast<std::size_t>(static_cast<std::ptrdiff_t>(chunk) + shift);
}

// The scans below run over every record a step leaves alone, thousands at
// each command in a deep section: they compare blocks of pointers at once.
constexpr std::size_t kScanBlock = 16;

// How many of a[0, n) equal b[0, n) from the first on.
std::size_t commonPrefix(const void* const* a, const void* const* b, std::size_t n) {
  if (n == 0 || std::memcmp(a, b, n * sizeof(const void*)) == 0) return n;
  std::size_t i = 0;
  while (i + kScanBlock <= n && std::memcmp(a + i, b + i, kScanBlock * sizeof(const void*)) == 0) i += kScanBlock;
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

// A block of at least this many records is searched through an index of
// its objects' places rather than object by object.
constexpr std::size_t kIndexedBlock = 64;

}  // namespace

void UndoRunRecords::Block::add(const UndoRunRecord& record) {
  const std::size_t i = records.size();
  if (indexed) {  // searched before: the index is made again at the next search
    indexed = false;
    places.clear();
  }
  if (!record.pure) impure.push_back(i);
  if (i > 0 && records[i - 1].chunkEnd != record.chunkBegin) gaps.push_back(i);
  objects.push_back(record.object);
  records.push_back(record);
}

std::size_t UndoRunRecords::Block::find(const void* object, std::size_t begin, std::size_t end) const {
  if (objects.size() >= kIndexedBlock) {
    if (!indexed) {
      indexed = true;
      places.reserve(objects.size());
      for (std::size_t i = 0; i < objects.size(); ++i)
        if (!places.emplace(objects[i], i).second) {
          places.clear();  // an object twice: searched one by one
          break;
        }
    }
    if (!places.empty()) {
      const auto it = places.find(object);
      return it != places.end() && it->second >= begin && it->second < end ? it->second : end;
    }
  }
  for (std::size_t i = begin; i < end; ++i)
    if (objects[i] == object) return i;
  return end;
}

std::size_t UndoRunRecords::segmentOf(std::size_t i) const {
  if (m_segments.back().first <= i) return m_segments.size() - 1;
  const auto it = std::upper_bound(m_segments.begin(), m_segments.end(), i,
                                   [](std::size_t v, const Segment& s) { return v < s.first; });
  return static_cast<std::size_t>(it - m_segments.begin()) - 1;
}

UndoRunRecord UndoRunRecords::operator[](std::size_t i) const {
  const Segment& s = m_segments[segmentOf(i)];
  UndoRunRecord r = s.block->records[s.begin + (i - s.first)];
  r.chunkBegin = moved(r.chunkBegin, s.shift);
  r.chunkEnd = moved(r.chunkEnd, s.shift);
  return r;
}

const void* UndoRunRecords::objectAt(std::size_t i) const {
  const Segment& s = m_segments[segmentOf(i)];
  return s.block->objects[s.begin + (i - s.first)];
}

void UndoRunRecords::push_back(const UndoRunRecord& record) {
  if (!m_open) {
    Segment s;
    s.block = std::make_shared<Block>();
    s.first = m_size;
    m_segments.push_back(std::move(s));
    m_open = true;
  }
  m_segments.back().block->add(record);
  ++m_segments.back().end;
  ++m_size;
}

void UndoRunRecords::addSegment(Segment segment) {
  m_open = false;
  const std::size_t n = segment.end - segment.begin;
  Segment* last = m_segments.empty() ? nullptr : &m_segments.back();
  if (last != nullptr && last->block == segment.block && last->end == segment.begin && last->shift == segment.shift) {
    last->end = segment.end;  // goes on where the last stretch ends
  } else {
    segment.first = m_size;
    m_segments.push_back(std::move(segment));
  }
  m_size += n;
}

void UndoRunRecords::append(const UndoRunRecords& from, std::size_t begin, std::size_t count, std::ptrdiff_t shift) {
  if (count == 0) return;
  std::size_t si = from.segmentOf(begin);
  for (std::size_t i = begin; i < begin + count; ++si) {
    const Segment& src = from.m_segments[si];
    const std::size_t local = src.begin + (i - src.first);
    const std::size_t n = std::min(begin + count - i, src.end - local);
    if (n >= kShareRecords) {
      Segment s;
      s.block = src.block;
      s.begin = local;
      s.end = local + n;
      s.shift = src.shift + shift;
      addSegment(std::move(s));
    } else {
      for (std::size_t k = local; k < local + n; ++k) {
        UndoRunRecord r = src.block->records[k];
        r.chunkBegin = moved(r.chunkBegin, src.shift + shift);
        r.chunkEnd = moved(r.chunkEnd, src.shift + shift);
        push_back(r);
      }
    }
    i += n;
  }
  mergeLikeSizes();
}

void UndoRunRecords::mergeLikeSizes() {
  if (m_segments.size() > kMaxSegments) {
    mergeSegments(0, m_segments.size() - 1);
    return;
  }
  for (std::size_t i = 0; i + 1 < m_segments.size();) {
    const std::size_t a = m_segments[i].end - m_segments[i].begin;
    const std::size_t b = m_segments[i + 1].end - m_segments[i + 1].begin;
    if (a > 2 * b || b > 2 * a) {
      ++i;
      continue;
    }
    mergeSegments(i, i + 1);
    if (i > 0) --i;  // the merged stretch may now be like the one before it
  }
}

void UndoRunRecords::mergeSegments(std::size_t first, std::size_t last) {
  auto block = std::make_shared<Block>();
  const std::size_t n =
      m_segments[last].first + (m_segments[last].end - m_segments[last].begin) - m_segments[first].first;
  block->objects.reserve(n);
  block->records.reserve(n);
  for (std::size_t i = first; i <= last; ++i) {
    const Segment& s = m_segments[i];
    for (std::size_t k = s.begin; k < s.end; ++k) {
      UndoRunRecord r = s.block->records[k];
      r.chunkBegin = moved(r.chunkBegin, s.shift);
      r.chunkEnd = moved(r.chunkEnd, s.shift);
      block->add(r);
    }
  }
  Segment merged;
  merged.block = std::move(block);
  merged.end = n;
  merged.first = m_segments[first].first;
  m_segments.erase(m_segments.begin() + static_cast<std::ptrdiff_t>(first) + 1,
                   m_segments.begin() + static_cast<std::ptrdiff_t>(last) + 1);
  m_segments[first] = std::move(merged);
  // The new block is this list's alone: it may be appended to when last.
  m_open = first + 1 == m_segments.size();
}

void UndoRunRecords::truncate(std::size_t n) {
  if (n >= m_size) return;
  while (!m_segments.empty() && m_segments.back().first >= n) m_segments.pop_back();
  if (!m_segments.empty()) m_segments.back().end = m_segments.back().begin + (n - m_segments.back().first);
  m_size = n;
  m_open = false;  // the block may hold records past the new end
}

void UndoRunRecords::swap(UndoRunRecords& other) noexcept {
  m_segments.swap(other.m_segments);
  std::swap(m_open, other.m_open);
  std::swap(m_size, other.m_size);
}

std::size_t UndoRunRecords::stretchIn(const Segment& s, std::size_t local, std::size_t n, const void* const* objects,
                                      const std::vector<const void*>& touched) const {
  const Block& b = *s.block;
  const void* const* first = b.objects.data() + local;
  std::size_t m = commonPrefix(first, objects, n);
  const auto impure = std::lower_bound(b.impure.begin(), b.impure.end(), local);
  if (impure != b.impure.end()) m = std::min(m, *impure - local);
  const auto gap = std::lower_bound(b.gaps.begin(), b.gaps.end(), local + 1);
  if (gap != b.gaps.end()) m = std::min(m, *gap - local);
  if (touched.size() <= kFewTouched) {
    for (const void* t : touched) m = b.find(t, local, local + m) - local;
    return m;
  }
  for (std::size_t i = 0; i < m; ++i)
    if (std::binary_search(touched.begin(), touched.end(), first[i], std::less<const void*>())) return i;
  return m;
}

std::size_t UndoRunRecords::PureStretch(std::size_t j, const std::vector<const void*>& objects, std::size_t from,
                                        const std::vector<const void*>& touched) const {
  if (j >= m_size || from >= objects.size()) return 0;
  const std::size_t limit = std::min(objects.size() - from, m_size - j);
  std::size_t k = 0;
  std::size_t prevEnd = 0;
  for (std::size_t si = segmentOf(j); k < limit; ++si) {
    const Segment& s = m_segments[si];
    const std::size_t local = s.begin + (j + k - s.first);
    const std::size_t n = std::min(limit - k, s.end - local);
    // Across two stretches the chunks must follow on too.
    if (k > 0 && moved(s.block->records[local].chunkBegin, s.shift) != prevEnd) break;
    const std::size_t got = stretchIn(s, local, n, objects.data() + from + k, touched);
    k += got;
    if (got < n) break;
    prevEnd = moved(s.block->records[local + n - 1].chunkEnd, s.shift);
  }
  return k;
}
