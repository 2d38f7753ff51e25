// The section document's life cycle, file format, undo and change routine.
#include "lorimant/document/CXSectionAnalysisDoc.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "analysis/model/CLog.h"
#include "analysis/model/CModel.h"
#include "analysis/model/Globals.h"
#include "analysis/model/Units.h"
#include "analysis/model/Utilities.h"
#include "drevoline/section/CShapeAnalysis.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "lorimant/automation/CShapesCollect.h"
#include "lorimant/automation/MaterialRecord.h"
#include "lorimant/document/LorimantVersion.h"
#include "platform/core/CArchive.h"
#include "platform/core/CFile.h"
#include "platform/core/CSafeFile.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Hooks.h"
#include "platform/core/HugePages.h"
#include "platform/ole/COleDispatchException.h"

bool gCloseWithoutAsking = false;

namespace {
CXSectionAnalysisDoc* gActiveDoc = nullptr;
}  // namespace

namespace {

constexpr int kMarker = 444;
constexpr int kFormatNumber = 1;
constexpr double kCheckValue = 1.2;
constexpr const wchar_t* kOldTitle = L"QUENHOLT";

// The journal's name: the local time as day_hour_minute_second.
CString journalName() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char text[128];
  if (localtime_r(&now, &local) == nullptr || std::strftime(text, sizeof text, "%d_%H_%M_%S", &local) == 0)
    AfxThrowInvalidArgException();
  return CString(text);
}

// The title, or a prefix of the old title no longer than it. An empty
// header is no document: a file of zero bytes would otherwise pass.
bool acceptedHeader(const CString& header) {
  const CString old(kOldTitle);
  return header == kLorimantTitle ||
         (!header.IsEmpty() && header.GetLength() <= old.GetLength() && old.Left(header.GetLength()) == header);
}

// A stored unique-id counter that ids can go on from: one outside
// 0..kUniqueIDLimit comes from a damaged file.
void checkStoredUniqueID(int unique) {
  if (unique < 0 || unique > kUniqueIDLimit)
    throw std::runtime_error("The file is damaged: its unique-id counter is out of range");
}

// The model's materials and those its shapes use: what a load that replaces
// the model may take by name instead of asking the material database.
CModel::MaterialList materialsInUse(const CXSectionAnalysis* model) {
  CModel::MaterialList list;
  if (model == nullptr) return list;
  for (POSITION pos = model->materials.GetHeadPosition(); pos != nullptr;) list.AddTail(model->materials.GetNext(pos));
  for (POSITION pos = model->shapes.GetHeadPosition(); pos != nullptr;) {
    const CShapeAnalysis* shape = model->shapes.GetNext(pos);
    for (const std::shared_ptr<CMetal>& m : {shape->material(), shape->matl2()})
      if (m) list.AddTail(m);
  }
  return list;
}

// Lends materials to the model loads while it lives.
class LentMaterials {
 public:
  explicit LentMaterials(const CModel::MaterialList& list) : m_previous(CModel::reusableMaterials) {
    CModel::reusableMaterials = &list;
  }
  ~LentMaterials() { CModel::reusableMaterials = m_previous; }
  LentMaterials(const LentMaterials&) = delete;
  LentMaterials& operator=(const LentMaterials&) = delete;

 private:
  const CModel::MaterialList* m_previous;
};

// Gives the model a load reads the folder its relative database paths
// name files in, while the load lasts.
class LoadingFolder {
 public:
  explicit LoadingFolder(const CString& folder) : m_folder(folder), m_previous(CModel::loadingDocumentFolder) {
    CModel::loadingDocumentFolder = &m_folder;
  }
  ~LoadingFolder() { CModel::loadingDocumentFolder = m_previous; }
  LoadingFolder(const LoadingFolder&) = delete;
  LoadingFolder& operator=(const LoadingFolder&) = delete;

 private:
  const CString m_folder;
  const CString* m_previous;
};

// The absolute folder of a document file.
CString folderOf(const CString& path) {
  std::error_code error;
  std::filesystem::path file = std::filesystem::absolute(std::filesystem::path(path.ToUtf8()), error);
  if (error) file = std::filesystem::path(path.ToUtf8());
  return CString::FromUtf8(file.lexically_normal().parent_path().string());
}

// Puts back the globals a document load sets, unless the load committed.
class GlobalsGuard {
 public:
  GlobalsGuard(CXSectionAnalysis* model, bool& picturePresent)
      : m_model(model),
        m_picturePresent(picturePresent),
        m_hadPicture(picturePresent),
        m_units(gUnitSystem),
        m_uniqueID(gUniqueID),
        m_baseName(getBaseName()) {}
  ~GlobalsGuard() {
    if (m_committed) return;
    vAveVAvezeze = m_model;
    gModel = m_model;
    gUnitSystem = m_units;
    gUniqueID = m_uniqueID;
    setBaseName(m_baseName);
    m_picturePresent = m_hadPicture;
  }
  GlobalsGuard(const GlobalsGuard&) = delete;
  GlobalsGuard& operator=(const GlobalsGuard&) = delete;
  void commit() const { m_committed = true; }

 private:
  CXSectionAnalysis* m_model;
  bool& m_picturePresent;
  bool m_hadPicture;
  EUnitSystem m_units;
  int m_uniqueID;
  CString m_baseName;
  mutable bool m_committed = false;
};

// True for an existing file that may not be written: one this process
// cannot write, or one without any write permission (marked read-only).
// The largest document opened: far above a section with a mesh of 64,000
// vertices (about 20 MB), far below what would exhaust memory.
constexpr ULONGLONG kMaxDocumentBytes = 1ull << 30;
// The read buffer of an opened document's archive.
constexpr int kOpenBufferBytes = 1 << 16;

// The whole of the file at path; CFileException when it cannot be read or
// is larger than a document can be.
std::vector<BYTE> readWholeFile(const CString& path) {
  CFile file(path, CFile::modeRead | CFile::shareDenyWrite);
  const ULONGLONG length = file.GetLength();
  if (length > kMaxDocumentBytes) AfxThrowFileException(CFileException::fileTooLarge, EFBIG, path);
  std::vector<BYTE> bytes;
  HugePages::reserveFilled(bytes, static_cast<std::size_t>(length));
  bytes.resize(static_cast<std::size_t>(length));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const UINT n = file.Read(bytes.data() + done, static_cast<UINT>(bytes.size() - done));
    if (n == 0) break;  // shortened since its length was asked: read what is there
    done += n;
  }
  bytes.resize(done);
  return bytes;
}

// Reads a document from the bytes of its file, kept as an undo snapshot;
// errors name the file.
class OpenedFileReader : public UndoSnapshotReader {
 public:
  OpenedFileReader(const UndoSnapshot& bytes, const CString& path) : UndoSnapshotReader(bytes) { m_strFileName = path; }
};

// Shows why a save failed; always false.
bool saveFailed(const CString& reason) {
  AfxMessageBox(reason, L"FILE IO ERROR", MB_ICONEXCLAMATION);
  return false;
}

}  // namespace

CBaseXSectionAnalysisDoc::CBaseXSectionAnalysisDoc() : CUndo(100) {}

void CBaseXSectionAnalysisDoc::DeleteContents() { throw std::logic_error("should never be called"); }

void CBaseXSectionAnalysisDoc::CheckPoint() {
  // Inside a step group check points are disabled: the group's end stores.
  if (m_stepGroupDepth > 0) m_stepGroupChanged = true;
  if (checkPointSuppressed) {
    // The change stays in the section, unstored until the builder's own
    // check-point; the document has changed all the same.
    NoteUndeclaredChange();
    changeStored();
    return;
  }
  m_lastCheckPointDeclared = ChangeDeclared();
  snapshotTaken = false;
  CUndo::CheckPoint();
  snapshotTaken = true;
  changeStored();
}

void CBaseXSectionAnalysisDoc::KeepChange() {
  // Marked first: a store that throws still leaves the change in the section.
  changeStored();
  StoreCurrentAgain();
}

void CBaseXSectionAnalysisDoc::BeginStepGroup() {
  if (m_stepGroupDepth++ == 0) m_stepGroupChanged = false;
  DisableCheckPoint();
}

void CBaseXSectionAnalysisDoc::EndStepGroup() {
  if (m_stepGroupDepth == 0) return;
  EnableCheckPoint();
  if (--m_stepGroupDepth > 0 || !m_stepGroupChanged) return;
  m_stepGroupChanged = false;
  CheckPoint();
}

void CBaseXSectionAnalysisDoc::CommandBegun() {
  if (m_commandDepth++ == 0) m_lastCheckPointDeclared = false;
}

void CBaseXSectionAnalysisDoc::CommandEnded() {
  if (m_commandDepth > 0) --m_commandDepth;
  if (m_commandDepth == 0 && !m_lastCheckPointDeclared) NoteUndeclaredChange();
}

CXSectionAnalysisDoc::CXSectionAnalysisDoc(SectionFrame* frame) : m_frame(frame ? frame : &m_defaultFrame) {
  m_shapesCollection = std::make_shared<CShapesCollect>(*this);
  gDeletingScn = nullptr;
  m_log = std::make_unique<CLog>(journalName(), kLorimantVersionMajor, kLorimantVersionMinor,
                                 CStringA(kLorimantProgramName));
  setBaseName(L"aa$$");
}

CXSectionAnalysisDoc::~CXSectionAnalysisDoc() {
  CloseJournal();
  m_shapesCollection->detach();
  CloseAllModelessDialogs();
  replaceModel(nullptr);
  if (gActiveDoc == this) gActiveDoc = nullptr;
  m_frame->DeleteSectionTree();
}

void CXSectionAnalysisDoc::CloseJournal() {
  if (m_log->stream() != nullptr) {
    for (const wchar_t* line : {L"Set xscn = Nothing", L"Exit Sub", L"ErrHandler:", L"\tMsgBox err.Description",
                                L"\tSet xscn = Nothing", L"End Sub"}) {
      gLogMsg = line;
      m_log->logIt();
    }
  }
  m_log->close();
}

void CXSectionAnalysisDoc::replaceModel(CXSectionAnalysis* model) {
  if (m_model == model) return;
  CXSectionAnalysis* old = m_model;
  m_model = model;
  if (vAveVAvezeze == old) vAveVAvezeze = model;
  if (gModel == old) gModel = model;
  if (gDeletingScn == old) gDeletingScn = nullptr;
  delete old;
}

void CXSectionAnalysisDoc::MakeCurrent() {
  gActiveDoc = this;
  vAveVAvezeze = m_model;
  gModel = m_model;
  gUnitSystem = static_cast<EUnitSystem>(m_unitSystem);
  if (m_model != nullptr) m_model->setUnitLabels(OutputUnitSystem());
}

void CXSectionAnalysisDoc::RestartNames() const {
  if (!m_newSectionNameBase.IsEmpty()) setBaseName(m_newSectionNameBase);
}

void CXSectionAnalysisDoc::setUnitSystem(int units) {
  m_unitSystem = units;
  gUnitSystem = static_cast<EUnitSystem>(units);
  // The model's labels follow at once: an IGES import or a unit text asked
  // before any export must see the document's system.
  if (m_model != nullptr) m_model->setUnitLabels(OutputUnitSystem());
}

bool CXSectionAnalysisDoc::OnNewDocument() {
  CloseAllModelessDialogs();
  replaceModel(new CXSectionAnalysis());
  m_newSectionNameBase = getBaseName();
  MakeCurrent();
  // The database the user last made or chose, else the default one.
  const CString database = NewDocumentMaterialDatabase();
  if (!database.IsEmpty()) {
    m_model->materialDatabasePath = database;
    gLogMsg.Format(L"xscn.ConnectDatabase \"%s\"", JournalQuotedText(database));
    LogIt();
  }
  setUnitSystem(2);
  // The empty section is the first state: Undo of the first change comes
  // back to it. (Taking it is no change: the document stays unmodified.)
  ClearUndoHistory();
  CheckPoint();
  SetModifiedFlag(false);
  return true;
}

bool CXSectionAnalysisDoc::OnOpenDocument(const CString& path) {
  gLogMsg.Format(L"xscn.FileOpen \"%s\"", JournalQuotedText(path));
  LogIt();
  m_openFailure.Empty();
  try {
    DeleteContents();
    // The file's bytes, read whole, are what the document is read from and
    // then the undo store's first state: the state just read is not
    // written again (for a meshed section, most of the open's time).
    std::unique_ptr<UndoSnapshot> opened = SnapshotOfBytes(readWholeFile(path));
    OpenedFileReader file(*opened, path);
    // A buffer of 64 KiB: a document of tens of megabytes is read in a few
    // hundred steps rather than thousands.
    CArchive ar(&file, CArchive::load, kOpenBufferBytes);
    // Relative database paths name files beside the document, wherever it
    // is opened from.
    m_openingFolder = folderOf(path);
    CModel::readingDocumentFile = true;
    struct Forget {
      CString& folder;
      ~Forget() {
        folder.Empty();
        CModel::readingDocumentFile = false;
      }
    } forget{m_openingFolder};
    UndoReadBlocks blocks;  // where the meshes lie in the bytes, for the first step to share them
    Serialize(ar);
    ar.Close();
    // The opened file starts its own history: no undo back into the section
    // it replaced. A stored picture is no part of the document's state (it
    // is never written again): such a file's state is stored afresh.
    if (m_picturePresent) {
      ClearUndoHistory();
      CheckPoint();
    } else {
      StartHistoryWith(std::move(opened), std::move(blocks.spans));
    }
    SetModifiedFlag(false);
    reportMissingDatabase();
    return true;
  } catch (const CException& e) {
    m_openFailure = e.ErrorText();
  } catch (const std::exception& e) {
    m_openFailure = CString(e.what());
  } catch (const char* text) {
    // The kernel's own refusals ("Bad spline\n") of a record it cannot take.
    m_openFailure = CString(text).Trim();
  } catch (const wchar_t* text) {
    m_openFailure = CString(text);
  }
  AfxMessageBox(m_openFailure, L"FILE IO ERROR", MB_ICONEXCLAMATION);
  // The load reads into a fresh model: the document keeps the section it had.
  return false;
}

void CXSectionAnalysisDoc::reportMissingDatabase() const {
  if (m_model == nullptr || m_model->missingMaterialDatabase.IsEmpty()) return;
  CString text;
  text.Format(
      L"The material database \"%s\" was not found. The section is open, but its materials are known by "
      L"name only and cannot be computed with: put the database there and open the section again.",
      static_cast<const wchar_t*>(m_model->missingMaterialDatabase));
  AfxMessageBox(text, L"Material Database Missing", MB_ICONEXCLAMATION);
}

bool CXSectionAnalysisDoc::OnSaveDocument(const CString& path) {
  // Written beside the target and put in its place once complete, so a
  // failed save never leaves a half-written file where the section was.
  try {
    CSafeFile file(path);
    CArchive ar(&file, CArchive::store);
    Serialize(ar);
    ar.Close();
    file.Close();
  } catch (const CException& e) {
    return saveFailed(e.ErrorText());
  } catch (const std::exception& e) {
    return saveFailed(CString(e.what()));
  } catch (const char* text) {
    // The kernel's own refusals of a record it cannot write.
    return saveFailed(CString(text).Trim());
  } catch (const wchar_t* text) {
    return saveFailed(CString(text));
  }
  SetModifiedFlag(false);
  if (m_activeView) m_activeView->refresh();
  return true;
}

bool CXSectionAnalysisDoc::SaveModified() {
  // Exit asks each document in turn: the one asked about is shown first.
  if (!embedded && (!gCloseWithoutAsking || IsModified())) m_frame->ShowDocument(*this);
  if (m_activeView) m_activeView->readDIB();
  if (embedded) {
    gCloseWithoutAsking = true;
  } else if (!gCloseWithoutAsking && AfxMessageBox(L"Are you sure you want to close the current document?",
                                                   L"File Operations", MB_YESNO) == IDNO) {
    return false;
  }
  CloseAllModelessDialogs();
  if (m_activeView) m_activeView->CloseResultDialogs();
  gDeletingScn = m_model;
  if (!SaveChangesPrompt()) {
    // Cancelled: the document stays open and its model must not be cleared later.
    gDeletingScn = nullptr;
    // While the question was up the panes took the model for a closing one
    // and emptied the section tree: they show the document again.
    m_frame->SectionShownChanged();
    return false;
  }
  return true;
}

bool CXSectionAnalysisDoc::SaveChangesPrompt() { return true; }

void CXSectionAnalysisDoc::OnCloseDocument() {
  // Clearing the contents of a closing document journals nothing: a replayed
  // journal must not end by deleting the whole section.
  m_log->block(L"OnCloseDocument");
  DeleteContents();
  m_log->unblock(L"OnCloseDocument");
}

void CXSectionAnalysisDoc::DeleteContents() {
  if (gDeletingScn == nullptr || gDeletingScn != m_model) return;
  DeleteSubSectionAndChildShapes(L"root");
  gDeletingScn = nullptr;
}

void CXSectionAnalysisDoc::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    m_picturePresent = false;
    ar << kLorimantTitle << kLorimantVersionMajor << kLorimantVersionMinor << static_cast<int>(gUnitSystem) << gUniqueID
       << m_picturePresent << getBaseName() << kMarker;
    ar << m_model;
    ar << kMarker << kFormatNumber << kCheckValue;
    return;
  }
  // The stream is read into a fresh model; the document's own stays until the
  // whole stream has been read, so a load that fails keeps the section.
  const GlobalsGuard globals(m_model, m_picturePresent);
  const CModel::MaterialList lent = materialsInUse(m_model);
  const LentMaterials lending(lent);
  // An opened file's folder, else (a snapshot) the folder of the model it replaces.
  const LoadingFolder folder(!m_openingFolder.IsEmpty() ? m_openingFolder
                             : m_model != nullptr       ? m_model->documentFolder
                                                        : CString());
  CString header;
  ar >> header;
  if (!acceptedHeader(header)) AfxThrowOleDispatchException(1, L"Not a Lorimant file");
  int major = 0, minor = 0, units = 2, unique = 0, marker = 0;
  ar >> major >> minor >> units >> unique;
  checkStoredUniqueID(unique);
  gUnitSystem = static_cast<EUnitSystem>(units);
  gUniqueID = unique;
  ar >> m_picturePresent;
  std::unique_ptr<StoredPicture> picture;
  if (m_picturePresent) picture = readPicture(ar);
  CString base;
  ar >> base >> marker;
  setBaseName(base);
  std::unique_ptr<CXSectionAnalysis> loaded(
      static_cast<CXSectionAnalysis*>(ar.ReadObject(RUNTIME_CLASS(CXSectionAnalysis))));
  if (!loaded) loaded = std::make_unique<CXSectionAnalysis>();
  vAveVAvezeze = loaded.get();
  int format = 0;
  double check = 0.0;
  ar >> marker >> format >> check;
  // Reading made objects that took ids (regenerated points among them): the
  // section continues from the counter it stored, so an undone step's ids
  // are handed out again as a session without that step hands them out.
  gUniqueID = unique;
  globals.commit();
  if (picture) m_picture = std::move(picture);
  replaceModel(loaded.release());
  m_unitSystem = units;
  vAveVAvezeze = m_model;
  gModel = m_model;
  if (m_model != nullptr) m_model->setUnitLabels(OutputUnitSystem());
  if (m_picturePresent) ModelChanged();
}

std::unique_ptr<CXSectionAnalysisDoc::StoredPicture> CXSectionAnalysisDoc::readPicture(CArchive& ar) {
  auto picture = std::make_unique<StoredPicture>();
  int first = 0, p1 = 0, p2 = 0, p3 = 0, marker = 0;
  ar >> picture->width >> picture->height >> first >> p1 >> p2 >> p3 >> marker;
  picture->image.read(ar, p1, p2, p3);
  ar >> marker;
  return picture;
}

int CXSectionAnalysisDoc::ModelChanged() {
  if (m_model == nullptr) return 0;
  CheckPoint();
  // No mark of the results here: the model moves a section's revision on at
  // each change of what its results are computed from, and many commands
  // that end here change none of it (a load condition, the current
  // sub-section, an analysis run), so the results they leave stay current.
  m_frame->ClearPropertyLists();
  return m_frame->RefreshSectionTree();
}

void CXSectionAnalysisDoc::AskUnitSystem() {
  if (hidden || m_unitSystem == 0 || m_unitSystem == 1) return;
  // The dialog opens with "USCS (in,lbf)" selected.
  int selection = kUnitsDialogInitial;
  if (!m_frame->AskUnits(selection)) return;
  setUnitSystem(selection != 0 ? 1 : 0);
  gLogMsg = m_unitSystem == 0 ? L"xscn.SetUnitSystem QHT_SI" : L"xscn.SetUnitSystem QHT_USCS";
  LogIt();
}

void CXSectionAnalysisDoc::LogIt() { m_log->logIt(); }

// A unit system, once chosen, stays the document's (it is chosen once and
// never journalled again): restoring a state from before the choice keeps it.
// The restored state is a change to save: the file may hold another.
void CXSectionAnalysisDoc::Undo() {
  const bool restores = CanUndo();
  const KeptSettings kept = keptSettings();
  CUndo::Undo();
  keepSettings(kept);
  if (restores) SetModifiedFlag(true);
  MakeCurrent();
}

void CXSectionAnalysisDoc::Redo() {
  const bool restores = CanRedo();
  const KeptSettings kept = keptSettings();
  CUndo::Redo();
  keepSettings(kept);
  if (restores) SetModifiedFlag(true);
  MakeCurrent();
}

CXSectionAnalysisDoc::KeptSettings CXSectionAnalysisDoc::keptSettings() const {
  KeptSettings kept;
  kept.units = m_unitSystem;
  if (m_model != nullptr) kept.database = m_model->materialDatabasePath;
  return kept;
}

void CXSectionAnalysisDoc::keepSettings(const KeptSettings& kept) {
  if ((kept.units == 0 || kept.units == 1) && m_unitSystem != 0 && m_unitSystem != 1) setUnitSystem(kept.units);
  if (m_model != nullptr) m_model->materialDatabasePath = kept.database;
}

CurrentStateKept::~CurrentStateKept() {
  if (m_doc == nullptr) return;
  try {
    m_doc->KeepChange();
  } catch (...) {
    // The next check point stores the section whole, or reports why not.
  }
}

CXSectionAnalysis* GetFatXSection() { return vAveVAvezeze; }

CXSectionAnalysisDoc* GetActiveSectionDoc() { return gActiveDoc; }
