#pragma once

#include <atomic>

// A program-wide count of edits of curve geometry: every change of a
// spline's degree, control points, weights, knots or rational flag, every
// grant of write access to them, and every change of a composite curve's
// chain of arcs adds one. A cache drawn from curves stays valid while the
// count is unchanged; once it has moved, the cache is checked against the
// curves again. A pointer or reference handed out for writing must be
// written through before the next query that relies on such a cache.
namespace geometry_edits {

inline std::atomic<unsigned long long> gCount{0};

// Records an edit (or a grant of write access).
inline void note() { gCount.fetch_add(1, std::memory_order_relaxed); }

// A number never handed out before (the first is 1): an object that takes
// one at its construction and at each of its edits is unchanged while its
// number is, and no other object ever holds the same number.
inline unsigned long long nextSerial() {
  static std::atomic<unsigned long long> serials{0};
  return serials.fetch_add(1, std::memory_order_relaxed) + 1;
}

// The number of edits recorded so far.
inline unsigned long long count() { return gCount.load(std::memory_order_relaxed); }

// The range of counts (from, to] that the last noteOnlyNewSince vouched for.
inline std::atomic<unsigned long long> gNewFrom{0};
inline std::atomic<unsigned long long> gNewTo{0};

// A maker of new objects (a shape built afresh) that took the count as
// before says that every edit since, up to now, was of curves it made
// since: a cache of the curves there were at before may hold itself as
// taken now. Only the last such range is kept.
inline void noteOnlyNewSince(unsigned long long before) {
  gNewFrom.store(before, std::memory_order_relaxed);
  gNewTo.store(count(), std::memory_order_relaxed);
}

// True when no curve that existed when the count was at has been edited
// since: the count has not moved, or only by the range the last
// noteOnlyNewSince vouched for, which begins at at.
inline bool unchangedSince(unsigned long long at) {
  const unsigned long long now = count();
  return now == at || (gNewFrom.load(std::memory_order_relaxed) == at && gNewTo.load(std::memory_order_relaxed) == now);
}

}  // namespace geometry_edits
