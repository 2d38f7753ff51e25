// The mesh's record arrays: how much room a growth step adds, and that the
// records already handed out keep their addresses as the array grows; the
// store they lie in and the 4-byte links between records.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "drevoline/mesh/CMesh.h"
#include "drevoline/mesh/RecordArray.h"

namespace {

struct Record {
  double x = 1.5;
  int id = 7;
};

TEST(RecordArray, GrowthStepIsTheShareAskedForWithinTheLimit) {
  struct Case {
    int start, limit, divisor, size;  // size after one step
  };
  const Case cases[] = {
      {1000, 100000, 2, 1500},  // half as many again by default
      {1000, 100000, 8, 1125},  // an eighth: little room held unused
      {100, 100000, 8, 164},    // never less than 64 records at a time
      {1000, 1040, 2, 1040},    // never past the limit
      {1000, 100000, 0, 2000},  // a divisor below 1 counts as 1
  };
  for (const Case& c : cases) {
    RecordArray<Record> a;
    a.allocate(c.start);
    EXPECT_TRUE(a.grow(c.limit, c.divisor));
    EXPECT_EQ(a.size(), c.size) << c.start << " / " << c.divisor;
    EXPECT_EQ(a[a.size() - 1].id, 7);  // the new records are fresh ones
  }
  RecordArray<Record> full;
  full.allocate(10);
  EXPECT_FALSE(full.grow(10, 8));
  EXPECT_EQ(full.size(), 10);
}

TEST(RecordArray, RecordsKeepTheirAddressesAndIndicesAsItGrows) {
  RecordArray<Record> a;
  a.allocate(100);
  Record* first = &a[0];
  Record* last = &a[99];
  a[99].id = 42;
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(a.grow(100000, 8));
  EXPECT_EQ(&a[0], first);
  EXPECT_EQ(&a[99], last);
  EXPECT_EQ(a[99].id, 42);
  for (int i : {0, 99, 100, 163, 164, a.size() - 1}) EXPECT_EQ(a.indexOf(&a[i]), i);
  Record outside;
  EXPECT_EQ(a.indexOf(&outside), -1);
}

TEST(RecordArena, PagesAreCountedWhileInUseAndKeptPagesAreTakenAgain) {
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  static std::ptrdiff_t told = 0;
  RecordArena::setObserver([](std::ptrdiff_t change) { told += change; });
  RecordArena::releaseKept();
  EXPECT_EQ(RecordArena::keptBytes(), 0u);
  const std::size_t before = RecordArena::inUseBytes();

  void* big = RecordArena::take(64 * page);
  EXPECT_EQ(RecordArena::inUseBytes(), before + 64 * page);
  RecordArena::give(big, 64 * page);
  EXPECT_EQ(RecordArena::keptBytes(), 64 * page);
  // Blocks are counted in steps of 64 bytes: 1 byte takes 64, three
  // pages and a byte three pages and 64. Both come out of the kept block,
  // in turn, and the rest stays kept.
  void* one = RecordArena::take(1);
  void* more = RecordArena::take(3 * page + 1);
  EXPECT_EQ(RecordArena::inUseBytes(), before + 3 * page + 128);
  EXPECT_EQ(one, big);
  EXPECT_EQ(more, static_cast<char*>(big) + 64);
  EXPECT_EQ(RecordArena::keptBytes(), 61 * page - 128);

  // Given back, the pieces join the rest again: the whole block fits.
  RecordArena::give(one, 1);
  RecordArena::give(more, 3 * page + 1);
  EXPECT_EQ(RecordArena::inUseBytes(), before);
  EXPECT_EQ(RecordArena::take(64 * page), big);
  RecordArena::give(big, 64 * page);
  RecordArena::releaseKept();
  EXPECT_EQ(RecordArena::keptBytes(), 0u);
  EXPECT_EQ(told, 0);  // every change was told, the takes and the gives
  RecordArena::setObserver(nullptr);
}

// A large block taken at the top of the store (a mesh's array of records
// in a fresh process) starts on a huge page, so that its pages can all be
// huge ones; only the blocks count as in use. The sizes are larger than
// any room the earlier tests of the process gave back, so that the blocks
// come from the top.
TEST(RecordArena, LargeBlocksAtTheTopStartOnAHugePage) {
  constexpr std::uintptr_t kHuge = std::uintptr_t(2) << 20;
  constexpr std::size_t kMB = std::size_t(1) << 20;
  RecordArena::releaseKept();
  const std::size_t before = RecordArena::inUseBytes();
  // A small block that leaves the top off a huge page, so that there is room to skip.
  std::vector<char*> small;
  do small.push_back(static_cast<char*>(RecordArena::take(64)));
  while ((reinterpret_cast<std::uintptr_t>(small.back()) + 64) % kHuge == 0);
  std::size_t inUse = before + 64 * small.size();
  std::vector<std::pair<void*, std::size_t>> large;
  for (const std::size_t bytes : {300 * kMB, 301 * kMB - 64}) {
    large.emplace_back(RecordArena::take(bytes), bytes);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(large.back().first) % kHuge, 0u) << bytes;
    EXPECT_EQ(RecordArena::inUseBytes(), inUse += bytes);
  }
  for (const auto& [p, bytes] : large) RecordArena::give(p, bytes);
  for (char* p : small) RecordArena::give(p, 64);
  EXPECT_EQ(RecordArena::inUseBytes(), before);
  RecordArena::releaseKept();
}

TEST(MeshLink, ReadsAsThePointerItWasGivenAndRefusesObjectsOutsideTheStore) {
  CMesh mesh;
  mesh.alloc(3, 0);
  CVertex* a = mesh.newNode();
  CVertex* b = mesh.newNode();
  a->x = 2.5;
  CEdge* e = mesh.newEdge();
  EXPECT_EQ(e->vertexA, nullptr);
  e->set(a, b, nullptr, nullptr);
  EXPECT_EQ(e->vertexA, a);
  EXPECT_EQ(e->vertexB, b);
  EXPECT_EQ(e->vertexA->x, 2.5);
  EXPECT_EQ(e->leftTriangle.get(), nullptr);
  EXPECT_FALSE(e->segment);
  e->vertexA = nullptr;
  EXPECT_EQ(e->vertexA, nullptr);
  EXPECT_EQ(sizeof(MeshLink<CVertex>), 4u);

  // An object of its own has no place in the store: refused, not cut short.
  CVertex outside;
  try {
    e->vertexA = &outside;
    ADD_FAILURE() << "linked an object outside the store";
  } catch (const std::logic_error& error) {
    EXPECT_EQ(std::string(error.what()), "a mesh record links to an object outside the record store");
  }
  EXPECT_EQ(e->vertexA, nullptr);
}

}  // namespace
