// The mesh's record arrays: how much room a growth step adds, and that the
// records already handed out keep their addresses as the array grows.
#include <gtest/gtest.h>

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

}  // namespace
