// Snapshot undo over shared-chunk snapshots.
#include "analysis/model/CUndo.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>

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
  // A change that takes no step stays in the state, unstored.
  if (disableCount > 0) {
    NoteUndeclaredChange();
    return;
  }
  const std::unique_ptr<UndoDeclaredChange> declared = std::move(m_declared);
  auto snapshot = std::make_unique<UndoSnapshot>();
  Store(snapshot.get(), declared.get());
  ClearRedoList();  // first, so that the budget counts only what stays
  AddUndo(snapshot.release());
}

void CUndo::StoreCurrentAgain() {
  if (disableCount > 0 || undoList.IsEmpty()) {
    NoteUndeclaredChange();
    return;
  }
  auto snapshot = std::make_unique<UndoSnapshot>();
  Store(snapshot.get());
  delete undoList.RemoveHead();
  undoList.AddHead(snapshot.release());
}

void CUndo::DeclareChange(std::vector<const void*> touched) {
  m_declared = std::make_unique<UndoDeclaredChange>();
  m_declared->touched = std::move(touched);
  std::sort(m_declared->touched.begin(), m_declared->touched.end(), std::less<const void*>());
}

void CUndo::NoteUndeclaredChange() {
  m_trusted = false;
  m_declared.reset();
}

void CUndo::Undo() {
  NoteUndeclaredChange();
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
  NoteUndeclaredChange();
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

std::unique_ptr<UndoSnapshot> CUndo::SnapshotOfBytes(std::vector<BYTE>&& bytes) {
  auto snapshot = std::make_unique<UndoSnapshot>();
  if (!bytes.empty()) snapshot->Append(chunkStore.Adopt(std::move(bytes)));
  snapshot->Seal();
  return snapshot;
}

void CUndo::StartHistoryWith(std::unique_ptr<UndoSnapshot> snapshot, std::vector<UndoReadBlocks::Span> blocks) {
  ClearUndoHistory();  // also forgets the records: none lies in snapshot
  undoList.AddHead(snapshot.release());
  m_readBlocks = std::move(blocks);
}

void CUndo::cutReadBlocks() {
  std::vector<UndoReadBlocks::Span> spans = std::move(m_readBlocks);
  m_readBlocks.clear();
  const UndoSnapshot* read = undoList.IsEmpty() ? nullptr : asSnapshot(undoList.GetHead());
  if (read == nullptr || read->ChunkCount() != 1 || read->Chunk(0)->patched()) return;
  const std::vector<BYTE>& bytes = read->Chunk(0)->bytes();
  auto cut = std::make_unique<UndoSnapshot>();
  std::vector<std::pair<const void*, UndoChunkPtr>> blocks;
  std::size_t at = 0;
  for (const UndoReadBlocks::Span& span : spans) {
    if (span.offset < at || span.length > bytes.size() - span.offset) return;  // not spans of these bytes
    if (span.offset > at) cut->Append(chunkStore.Intern(bytes.data() + at, span.offset - at));
    if (span.length == 0) continue;
    blocks.emplace_back(span.owner, chunkStore.Intern(bytes.data() + span.offset, span.length));
    cut->Append(blocks.back().second);
    at = span.offset + span.length;
  }
  if (at < bytes.size()) cut->Append(chunkStore.Intern(bytes.data() + at, bytes.size() - at));
  cut->Seal();
  delete undoList.RemoveHead();
  undoList.AddHead(cut.release());
  records.KeepReadBlocks(blocks);
}

void CUndo::EnableCheckPoint() {
  if (disableCount > 0) --disableCount;
}

void CUndo::Store(UndoSnapshot* snapshot, const UndoDeclaredChange* declared) {
  if (!m_readBlocks.empty()) cutReadBlocks();
  const UndoSnapshot* last = undoList.IsEmpty() ? nullptr : asSnapshot(undoList.GetHead());
  // Copied from the last snapshot only when it is the state the owner held
  // before the declared change.
  const bool copying = declared != nullptr && m_trusted && m_trustedAt == s_outsideInputs && last != nullptr &&
                       records.KeptSnapshot() == last;
  m_trusted = false;
  UndoSnapshotWriter file(chunkStore, *snapshot, &records, copying ? declared : nullptr, copying ? last : nullptr);
  try {
    CArchive ar(&file, CArchive::store, kArchiveBufferBytes);
    file.Start(ar);
    // A declared step goes on from the last index space: no room to make.
    if (!copying) ar.ReserveStoredEntries(storedEntries);
    Serialize(ar);
    storedEntries = ar.StoredEntryCount();
    file.KeepIndexSpace(ar);
    ar.Close();
    file.Finish();
    if (copying && verifyDeclared) verifyWhole(*snapshot);
  } catch (...) {
    records.Clear();
    throw;
  }
  records.Commit(snapshot, copying);
  // Only a declared step vouches for the state it stored: a route that
  // declares nothing may change more after its check-point.
  m_trusted = declared != nullptr;
  m_trustedAt = s_outsideInputs;
}

void CUndo::verifyWhole(const UndoSnapshot& snapshot) {
  UndoChunkStore scratch;
  UndoSnapshot whole;
  UndoSnapshotWriter file(scratch, whole);
  CArchive ar(&file, CArchive::store, kArchiveBufferBytes);
  Serialize(ar);
  ar.Close();
  file.Finish();
  if (whole.Bytes() != snapshot.Bytes())
    throw std::logic_error("undo step differs from the state it stands for: a change was not declared");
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
  m_readBlocks.clear();
  NoteUndeclaredChange();
}
