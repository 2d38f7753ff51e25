// The material database manager's rules without a window: a document on a
// material database of the test's own, the windows it opens answered by a
// scripted host, its message boxes by the recording hooks.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/model/CLog.h"
#include "analysis/model/CMetal.h"
#include "analysis/model/Globals.h"
#include "analysis/model/LightProperties.h"
#include "drevoline/section/CShapeAnalysis.h"
#include "drevoline/section/CSubSection.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "lorimant/analyses/MaterialManagerLogic.h"
#include "lorimant/automation/ILorimant.h"
#include "lorimant/automation/JournalInterpreter.h"
#include "lorimant/automation/MaterialAssignment.h"
#include "lorimant/automation/MaterialRecord.h"
#include "platform/sqldb/CSQLDatabase.h"
#include "platform/tests/SqlTestSupport.h"
#include "test_document_support.h"

namespace {

namespace fs = std::filesystem;
using Mgr = MaterialManagerLogic;

// One call of the material dialog as the manager made it.
struct MaterialDialogCall {
  // The dialog's mode as the manager passed it; the tests expect 0 from ADD, 1 from EDIT and 2
  // from VIEW.
  int mode;
  CString name, units, path;
};

// The windows the manager opens, answered from the test's script.
class ScriptedManagerHost : public MaterialManagerHost {
 public:
  // Counts every question so a test can prove the units were never asked. A std::nullopt answer
  // stands for a declined question, after which ADD opens no dialog.
  std::optional<EUnitSystem> askUnits() override {
    ++unitQuestions;
    return units;
  }
  // The call is recorded before duringDialog runs, so a hook sees the dialog as already open.
  // Hooks check that no connection is held and store a record the way the real dialog would. The
  // scripted dialogAnswer is then returned.
  int runMaterialDialog(int mode, const CString& name, const CString& unitsText, const CString& databasePath) override {
    dialogs.push_back({mode, name, unitsText, databasePath});
    if (duringDialog) duringDialog();
    return dialogAnswer;
  }
  // Records the prompt and returns the scripted text. A std::nullopt text is a declined prompt,
  // and CREATE SIMILAR then adds no row.
  std::optional<CString> askText(const CString& prompt) override {
    prompts.push_back(prompt);
    return text;
  }

  std::optional<EUnitSystem> units;
  int unitQuestions = 0;
  // Defaults to IDCANCEL, so a test that scripts nothing sees every dialog cancelled.
  int dialogAnswer = IDCANCEL;
  // May be empty; runMaterialDialog tests it before calling it.
  std::function<void()> duringDialog;
  std::vector<MaterialDialogCall> dialogs;
  std::optional<CString> text;
  std::vector<CString> prompts;
};

// An active view that counts its redraws.
class CountingView : public ActiveSectionView {
 public:
  // Only counts; the delete test expects no redraw after a refused delete and exactly one after a
  // confirmed one.
  void RebuildAndRedraw() override { ++redraws; }
  int redraws = 0;
};

// The logic with its closing recorded by the window it tells.
class HeadlessManager : public MaterialManagerLogic, public DialogLayoutWindow {
 public:
  // Registers itself as the layout window, so the logic's endModal lands in closes; the apply test
  // expects exactly one close.
  HeadlessManager(CXSectionAnalysisDoc& doc, MaterialManagerHost& host) : MaterialManagerLogic(doc, host) {
    setLayoutWindow(this);
  }
  int closes = 0;

  // Layout changes have no effect without a window.
  void layoutChanged() override {}
  void endModal(int) override { ++closes; }
};

// A metal of the test database: name, family, spec, units, E and colour.
struct SeedMetal {
  const wchar_t* name;
  const wchar_t* family;
  const wchar_t* spec;
  // "USCSin" and "SIcm" are also the units texts the tests expect in the rows and in the material
  // dialog for USCS and SI.
  const wchar_t* units;
  double E;
  double rgb[3];
};
// The tests depend on this order: the rows are listed as seeded, so "7075-T6" is row 1. Both
// "Aluminium" families match the filter "lumin", and both specs contain "250/".
constexpr SeedMetal kSeedMetals[] = {
    {L"2024-T3", L"Aluminium", L"AMS-QQ-A-250/5", L"USCSin", 10.7e6, {0.8, 0.1, 0.2}},
    {L"7075-T6", L"Aluminium", L"AMS-QQ-A-250/12", L"USCSin", 10.3e6, {0.2, 0.3, 0.9}},
    {L"S235", L"Steel", L"EN 10025-2", L"SIcm", 2.1e7, {0.5, 0.5, 0.5}},
};

class MaterialManager : public document_test::DocumentTest {
 protected:
  // The database exists before the document names it. The active view is set before the manager is
  // built so redraws are counted. The first test sees three rows without calling fillList, so the
  // rows come from OnInitDialog.
  void SetUp() override {
    DocumentTest::SetUp();
    database = root_ / "materials.sqldb";
    makeDatabase(database);
    doc = std::make_unique<CXSectionAnalysisDoc>();
    doc->hidden = true;
    doc->OnNewDocument();
    doc->MakeCurrent();
    doc->model()->materialDatabasePath = CString(database.wstring().c_str());
    doc->setActiveView(&view);
    manager = std::make_unique<HeadlessManager>(*doc, host);
    manager->OnInitDialog();
  }
  // The manager goes first because it was built on a reference to the document.
  void TearDown() override {
    manager.reset();
    doc.reset();
    DocumentTest::TearDown();
  }

  // The three metals, "7075-T6" stored twice.
  static void makeDatabase(const fs::path& file) {
    CSQLDatabase db(file.wstring());
    db.createDatabase(file.wstring());
    db.createMetalTable();
    db.createControlsTable();
    for (const SeedMetal& seed : kSeedMetals) {
      MaterialRecord record;
      record.metal.name = seed.name;
      record.metal.family = seed.family;
      record.metal.spec = seed.spec;
      record.metal.units = seed.units;
      record.metal.E(seed.E);
      record.rgb = {seed.rgb[0], seed.rgb[1], seed.rgb[2]};
      // false for a new record; where a record is read back and stored again, the tests pass true.
      ASSERT_TRUE(record.write(db, false));
    }
    db.close();
    // Duplicates a row after the connection is closed; the listing test still expects three rows,
    // so the manager shows each name once.
    runSql(file, "INSERT INTO Metals SELECT * FROM Metals WHERE Name = '7075-T6'");
  }

  // A new connection on every call, alive only as long as the returned pointer. Callers use it as
  // a temporary, which keeps noConnectionOpen true between steps.
  std::unique_ptr<CSQLDatabase> open() const {
    auto db = std::make_unique<CSQLDatabase>(database.wstring());
    db->connect();
    return db;
  }
  bool exists(const wchar_t* name) const { return open()->matlExists(name); }
  // Marks the metal locked in the controls table. Locked metals can still be viewed and applied,
  // but cannot be edited or deleted.
  void lock(const wchar_t* name) const { open()->UpdateControls(name, L"someone", true); }

  // The rows' names, and their units, in order.
  std::vector<std::wstring> names() const {
    std::vector<std::wstring> out;
    for (const MaterialRow& row : manager->rows()) out.push_back(row.name.ToStdWString());
    return out;
  }
  // Indexes the rows as they are now, so after a filter the index is into the filtered list. FAIL
  // returns from this helper only; the test goes on but is marked failed.
  void select(const wchar_t* name) {
    const std::vector<std::wstring> all = names();
    for (std::size_t i = 0; i < all.size(); ++i)
      if (all[i] == name) {
        manager->OnSelectionChanged(static_cast<int>(i));
        return;
      }
    FAIL() << "no row is named " << CString(name).ToUtf8();
  }
  // Reread from the file on every call, so size comparisons before and after a step show whether
  // that step journalled a line.
  std::vector<std::string> journal() const { return lines(doc->journal()->path()); }
  // True when no connection of this process is open on the file (an idle
  // connection holds no lock, so the file's descriptors are counted) and
  // another connection can take the file for itself.
  bool noConnectionOpen() const {
    // Canonical form, so a descriptor's resolved target can equal the path even through symlinks.
    // The /proc/self/fd listing is Linux-only.
    const fs::path file = fs::weakly_canonical(database);
    for (const fs::directory_entry& fd : fs::directory_iterator("/proc/self/fd")) {
      std::error_code ignored;
      // A descriptor that cannot be read, for example one closed during the iteration, yields an
      // empty path that matches nothing.
      if (fs::read_symlink(fd.path(), ignored) == file) return false;
    }
    sqlite3* db = nullptr;
    // sqlite3_open can hand back a handle even when it fails, so the handle is closed on that path
    // too.
    if (sqlite3_open(database.c_str(), &db) != SQLITE_OK) {
      sqlite3_close(db);
      return false;
    }
    // BEGIN EXCLUSIVE succeeds only while no other connection holds a lock. The ROLLBACK releases
    // the lock whether the BEGIN succeeded or not.
    const bool locked = sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return locked;
  }
  // Runs the document's journal on a new document connected to file.
  JournalRunResult replayJournalOn(const fs::path& file) const {
    CXSectionAnalysisDoc replayed;
    replayed.hidden = true;
    replayed.OnNewDocument();
    replayed.model()->materialDatabasePath = CString(file.wstring().c_str());
    // Binary mode, so the journal's bytes reach the interpreter as written, including the doubled
    // quotes.
    std::ifstream in(doc->journal()->path(), std::ios::binary);
    std::ostringstream out;
    // The interpreter's output is collected only to be discarded; the result and the copied
    // database are what the tests check.
    JournalInterpreter interpreter(DocumentAutomationObject(replayed), out);
    return interpreter.Run(in);
  }
  // The text names the two commands that give a document a material database.
  static bool saysWhatToDo(const CString& text) {
    // Requiring "no such table" to be absent shows that the SQLite error text itself is not passed
    // on to the user.
    return text.Find(L"Connect To Existing Database") >= 0 && text.Find(L"Create New Database") >= 0 &&
           text.Find(L"no such table") < 0;
  }
  const MessageBoxCall& lastMessage() const {
    // An empty record is returned when no box was shown, so text and caption checks fail by
    // comparison instead of reading past the end.
    static const MessageBoxCall none{};
    return Hooks::messageBoxes().empty() ? none : Hooks::messageBoxes().back();
  }

  fs::path database;
  CountingView view;
  ScriptedManagerHost host;
  std::unique_ptr<CXSectionAnalysisDoc> doc;
  std::unique_ptr<HeadlessManager> manager;
};

// Compared whole, so any change of wording breaks the delete test.
const CString kDeleteQuestion =
    L"The database is the SOLE authority for material definitions.  Deleting a material from the database will "
    L"remove the association with all objects using it in all Quenholt documents.   Are you sure you want to "
    L"continue?";
const CString kEditQuestion =
    L"The database is the SOLE authority for material definitions.  Editing a material will affect all objects "
    L"using that material in all Quenholt documents.   Are you sure you want to continue?";

}  // namespace

TEST_F(MaterialManager, ListsEachNameOnceWithItsUnitsAndFilters) {
  ASSERT_EQ(manager->rows().size(), 3u);
  const std::pair<const wchar_t*, const wchar_t*> expected[] = {
      {L"2024-T3", L"USCSin"}, {L"7075-T6", L"USCSin"}, {L"S235", L"SIcm"}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(manager->rows()[i].name, CString(expected[i].first));
    EXPECT_EQ(manager->rows()[i].units, CString(expected[i].second));
  }
  // The manager starts with no row selected.
  EXPECT_EQ(manager->selection(), -1);

  const struct {
    int column;  // index of Family, Name, Spec, UNS
    const wchar_t* text;
    std::vector<std::wstring> names;
  } filters[] = {
      {2, L"no such spec", {}},   {0, L"lumin", {L"2024-T3", L"7075-T6"}}, {0, L"STEEL", {L"S235"}},
      {1, L"75-T", {L"7075-T6"}}, {2, L"250/", {L"2024-T3", L"7075-T6"}},
  };
  for (const auto& filter : filters) {
    SCOPED_TRACE(CString(filter.text).ToUtf8());
    // A row is selected before each filter to show that applying a filter clears the selection.
    manager->OnSelectionChanged(0);
    manager->m_filterColumn = filter.column;
    manager->m_filterText = filter.text;
    manager->OnApplyFilter();
    EXPECT_EQ(names(), filter.names);
    EXPECT_EQ(manager->selection(), -1);
    // Filtered rows carry no units, unlike rows from a full fillList.
    for (const MaterialRow& row : manager->rows()) EXPECT_TRUE(row.units.IsEmpty());
  }
  EXPECT_TRUE(Hooks::messageBoxes().empty());
  // A plain fillList drops the filter and brings back the full list in seed order.
  manager->fillList();
  EXPECT_EQ(names(), (std::vector<std::wstring>{L"2024-T3", L"7075-T6", L"S235"}));
}

TEST_F(MaterialManager, DatabaseFailuresAreShownAndTheRowsStay) {
  // With the metals table gone, every read fails. The rows from before are kept instead of being
  // cleared.
  runSql(database, "DROP TABLE Metals");
  manager->fillList();
  EXPECT_TRUE(saysWhatToDo(lastMessage().text)) << lastMessage().text.ToUtf8();
  EXPECT_EQ(lastMessage().caption, CString(L"SQL ERROR"));
  EXPECT_EQ(lastMessage().type & MB_ICONMASK, MB_ICONERROR);
  EXPECT_EQ(manager->rows().size(), 3u);

  // A failed filter gives the same advice under a different caption than a failed fillList.
  manager->m_filterColumn = 0;
  manager->m_filterText = L"Steel";
  manager->OnApplyFilter();
  EXPECT_TRUE(saysWhatToDo(lastMessage().text)) << lastMessage().text.ToUtf8();
  EXPECT_EQ(lastMessage().caption, CString(L"SQL Database Error"));
  EXPECT_EQ(manager->rows().size(), 3u);

  // A database file that is gone.
  fs::remove(database);
  // Selection still works on the kept rows. Applying then fails because the file is gone, and the
  // dialog stays open.
  select(L"S235");
  manager->OnApplyMaterial();
  EXPECT_EQ(lastMessage().caption, CString(L"SQL Database Error"));
  EXPECT_FALSE(manager->Ended());
  EXPECT_EQ(manager->rows().size(), 3u);
}

// Without a material database (none named, no file, a database without
// the table of metals) the manager says what to do, never the database's
// own words, and ADD opens no definition that could not be stored.
TEST_F(MaterialManager, WithoutAMaterialDatabaseItSaysWhatToDoAndAddOpensNothing) {
  const fs::path plain = root_ / "plain.sqldb";
  // A database file with a table, but not the table of metals.
  runSql(plain, "CREATE TABLE Other (x INTEGER)");
  // Three cases: no path at all, a path to a missing file, and a file without the metals table.
  for (const fs::path& file : {fs::path(), root_ / "missing.sqldb", plain}) {
    SCOPED_TRACE(file.string());
    doc->model()->materialDatabasePath = CString(file.wstring().c_str());
    // Records are cleared so the message checks see this case alone.
    Hooks::clearRecords();
    manager->fillList();
    ASSERT_FALSE(Hooks::messageBoxes().empty());
    EXPECT_TRUE(saysWhatToDo(lastMessage().text)) << lastMessage().text.ToUtf8();
    EXPECT_EQ(manager->rows().size(), 3u);

    Hooks::clearRecords();
    host.units = USCS;
    manager->OnAdd();
    // No units question was asked, so ADD checks for the database before asking anything.
    EXPECT_EQ(host.unitQuestions, 0);
    EXPECT_TRUE(host.dialogs.empty());
    ASSERT_EQ(Hooks::messageBoxes().size(), 1u);
    EXPECT_TRUE(saysWhatToDo(lastMessage().text)) << lastMessage().text.ToUtf8();
  }
  // Failing to connect left no file behind at the missing path.
  EXPECT_FALSE(fs::exists(root_ / "missing.sqldb"));
}

TEST_F(MaterialManager, ButtonStatesFollowTheSelectionAndTheLock) {
  // Only "7075-T6" is locked, so "2024-T3" shows the unlocked states.
  lock(L"7075-T6");
  using Ids = std::vector<int>;
  const Ids buttons = {Mgr::IDC_ADD,      Mgr::IDC_EDIT,           Mgr::IDC_DELETE,        Mgr::IDC_VIEW,
                       Mgr::IDC_UNSELECT, Mgr::IDC_CREATE_SIMILAR, Mgr::IDC_APPLY_MATERIAL};
  const struct {
    const wchar_t* selected;    // null: no selection
    std::vector<bool> enabled;  // in the order of buttons
  } cases[] = {
      {nullptr, {true, false, false, false, false, false, true}},
      {L"2024-T3", {false, true, true, true, true, true, true}},
      {L"7075-T6", {false, false, false, true, true, true, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selected ? CString(c.selected).ToUtf8() : "none");
    if (c.selected)
      select(c.selected);
    else
      manager->OnUnselect();
    for (std::size_t i = 0; i < buttons.size(); ++i)
      EXPECT_EQ(manager->IsButtonEnabled(buttons[i]), c.enabled[i]) << buttons[i];
  }
  // The last case left "7075-T6" selected; OnUnselect returns the selection to -1.
  EXPECT_EQ(manager->selection(), 1);  // "7075-T6" is the second row
  manager->OnUnselect();
  EXPECT_EQ(manager->selection(), -1);
}

TEST_F(MaterialManager, ALockedMetalIsNeitherDeletedNorEdited) {
  lock(L"7075-T6");
  select(L"7075-T6");
  // The journal size is taken first to show that a refusal journals nothing.
  const std::size_t journalled = journal().size();
  manager->OnDelete();
  ASSERT_EQ(Hooks::messageBoxes().size(), 1u);
  EXPECT_EQ(lastMessage().text, CString(L"Material is locked, may not be deleted"));
  EXPECT_EQ(lastMessage().caption, CString(L"Material Database"));
  EXPECT_TRUE(exists(L"7075-T6"));
  EXPECT_EQ(journal().size(), journalled);

  manager->OnEdit();
  ASSERT_EQ(Hooks::messageBoxes().size(), 2u);
  EXPECT_EQ(lastMessage().text, CString(L"Material is locked, it cannot be edited"));
  // Each caption is compared exactly as the manager shows it. No dialog opened, so a lock stops
  // EDIT before the confirmation question.
  EXPECT_EQ(lastMessage().caption, CString(L"Materials Database"));
  EXPECT_TRUE(host.dialogs.empty());
}

TEST_F(MaterialManager, DeleteAsksThenDeletesJournalsAndRedraws) {
  select(L"2024-T3");
  const std::size_t journalled = journal().size();
  // The scripted No answers the next message box; the database, the rows, the modified flag and
  // the view all stay as they were.
  Hooks::scriptAnswers({IDNO});
  manager->OnDelete();
  EXPECT_EQ(lastMessage().text, kDeleteQuestion);
  EXPECT_EQ(lastMessage().caption, CString(L"Material Database"));
  EXPECT_EQ(lastMessage().type & MB_TYPEMASK, MB_YESNO);
  EXPECT_EQ(journal().size(), journalled);
  EXPECT_TRUE(exists(L"2024-T3"));
  EXPECT_EQ(manager->rows().size(), 3u);
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(view.redraws, 0);

  // On Yes, the manager deletes the row, journals one line, marks the document modified, redraws
  // once and clears the selection, which enables ADD again.
  Hooks::scriptAnswers({IDYES});
  manager->OnDelete();
  EXPECT_EQ(journal().size(), journalled + 1);
  EXPECT_EQ(journal().back(), "xscn.DeleteMaterial \"2024-T3\"");
  EXPECT_EQ(names(), (std::vector<std::wstring>{L"7075-T6", L"S235"}));
  EXPECT_FALSE(exists(L"2024-T3"));
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(view.redraws, 1);
  EXPECT_EQ(manager->selection(), -1);
  EXPECT_TRUE(manager->IsButtonEnabled(Mgr::IDC_ADD));
}

TEST_F(MaterialManager, ADeleteThatFailsJournalsNothing) {
  // Another connection holds a write transaction on the file.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(database.c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock for the whole OnDelete call. The lock is released only
  // after OnDelete returns, so the delete fails and SQLite's own text is shown.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  select(L"2024-T3");
  const std::size_t journalled = journal().size();
  Hooks::scriptAnswers({IDYES});
  manager->OnDelete();
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(lastMessage().text, CString(L"database is locked"));
  EXPECT_EQ(lastMessage().caption, CString(L"SQL Database Error"));
  EXPECT_EQ(lastMessage().type & MB_ICONMASK, MB_ICONERROR);
  EXPECT_EQ(journal().size(), journalled);
  EXPECT_TRUE(exists(L"2024-T3"));
  EXPECT_EQ(manager->rows().size(), 3u);
  EXPECT_FALSE(doc->IsModified());

  // The metal deleted meanwhile by someone else: said, and nothing journalled.
  open()->deleteMaterial("2024-T3");
  select(L"2024-T3");
  Hooks::scriptAnswers({IDYES});
  manager->OnDelete();
  EXPECT_EQ(lastMessage().text, CString(L"Material 2024-T3 does not exist in the database."));
  EXPECT_EQ(journal().size(), journalled);
  EXPECT_EQ(names(), (std::vector<std::wstring>{L"7075-T6", L"S235"}));
}

TEST_F(MaterialManager, TheJournalOfADeletionReplaysOnACopyOfTheDatabase) {
  // A name with quotes: doubled in the line, single again on replay.
  MaterialRecord quoted;
  quoted.metal.name = L"Alloy \"B\"";
  ASSERT_TRUE(quoted.write(*open(), false));
  const fs::path copy = root_ / "copy.sqldb";
  // The copy still holds the quoted name, so replaying the delete on it has something to remove.
  fs::copy_file(database, copy);
  manager->fillList();
  select(L"Alloy \"B\"");
  Hooks::scriptAnswers({IDYES});
  manager->OnDelete();
  // Each quote inside the argument is doubled: Alloy "B" becomes "Alloy ""B""".
  EXPECT_EQ(journal().back(), "xscn.DeleteMaterial \"Alloy \"\"B\"\"\"");

  const JournalRunResult result = replayJournalOn(copy);
  EXPECT_TRUE(result.ok) << result.description << " at " << result.line;
  CSQLDatabase db(copy.wstring());
  db.connect();
  EXPECT_FALSE(db.matlExists(L"Alloy \"B\""));
  // Only the named metal is removed on replay.
  EXPECT_TRUE(db.matlExists(L"2024-T3"));
}

TEST_F(MaterialManager, ACopyAndADeletionReplayOnACopyOfTheDatabase) {
  const fs::path before = root_ / "before.sqldb";
  // The copy is taken before CREATE SIMILAR, so the replay must both create the copy and delete
  // the original.
  fs::copy_file(database, before);
  select(L"2024-T3");
  host.text = CString(L"Copy \"A\"");
  manager->OnCreateSimilar();
  ASSERT_TRUE(exists(L"Copy \"A\""));
  // rfind with position 0 is a prefix test; the line starts with the new name and then the family
  // copied from "2024-T3".
  EXPECT_EQ(journal().back().rfind("xscn.AddMaterialDef \"Copy \"\"A\"\"\",\"Aluminium\",", 0), 0u) << journal().back();
  select(L"2024-T3");
  Hooks::scriptAnswers({IDYES});
  manager->OnDelete();

  const JournalRunResult result = replayJournalOn(before);
  EXPECT_TRUE(result.ok) << result.description << " at " << result.line;
  CSQLDatabase db(before.wstring());
  db.connect();
  EXPECT_FALSE(db.matlExists(L"2024-T3"));
  MaterialRecord copy;
  // The replay carried over E, spec, units and colour, so the AddMaterialDef line holds the whole
  // definition and not only the name.
  ASSERT_TRUE(copy.read(db, L"Copy \"A\""));
  // The values of "2024-T3" as the test stored them.
  EXPECT_EQ(copy.metal.E(), 10.7e6);
  EXPECT_EQ(copy.metal.spec, CString(L"AMS-QQ-A-250/5"));
  EXPECT_EQ(copy.metal.units, CString(L"USCSin"));
  EXPECT_EQ(copy.rgb, (std::array<double, 3>{0.8, 0.1, 0.2}));
}

TEST_F(MaterialManager, CreateSimilarCopiesTheSelectedMetal) {
  select(L"2024-T3");
  // A declined name prompt adds nothing, but the prompt was still asked once.
  host.text = std::nullopt;
  manager->OnCreateSimilar();
  EXPECT_EQ(host.prompts, std::vector<CString>{CString(L"What is the name for the new material?")});
  EXPECT_EQ(manager->rows().size(), 3u);

  host.text = CString(L"2024-T3 copy");
  manager->OnCreateSimilar();
  // The new row is appended at the end, not sorted in.
  EXPECT_EQ(names(), (std::vector<std::wstring>{L"2024-T3", L"7075-T6", L"S235", L"2024-T3 copy"}));
  EXPECT_EQ(manager->rows().back().units, CString(L"USCSin"));
  EXPECT_TRUE(Hooks::messageBoxes().empty());

  // The database's own text for a taken name.
  std::string refusal;
  try {
    // The database's own exception text for a name that is already taken is captured here, so the
    // manager's message can be compared with it after its prefix.
    open()->createSimilarTable(L"2024-T3", L"S235");
  } catch (const sql_exception& e) {
    refusal = e.what();
  }
  ASSERT_FALSE(refusal.empty());
  const std::size_t journalled = journal().size();
  select(L"2024-T3");
  host.text = CString(L"S235");
  manager->OnCreateSimilar();
  EXPECT_EQ(journal().size(), journalled);
  EXPECT_EQ(lastMessage().text, CString(L"Creation of similar material failed with ") + CString(refusal.c_str()));
  EXPECT_EQ(lastMessage().caption, CString(L"Similar Material"));
  EXPECT_EQ(lastMessage().type & MB_ICONMASK, MB_ICONERROR);
  // A failed copy leaves the list at four rows and journals nothing.
  EXPECT_EQ(manager->rows().size(), 4u);
}

TEST_F(MaterialManager, ApplyMaterialChoosesTheModelsMetalOrANewOne) {
  // With nothing selected, APPLY only explains the problem; the dialog stays open and no metal is
  // chosen.
  manager->OnApplyMaterial();
  EXPECT_EQ(lastMessage().text, CString(L"Need to select a material to apply"));
  EXPECT_FALSE(manager->Ended());
  EXPECT_EQ(manager->chosenMetal(), nullptr);

  // The model holds "S235" already; the database's E has changed since.
  auto held = std::make_shared<CMetal>();
  held->name = L"S235";
  held->E(1.0);
  doc->model()->materials.AddTail(held);
  {
    std::unique_ptr<CSQLDatabase> db = open();
    MaterialRecord record;
    ASSERT_TRUE(record.read(*db, L"S235"));
    record.metal.E(2.05e7);
    ASSERT_TRUE(record.write(*db, true));
  }
  select(L"S235");
  manager->OnApplyMaterial();
  EXPECT_EQ(manager->chosenMetal(), held);
  EXPECT_EQ(held->E(), 2.05e7);
  EXPECT_EQ(held->units, CString(L"SIcm"));
  EXPECT_EQ(held->family, CString(L"Steel"));
  EXPECT_TRUE(manager->Ended());
  EXPECT_EQ(manager->EndCode(), IDOK);
  EXPECT_EQ(manager->closes, 1);
}

TEST_F(MaterialManager, ApplyMaterialMakesANewMetalTheModelLacks) {
  select(L"2024-T3");
  // The model lacks "2024-T3", so a new metal is built from the database. It is not added to the
  // model's materials list.
  manager->OnApplyMaterial();
  const std::shared_ptr<CMetal> chosen = manager->chosenMetal();
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->name, CString(L"2024-T3"));
  EXPECT_EQ(chosen->E(), 10.7e6);
  EXPECT_EQ(chosen->spec, CString(L"AMS-QQ-A-250/5"));
  EXPECT_EQ(doc->model()->findMaterial(L"2024-T3"), nullptr);
  EXPECT_EQ(doc->model()->materials.GetCount(), 0);
  EXPECT_EQ(manager->EndCode(), IDOK);
  // The colour stored with the metal.
  ASSERT_NE(chosen->colour, nullptr);
  // The stored doubles 0.8, 0.1 and 0.2 come back as float colour channels, so they are compared
  // with float literals.
  EXPECT_EQ(chosen->colour->diffuse.red, 0.8f);
  EXPECT_EQ(chosen->colour->diffuse.green, 0.1f);
  EXPECT_EQ(chosen->colour->diffuse.blue, 0.2f);
}

TEST_F(MaterialManager, AddAsksForUnitsAndOpensANewMaterial) {
  // The global unit system must still be SI afterwards; the answer chooses the dialog's units
  // only.
  gUnitSystem = SI;
  // A declined units question counts as one question and opens no dialog.
  host.units = std::nullopt;
  manager->OnAdd();
  EXPECT_EQ(host.unitQuestions, 1);
  EXPECT_TRUE(host.dialogs.empty());

  host.units = USCS;
  host.dialogAnswer = IDOK;
  // While the dialog is open no connection may be held; the hook then stores a metal as the dialog
  // would. After IDOK the list is refilled, and the new metal appears last.
  host.duringDialog = [this] {
    EXPECT_TRUE(noConnectionOpen());
    MaterialRecord record;
    record.metal.name = L"Ti-6Al-4V";
    record.metal.units = L"USCSin";
    ASSERT_TRUE(record.write(*open(), false));
  };
  manager->OnAdd();
  ASSERT_EQ(host.dialogs.size(), 1u);
  EXPECT_EQ(host.dialogs[0].mode, 0);
  EXPECT_TRUE(host.dialogs[0].name.IsEmpty());
  // USCS is passed as "USCSin" and SI as "SIcm"; a new material's dialog gets an empty name.
  EXPECT_EQ(host.dialogs[0].units, CString(L"USCSin"));
  EXPECT_EQ(host.dialogs[0].path, CString(database.wstring().c_str()));
  EXPECT_EQ(gUnitSystem, SI);
  EXPECT_EQ(names().back(), L"Ti-6Al-4V");

  host.units = SI;
  host.dialogAnswer = IDCANCEL;
  host.duringDialog = nullptr;
  // A cancelled dialog still counts as a second call; only its units are checked here.
  manager->OnAdd();
  ASSERT_EQ(host.dialogs.size(), 2u);
  EXPECT_EQ(host.dialogs[1].units, CString(L"SIcm"));
}

TEST_F(MaterialManager, EditAndViewOpenTheSelectedMetal) {
  select(L"7075-T6");
  // Answering No to the edit question opens no dialog.
  Hooks::scriptAnswers({IDNO});
  manager->OnEdit();
  EXPECT_EQ(lastMessage().text, kEditQuestion);
  EXPECT_EQ(lastMessage().caption, CString(L"Material Database"));
  EXPECT_TRUE(host.dialogs.empty());

  // After Yes, the edit dialog runs in mode 1, with no connection open while it runs.
  host.duringDialog = [this] { EXPECT_TRUE(noConnectionOpen()); };
  Hooks::scriptAnswers({IDYES});
  manager->OnEdit();
  ASSERT_EQ(host.dialogs.size(), 1u);
  EXPECT_EQ(host.dialogs[0].mode, 1);
  EXPECT_EQ(host.dialogs[0].name, CString(L"7075-T6"));
  EXPECT_EQ(host.dialogs[0].path, CString(database.wstring().c_str()));

  select(L"S235");
  host.dialogAnswer = IDOK;
  // VIEW opens mode 2. Afterwards the selection is cleared, which disables VIEW.
  manager->OnView();
  ASSERT_EQ(host.dialogs.size(), 2u);
  EXPECT_EQ(host.dialogs[1].mode, 2);
  EXPECT_EQ(host.dialogs[1].name, CString(L"S235"));
  EXPECT_EQ(manager->selection(), -1);
  EXPECT_FALSE(manager->IsButtonEnabled(Mgr::IDC_VIEW));
}

// EDIT answered Yes to "affect all objects using that material" and
// stored: the shapes using the metal have its new values (the metal they
// hold, not a copy), another metal is untouched, the properties are out
// of date and the view redraws; the automation method does the same, so
// that a replay of the journal's line leaves the same model.
TEST_F(MaterialManager, AnEditReachesEveryShapeUsingTheMetal) {
  // Two disks: D1 is given "S235" and D2 is given "2024-T3".
  ILorimant::AddDisk(*doc, L"root", L"D1", 1.0, 0, 0, 1);
  ILorimant::AddDisk(*doc, L"root", L"D2", 1.0, 5, 0, 1);
  CXSectionAnalysis& model = *doc->model();
  auto held = std::make_shared<CMetal>();
  held->name = L"S235";
  held->E(1.0);
  auto other = std::make_shared<CMetal>();
  other->name = L"2024-T3";
  other->E(2.0);
  GiveMaterialToShape(model, *model.findShape(L"D1"), held);
  GiveMaterialToShape(model, *model.findShape(L"D2"), other);
  CSubSection* root = model.rootSubSection();
  // Stores new E and Ec for "S235" as the edit dialog would, with write(..., true) over the
  // existing row.
  const auto editS235 = [this](double E, double Ec) {
    std::unique_ptr<CSQLDatabase> db = open();
    MaterialRecord record;
    ASSERT_TRUE(record.read(*db, L"S235"));
    record.metal.E(E);
    record.metal.Ec = Ec;
    ASSERT_TRUE(record.write(*db, true));
  };

  // Cancelled: the database and the shapes keep what they had.
  select(L"S235");
  // The properties are marked up to date so that a later reset can be seen.
  root->scnPrpUTD(true);
  Hooks::scriptAnswers({IDYES});
  host.dialogAnswer = IDCANCEL;
  manager->OnEdit();
  EXPECT_EQ(held->E(), 1.0);
  EXPECT_TRUE(root->scnPrpUTD());

  select(L"S235");
  // The modified flag and the redraw count are reset first so the edit's own effects can be seen.
  doc->SetModifiedFlag(false);
  const int redraws = view.redraws;
  Hooks::scriptAnswers({IDYES});
  host.dialogAnswer = IDOK;
  host.duringDialog = [&] { editS235(2.05e7, 2.1e7); };
  manager->OnEdit();
  // D1 still holds the same object, and that object has the new values; the other metal keeps its
  // E of 2.0.
  EXPECT_EQ(model.findShape(L"D1")->material(), held);
  EXPECT_EQ(held->E(), 2.05e7);
  EXPECT_EQ(held->Ec, 2.1e7);
  EXPECT_EQ(held->family, CString(L"Steel"));
  EXPECT_EQ(other->E(), 2.0);
  EXPECT_FALSE(root->scnPrpUTD());
  EXPECT_TRUE(doc->IsModified());
  EXPECT_GT(view.redraws, redraws);

  // The automation method (a replayed journal line).
  root->scnPrpUTD(true);
  MaterialRecord record;
  ASSERT_TRUE(record.read(*open(), L"S235"));
  record.metal.E(3.0e7);
  ILorimant::EditMaterial(*doc, record);
  EXPECT_EQ(held->E(), 3.0e7);
  EXPECT_EQ(other->E(), 2.0);
  EXPECT_FALSE(root->scnPrpUTD());
}

TEST_F(MaterialManager, NoConnectionStaysOpenBetweenOperations) {
  EXPECT_TRUE(noConnectionOpen());
  // The steps share state in order: CREATE SIMILAR makes "7075-T6 copy", the delete step removes
  // it, and the apply step ends the dialog with IDOK.
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"select", [this] { select(L"2024-T3"); }},
      {"filter",
       [this] {
         manager->m_filterText = L"Alu";
         manager->OnApplyFilter();
       }},
      {"refill", [this] { manager->fillList(); }},
      {"create similar",
       [this] {
         select(L"7075-T6");
         host.text = CString(L"7075-T6 copy");
         manager->OnCreateSimilar();
       }},
      {"delete",
       [this] {
         select(L"7075-T6 copy");
         Hooks::scriptAnswers({IDYES});
         manager->OnDelete();
       }},
      {"apply",
       [this] {
         select(L"S235");
         manager->OnApplyMaterial();
       }},
  };
  for (const auto& [name, step] : steps) {
    SCOPED_TRACE(name);
    step();
    // Checked after every step, so a connection left open by any step is caught.
    EXPECT_TRUE(noConnectionOpen());
  }
  EXPECT_FALSE(exists(L"7075-T6 copy"));
  EXPECT_EQ(manager->EndCode(), IDOK);
}

TEST_F(MaterialManager, HelpOnDeleteAddAndEdit) {
  // Help on DELETE, ADD and EDIT shows one box each and reports the request handled.
  for (int id : {Mgr::IDC_DELETE, Mgr::IDC_ADD, Mgr::IDC_EDIT}) {
    EXPECT_TRUE(manager->OnHelpInfo(id)) << id;
    EXPECT_EQ(lastMessage().caption, CString(L"Metals Material Database"));
    EXPECT_FALSE(lastMessage().text.IsEmpty());
  }
  EXPECT_EQ(Hooks::messageBoxes().size(), 3u);
  // VIEW has no help: false is returned and no box is shown.
  EXPECT_FALSE(manager->OnHelpInfo(Mgr::IDC_VIEW));
  EXPECT_EQ(Hooks::messageBoxes().size(), 3u);
}
