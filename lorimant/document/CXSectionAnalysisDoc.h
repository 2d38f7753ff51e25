// The section document: one section model, the journal of its editing and
// the snapshot undo. Runs with no window; the main frame and the active
// view are reached through SectionFrame and ActiveSectionView.
#pragma once

#include <memory>
#include <vector>

#include "analysis/model/CUndo.h"
#include "analysis/views/CSimpleDIB.h"
#include "lorimant/document/ActiveSectionView.h"
#include "lorimant/document/SectionFrame.h"
#include "platform/core/CString.h"

class CArchive;
class CLog;
class CMetal;
class CShapesCollect;
class CSubSection;
class CXSectionAnalysis;

// Set once an embedded document closed: no document asks before closing.
extern bool gCloseWithoutAsking;

// The document base: the undo mix-in with 100 levels and 32768-byte growth
// and the modified flag.
class CBaseXSectionAnalysisDoc : public CUndo {
 public:
  CBaseXSectionAnalysisDoc();
  // Takes an undo snapshot (unless suppressed) and marks the document modified.
  void CheckPoint();
  // A change that is no undo step of its own (an analysis's load condition,
  // a material database connected): stored again in place of the current
  // snapshot, so that undoing a later step keeps it, and marks the
  // document modified. A store that fails leaves the snapshot as it was
  // (the next check-point stores the section whole); the mark stays.
  void KeepChange();
  // Snapshot serialisation of the base: nothing.
  void Serialize(CArchive&) override {}
  // Never called on the base: throws std::logic_error "should never be called".
  void DeleteContents() override;
  bool IsModified() const { return m_modified; }
  void SetModifiedFlag(bool modified = true) { m_modified = modified; }
  // Around each command (calls nest): a command whose last check-point
  // was not a declared one, or that took none, may have changed the
  // section without storing it, so the next check-point checks every
  // record (NoteUndeclaredChange).
  void CommandBegun();
  void CommandEnded();
  // One window command replayed from its journal lines: the check-points
  // those lines take between BeginStepGroup and EndStepGroup make a single
  // undo step, taken at the end when any of them asked for one (calls nest;
  // an EndStepGroup without a begin does nothing).
  void BeginStepGroup();
  void EndStepGroup();
  bool InStepGroup() const { return m_stepGroupDepth > 0; }

  bool checkPointSuppressed = false;  // profile builders set it around their inner steps
  bool snapshotTaken = false;         // false while a snapshot is being stored
  bool busy = false;                  // set while a profile builder runs

 private:
  // Every change the document stores, as an undo step or as part of the
  // current state, comes through here: it is what marks the document
  // modified (the title's "*", the save question at closing).
  void changeStored() { SetModifiedFlag(true); }

  bool m_modified = false;
  int m_commandDepth = 0;
  bool m_lastCheckPointDeclared = false;  // in the running command
  int m_stepGroupDepth = 0;
  bool m_stepGroupChanged = false;  // a check-point was asked for in the open group
};

class CXSectionAnalysisDoc : public CBaseXSectionAnalysisDoc {
 public:
  // Opens the journal named after the local time ("%d_%H_%M_%S"), sets the
  // name base "aa$$"; no model yet.
  explicit CXSectionAnalysisDoc(SectionFrame* frame = nullptr);
  // Writes the journal epilogue (CloseJournal), closes the dialogs, deletes
  // the model and the journal.
  ~CXSectionAnalysisDoc() override;
  CXSectionAnalysisDoc(const CXSectionAnalysisDoc&) = delete;
  CXSectionAnalysisDoc& operator=(const CXSectionAnalysisDoc&) = delete;

  // A new empty model, unit system not chosen; journals the connection of
  // the default material database when its file exists. The empty section
  // is the first undo snapshot; the document stays unmodified. Always TRUE.
  bool OnNewDocument();
  // Journals the open, reads the file and keeps its bytes as the first undo
  // state (a file with a stored picture: a snapshot of what was read). A
  // failure is shown captioned "FILE IO ERROR" and gives FALSE; the
  // document keeps the model it had. Relative material-database paths name
  // files in the document's folder; a database that is not there is shown
  // ("Material Database Missing") and the section opens without it.
  bool OnOpenDocument(const CString& path);
  // Why the last OnOpenDocument failed (the text it showed); empty after
  // an open that succeeded.
  const CString& openFailure() const { return m_openFailure; }
  // Writes the document to a temporary file beside path and renames it over
  // path. FALSE (shown) when it cannot be written or path is read-only; the
  // file at path is then untouched and the document stays modified.
  bool OnSaveDocument(const CString& path);
  // Asks before closing; FALSE when the user keeps the document open.
  // On TRUE the model is marked as being closed (gDeletingScn).
  bool SaveModified();
  // The save-changes prompt of a closing document; FALSE when cancelled.
  // A document with no window has nothing to ask.
  virtual bool SaveChangesPrompt();
  // Clears the contents of a closing document without journalling it.
  void OnCloseDocument();
  // Deletes the sub-section "root" of a model being closed (gDeletingScn);
  // otherwise nothing.
  void DeleteContents() override;
  // Writes or reads the document's fields (the file and every snapshot).
  // Reading builds a fresh model, taking materials by name from the current
  // one before the database, and replaces the model only once the whole
  // stream is read; a failed read throws and changes nothing. Refused: a
  // header other than the title or a non-empty prefix of the old title
  // ("Not a Lorimant file"), and a unique-id counter outside
  // 0..kUniqueIDLimit (a damaged file).
  void Serialize(CArchive& ar) override;

  // The change routine of every model-changing command: check-point,
  // result pane emptied, tree rebuilt (the model itself puts the results of
  // a changed section out of date). 0 without a model.
  int ModelChanged();
  // Asks once per model for the unit system and journals the choice.
  void AskUnitSystem();
  // Writes gLogMsg to the journal.
  void LogIt();
  // Restores the previous snapshot; the replaced model is deleted. A
  // snapshot that cannot be read throws; model and lists stay as they were.
  void Undo();
  // Restores the next snapshot; the replaced model is deleted. A failure
  // throws and changes nothing.
  void Redo();
  // Publishes this document's model and unit system in the globals and
  // makes it the active document.
  void MakeCurrent();
  // Generated names go on as they do from this document's new empty section
  // (its model and root made):
  // a replayed journal, which clears the section first, then names what it
  // makes as the window work it records did. A document that was never
  // new keeps the names going.
  void RestartNames() const;

  CXSectionAnalysis* model() const { return m_model; }
  CLog* journal() const { return m_log.get(); }
  // Writes the journal's epilogue and closes its file, flushed to disk, so
  // that what went wrong with it is known while the document still lives;
  // later lines are dropped. The destructor does it when nobody did.
  void CloseJournal();
  int unitSystem() const { return m_unitSystem; }
  void setUnitSystem(int units);
  void setActiveView(ActiveSectionView* view) { m_activeView = view; }
  ActiveSectionView* activeView() const { return m_activeView; }
  // The automation collection of the document's shapes, made with the document.
  std::shared_ptr<CShapesCollect> shapesCollection() const { return m_shapesCollection; }
  // The main frame the document reports to (a default one without a window).
  SectionFrame* frame() const { return m_frame; }
  // A document embedded in a container never asks before closing.
  bool embedded = false;
  // A document not shown to the user is never asked for its unit system.
  bool hidden = false;

  // ---- document operations ----
  // Puts the sub-section first among its parent's children; journals.
  void BringToFront(CSubSection* sub);
  // Puts the sub-section last among its parent's children; journals.
  void PushToBack(CSubSection* sub);
  // Renames a sub-section; a taken name is shown and changes nothing.
  void RenameSubSectionTo(CString oldName, CString newName);
  // Deletes the named sub-section's shapes and children and the sub-section; journals.
  void DeleteSubSectionAndChildShapes(CString name);
  // Deletes the current sub-section's meshes and welds; change routine; journals.
  void DeleteMeshes();
  // The named metal of the model's material database; a failure throws
  // COleDispatchException 1 "Could not recover material from database".
  std::shared_ptr<CMetal> FetchMaterial(CString name);
  // The shown name of a shape-type code.
  static CString ShapeTypeName(int type);

  // ---- modeless-dialog registry ----
  // Adds the dialog unless present; it becomes the active view's current dialog.
  void RegisterModelessDialog(ModelessDialog* dialog);
  bool IsModelessDialogOpen(ModelessDialog* dialog) const;
  // Destroys and unregisters one registered dialog; throws std::logic_error
  // "Attempt to close a dialog which is not open" for any other.
  void CloseModelessDialog(ModelessDialog* dialog);
  // Destroys every registered dialog and empties the registry.
  void CloseAllModelessDialogs();
  // Removes the dialog from the registry (a dialog calls it on destruction).
  void UnregisterModelessDialog(ModelessDialog* dialog);

 private:
  // A picture stored with the section and the size stored beside it.
  struct StoredPicture {
    CSimpleDIB image;
    int width = 0;
    int height = 0;
  };
  // Reads the picture block of a document; the document takes it only once
  // the whole file has been read.
  static std::unique_ptr<StoredPicture> readPicture(CArchive& ar);
  void replaceModel(CXSectionAnalysis* model);
  // Says which material database an opened section could not find.
  void reportMissingDatabase() const;
  // What a restore keeps of the state it replaces: the settings the user
  // made for the document rather than steps of its editing.
  struct KeptSettings {
    int units = 2;     // the unit system, once chosen
    CString database;  // the material database connected (empty: none)
  };
  KeptSettings keptSettings() const;
  // After a restore: a state stored before the unit system was chosen takes
  // the chosen one, and the restored model keeps the material database the
  // user connected (connecting is no step that Undo takes back).
  void keepSettings(const KeptSettings& kept);

  SectionFrame m_defaultFrame;
  SectionFrame* m_frame;
  ActiveSectionView* m_activeView = nullptr;
  std::unique_ptr<CLog> m_log;
  std::shared_ptr<CShapesCollect> m_shapesCollection;
  CXSectionAnalysis* m_model = nullptr;
  int m_unitSystem = 2;
  bool m_picturePresent = false;
  std::unique_ptr<StoredPicture> m_picture;
  CString m_openFailure;
  CString m_openingFolder;       // the folder of the file being opened, while it is read
  CString m_newSectionNameBase;  // the name base once the new empty section is made
  std::vector<ModelessDialog*> m_dialogs;
};

// Held around a change that is no undo step of its own (an analysis that
// adds load conditions, a material database connected): on leaving, the
// document keeps the change (KeepChange: stored in the current snapshot, so
// that undoing a later change gives it back, and the document marked
// modified). A null document: nothing.
class CurrentStateKept {
 public:
  explicit CurrentStateKept(CXSectionAnalysisDoc* doc) : m_doc(doc) {}
  ~CurrentStateKept();
  CurrentStateKept(const CurrentStateKept&) = delete;
  CurrentStateKept& operator=(const CurrentStateKept&) = delete;

 private:
  CXSectionAnalysisDoc* m_doc;
};

// The current model (vAveVAvezeze).
CXSectionAnalysis* GetFatXSection();
// The active document: the one last made current; null when none is open.
CXSectionAnalysisDoc* GetActiveSectionDoc();
