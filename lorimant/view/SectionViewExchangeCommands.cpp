// The section view's exchange commands: the polygon and IGES exports, the
// IGES import, the XML export of the section properties, and the creation,
// connection and display of the material database. Each journals only what
// it did, once it is done, so that a replayed journal makes the same files
// and the same model.
#include "lorimant/view/SectionViewExchangeCommands.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "analysis/model/CLog.h"
#include "analysis/model/Utilities.h"
#include "drevoline/section/CSubSection.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "lorimant/automation/ILorimant.h"
#include "lorimant/automation/MaterialRecord.h"
#include "lorimant/document/CXSectionAnalysisDoc.h"
#include "lorimant/document/JournalCommand.h"
#include "lorimant/document/LorimantVersion.h"
#include "lorimant/view/SectionExchange.h"
#include "lorimant/view/ViewPrompts.h"
#include "lorimant/view/services/ViewContext.h"
#include "lorimant/view/services/ViewPicks.h"
#include "lorimant/view/services/ViewRedraw.h"
#include "platform/core/CSafeFile.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Hooks.h"
#include "platform/core/Settings.h"
#include "platform/sqldb/CSQLDatabase.h"

namespace {

namespace fs = std::filesystem;

constexpr const wchar_t* kPolygonCaption = L"Export Shapes as Polygon";
constexpr const wchar_t* kIgesErrorCaption = L"IGES Error";
constexpr const wchar_t* kXmlCaption = L"Export Section Properties as XML";
constexpr const wchar_t* kCreationCaption = L"Database Creation";
constexpr const wchar_t* kSqlErrorCaption = L"SQL Database Error";
constexpr const wchar_t* kFolderTitle = L"Browse to where you want to store the Quenholt SQL database.";

const FileFilter kAllFiles{L"All Files (*.*)", L"*.*"};
const FileFilter kIgesFiles{L"IGES Files (*.igs)", L"*.igs"};

// A question for a file of the listed types with the default extension.
FileQuestion fileQuestion(const wchar_t* extension, std::vector<FileFilter> filters) {
  FileQuestion question;
  question.defaultExtension = extension;
  question.filters = std::move(filters);
  return question;
}

// The text of the exception being handled, whatever its kind.
CString failureText() {
  try {
    throw;
  } catch (const CException& e) {
    return e.ErrorText();
  } catch (const std::exception& e) {
    return CString::FromUtf8(e.what());
  } catch (const wchar_t* text) {
    return CString(text != nullptr ? text : L"");
  } catch (const char* text) {
    return CString::FromUtf8(text != nullptr ? text : "");
  } catch (...) {
    return CString(L"Unexpected error.");
  }
}

fs::path filePath(const CString& path) { return fs::path(path.ToUtf8()); }

// "<method> "path"", the path quoted as journal lines quote texts.
CString pathLine(const wchar_t* method, const CString& path) {
  CString line;
  line.Format(L"%s \"%s\"", method, static_cast<const wchar_t*>(JournalQuotedText(path)));
  return line;
}

// Creates the material database file with its tables, the controls of its
// maker and the default metals, whole or not at all: the file that was at
// path stays until the new one is complete.
void makeMaterialDatabase(const CString& path, std::array<MaterialRecord, 2>& metals) {
  CSQLDatabase::CreateDatabaseFile(path.ToStdWString(), [&](CSQLDatabase& db) {
    db.createMetalTable();
    db.createControlsTable();
    db.UpdateControls(L"USCSin", GetLoginName().ToStdWString(), false);
    for (MaterialRecord& metal : metals)
      if (!metal.write(db, false)) throw sql_exception("Unable to add " + metal.metal.name.ToUtf8());
  });
}

}  // namespace

void ExchangeCommands::exportPolygon() {
  CXSectionAnalysis* m = m_context.model();
  CSubSection* sub = m != nullptr ? m->currentSubSectionMutable() : nullptr;
  ViewPrompts* ask = m_context.prompts();
  if (sub == nullptr || ask == nullptr) return;
  CString path;
  bool written = false;
  try {
    sub->forceRecalcProperties();
    FileQuestion question = fileQuestion(L"txt", {{L"Text Files (*.txt)", L"*.txt"}, kAllFiles});
    question.overwritePrompt = true;
    if (!ask->saveFile(question, path)) return;
    std::ostringstream out;
    WritePolygonExport(out, *sub);
    const std::string text = out.str();
    try {
      WriteWholeFile(path, text.data(), text.size());
      written = true;
    } catch (const CFileException&) {
      written = false;  // reported below, the old file kept
    }
  } catch (...) {
    m_picks.showMessage(failureText(), kPolygonCaption, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (written) return;
  CString text;
  text.Format(L"Unable to write %s", static_cast<const wchar_t*>(path));
  m_picks.showMessage(text, kPolygonCaption, MB_OK | MB_ICONEXCLAMATION);
}

void ExchangeCommands::importIges() {
  CXSectionAnalysisDoc* doc = m_context.GetDocument();
  CXSectionAnalysis* m = m_context.model();
  ViewPrompts* ask = m_context.prompts();
  if (m == nullptr || ask == nullptr || doc == nullptr) return;
  CWaitCursor wait;
  FileQuestion question = fileQuestion(L".igs", {kIgesFiles, {L"IGES Files (*.iges)", L"*.iges"}, kAllFiles});
  question.mustExist = true;
  CString path;
  if (!ask->openFile(question, path)) return;
  m_context.EnsureRootSubSection();
  try {
    CString file = path;
    // The imported shapes take generated names: the replay starts them
    // where they start here.
    const CString names = getBaseName();
    m->readIGES(file, true);
    JournalNameBase(*doc, names);
    m_context.journal(pathLine(L"xscn.ReadIGES", path));
    // The imported shapes are a change like any other: one undo step.
    doc->ModelChanged();
  } catch (...) {
    m_picks.showMessage(failureText(), kIgesErrorCaption, MB_OK | MB_ICONINFORMATION);
  }
  m_redraw.RebuildAndRedraw();
  m_redraw.fullView();
}

void ExchangeCommands::exportIges() {
  CXSectionAnalysis* m = m_context.model();
  ViewPrompts* ask = m_context.prompts();
  if (m == nullptr || ask == nullptr) return;
  const FileQuestion question = fileQuestion(L"igs", {kIgesFiles, kAllFiles});
  CString path;
  if (!ask->saveFile(question, path)) return;
  const fs::path target = filePath(path);
  std::error_code error;
  if (fs::exists(fs::symlink_status(target, error))) {
    CString text;
    text.Format(L"%s already exists.\n\nDo you want to overwrite it?", static_cast<const wchar_t*>(path));
    if (m_picks.showMessage(text, kCreationCaption, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  }
  try {
    // The writer keeps the old file whole until the new one is on disk.
    CString file = path;
    CStringA version(kLorimantProductVersion);
    CurrentIgesFileWriter()(*m, file, version);
  } catch (...) {
    m_picks.showMessage(failureText(), kIgesErrorCaption, MB_OK | MB_ICONINFORMATION);
    return;
  }
  m_context.journal(pathLine(L"xscn.WriteIGES", path));
}

void ExchangeCommands::writeSectionProperties() {
  CXSectionAnalysisDoc* doc = m_context.GetDocument();
  CXSectionAnalysis* m = m_context.model();
  CSubSection* sub = m != nullptr ? m->currentSubSectionMutable() : nullptr;
  ViewPrompts* ask = m_context.prompts();
  if (sub == nullptr || ask == nullptr || doc == nullptr) return;
  try {
    sub->forceRecalcProperties();
    FileQuestion question = fileQuestion(L"xml", {{L"XML Files (*.xml)", L"*.xml"}, kAllFiles});
    question.overwritePrompt = true;
    CString path;
    if (!ask->saveFile(question, path)) return;
    CString name;
    if (!ask->askText(L"Enter a name for the section properties set.", name)) return;
    ILorimant::WriteSectionProperties(*doc, path, name);
  } catch (...) {
    m_picks.showMessage(failureText(), kXmlCaption, MB_OK | MB_ICONEXCLAMATION);
  }
}

void ExchangeCommands::createDatabase() {
  CXSectionAnalysisDoc* doc = m_context.GetDocument();
  CXSectionAnalysis* m = m_context.model();
  ViewPrompts* ask = m_context.prompts();
  if (m == nullptr || ask == nullptr) return;
  CString folder;
  const int answer = ask->chooseFolder(kFolderTitle, folder);
  if (answer == kFolderFailed) {
    m_picks.showMessage(L"The shell did not return a path for the selected item!", CString(),
                        MB_OK | MB_ICONSTOP | MB_TOPMOST);
    return;
  }
  if (answer != kFolderChosen) {
    m_picks.showMessage(L"Operation canceled.", L"Info", MB_OK | MB_ICONINFORMATION | MB_TOPMOST);
    return;
  }
  const fs::path file = filePath(folder) / fs::path(CString(kMaterialDatabaseName).ToUtf8());
  const CString path = CString::FromUtf8(file.string());
  std::error_code error;
  if (fs::exists(fs::symlink_status(file, error))) {
    CString text;
    text.Format(L"Quenholt.sqldb already exists at %s\n\nDo you want to overwrite it?",
                static_cast<const wchar_t*>(folder));
    if (m_picks.showMessage(text, kCreationCaption, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  }
  std::array<MaterialRecord, 2> metals = DefaultMetals();
  try {
    makeMaterialDatabase(path, metals);
  } catch (...) {
    m_picks.showMessage(failureText(), CString(), MB_OK | MB_ICONSTOP);
    return;
  }
  // A replay makes the empty database, then adds the metals one line each.
  m_context.journal(pathLine(L"xscn.CreateDatabase", path));
  for (MaterialRecord& metal : metals) m_context.journal(metal.journalLine(L"xscn.AddMaterialDef"));
  m->materialDatabasePath = path;
  doc->KeepChange();  // the connection is the document's, no undo step
  // The next new document connects to it.
  RememberMaterialDatabase(path);
  m_picks.showMessage(CString(L"Database successfully created at ") + folder, CString(),
                      MB_OK | MB_ICONINFORMATION | MB_TOPMOST);
}

void ExchangeCommands::connectDatabase() {
  CXSectionAnalysisDoc* doc = m_context.GetDocument();
  CXSectionAnalysis* m = m_context.model();
  ViewPrompts* ask = m_context.prompts();
  if (m == nullptr || ask == nullptr) return;
  FileQuestion question = fileQuestion(L".sqldb", {{L"Quenholt.sqldb", L"*.sqldb"}});
  question.fileName = L"*.sqldb";
  question.mustExist = true;
  CString path;
  if (!ask->openFile(question, path)) return;
  std::error_code error;
  const fs::file_status status = fs::status(filePath(path), error);
  if (error || !fs::exists(status) || fs::is_directory(status)) {
    m->materialDatabasePath.Empty();
    doc->KeepChange();
    m_picks.showMessage(L"Invalid SQLite Database", kSqlErrorCaption, MB_OK | MB_ICONSTOP);
    return;
  }
  try {
    CSQLDatabase db(path.ToStdWString());
    db.connect();
    db.close();
  } catch (...) {
    m->materialDatabasePath.Empty();
    doc->KeepChange();
    m_picks.showMessage(L"Not a valid SQLite database", kSqlErrorCaption, MB_OK | MB_ICONSTOP);
    return;
  }
  m_context.journal(pathLine(L"xscn.ConnectDatabase", path));
  m->materialDatabasePath = path;
  doc->KeepChange();  // the connection is the document's, no undo step
  RememberMaterialDatabase(path);
  m_picks.showMessage(L"To update material properties of existing objects, save the document, and re-load it.",
                      L"SQL Database Change", MB_OK | MB_ICONEXCLAMATION);
}

void ExchangeCommands::showDatabasePath() {
  const CXSectionAnalysis* m = m_context.model();
  if (m == nullptr) return;
  // An empty box would say nothing: no database is connected.
  const CString text =
      m->materialDatabasePath.IsEmpty() ? CString(L"No material database is connected.") : m->materialDatabasePath;
  m_picks.showMessage(text, L"Path To Current Database", MB_OK | MB_ICONINFORMATION);
}
