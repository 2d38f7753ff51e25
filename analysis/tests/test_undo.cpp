// Snapshot undo: owners whose state is one int, a run of bytes, or points
// written as one block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "analysis/model/CUndo.h"
#include "analysis/tests/TestSupport.h"
#include "platform/core/CArchive.h"
#include "platform/core/CFile.h"

namespace {

class IntOwner : public CUndo {
 public:
  using CUndo::CUndo;

  void Serialize(CArchive& ar) override {
    if (failNextStore && ar.IsStoring()) {
      failNextStore = false;
      throw std::runtime_error("store failed");
    }
    if (ar.IsStoring())
      ar << value;
    else
      ar >> value;
  }
  void DeleteContents() override {
    ++clears;
    value = -1;  // a restore must read the value back
  }

  // Takes a check point for each value in turn.
  void checkPoints(std::initializer_list<int> values) {
    for (int v : values) {
      value = v;
      CheckPoint();
    }
  }
  int undoCount() const { return static_cast<int>(undoList.GetCount()); }
  int redoCount() const { return static_cast<int>(redoList.GetCount()); }
  std::vector<BYTE> currentSnapshot() const { return static_cast<const UndoSnapshot*>(undoList.GetHead())->Bytes(); }

  int value = 0;
  int clears = 0;
  bool failNextStore = false;
};

}  // namespace

TEST(Undo, UndoRestoresThePreviousStateAndRedoTheNext) {
  IntOwner owner(100, 0x8000);
  owner.checkPoints({7});
  EXPECT_FALSE(owner.CanUndo());
  EXPECT_EQ(owner.currentSnapshot(), (std::vector<BYTE>{7, 0, 0, 0}));

  owner.checkPoints({8});
  EXPECT_TRUE(owner.CanUndo());
  owner.Undo();
  EXPECT_EQ(owner.value, 7);
  EXPECT_EQ(owner.clears, 1);
  EXPECT_TRUE(owner.CanRedo());
  owner.Undo();  // nothing earlier
  EXPECT_EQ(owner.value, 7);
  EXPECT_EQ(owner.clears, 1);

  owner.Redo();
  EXPECT_EQ(owner.value, 8);
  EXPECT_FALSE(owner.CanRedo());
  owner.Redo();  // nothing to redo
  EXPECT_EQ(owner.value, 8);
  EXPECT_EQ(owner.clears, 2);
}

TEST(Undo, LevelsBoundTheSnapshotsKept) {
  IntOwner owner(2, 64);
  owner.checkPoints({1, 2, 3, 4, 5});
  EXPECT_EQ(owner.undoCount(), 3);

  owner.Undo();
  EXPECT_EQ(owner.value, 4);
  owner.Undo();
  EXPECT_EQ(owner.value, 3);
  EXPECT_FALSE(owner.CanUndo());
  owner.Undo();
  EXPECT_EQ(owner.value, 3);
  EXPECT_EQ(owner.redoCount(), 2);
}

TEST(Undo, ACheckPointForgetsTheRedoList) {
  IntOwner owner;
  owner.checkPoints({1, 2, 3});
  owner.Undo();
  owner.Undo();
  EXPECT_EQ(owner.redoCount(), 2);
  owner.checkPoints({9});
  EXPECT_FALSE(owner.CanRedo());
  EXPECT_EQ(owner.undoCount(), 2);
  owner.Undo();
  EXPECT_EQ(owner.value, 1);
}

TEST(Undo, DisabledCheckPointsNestByCount) {
  IntOwner owner;
  owner.EnableCheckPoint();  // at 0 it stays 0
  owner.DisableCheckPoint();
  owner.checkPoints({1});
  EXPECT_EQ(owner.undoCount(), 0);

  owner.EnableCheckPoint();
  owner.DisableCheckPoint();
  owner.DisableCheckPoint();
  owner.EnableCheckPoint();
  owner.checkPoints({2});
  EXPECT_EQ(owner.undoCount(), 0);
  owner.EnableCheckPoint();
  owner.checkPoints({3});
  EXPECT_EQ(owner.undoCount(), 1);
}

TEST(Undo, AFailedStoreAddsNoSnapshot) {
  IntOwner owner;
  owner.checkPoints({1});
  owner.failNextStore = true;
  owner.value = 2;
  EXPECT_THROW(owner.CheckPoint(), std::runtime_error);
  EXPECT_EQ(owner.undoCount(), 1);
  EXPECT_EQ(owner.currentSnapshot(), (std::vector<BYTE>{1, 0, 0, 0}));
}

namespace {

// An owner whose state is a run of bytes, written with its length. On
// loading it also checks that the archive sees the snapshot's end.
class BytesOwner : public CUndo {
 public:
  using CUndo::CUndo;

  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << static_cast<UINT>(state.size());
      ar.Write(state.data(), static_cast<UINT>(state.size()));
      return;
    }
    UINT n = 0;
    ar >> n;
    if (ar.BytesLeft() != n) throw std::runtime_error("the end of the snapshot is not where it was written");
    state.resize(n);
    ar.EnsureRead(state.data(), n);
  }
  void DeleteContents() override { state.assign(3, 0xEE); }
  int undoCount() const { return static_cast<int>(undoList.GetCount()); }

  std::vector<BYTE> state;
};

std::vector<BYTE> randomBytes(std::mt19937& random, std::size_t n) {
  std::vector<BYTE> b(n);
  for (BYTE& x : b) x = static_cast<BYTE>(random());
  return b;
}

}  // namespace

// A long run of edits, undos and redos: every restored state is, byte for
// byte, the state that was stored at that step, as a store of whole copies
// would give it back; the states shared most of their bytes, and the store
// held them about once.
TEST(Undo, SharedSnapshotsRestoreEveryStateExactly) {
  std::mt19937 random(12345);
  BytesOwner owner(100);
  owner.state = randomBytes(random, 1 << 20);
  owner.CheckPoint();
  std::vector<std::vector<BYTE>> history{owner.state};  // plain copies, oldest first
  std::size_t at = 0;                                   // the current state in history
  for (int step = 0; step < 300; ++step) {
    const unsigned action = random() % 10;
    if (action < 2 && at > 0) {
      owner.Undo();
      --at;
    } else if (action < 3 && at + 1 < history.size()) {
      owner.Redo();
      ++at;
    } else {
      std::vector<BYTE>& s = owner.state;
      const std::size_t where = random() % s.size();
      const std::vector<BYTE> run = randomBytes(random, 1 + random() % 300);
      switch (action % 3) {
        case 0: s.insert(s.begin() + static_cast<std::ptrdiff_t>(where), run.begin(), run.end()); break;
        case 1:
          s.erase(s.begin() + static_cast<std::ptrdiff_t>(where),
                  s.begin() + static_cast<std::ptrdiff_t>(std::min(s.size(), where + run.size())));
          break;
        default:
          for (std::size_t i = 0; i < run.size() && where + i < s.size(); ++i) s[where + i] = run[i];
      }
      owner.CheckPoint();
      history.resize(at + 1);
      history.push_back(owner.state);
      ++at;
    }
    ASSERT_EQ(owner.state, history[at]) << "step " << step;
  }
  // Back through every state still kept.
  const std::size_t top = at;
  while (owner.CanUndo()) {
    owner.Undo();
    --at;
    ASSERT_EQ(owner.state, history[at]);
  }
  EXPECT_EQ(owner.undoCount(), 1);
  EXPECT_EQ(top - at, std::min<std::size_t>(100, top));  // all levels: none dropped for memory
  // Whole copies would hold 101 states of about 1 MiB each.
  EXPECT_LT(owner.UndoBytesHeld(), (std::size_t{101} << 20) / 8);
}

// Beyond the budget the oldest states go, never the current one or the
// one before it; what stays restores exactly.
TEST(Undo, TheBudgetDropsTheOldestStatesOnly) {
  std::mt19937 random(7);
  const std::size_t size = 100000;
  BytesOwner owner(100, 350000);  // room for 3 unshared states, not 4
  std::vector<std::vector<BYTE>> history;
  for (int i = 0; i < 6; ++i) {
    owner.state = randomBytes(random, size);
    owner.CheckPoint();
    history.push_back(owner.state);
    EXPECT_LE(owner.UndoBytesHeld(), 350000u);
  }
  EXPECT_EQ(owner.undoCount(), 3);
  owner.Undo();
  EXPECT_EQ(owner.state, history[4]);
  owner.Undo();
  EXPECT_EQ(owner.state, history[3]);
  EXPECT_FALSE(owner.CanUndo());

  BytesOwner tight(100, 1);  // no room at all: the two newest stay
  for (int i = 0; i < 4; ++i) {
    tight.state = randomBytes(random, 5000);
    tight.CheckPoint();
  }
  const std::vector<BYTE> last = tight.state;
  EXPECT_EQ(tight.undoCount(), 2);
  tight.Undo();
  tight.Redo();
  EXPECT_EQ(tight.state, last);
}

// ---- blocks: a large part of the state (as a mesh) written afresh by each
// snapshot but kept as the runs that differ from the block the previous
// snapshot wrote.

namespace {

// Points with a label each, as mesh nodes are stored: a count, then per
// point its number, x, y and a fixed trailer; written as one block.
class PointsOwner : public CUndo {
 public:
  using CUndo::CUndo;

  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << tag;
      UndoWriteBlock(ar, &xs, [&] { write(ar); });
      ar << tag;
      return;
    }
    ar >> tag;
    UndoReadBlock(ar, &xs, [&] {
      int n = 0;
      ar >> n;
      xs.resize(static_cast<std::size_t>(n));
      ys.resize(static_cast<std::size_t>(n));
      for (int i = 0; i < n; ++i) {
        int number = 0, a = 0, b = 0;
        double c = 0.0;
        ar >> number >> xs[static_cast<std::size_t>(i)] >> ys[static_cast<std::size_t>(i)] >> a >> b >> c;
        if (number != i) throw std::runtime_error("points out of order");
      }
    });
    int last = 0;
    ar >> last;
    if (last != tag) throw std::runtime_error("tag");
  }
  void DeleteContents() override {
    xs.clear();
    ys.clear();
    tag = -1;
  }
  // The bytes a whole write gives now.
  std::vector<BYTE> written() {
    return test_support::stored([this](CArchive& ar) { Serialize(ar); });
  }
  std::vector<BYTE> current() const { return CurrentSnapshotBytes(); }

  int tag = 7;
  std::vector<double> xs, ys;

 private:
  void write(CArchive& ar) const {
    ar << static_cast<int>(xs.size());
    for (std::size_t i = 0; i < xs.size(); ++i) ar << static_cast<int>(i) << xs[i] << ys[i] << 1 << 2 << 3.0;
  }
};

}  // namespace

TEST(UndoBlocks, MovesAreKeptAsTheirChangesAndRestoreExactly) {
  std::mt19937 random(99);
  std::uniform_real_distribution<double> coordinate(-50.0, 50.0);
  PointsOwner owner(100);
  for (int i = 0; i < 4000; ++i) {
    owner.xs.push_back(coordinate(random));
    owner.ys.push_back(coordinate(random));
  }
  owner.CheckPoint();
  const std::size_t blockBytes = 4000 * 36;
  std::vector<std::vector<BYTE>> history{owner.written()};
  ASSERT_EQ(owner.current(), history.back());
  // Each kind of step: a move of every point, one point changed, a point
  // added (the block's length changes), nothing changed, the tag alone.
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"move",
       [&] {
         for (std::size_t i = 0; i < owner.xs.size(); ++i) {
           owner.xs[i] += 0.125;
           owner.ys[i] -= 0.0625;
         }
       }},
      {"one point", [&] { owner.xs[123] = -0.0; }},
      {"added",
       [&] {
         owner.xs.push_back(1.0);
         owner.ys.push_back(2.0);
       }},
      {"unchanged", [] {}},
      {"tag", [&] { ++owner.tag; }},
  };
  // 150 steps: more than the 100 levels, so that the oldest states (the
  // blocks that later ones were patched from) are dropped on the way.
  std::size_t movesHeld = 0, moves = 0;
  for (int step = 0; step < 150; ++step) {
    const auto& [name, apply] = steps[step % 3 == 2 ? 0 : static_cast<std::size_t>(random() % steps.size())];
    const std::size_t before = owner.UndoBytesHeld();
    apply();
    owner.CheckPoint();
    history.push_back(owner.written());
    ASSERT_EQ(owner.current(), history.back()) << "step " << step << " " << name;
    if (std::string(name) == "move" && step > 100) {
      movesHeld += owner.UndoBytesHeld() - std::min(owner.UndoBytesHeld(), before);
      ++moves;
    }
  }
  // A move changes 16 of each point's 36 bytes: kept as those runs.
  ASSERT_GT(moves, 0u);
  EXPECT_LT(movesHeld / moves, blockBytes * 2 / 3);
  // Back through the 100 kept steps and forward again, each state exact.
  for (std::size_t i = history.size() - 1; owner.CanUndo(); --i) {
    owner.Undo();
    ASSERT_EQ(owner.written(), history[i - 1]) << "undone to " << i - 1;
    ASSERT_EQ(owner.current(), history[i - 1]);
  }
  for (std::size_t i = history.size() - 101; owner.CanRedo(); ++i) {
    owner.Redo();
    ASSERT_EQ(owner.written(), history[i + 1]) << "redone to " << i + 1;
  }
  // A change after an undo is patched from whatever block came last.
  owner.Undo();
  owner.xs[5] += 1.0;
  owner.CheckPoint();
  EXPECT_EQ(owner.current(), owner.written());
  owner.Undo();
  EXPECT_EQ(owner.written(), history[history.size() - 2]);
}

namespace {

// Writes a small block that throws part way when asked to.
// A state read from bytes whose block was noted where it lies: the first
// step, its block unchanged, holds the read block once, shared; the next,
// one point moved, keeps its block as a patch of it; Undo reads the bytes
// that were read.
TEST(UndoBlocks, AStateReadFromBytesSharesItsBlockWithTheFirstSteps) {
  PointsOwner file(100);
  for (int i = 0; i < 4000; ++i) {
    file.xs.push_back(i * 0.5);
    file.ys.push_back(-i * 0.25);
  }
  const std::vector<BYTE> bytes = file.written();
  const std::size_t blockBytes = 4 + 4000 * 36;

  PointsOwner owner(100);
  std::unique_ptr<UndoSnapshot> opened = owner.SnapshotOfBytes(std::vector<BYTE>(bytes));
  UndoReadBlocks blocks;
  {
    UndoSnapshotReader reader(*opened);
    CArchive ar(&reader, CArchive::load, 4096);
    owner.DeleteContents();
    owner.Serialize(ar);
  }
  ASSERT_EQ(blocks.spans.size(), 1u);
  EXPECT_EQ(blocks.spans[0].owner, &owner.xs);
  EXPECT_EQ(blocks.spans[0].offset, 4u);
  EXPECT_EQ(blocks.spans[0].length, blockBytes);
  owner.StartHistoryWith(std::move(opened), blocks.spans);
  EXPECT_EQ(owner.UndoBytesHeld(), bytes.size());

  owner.tag = 8;
  owner.CheckPoint();
  EXPECT_LT(owner.UndoBytesHeld(), bytes.size() + 64) << "the block is held once";
  owner.xs[10] += 1.0;
  owner.CheckPoint();
  EXPECT_LT(owner.UndoBytesHeld(), bytes.size() + 256) << "the moved block is a patch";
  EXPECT_EQ(owner.current(), owner.written());
  owner.Undo();
  owner.Undo();
  EXPECT_EQ(owner.written(), bytes);
  EXPECT_EQ(owner.current(), bytes);
}

class FailingOwner : public PointsOwner {
 public:
  using PointsOwner::PointsOwner;
  void Serialize(CArchive& ar) override {
    if (!ar.IsStoring()) return PointsOwner::Serialize(ar);
    ar << tag;
    UndoWriteBlock(ar, &xs, [&] {
      ar << 0;
      if (fail) throw std::runtime_error("block failed");
    });
    ar << tag;
  }
  bool fail = false;
};

}  // namespace

TEST(UndoBlocks, ABlockThatFailsAddsNoSnapshot) {
  FailingOwner owner(100);
  owner.CheckPoint();
  const std::vector<BYTE> kept = owner.current();
  owner.fail = true;
  owner.tag = 9;
  EXPECT_THROW(owner.CheckPoint(), std::runtime_error);
  EXPECT_EQ(owner.current(), kept);
  EXPECT_FALSE(owner.CanUndo());
  // The next snapshot is whole again, and undoes to the first.
  owner.fail = false;
  owner.CheckPoint();
  EXPECT_EQ(owner.current(), owner.written());
  owner.Undo();
  EXPECT_EQ(owner.tag, 7);
}

// ---- records: many short records of much the same bytes (as sub-sections
// are stored), each ended with UndoEndRecord.

namespace {

// Named records, the newest written first, each its name and a run of
// zeros: the rolling hash alone finds next to no place to cut such bytes.
class RecordsOwner : public CUndo {
 public:
  using CUndo::CUndo;

  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << static_cast<int>(names.size());
      for (auto it = names.rbegin(); it != names.rend(); ++it) {
        ar << *it;
        for (int i = 0; i < kZeros; ++i) ar << 0;
        UndoEndRecord(ar);
      }
      return;
    }
    int n = 0;
    ar >> n;
    names.assign(static_cast<std::size_t>(n), CString());
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
      ar >> *it;
      for (int i = 0, zero = 0; i < kZeros; ++i) ar >> zero;
    }
  }
  void DeleteContents() override { names.clear(); }
  std::vector<BYTE> current() const { return CurrentSnapshotBytes(); }

  static constexpr int kZeros = 36;  // 144 bytes
  std::vector<CString> names;
};

}  // namespace

TEST(UndoRecords, ARecordAddedAmongThousandsKeepsTheOthersShared) {
  RecordsOwner owner(100);
  for (int i = 0; i < 2000; ++i) owner.names.push_back(CString(L"S") + CString(std::to_wstring(i).c_str()));
  owner.CheckPoint();
  const std::size_t snapshotBytes = owner.current().size();
  ASSERT_GT(snapshotBytes, 2000u * 144);
  std::vector<std::vector<CString>> states{owner.names};
  for (int step = 0; step < 5; ++step) {
    const std::size_t before = owner.UndoBytesHeld();
    owner.names.push_back(CString(L"N") + CString(std::to_wstring(step).c_str()));
    owner.CheckPoint();
    states.push_back(owner.names);
    // The records are cut by their own bytes: the new one, the count's and
    // a few of their neighbours' chunks are new, not a copy of the 300 kB.
    EXPECT_LT(owner.UndoBytesHeld() - before, snapshotBytes / 10) << "step " << step;
  }
  for (std::size_t i = states.size() - 1; i-- > 0;) {
    owner.Undo();
    ASSERT_EQ(owner.names, states[i]);
  }
  for (std::size_t i = 1; i < states.size(); ++i) {
    owner.Redo();
    ASSERT_EQ(owner.names, states[i]);
  }
}

// ---- declared steps: the records a step declares untouched are copied
// from the step before, as long as nothing else changed.

namespace {

// Writes a record of the sub-sections' run for each object of `order`
// through `writeOne(i)`, or copies a stretch of them from the step before
// where the snapshot's writer can.
template <class WriteOne>
void writeRunRecords(CArchive& ar, const std::vector<const void*>& order, WriteOne writeOne) {
  UndoSnapshotWriter* writer = UndoWriterOf(ar);
  for (std::size_t i = 0; i < order.size();) {
    if (writer != nullptr) {
      if (const std::size_t n = writer->ReusePureRecords(ar, UndoRun::SubSections, order, i)) {
        i += n;
        continue;
      }
      writer->BeginRunRecord(ar, UndoRun::SubSections, order[i]);
    }
    writeOne(i);
    if (writer != nullptr) writer->EndRunRecord(ar, UndoRun::SubSections);
    ++i;
  }
}

// Undoes every step back to the first state, then redoes them all: each
// state must come back byte for byte.
template <class Owner>
void undoAndRedoEveryState(Owner& owner, const std::vector<std::vector<BYTE>>& states) {
  for (std::size_t i = states.size() - 1; i-- > 0;) {
    owner.Undo();
    ASSERT_EQ(owner.written(), states[i]) << "undone to state " << i;
  }
  for (std::size_t i = 1; i < states.size(); ++i) {
    owner.Redo();
    ASSERT_EQ(owner.written(), states[i]) << "redone to state " << i;
  }
}

// Named values, each a record of its own whose object is the item.
class DeclaredOwner : public CUndo {
 public:
  using CUndo::CUndo;
  struct Item {
    CString name;
    int value = 0;
  };

  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << static_cast<int>(items.size());
      std::vector<const void*> order;
      for (const auto& item : items) order.push_back(item.get());
      writeRunRecords(ar, order, [&](std::size_t i) { ar << items[i]->name << items[i]->value; });
      return;
    }
    int n = 0;
    ar >> n;
    items.clear();
    for (int i = 0; i < n; ++i) {
      auto item = std::make_unique<Item>();
      ar >> item->name >> item->value;
      items.push_back(std::move(item));
    }
  }
  void DeleteContents() override { items.clear(); }
  std::vector<BYTE> written() {
    return test_support::stored([this](CArchive& ar) { Serialize(ar); });
  }
  Item* add(std::size_t at, const wchar_t* name, int value) {
    auto item = std::make_unique<Item>();
    item->name = name;
    item->value = value;
    Item* made = item.get();
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
    return made;
  }

  std::vector<std::unique_ptr<Item>> items;
};

}  // namespace

TEST(UndoDeclared, EachDeclaredStepStoresTheWholeStateAndUndoesToEachOther) {
  const test_support::ScopedValue<bool> release(CUndo::verifyDeclared, false);
  DeclaredOwner owner(100);
  for (int i = 0; i < 8; ++i) owner.add(owner.items.size(), L"item", i);
  owner.CheckPoint();
  EXPECT_FALSE(owner.TrustsLastStore()) << "an undeclared step vouches for nothing";
  owner.DeclareChange({});
  owner.CheckPoint();
  EXPECT_TRUE(owner.TrustsLastStore());
  // Each edit with what it touched: inserts and removals at the ends and
  // in the middle, one or two at a time, and a changed value.
  using Edit = std::function<std::vector<const void*>(DeclaredOwner&)>;
  const std::vector<std::pair<const char*, Edit>> edits = {
      {"insert first", [](DeclaredOwner& o) { return std::vector<const void*>{o.add(0, L"first", 100)}; }},
      {"insert in the middle", [](DeclaredOwner& o) { return std::vector<const void*>{o.add(4, L"mid", 101)}; }},
      {"append", [](DeclaredOwner& o) { return std::vector<const void*>{o.add(o.items.size(), L"last", 102)}; }},
      {"remove in the middle",
       [](DeclaredOwner& o) {
         o.items.erase(o.items.begin() + 3);
         return std::vector<const void*>{};
       }},
      {"remove two in a row",
       [](DeclaredOwner& o) {
         o.items.erase(o.items.begin() + 2, o.items.begin() + 4);
         return std::vector<const void*>{};
       }},
      {"remove the first",
       [](DeclaredOwner& o) {
         o.items.erase(o.items.begin());
         return std::vector<const void*>{};
       }},
      {"change a value",
       [](DeclaredOwner& o) {
         o.items[2]->value = 7;
         return std::vector<const void*>{o.items[2].get()};
       }},
      {"change one, insert before it",
       [](DeclaredOwner& o) {
         o.items[3]->name = L"renamed";
         const void* changed = o.items[3].get();
         return std::vector<const void*>{o.add(3, L"new", 103), changed};
       }},
  };
  std::vector<std::vector<BYTE>> states{owner.CurrentSnapshotBytes()};
  for (const auto& [label, edit] : edits) {
    owner.DeclareChange(edit(owner));
    owner.CheckPoint();
    ASSERT_EQ(owner.CurrentSnapshotBytes(), owner.written()) << label;
    states.push_back(owner.written());
  }
  undoAndRedoEveryState(owner, states);
}

// A history started from the bytes the owner was just read from (a
// document opened): nothing is written at the start, the history before
// it is gone, the first step (declared or not) writes every record afresh,
// and Undo reads the very bytes the owner was read from.
TEST(UndoDeclared, AHistoryStartedFromReadBytesUndoesToThem) {
  DeclaredOwner owner(100);
  for (int i = 0; i < 6; ++i) owner.add(owner.items.size(), L"before", i);
  owner.CheckPoint();
  owner.DeclareChange({});
  owner.CheckPoint();
  ASSERT_TRUE(owner.TrustsLastStore());
  DeclaredOwner file;
  for (int i = 0; i < 5; ++i) file.add(file.items.size(), L"opened", 10 + i);
  const std::vector<BYTE> bytes = file.written();

  std::unique_ptr<UndoSnapshot> opened = owner.SnapshotOfBytes(std::vector<BYTE>(bytes));
  {
    UndoSnapshotReader reader(*opened);
    CArchive ar(&reader, CArchive::load, 4096);
    owner.DeleteContents();
    owner.Serialize(ar);
  }
  owner.StartHistoryWith(std::move(opened));
  EXPECT_EQ(owner.UndoSteps(), 0);
  EXPECT_FALSE(owner.TrustsLastStore());
  EXPECT_EQ(owner.CurrentSnapshotBytes(), bytes);
  EXPECT_EQ(owner.UndoBytesHeld(), bytes.size());

  owner.items[1]->value = 99;
  owner.DeclareChange({owner.items[1].get()});
  owner.CheckPoint();
  EXPECT_EQ(owner.CurrentSnapshotBytes(), owner.written());
  owner.Undo();
  EXPECT_EQ(owner.written(), bytes);
  EXPECT_FALSE(owner.CanUndo());
  owner.Redo();
  ASSERT_EQ(owner.items.size(), 5u);
  EXPECT_EQ(owner.items[1]->value, 99);
}

// A chain of steps as nested sub-sections make them: each puts a record
// first and changes the one that was first, so the records left alone are
// held as stretches of blocks kept by earlier steps, moved further along
// the stream at each step. Edits deep inside those stretches (declared or
// removed) must end the copy exactly there.
TEST(UndoDeclared, RecordsLeftAloneOverManyStepsGiveTheBytesOfAWholeWrite) {
  const test_support::ScopedValue<bool> release(CUndo::verifyDeclared, false);
  DeclaredOwner owner(100);
  owner.add(0, L"base", 0);
  owner.CheckPoint();
  owner.DeclareChange({});
  owner.CheckPoint();
  auto pushFront = [](DeclaredOwner& o, int value) {
    const void* before = o.items.front().get();
    o.items.front()->value += 1000;
    return std::vector<const void*>{o.add(0, L"level", value), before};
  };
  // A step at a time, with what it declares touched.
  using Edit = std::function<std::vector<const void*>(DeclaredOwner&, int)>;
  const std::vector<std::pair<const char*, Edit>> edits = {
      {"a level put first", pushFront},
      {"a value deep inside, declared",
       [](DeclaredOwner& o, int step) {
         DeclaredOwner::Item* deep = o.items[o.items.size() * 2 / 3].get();
         deep->value = -step;
         return std::vector<const void*>{deep};
       }},
      {"a record removed deep inside",
       [](DeclaredOwner& o, int) {
         o.items.erase(o.items.begin() + static_cast<std::ptrdiff_t>(o.items.size() / 2));
         return std::vector<const void*>{};
       }},
      {"many declared, two deep inside and the last",
       [](DeclaredOwner& o, int step) {
         std::vector<const void*> touched;
         for (const std::size_t at : {o.items.size() / 3, o.items.size() / 4, o.items.size() - 1}) {
           o.items[at]->value = step;
           touched.push_back(o.items[at].get());
         }
         static const int elsewhere[9] = {};  // objects not in the run
         for (const int& e : elsewhere) touched.push_back(&e);
         return touched;
       }},
  };
  std::vector<std::vector<BYTE>> states;
  for (int step = 0; step < 400; ++step) {
    // Mostly levels put first; now and then an edit deep inside.
    const auto& [label, edit] = edits[step % 37 == 36 ? 1 + (step / 37) % 3 : 0];
    owner.DeclareChange(edit(owner, step));
    owner.CheckPoint();
    ASSERT_TRUE(owner.TrustsLastStore());
    states.push_back(owner.written());
    ASSERT_EQ(owner.CurrentSnapshotBytes(), states.back()) << label << " at step " << step;
  }
  for (std::size_t u = 1; u <= 100; ++u) {
    owner.Undo();
    ASSERT_EQ(owner.written(), states[states.size() - 1 - u]) << "undone " << u;
  }
  for (std::size_t r = 1; r <= 100; ++r) {
    owner.Redo();
    ASSERT_EQ(owner.written(), states[states.size() - 101 + r]) << "redone " << r;
  }
}

TEST(UndoDeclared, AChangeLeftOutOfTheDeclarationIsCopiedStaleOrRefused) {
  const test_support::ScopedValue<bool> verify(CUndo::verifyDeclared, CUndo::verifyDeclared);
  DeclaredOwner owner(100);
  for (int i = 0; i < 4; ++i) owner.add(owner.items.size(), L"item", i);
  owner.DeclareChange({});
  owner.CheckPoint();
  owner.items[1]->value = 50;  // not declared
  CUndo::verifyDeclared = false;
  owner.DeclareChange({});
  owner.CheckPoint();
  EXPECT_NE(owner.CurrentSnapshotBytes(), owner.written());
  CUndo::verifyDeclared = true;
  owner.DeclareChange({});
  EXPECT_THROW(owner.CheckPoint(), std::logic_error);
  // Noted as undeclared, the next declared step stores the whole state.
  owner.NoteUndeclaredChange();
  owner.DeclareChange({});
  owner.CheckPoint();
  EXPECT_EQ(owner.CurrentSnapshotBytes(), owner.written());
  // A window event between two declared steps may have changed anything:
  // the next declared step stores the whole state too.
  CUndo::verifyDeclared = false;
  owner.items[2]->value = 70;  // not declared
  CUndo::NoteOutsideInput();
  owner.DeclareChange({});
  owner.CheckPoint();
  EXPECT_EQ(owner.CurrentSnapshotBytes(), owner.written());
}

// ---- shared runs and resumed lists: a declared step holds long stretches
// of the step before as pieces of its runs, and a list only appended to is
// written on from where the step before left it.

namespace {

// An owner of items kept in a list: what the two list owners below share.
class ItemListOwner : public CUndo {
 public:
  using CUndo::CUndo;
  using Item = DeclaredOwner::Item;

  void DeleteContents() override {
    listed.RemoveAll();
    items.clear();
  }
  std::vector<BYTE> written() {
    return test_support::stored([this](CArchive& ar) { Serialize(ar); });
  }
  Item* add(const CString& name, int value) {
    items.push_back(std::make_unique<Item>());
    items.back()->name = name;
    items.back()->value = value;
    return items.back().get();
  }

  std::vector<std::unique_ptr<Item>> items;
  CList<Item*> listed;
};

// Items, each a record of its own, then the list of their names in list
// order: the list's bytes are those a whole write gives only while every
// name kept from the step before is still the item's name.
class ListedOwner : public ItemListOwner {
 public:
  using ItemListOwner::ItemListOwner;

  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      std::vector<const void*> order;
      for (POSITION pos = listed.GetHeadPosition(); pos;) order.push_back(listed.GetNext(pos));
      ar << static_cast<int>(order.size());
      writeRunRecords(ar, order, [&](std::size_t i) { ar << static_cast<const Item*>(order[i])->value; });
      const UndoListMark mark{&listed, listed.GetChangeCount(), 0, order.size()};
      auto writeFrom = [&](std::size_t from) {
        for (std::size_t i = from; i < order.size(); ++i) ar << static_cast<const Item*>(order[i])->name;
      };
      auto keptEntry = [&](const void* object, std::size_t n) {
        return std::find(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(n), object) !=
               order.begin() + static_cast<std::ptrdiff_t>(n);
      };
      UndoWriteList(ar, this, mark, writeFrom, keptEntry);
      return;
    }
    DeleteContents();
    int n = 0;
    ar >> n;
    for (int i = 0; i < n; ++i) listed.AddTail(add(L"", 0));
    for (POSITION pos = listed.GetHeadPosition(); pos;) ar >> listed.GetNext(pos)->value;
    for (POSITION pos = listed.GetHeadPosition(); pos;) ar >> listed.GetNext(pos)->name;
  }
  // A name long enough that the list is cut into several chunks.
  static CString nameOf(int i) {
    return CString(L"a name long enough to fill chunks of its own, number ") + CString(std::to_wstring(i).c_str());
  }
  // The pieces of the current snapshot, and whether one of them lies in a
  // run that the snapshot before holds too.
  std::size_t headPieces() const { return snapshot(0).Pieces().size(); }
  bool headSharesARun() const {
    for (const UndoSnapshot::Piece& p : snapshot(0).Pieces())
      for (const UndoSnapshot::Piece& q : snapshot(1).Pieces())
        if (p.run == q.run && p.end - p.begin > 1) return true;
    return false;
  }
  const UndoSnapshot& snapshot(int back) const {
    POSITION pos = undoList.GetHeadPosition();
    while (back-- > 0) undoList.GetNext(pos);
    return *static_cast<const UndoSnapshot*>(undoList.GetAt(pos));
  }
  Item* at(int i) const {
    POSITION pos = listed.GetHeadPosition();
    while (i-- > 0) listed.GetNext(pos);
    return listed.GetAt(pos);
  }
};

// Lists 100 items, takes a whole step, then a declared step that changes
// nothing: the start of the tests of lists written on by declared steps.
void listHundredAndDeclareNothing(ListedOwner& owner) {
  for (int i = 0; i < 100; ++i) owner.listed.AddTail(owner.add(ListedOwner::nameOf(i), i));
  owner.CheckPoint();
  owner.DeclareChange({});
  owner.CheckPoint();
}

}  // namespace

TEST(UndoDeclared, SharedRunsAndResumedListsGiveTheBytesOfAWholeWrite) {
  const test_support::ScopedValue<bool> release(CUndo::verifyDeclared, false);
  ListedOwner owner(100);
  listHundredAndDeclareNothing(owner);
  int next = 1000;
  auto append = [&](ListedOwner& o) {
    ListedOwner::Item* item = o.add(ListedOwner::nameOf(next), next);
    ++next;
    o.listed.AddTail(item);
    return std::vector<const void*>{item};
  };
  using Edit = std::function<std::vector<const void*>(ListedOwner&)>;
  // Each edit with what it declares touched, and how many times in a row.
  const std::vector<std::tuple<const char*, Edit, int>> edits = {
      {"append", append, 110},
      {"rename a kept entry, declared",
       [](ListedOwner& o) {
         o.at(7)->name = L"renamed";
         return std::vector<const void*>{o.at(7)};
       },
       1},
      {"append after the rename", append, 3},
      {"rename the last entry and append",
       [&](ListedOwner& o) {
         ListedOwner::Item* last = o.listed.GetTail();
         last->name = L"renamed last";
         std::vector<const void*> touched = append(o);
         touched.push_back(last);
         return touched;
       },
       1},
      {"remove an entry in the middle",
       [](ListedOwner& o) {
         POSITION pos = o.listed.GetHeadPosition();
         for (int i = 0; i < 40; ++i) o.listed.GetNext(pos);
         o.listed.RemoveAt(pos);
         return std::vector<const void*>{};
       },
       1},
      {"append after the removal", append, 3},
      {"move the first entry to the end, no entry changed",
       [](ListedOwner& o) {
         ListedOwner::Item* first = o.listed.RemoveHead();
         o.listed.AddTail(first);
         return std::vector<const void*>{};
       },
       1},
      {"append after the move", append, 2},
      {"insert first",
       [&](ListedOwner& o) {
         ListedOwner::Item* item = o.add(L"first", -1);
         o.listed.AddHead(item);
         return std::vector<const void*>{item};
       },
       1},
      {"append after the insert", append, 3},
  };
  std::vector<std::vector<BYTE>> states;
  for (const auto& [label, edit, times] : edits) {
    for (int t = 0; t < times; ++t) {
      owner.DeclareChange(edit(owner));
      owner.CheckPoint();
      ASSERT_TRUE(owner.TrustsLastStore());
      states.push_back(owner.written());
      ASSERT_EQ(owner.CurrentSnapshotBytes(), states.back()) << label << " #" << t;
    }
  }
  // Past 100 steps the oldest went, releasing what only they held: the 100
  // kept restore through the runs they share.
  // Hundreds of records, held as a few pieces of runs shared with the
  // step before.
  EXPECT_TRUE(owner.headSharesARun());
  EXPECT_LT(owner.headPieces(), 16u);
  const std::size_t steps = states.size();
  ASSERT_GT(steps, 101u);
  for (std::size_t u = 1; u <= 100; ++u) {
    owner.Undo();
    ASSERT_EQ(owner.written(), states[steps - 1 - u]) << "undone to step " << steps - 1 - u;
  }
  EXPECT_FALSE(owner.CanUndo());
  for (int k = 0; k < 40; ++k) owner.Redo();
  // After a restore nothing is trusted: an append writes the list whole,
  // then the next goes on from it.
  ASSERT_EQ(owner.written(), states[steps - 101 + 40]);
  for (int t = 0; t < 2; ++t) {
    owner.DeclareChange(append(owner));
    owner.CheckPoint();
    ASSERT_EQ(owner.CurrentSnapshotBytes(), owner.written()) << "append after redo #" << t;
  }
}

// A list's last chunk is cut anew by each step that appends to it, its
// hash taken on from the bytes hashed when the list was cut before: equal
// bytes must still find the chunk that holds them. The list appended to,
// the entry taken off again, then appended again: the step holds the very
// chunks of the first append.
TEST(UndoDeclared, AListWrittenOnAgainHoldsTheChunksOfTheSameBytes) {
  const test_support::ScopedValue<bool> release(CUndo::verifyDeclared, false);
  ListedOwner owner(100);
  listHundredAndDeclareNothing(owner);
  auto chunksOf = [](const UndoSnapshot& s) {
    std::vector<const UndoChunk*> chunks;
    for (std::size_t i = 0; i < s.ChunkCount(); ++i) chunks.push_back(s.Chunk(i).get());
    return chunks;
  };
  ListedOwner::Item* item = owner.add(ListedOwner::nameOf(500), 500);
  for (int cycle = 0; cycle < 3; ++cycle) {
    owner.listed.AddTail(item);
    owner.DeclareChange({item});
    owner.CheckPoint();
    const std::vector<const UndoChunk*> appended = chunksOf(owner.snapshot(0));
    ASSERT_EQ(owner.CurrentSnapshotBytes(), owner.written());
    owner.listed.RemoveTail();
    owner.DeclareChange({});
    owner.CheckPoint();
    owner.listed.AddTail(item);
    owner.DeclareChange({item});
    owner.CheckPoint();
    ASSERT_EQ(owner.CurrentSnapshotBytes(), owner.written());
    EXPECT_EQ(chunksOf(owner.snapshot(0)), appended) << "cycle " << cycle;
    owner.listed.RemoveTail();
    owner.DeclareChange({});
    owner.CheckPoint();
  }
  // The same bytes hashed whole or taken on from any start.
  UndoChunkStore store;
  std::vector<BYTE> bytes(4099);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<BYTE>(i * 7 + i / 251);
  const UndoChunkPtr whole = store.Intern(bytes.data(), bytes.size());
  for (const std::size_t start : {std::size_t{0}, std::size_t{7}, std::size_t{8}, std::size_t{4096}, bytes.size()}) {
    UndoContentHash partial;
    partial.extend(bytes.data(), start);
    EXPECT_EQ(store.Intern(bytes.data(), bytes.size(), partial), whole) << "taken on from " << start;
  }
}

// ---- leading records copied by the list's change count: a declared step
// copies every record the step before wrote for a list only appended to
// since, without comparing the entries one by one.

namespace {

// Items of a list, each a record of its own, written as the section model
// writes its shapes: the leading records copied by the list's mark where
// it holds, else by comparing the entries, the rest written afresh.
class LeadingOwner : public ItemListOwner {
 public:
  using ItemListOwner::ItemListOwner;

  void Serialize(CArchive& ar) override {
    if (!ar.IsStoring()) {
      DeleteContents();
      int n = 0;
      ar >> n;
      for (int i = 0; i < n; ++i) {
        Item* item = add(L"", 0);
        ar >> item->name >> item->value;
        listed.AddTail(item);
      }
      return;
    }
    const std::size_t count = static_cast<std::size_t>(listed.GetCount());
    ar << static_cast<int>(count);
    UndoSnapshotWriter* writer = UndoWriterOf(ar);
    const UndoListMark mark{&listed, listed.GetChangeCount(), 0, count};
    std::vector<const void*> order;
    for (POSITION pos = listed.GetHeadPosition(); pos;) order.push_back(listed.GetNext(pos));
    std::size_t copied = 0;
    if (writer != nullptr) {
      copied = writer->ReuseListedRecords(ar, UndoRun::Shapes, mark, [&](const void* object, std::size_t n) {
        return std::find(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(n), object) !=
               order.begin() + static_cast<std::ptrdiff_t>(n);
      });
      listedCopies += copied;
      if (copied == 0) copied = writer->ReuseLeadingRecords(ar, UndoRun::Shapes, order);
    }
    for (std::size_t i = copied; i < count; ++i) {
      const auto* item = static_cast<const Item*>(order[i]);
      if (writer != nullptr) writer->BeginRunRecord(ar, UndoRun::Shapes, item);
      ar << item->name << item->value;
      if (writer != nullptr) writer->EndRunRecord(ar, UndoRun::Shapes);
    }
    if (writer != nullptr) writer->EndRun(UndoRun::Shapes, mark);
  }
  Item* append(const wchar_t* name, int value) {
    Item* item = add(name, value);
    listed.AddTail(item);
    return item;
  }
  POSITION at(int i) const { return listed.FindIndex(i); }
  // How many stretches the records the last step wrote are held in.
  std::size_t stretches() const { return records.KeptRun(UndoRun::Shapes).StretchCount(); }

  std::size_t listedCopies = 0;  // records copied by the list's mark
};

}  // namespace

// A declared removal then an append, over and over (a shape deleted, one
// added): each step holds the records it copied as stretches shared with
// the step before, and their count stays bounded however many cycles run.
TEST(UndoDeclared, RemovalsAndAppendsKeepTheRecordsInFewStretches) {
  const test_support::ScopedValue<bool> release(CUndo::verifyDeclared, false);
  for (const int removed : {-1, 0, 50, 198}) {
    LeadingOwner owner(100);
    for (int i = 0; i < 200; ++i) owner.append(L"item", i);
    owner.DeclareChange({});
    owner.CheckPoint();
    std::size_t most = 0;
    for (int cycle = 0; cycle < 300; ++cycle) {
      if (removed < 0)
        owner.listed.RemoveTail();
      else
        owner.listed.RemoveAt(owner.at(removed));
      owner.DeclareChange({});
      owner.CheckPoint();
      most = std::max(most, owner.stretches());
      owner.DeclareChange({owner.append(L"again", cycle)});
      owner.CheckPoint();
      most = std::max(most, owner.stretches());
      ASSERT_EQ(owner.CurrentSnapshotBytes(), owner.written()) << "removed " << removed << ", cycle " << cycle;
    }
    // As a binary counter over 200 records: at most about log2(200) + 1.
    EXPECT_LE(most, 9u) << "removed " << removed;
  }
}

TEST(UndoDeclared, RecordsCopiedByTheListsMarkGiveTheBytesOfAWholeWrite) {
  const test_support::ScopedValue<bool> release(CUndo::verifyDeclared, false);
  LeadingOwner owner(100);
  for (int i = 0; i < 6; ++i) owner.append(L"item", i);
  owner.DeclareChange({});
  owner.CheckPoint();
  // Each edit with what it touched and whether every record of the step
  // before may be copied by the list's mark.
  using Edit = std::function<std::vector<const void*>(LeadingOwner&)>;
  struct Case {
    const char* label;
    Edit edit;
    bool byMark;
  };
  const std::vector<Case> cases = {
      {"append", [](LeadingOwner& o) { return std::vector<const void*>{o.append(L"new", 10)}; }, true},
      {"append two",
       [](LeadingOwner& o) {
         return std::vector<const void*>{o.append(L"a", 11), o.append(L"b", 12)};
       },
       true},
      {"change one kept, declared",
       [](LeadingOwner& o) {
         o.listed.GetAt(o.at(2))->value = 77;
         return std::vector<const void*>{o.listed.GetAt(o.at(2))};
       },
       false},
      {"change the one appended last, declared",
       [](LeadingOwner& o) {
         o.listed.GetTail()->name = L"renamed";
         return std::vector<const void*>{o.listed.GetTail()};
       },
       false},
      {"replace one in place",
       [](LeadingOwner& o) {
         LeadingOwner::Item* fresh = o.add(L"in place", 13);
         o.listed.SetAt(o.at(1), fresh);
         return std::vector<const void*>{fresh};
       },
       false},
      {"remove the last, append another: the same count",
       [](LeadingOwner& o) {
         o.listed.RemoveTail();
         return std::vector<const void*>{o.append(L"other", 14)};
       },
       false},
      {"remove the first",
       [](LeadingOwner& o) {
         o.listed.RemoveHead();
         return std::vector<const void*>{};
       },
       false},
      {"move the first to the end: the same count, no item changed",
       [](LeadingOwner& o) {
         o.listed.AddTail(o.listed.RemoveHead());
         return std::vector<const void*>{};
       },
       false},
      {"append after the removals", [](LeadingOwner& o) { return std::vector<const void*>{o.append(L"z", 15)}; }, true},
  };
  std::vector<std::vector<BYTE>> states{owner.CurrentSnapshotBytes()};
  for (const Case& c : cases) {
    owner.DeclareChange(c.edit(owner));
    const std::size_t before = owner.listedCopies;
    owner.CheckPoint();
    ASSERT_EQ(owner.CurrentSnapshotBytes(), owner.written()) << c.label;
    EXPECT_EQ(owner.listedCopies > before, c.byMark) << c.label;
    states.push_back(owner.written());
  }
  undoAndRedoEveryState(owner, states);
}
