// The short lists held inside nodes and elements (InlineList) and the kept
// storage of the element model's build (ModelStorage).
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "drevoline/mesh/InlineList.h"
#include "drevoline/mesh/ModelStorage.h"

namespace {

using Shared = std::shared_ptr<int>;
using List = InlineList<Shared, 3>;

// The values of a list of shared ints.
std::vector<int> valuesOf(const List& l) {
  std::vector<int> out;
  for (const Shared& p : l) out.push_back(*p);
  return out;
}

}  // namespace

// Every edit reads as it would on a std::vector, inside the list and past
// its inline room, and every value is released exactly once (the counts of
// owners of the shared values show a lost or doubled one).
TEST(InlineList, EditsReadAsAVectorsAndReleaseEachValueOnce) {
  std::vector<Shared> values;
  for (int i = 0; i < 8; ++i) values.push_back(std::make_shared<int>(i));
  {
    List l;
    for (int i = 0; i < 5; ++i)  // past the inline room of 3
      l.push_back(values[static_cast<std::size_t>(i)]);
    EXPECT_EQ(valuesOf(l), (std::vector<int>{0, 1, 2, 3, 4}));
    l.erase(l.begin() + 1, l.begin() + 3);
    EXPECT_EQ(valuesOf(l), (std::vector<int>{0, 3, 4}));
    l.insert(l.begin() + 1, values.begin() + 5, values.begin() + 8);
    EXPECT_EQ(valuesOf(l), (std::vector<int>{0, 5, 6, 7, 3, 4}));
    l.push_back(l.front());  // a value of the list itself, as the list grows
    EXPECT_EQ(valuesOf(l), (std::vector<int>{0, 5, 6, 7, 3, 4, 0}));
    List copy(l);
    List moved(std::move(copy));
    EXPECT_TRUE(copy.empty());
    EXPECT_TRUE(moved == l);
    List small{values[1], values[2]};
    List movedSmall(std::move(small));  // inline: the values move one by one
    EXPECT_EQ(valuesOf(movedSmall), (std::vector<int>{1, 2}));
    EXPECT_TRUE(small.empty());
    moved = movedSmall;
    EXPECT_EQ(valuesOf(moved), (std::vector<int>{1, 2}));
    EXPECT_EQ(values[0].use_count(), 3);  // ours, and l's two
    l.clear();
    EXPECT_TRUE(l.empty());
    EXPECT_EQ(values[0].use_count(), 1);
    EXPECT_EQ(values[1].use_count(), 3);  // ours, movedSmall's and moved's
  }
  for (const Shared& v : values) EXPECT_EQ(v.use_count(), 1);
  // A list of pointers compares with the vector it stands for.
  InlineList<int*, 2> p;
  int a = 0, b = 0, c = 0;
  int* const three[] = {&a, &b, &c};
  p.insert(p.end(), std::begin(three), std::end(three));
  EXPECT_TRUE(p == (std::vector<int*>{&a, &b, &c}));
  p.resize(1);
  EXPECT_TRUE(p == std::vector<int*>{&a});
}

// A block given back is handed out again for a request of about its size,
// not for one far smaller; releasing frees every kept block.
TEST(ModelStorage, KeptBlocksServeTheNextBuild) {
  ModelStorage::releaseKept();
  EXPECT_EQ(ModelStorage::keptBytes(), 0u);
  void* big = ModelStorage::take(1 << 20);
  ModelStorage::give(big, 1 << 20);
  EXPECT_EQ(ModelStorage::keptBytes(), std::size_t(1) << 20);
  void* small = ModelStorage::take(1000);
  EXPECT_NE(small, big);
  void* again = ModelStorage::take((1 << 20) - 100);
  EXPECT_EQ(again, big);
  EXPECT_EQ(ModelStorage::keptBytes(), 0u);
  ModelStorage::give(small, 1000);
  ModelStorage::give(again, (1 << 20) - 100);
  // The block is kept at its own size, not the smaller request's.
  EXPECT_EQ(ModelStorage::keptBytes(), (std::size_t(1) << 20) + 1000);
  {
    ModelStorage::Array<unsigned char> table(900, 7);
    EXPECT_EQ(table[899], 7);
    EXPECT_EQ(static_cast<void*>(table.data()), small);  // the kept block that fits best
  }
  ModelStorage::releaseKept();
  EXPECT_EQ(ModelStorage::keptBytes(), 0u);
}

// Kept storage holds at most 512 MB: two blocks of 300 MB given back keep
// only the later one.
TEST(ModelStorage, KeptBlocksStayWithinTheirBudget) {
  ModelStorage::releaseKept();
  const std::size_t mb300 = std::size_t(300) << 20;
  void* first = ModelStorage::take(mb300);
  void* second = ModelStorage::take(mb300);
  ModelStorage::give(first, mb300);
  EXPECT_EQ(ModelStorage::keptBytes(), mb300);
  ModelStorage::give(second, mb300);
  EXPECT_EQ(ModelStorage::keptBytes(), mb300);
  EXPECT_EQ(ModelStorage::take(mb300), second);  // the newer one is kept
  ModelStorage::give(second, mb300);
  ModelStorage::releaseKept();
}

// A fresh block of a huge page or more starts at a huge page, so that the
// system can back all of it with huge pages (a block that merely holds some
// inside it faults page by page at both ends); any block may be written
// whole and given back (the sanitizer catches a block smaller than asked,
// or one freed otherwise than it was made).
TEST(ModelStorage, LargeBlocksStartAtAHugePage) {
  constexpr std::size_t kHuge = std::size_t(2) << 20;
  ModelStorage::releaseKept();
  for (const std::size_t bytes : {kHuge - 64, kHuge, kHuge + 1, 3 * kHuge + 123}) {
    void* p = ModelStorage::take(bytes);
    if (bytes >= kHuge) EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % kHuge, 0u) << bytes;
    std::memset(p, 0x5a, bytes);
    ModelStorage::give(p, bytes);
  }
  ModelStorage::releaseKept();
  EXPECT_EQ(ModelStorage::keptBytes(), 0u);
}
