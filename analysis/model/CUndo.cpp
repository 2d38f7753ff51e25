// Snapshot undo over shared-chunk snapshots.
#include "analysis/model/CUndo.h"

#include <memory>

#include "platform/core/CArchive.h"

namespace {

constexpr int kArchiveBufferBytes = 4096;

UndoSnapshot* asSnapshot(CObject* snapshot) { return static_cast<UndoSnapshot*>(snapshot); }

void deleteAll(CObList& list) {
  while (!list.IsEmpty()) delete list.RemoveHead();
}

}  // namespace

CUndo::CUndo() : CUndo(100) {}

CUndo::CUndo(long levelCount, std::size_t budget) : levels(levelCount), budgetBytes(budget) {}

CUndo::~CUndo() {
  deleteAll(undoList);
  deleteAll(redoList);
}

void CUndo::CheckPoint() {
  if (disableCount > 0) return;
  auto snapshot = std::make_unique<UndoSnapshot>();
  Store(snapshot.get());
  ClearRedoList();  // first, so that the budget counts only what stays
  AddUndo(snapshot.release());
}

void CUndo::StoreCurrentAgain() {
  if (disableCount > 0 || undoList.IsEmpty()) return;
  auto snapshot = std::make_unique<UndoSnapshot>();
  Store(snapshot.get());
  delete undoList.RemoveHead();
  undoList.AddHead(snapshot.release());
}

void CUndo::Undo() {
  if (undoList.GetCount() < 2) return;
  CObject* current = undoList.RemoveHead();
  try {
    Load(asSnapshot(undoList.GetHead()));
  } catch (...) {
    // The owner still holds the current state: its snapshot stays the head.
    undoList.AddHead(current);
    throw;
  }
  AddRedo(asSnapshot(current));
}

void CUndo::Redo() {
  if (redoList.IsEmpty()) return;
  UndoSnapshot* snapshot = asSnapshot(redoList.GetHead());
  Load(snapshot);  // a failed load leaves both lists as they were
  redoList.RemoveHead();
  AddUndo(snapshot);
}

std::vector<BYTE> CUndo::CurrentSnapshotBytes() const {
  if (undoList.IsEmpty()) return {};
  return static_cast<const UndoSnapshot*>(undoList.GetHead())->Bytes();
}

void CUndo::EnableCheckPoint() {
  if (disableCount > 0) --disableCount;
}

void CUndo::Store(UndoSnapshot* snapshot) {
  if (!undoList.IsEmpty()) {
    // About as many pieces as the state before: no regrowth on the way.
    const std::size_t pieces = asSnapshot(undoList.GetHead())->chunks.size() + 16;
    snapshot->chunks.reserve(pieces);
    snapshot->starts.reserve(pieces);
  }
  UndoSnapshotWriter file(chunkStore, *snapshot, &records);
  try {
    CArchive ar(&file, CArchive::store, kArchiveBufferBytes);
    ar.ReserveStoredEntries(storedEntries);
    Serialize(ar);
    storedEntries = ar.StoredEntryCount();
    ar.Close();
    file.Finish();
  } catch (...) {
    records.Clear();
    throw;
  }
  records.Commit();
}

void CUndo::Load(const UndoSnapshot* snapshot) {
  DeleteContents();
  UndoSnapshotReader file(*snapshot);
  CArchive ar(&file, CArchive::load, kArchiveBufferBytes);
  Serialize(ar);
  ar.Close();
}

void CUndo::AddUndo(UndoSnapshot* snapshot) {
  if (undoList.GetCount() > levels) delete undoList.RemoveTail();
  undoList.AddHead(snapshot);
  // Over the budget: the oldest states go first; the current state and
  // the one an Undo restores stay whatever they cost.
  while (chunkStore.BytesHeld() > budgetBytes && undoList.GetCount() > 2) delete undoList.RemoveTail();
}

void CUndo::AddRedo(UndoSnapshot* snapshot) { redoList.AddHead(snapshot); }

void CUndo::ClearRedoList() { deleteAll(redoList); }

void CUndo::ClearUndoHistory() {
  deleteAll(undoList);
  deleteAll(redoList);
  records.Clear();
}
