// Undo snapshots that reuse the stored records of objects whose key did not
// change: every snapshot holds the very bytes a whole write gives, however
// the objects were added, changed, removed or reordered between steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "analysis/model/CUndo.h"
#include "analysis/tests/TestSupport.h"
#include "platform/core/CArchive.h"
#include "platform/core/CFile.h"

// An owned part, written as an object of its own inside its item's record.
class CUndoPart : public CObject {
  DECLARE_SERIAL(CUndoPart)

 public:
  double weight = 0.0;
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring())
      ar << weight;
    else
      ar >> weight;
  }
};
IMPLEMENT_SERIAL(CUndoPart, CObject, 1)

class CUndoItem : public CObject {
  DECLARE_SERIAL(CUndoItem)

 public:
  int value = 0;
  CUndoPart* part = nullptr;  // owned
  ~CUndoItem() override { delete part; }
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << value;
      ar.WriteObject(part);
      return;
    }
    ar >> value;
    part = static_cast<CUndoPart*>(ar.ReadOwned(RUNTIME_CLASS(CUndoPart)));
  }
  // What the record is written from; `missValue` leaves the value out, as
  // a key that forgets a field would.
  void key(UndoRecordKey& k, bool missValue) const {
    k.clear();
    if (!missValue) k.add(static_cast<long long>(value));
    k.add(static_cast<long long>(reinterpret_cast<std::intptr_t>(part)));
    k.add(part != nullptr ? part->weight : -1.0);
  }
};
IMPLEMENT_SERIAL(CUndoItem, CObject, 1)

namespace {

// Items written through the record cache, then each second item again as a
// reference to the one written before (its index must be what a whole write
// gives it).
class ItemsOwner : public CUndo {
 public:
  ItemsOwner() : CUndo(100) {}
  ~ItemsOwner() override { clear(); }

  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << static_cast<int>(items.size());
      UndoRecordKey k;
      for (const CUndoItem* item : items) {
        if (compareInPlace) {
          UndoWriteKeyedObject(ar, UndoWriterOf(ar), item, k,
                               [&](UndoRecordKey& key) {
                                 item->key(key, missValue);
                                 return true;
                               },
                               {RUNTIME_CLASS(CUndoItem), RUNTIME_CLASS(CUndoPart)});
          continue;
        }
        item->key(k, missValue);
        UndoWriteObject(ar, item, k, {RUNTIME_CLASS(CUndoItem), RUNTIME_CLASS(CUndoPart)});
      }
      for (std::size_t i = 1; i < items.size(); i += 2) ar.WriteObject(items[i]);
      return;
    }
    int n = 0;
    ar >> n;
    for (int i = 0; i < n; ++i) items.push_back(static_cast<CUndoItem*>(ar.ReadOwned(RUNTIME_CLASS(CUndoItem))));
    for (std::size_t i = 1; i < items.size(); i += 2)
      if (ar.ReadObject(RUNTIME_CLASS(CUndoItem)) != items[i]) throw std::runtime_error("wrong back-reference");
  }
  void DeleteContents() override { clear(); }
  void clear() {
    for (CUndoItem* item : items) delete item;
    items.clear();
  }
  // The bytes of a whole write of the present state.
  std::vector<BYTE> written() {
    return test_support::stored([this](CArchive& ar) { Serialize(ar); });
  }
  std::vector<BYTE> stored() const { return CurrentSnapshotBytes(); }

  std::vector<CUndoItem*> items;
  bool missValue = false;
  // Kept keys are compared value by value as the item gives them, instead
  // of collecting every key and comparing the two.
  bool compareInPlace = false;
};

CUndoItem* newItem(int value, double weight, bool withPart) {
  auto* item = new CUndoItem();
  item->value = value;
  if (withPart) {
    item->part = new CUndoPart();
    item->part->weight = weight;
  }
  return item;
}

}  // namespace

// Sets whether kept records are written afresh and compared, for a test's
// span; the reuse itself is what the unchecked runs exercise.
struct VerifyReuse : test_support::ScopedValue<bool> {
  explicit VerifyReuse(bool on) : ScopedValue(UndoRecordCache::verifyReuse, on) {}
};

// Parameters: whether reuse is verified, and whether keys are compared in
// place.
class UndoRecordsBothWays : public ::testing::TestWithParam<std::tuple<bool, bool>> {
 protected:
  VerifyReuse verify{std::get<0>(GetParam())};
  bool inPlace() const { return std::get<1>(GetParam()); }
};

INSTANTIATE_TEST_SUITE_P(Reuse, UndoRecordsBothWays, ::testing::Combine(::testing::Bool(), ::testing::Bool()));

TEST_P(UndoRecordsBothWays, EachSnapshotHoldsTheBytesOfAWholeWrite) {
  std::mt19937 random(2026);
  ItemsOwner owner;
  owner.compareInPlace = inPlace();
  for (int i = 0; i < 50; ++i) owner.items.push_back(newItem(i, 0.5 * i, i % 3 != 0));
  owner.CheckPoint();
  ASSERT_EQ(owner.stored(), owner.written());
  std::vector<std::vector<BYTE>> history{owner.stored()};
  for (int step = 0; step < 120; ++step) {
    std::vector<CUndoItem*>& items = owner.items;
    const std::size_t at = random() % items.size();
    switch (random() % 6) {
      case 0: items[at]->value += 1; break;
      case 1:
        if (items[at]->part != nullptr) items[at]->part->weight = -0.0;  // the bits change, not the value
        break;
      case 2:  // a new part in place of the old: another object, same content
        if (CUndoPart* old = items[at]->part) {
          items[at]->part = new CUndoPart();
          items[at]->part->weight = old->weight;
          delete old;
        }
        break;
      case 3:
        if (items.size() > 2) {
          delete items[at];
          items.erase(items.begin() + static_cast<std::ptrdiff_t>(at));
        }
        break;
      case 4:
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), newItem(1000 + step, 1.5, step % 2 == 0));
        break;
      default: std::swap(items[at], items[random() % items.size()]); break;
    }
    owner.CheckPoint();
    ASSERT_EQ(owner.stored(), owner.written()) << "step " << step;
    history.push_back(owner.stored());
  }
  // Restored states write what they wrote then, and a change after a
  // restore stores what a whole write gives.
  for (std::size_t i = history.size() - 1; i-- > history.size() - 40;) {
    owner.Undo();
    ASSERT_EQ(owner.written(), history[i]);
    ASSERT_EQ(owner.stored(), history[i]);
  }
  owner.items.front()->value = -7;
  owner.CheckPoint();
  EXPECT_EQ(owner.stored(), owner.written());
  owner.items.back()->value = -8;
  owner.CheckPoint();
  EXPECT_EQ(owner.stored(), owner.written());
}

// The first item names both classes for the first time; once it is gone,
// the next snapshot gives the classes other indices, and a kept record that
// named them by their old indices must not be reused.
TEST_P(UndoRecordsBothWays, ClassIndicesAreOfTheRecordsKey) {
  ItemsOwner owner;
  owner.compareInPlace = inPlace();
  for (int i = 0; i < 4; ++i) owner.items.push_back(newItem(i, 1.0, true));
  owner.CheckPoint();
  delete owner.items.front();
  owner.items.erase(owner.items.begin());
  owner.CheckPoint();
  EXPECT_EQ(owner.stored(), owner.written());
  owner.items.insert(owner.items.begin(), newItem(9, 2.0, false));  // names no part
  owner.CheckPoint();
  EXPECT_EQ(owner.stored(), owner.written());
}

// Verified reuse writes every record afresh and compares: a key that
// leaves out a value the record is written from is caught at the first
// change (checked builds verify always).
TEST(UndoRecords, AKeyThatMissesAValueFailsWhenVerified) {
  const VerifyReuse verify(true);
  for (const bool inPlace : {false, true}) {
    ItemsOwner owner;
    owner.compareInPlace = inPlace;
    owner.missValue = true;
    for (int i = 0; i < 3; ++i) owner.items.push_back(newItem(i, 1.0, true));
    owner.CheckPoint();
    owner.items[1]->value = 42;
    EXPECT_THROW(owner.CheckPoint(), std::logic_error) << "compared in place: " << inPlace;
    // The failed store added nothing; the cache starts again.
    owner.missValue = false;
    owner.CheckPoint();
    EXPECT_EQ(owner.stored(), owner.written()) << "compared in place: " << inPlace;
  }
}

// A key compared with a kept one matches only when every value and the
// number of values are the same, bit for bit; clear starts the comparison
// again from the kept key's first value.
TEST(UndoRecords, AComparedKeyMatchesOnlyTheSameValues) {
  UndoRecordKey kept;
  kept.add(7LL);
  kept.add(0.0);
  kept.add(CString(L"ab"));
  const std::vector<std::uint64_t> keptValues = kept.values();
  struct Case {
    const char* what;
    std::function<void(UndoRecordKey&)> give;
    bool matches;
  };
  const Case cases[] = {
      {"the same values", [](UndoRecordKey& k) { k.add(7LL), k.add(0.0), k.add(CString(L"ab")); }, true},
      {"-0.0 for 0.0", [](UndoRecordKey& k) { k.add(7LL), k.add(-0.0), k.add(CString(L"ab")); }, false},
      {"a value less", [](UndoRecordKey& k) { k.add(7LL), k.add(0.0); }, false},
      {"a value more", [](UndoRecordKey& k) { k.add(7LL), k.add(0.0), k.add(CString(L"ab")), k.add(1LL); }, false},
      {"another text", [](UndoRecordKey& k) { k.add(7LL), k.add(0.0), k.add(CString(L"ac")); }, false},
      {"a longer text", [](UndoRecordKey& k) { k.add(7LL), k.add(0.0), k.add(CString(L"abc")); }, false},
      {"a mismatch, then clear and the same",
       [](UndoRecordKey& k) {
         k.add(8LL);
         k.clear();
         k.add(7LL), k.add(0.0), k.add(CString(L"ab"));
       },
       true},
  };
  for (const Case& c : cases) {
    UndoRecordKey key;
    key.match(keptValues);
    c.give(key);
    EXPECT_TRUE(key.matching()) << c.what;
    EXPECT_EQ(key.matched(), c.matches) << c.what;
    EXPECT_TRUE(key.values().empty()) << c.what << ": a compared key stores nothing";
    key.collect();
    c.give(key);
    EXPECT_FALSE(key.matched()) << c.what;
    EXPECT_EQ(key.values() == keptValues, c.matches) << c.what;
  }
}
