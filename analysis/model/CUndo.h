// Snapshot undo: a mix-in that gives its owner (the document) undo and redo
// by whole snapshots, each the owner's complete state serialised. Snapshots
// keep the bytes they share with others once (see UndoSnapshot.h), so a step
// costs in memory about what changed.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "analysis/model/UndoSnapshot.h"
#include "platform/core/CList.h"

class CArchive;

// Keeps at most levels + 1 snapshots on the undo list (the current state
// at the head, then the states that can be restored) and the undone ones on
// the redo list. While the snapshots together hold more bytes than the
// memory budget, the oldest restorable states are dropped, but never the
// current one nor the one before it. The owner supplies the serialisation.
class CUndo {
 public:
  // 100 levels and the default budget.
  CUndo();
  // Empty lists, check points enabled.
  explicit CUndo(long levels, std::size_t budgetBytes = kDefaultBudgetBytes);
  // Deletes every snapshot of both lists.
  virtual ~CUndo();
  CUndo(const CUndo&) = delete;
  CUndo& operator=(const CUndo&) = delete;

  static constexpr std::size_t kDefaultBudgetBytes = std::size_t{256} << 20;

  // Unless check points are disabled: stores the owner's state as a new
  // snapshot at the head of the undo list (dropping the oldest beyond
  // levels + 1 and beyond the budget) and forgets the redo list. Exceptions
  // of the owner's serialisation pass to the caller and add no snapshot.
  void CheckPoint();
  // Stores the owner's state again in place of the current snapshot: a
  // change that is no step of its own (an analysis's load condition) then
  // stays when a later step is undone. Does nothing without a snapshot or
  // while check points are disabled; the redo list stays. Exceptions of the
  // owner's serialisation pass to the caller and change nothing.
  void StoreCurrentAgain();
  // With at least two snapshots: moves the current one to the redo list and
  // restores the one before it. Otherwise does nothing. A restore that
  // throws passes the exception on and leaves both lists as they were.
  void Undo();
  // With a redo snapshot: moves it back to the undo list and restores it.
  // Otherwise does nothing. A restore that throws changes neither list.
  void Redo();
  // True when the undo list holds more than one snapshot.
  bool CanUndo() const { return undoList.GetCount() > 1; }
  // True when the redo list is not empty.
  bool CanRedo() const { return !redoList.IsEmpty(); }
  // A command that knows what it changed since the state last stored says
  // so before its check-point: touched names every object (shape,
  // sub-section) whose stored record it made or changed. The check-point
  // then copies every other record from the last snapshot instead of
  // checking each, provided nothing else changed since that snapshot was
  // stored (see NoteUndeclaredChange); otherwise it checks every record.
  // The declaration holds for the next check-point only.
  void DeclareChange(std::vector<const void*> touched);
  // Something changed the owner's state that no check-point stored as
  // declared (a restore, a change while check points are held back, a
  // command that takes no check-point): the next check-point checks every
  // record, whatever is declared.
  void NoteUndeclaredChange();
  // Input from outside the commands (a window event: a click, a key, a
  // dialog's button) may change records without a check-point of its own:
  // every owner's next check-point then checks every record. Costs one
  // increment, so it may be called for every event.
  static void NoteOutsideInput() { ++s_outsideInputs; }
  // True while the owner's state is the last stored one, apart from what
  // a declaration names: the next declared check-point copies the rest.
  // Only a declared check-point makes it true.
  bool TrustsLastStore() const { return m_trusted; }
  // True while a declaration waits for the next check-point.
  bool ChangeDeclared() const { return m_declared != nullptr; }
  // Checked builds: a declared step is also written whole and must give
  // the same bytes (else std::logic_error), so that an undeclared change
  // shows at once.
#ifdef NDEBUG
  static inline bool verifyDeclared = false;
#else
  static inline bool verifyDeclared = true;
#endif
  // How many Undo calls in a row would each restore an earlier state.
  long UndoSteps() const { return undoList.GetCount() > 1 ? static_cast<long>(undoList.GetCount()) - 1 : 0; }
  // Skips check points until a matching EnableCheckPoint (calls nest).
  void DisableCheckPoint() { ++disableCount; }
  // Undoes one DisableCheckPoint; never counts below zero.
  void EnableCheckPoint();
  // The bytes all snapshots hold together, shared bytes counted once.
  std::size_t UndoBytesHeld() const { return chunkStore.BytesHeld(); }
  // The stored bytes of the current state (empty without a snapshot):
  // what an Undo that comes back to this state reads.
  std::vector<BYTE> CurrentSnapshotBytes() const;
  // A stored state holding bytes (taken over, not copied), to read the
  // owner's state from and then start the history with (StartHistoryWith).
  std::unique_ptr<UndoSnapshot> SnapshotOfBytes(std::vector<BYTE>&& bytes);
  // Deletes every snapshot of both lists and makes snapshot (one of
  // SnapshotOfBytes) the current state, not writing the owner's state
  // again: the owner must hold just what its Serialize reads from
  // snapshot (it was just read from those bytes). The next check-point
  // writes every record afresh. blocks: where the blocks read from the
  // snapshot lie (UndoReadBlocks); the next check-point first cuts the
  // snapshot's bytes there, so that its own blocks share those bytes or
  // are kept as patches of them.
  void StartHistoryWith(std::unique_ptr<UndoSnapshot> snapshot, std::vector<UndoReadBlocks::Span> blocks = {});

  // The owner's state: written when the archive is storing, read back when
  // it is loading.
  virtual void Serialize(CArchive& ar) = 0;
  // Called before a snapshot is read back: the owner clears what it holds.
  virtual void DeleteContents() = 0;

 protected:
  // Writes the owner's state into an empty snapshot; declared: the change
  // since the current snapshot, whose other records are copied from it.
  void Store(UndoSnapshot* snapshot, const UndoDeclaredChange* declared = nullptr);
  // Clears the owner, then reads its state from the snapshot.
  void Load(const UndoSnapshot* snapshot);
  // Writes the owner's state whole; std::logic_error unless it gives the
  // bytes of snapshot.
  void verifyWhole(const UndoSnapshot& snapshot);
  // Puts snapshot at the head of the undo list, first deleting the oldest
  // snapshots beyond levels + 1 and beyond the budget.
  void AddUndo(UndoSnapshot* snapshot);
  // Puts snapshot at the head of the redo list.
  void AddRedo(UndoSnapshot* snapshot);
  // Deletes every snapshot of the redo list.
  void ClearRedoList();
  // Deletes every snapshot of both lists: nothing to undo or redo.
  void ClearUndoHistory();
  // The current snapshot (read, not written) cut at m_readBlocks, its
  // blocks kept for the next snapshot's blocks to share; once.
  void cutReadBlocks();

  long levels;
  std::size_t budgetBytes;
  int disableCount = 0;
  UndoChunkStore chunkStore;      // declared before the lists: it outlives their chunks
  UndoRecordCache records;        // the records the last snapshot wrote, for the next to reuse
  std::size_t storedEntries = 0;  // objects the last snapshot's archive indexed: room made for as many
  bool m_trusted = false;         // the owner holds the last stored state, apart from m_declared
  unsigned long m_trustedAt = 0;  // s_outsideInputs when m_trusted was set
  static inline unsigned long s_outsideInputs = 0;  // outside inputs seen by the process
  std::unique_ptr<UndoDeclaredChange> m_declared;   // what the next check-point may take as the only change
  std::vector<UndoReadBlocks::Span> m_readBlocks;   // of the current snapshot, read and not yet cut
  CObList undoList{10};                             // UndoSnapshot*, newest first; the head is the current state
  CObList redoList{10};                             // UndoSnapshot*, most recently undone first
};
