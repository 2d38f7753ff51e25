// The material database manager's rules: the listing and its filter, the
// operations of its buttons and their enabled states.
#include "lorimant/analyses/MaterialManagerLogic.h"

#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>

#include "analysis/model/CLog.h"
#include "analysis/model/CMetal.h"
#include "analysis/model/Globals.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "lorimant/automation/MaterialAssignment.h"
#include "lorimant/automation/MaterialRecord.h"
#include "lorimant/document/CXSectionAnalysisDoc.h"
#include "platform/core/Hooks.h"
#include "platform/sqldb/CSQLDatabase.h"

namespace {

using Logic = MaterialManagerLogic;

// Caption of the lock refusals and the delete and edit questions.
const wchar_t* const kDatabaseCaption = L"Material Database";
// Used only by fillList, for a failure while listing every metal.
const wchar_t* const kListingErrorCaption = L"SQL ERROR";
// Caption for database failures in every operation except the full listing.
const wchar_t* const kErrorCaption = L"SQL Database Error";

// The material dialog's modes that the manager opens.
constexpr int kAddMode = 0;
// Mode numbers passed to runMaterialDialog; the host reads 0 as add, 1 as edit and 2 as view.
constexpr int kEditMode = 1;
constexpr int kViewMode = 2;

// The unit texts of the database by unit system.
const wchar_t* unitsText(EUnitSystem units) { return units == USCS ? L"USCSin" : L"SIcm"; }

// Whether a button is enabled with and without a selected row; editable
// buttons need the selected metal to be unlocked as well.
struct ButtonRule {
  // Control id of the button.
  int id;
  // Enabled state when no row is selected.
  bool withoutSelection;
  // Enabled state when a row is selected.
  bool withSelection;
  // When set, a selected metal must also be editable in the database.
  bool needsEditable;
};
// updateButtons walks this table; for example, with a locked metal selected Edit gives
// withSelection true but needsEditable makes it false, while with nothing selected only Add and
// Apply Material are on. Buttons not listed are never touched here.
constexpr ButtonRule kButtonRules[] = {
    {Logic::IDC_ADD, true, false, false},
    {Logic::IDC_EDIT, false, true, true},
    {Logic::IDC_DELETE, false, true, true},
    {Logic::IDC_UNSELECT, false, true, false},
    // Without a selection there is no metal to show.
    {Logic::IDC_VIEW, false, true, false},
    {Logic::IDC_CREATE_SIMILAR, false, true, false},
    // Answers without a selection with its own message.
    {Logic::IDC_APPLY_MATERIAL, true, true, false},
};

// The short help of the buttons that answer F1.
struct HelpText {
  // Control that answers F1 with text.
  int id;
  const wchar_t* text;
};
// Only these three controls answer F1; OnHelpInfo returns false for any other.
constexpr HelpText kManagerHelpTexts[] = {
    {Logic::IDC_DELETE,
     L"DELETE removes the selected material from the database, after asking. "
     L"Every document that uses it loses the association. A locked material cannot be deleted."},
    {Logic::IDC_ADD,
     L"ADD asks for the unit system of a new material and opens the material "
     L"definition, where its name and values are entered and stored in the database."},
    {Logic::IDC_EDIT,
     L"EDIT opens the selected material's definition to change its values in the "
     L"database, after asking. A locked material cannot be edited."},
};

// Shows text with an OK button and the error icon.
void showError(const CString& text, const wchar_t* caption) { AfxMessageBox(text, caption, MB_OK | MB_ICONERROR); }

}  // namespace

// Caption of the F1 help messages.
const wchar_t* const MaterialManagerLogic::kCaption = L"Metals Material Database";
// Index m_filterColumn selects the column; the order must match the filter combo's items.
const wchar_t* const MaterialManagerLogic::kFilterColumns[4] = {L"Family", L"Name", L"Spec", L"UNS"};

// A document without a model is refused here, so model() can dereference it without a check.
MaterialManagerLogic::MaterialManagerLogic(CXSectionAnalysisDoc& doc, MaterialManagerHost& host)
    : m_doc(doc), m_host(host) {
  if (doc.model() == nullptr) throw std::logic_error("The material database manager needs a document with a model");
}

MaterialManagerLogic::~MaterialManagerLogic() = default;

CXSectionAnalysis& MaterialManagerLogic::model() const { return *m_doc.model(); }

// Each call opens a new connection that the caller owns; when the file is not a material database
// it throws sql_exception with guidance text, so every caller's sql_exception handler shows that
// text instead of a database error.
std::unique_ptr<CSQLDatabase> MaterialManagerLogic::connect() const {
  // Without a material database every operation says what to do, not
  // the database's own words ("no such table").
  const CString file = model().materialDatabaseFile();
  if (!IsMaterialDatabaseFile(file)) throw sql_exception(NoMaterialDatabaseText(file).ToUtf8());
  return ConnectMaterialDatabase(model());
}

// Null when nothing is selected or the index is outside the rows; the pointer refers into m_rows
// and is invalid after replaceRows.
const CString* MaterialManagerLogic::selectedName() const {
  if (m_selected < 0 || m_selected >= static_cast<int>(m_rows.size())) return nullptr;
  return &m_rows[static_cast<std::size_t>(m_selected)].name;
}

// The rows are listed before the buttons are set, since the button states depend on the selection.
void MaterialManagerLogic::OnInitDialog() {
  fillList();
  updateButtons();
}

// --- Rows and selection -----------------------------------------------------------------

void MaterialManagerLogic::fillList() {
  // Rows are gathered locally, so a failure part way leaves m_rows as it was.
  std::vector<MaterialRow> rows;
  try {
    std::unique_ptr<CSQLDatabase> db = connect();
    db->prepGetMetalNames();
    // Only the first row for each name is kept: if the query returns "A" twice, the second one and
    // its units are dropped.
    std::set<std::wstring> listed;
    std::wstring name, units;
    while (db->getNextMetalName(name, units))
      if (listed.insert(name).second) rows.push_back({CString(name.c_str()), CString(units.c_str())});
  } catch (const sql_exception& e) {
    showError(CString::FromUtf8(e.what()), kListingErrorCaption);
    return;
  }
  replaceRows(std::move(rows));
}

void MaterialManagerLogic::OnApplyFilter() {
  // An out-of-range column does nothing and shows no message.
  if (m_filterColumn < 0 || m_filterColumn >= static_cast<int>(std::size(kFilterColumns))) return;
  // Only the first kFilterTextLimit (100) characters of the filter text are searched.
  const CString text = m_filterText.Left(kFilterTextLimit);
  std::vector<MaterialRow> rows;
  try {
    std::unique_ptr<CSQLDatabase> db = connect();
    for (const std::wstring& name : db->getList(kFilterColumns[m_filterColumn], text.ToStdWString()))
      rows.push_back({CString(name.c_str()), CString()});
  } catch (const sql_exception& e) {
    showError(CString::FromUtf8(e.what()), kErrorCaption);
    return;
  }
  replaceRows(std::move(rows));
}

// The selection is cleared because the old index could now point at a different metal.
void MaterialManagerLogic::replaceRows(std::vector<MaterialRow> rows) {
  m_rows = std::move(rows);
  m_selected = -1;
  updateButtons();
}

void MaterialManagerLogic::OnSelectionChanged(int row) {
  // Any index past the end is treated as no selection, and any negative index becomes -1.
  if (row >= static_cast<int>(m_rows.size())) row = -1;
  // An unchanged selection skips updateButtons and the database lookup it makes.
  if (row == m_selected) return;
  m_selected = row < 0 ? -1 : row;
  updateButtons();
}

// The row is not range-checked; the callers here pass only -1.
void MaterialManagerLogic::setSelection(int row) {
  m_selected = row;
  updateButtons();
}

void MaterialManagerLogic::OnUnselect() { setSelection(-1); }

// --- Button states -----------------------------------------------------------------------

bool MaterialManagerLogic::isEditable(const CString& name) {
  // Opens its own connection; on failure the error is shown and the metal counts as locked, so
  // Edit and Delete stay disabled.
  try {
    return connect()->IsEditable(name.ToStdWString());
  } catch (const sql_exception& e) {
    showError(CString::FromUtf8(e.what()), kErrorCaption);
    return false;
  }
}

void MaterialManagerLogic::updateButtons() {
  const CString* name = selectedName();
  // The database is asked only when a row is selected, and once per update, not once per button.
  const bool editable = name != nullptr && isEditable(*name);
  for (const ButtonRule& rule : kButtonRules) {
    bool on = name != nullptr ? rule.withSelection : rule.withoutSelection;
    if (rule.needsEditable) on = on && editable;
    editLayout().enable(rule.id, on);
  }
  // One layoutChanged is sent after every button has been set.
  tellLayoutChanged();
}

// Reads the layout's state, so it reflects the last updateButtons.
bool MaterialManagerLogic::IsButtonEnabled(int id) const { return layout().enabled(id); }

// --- Operations ----------------------------------------------------------------------------

bool MaterialManagerLogic::deleteConfirmed(const CString& name) {
  // The lock is tested again at delete time; an sql_exception from connect here propagates to
  // OnDelete's handler.
  if (!connect()->IsEditable(name.ToStdWString())) {
    AfxMessageBox(L"Material is locked, may not be deleted", kDatabaseCaption, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  return AfxMessageBox(
             L"The database is the SOLE authority for material definitions.  Deleting a material "
             L"from the database will remove the association with all objects using it in all "
             L"Quenholt documents.   Are you sure you want to continue?",
             kDatabaseCaption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void MaterialManagerLogic::OnDelete() {
  const CString* selected = selectedName();
  if (selected == nullptr) return;
  // The name is copied because fillList replaces the rows the selection pointed into.
  const CString name = *selected;
  try {
    if (!deleteConfirmed(name)) return;
    // The line is written only once the metal is gone: a line for a
    // deletion that failed would delete it on replay, or stop the replay.
    if (!connect()->deleteMaterial(name.ToUtf8())) {
      CString message;
      message.Format(L"Material %s does not exist in the database.", static_cast<const wchar_t*>(name));
      AfxMessageBox(message, kDatabaseCaption, MB_OK | MB_ICONEXCLAMATION);
      // The list is refilled because it showed a metal the database no longer holds.
      fillList();
      return;
    }
  } catch (const sql_exception& e) {
    showError(CString::FromUtf8(e.what()), kErrorCaption);
    return;
  }
  // The name is quoted for the journal line, as in xscn.DeleteMaterial "name".
  gLogMsg = CString(L"xscn.DeleteMaterial \"") + JournalQuotedText(name) + L"\"";
  m_doc.LogIt();
  fillList();
  // Documents that used the metal lose the association, so the document is marked modified and the
  // view redrawn.
  m_doc.SetModifiedFlag(true);
  if (ActiveSectionView* view = m_doc.activeView()) view->RebuildAndRedraw();
}

void MaterialManagerLogic::OnEdit() {
  const CString* selected = selectedName();
  if (selected == nullptr) return;
  // The row is copied so its name and units outlive the fillList that replaces the rows below.
  const MaterialRow row = m_rows[static_cast<std::size_t>(m_selected)];
  try {
    if (!connect()->IsEditable(row.name.ToStdWString())) {
      AfxMessageBox(L"Material is locked, it cannot be edited", L"Materials Database", MB_OK | MB_ICONEXCLAMATION);
      return;
    }
  } catch (const sql_exception& e) {
    showError(CString::FromUtf8(e.what()), kErrorCaption);
    return;
  }
  // The question is asked only after the lock test passed; anything but Yes leaves the database
  // untouched.
  if (AfxMessageBox(L"The database is the SOLE authority for material definitions.  Editing a material will "
                    L"affect all objects using that material in all Quenholt documents.   Are you sure you "
                    L"want to continue?",
                    kDatabaseCaption, MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  // The list is refilled whether the dialog ended with OK or not.
  if (m_host.runMaterialDialog(kEditMode, row.name, row.units, model().materialDatabaseFile()) == IDOK)
    takeEditedMaterial(row.name);
  fillList();
}

// Reads the stored metal back from the database, since the edit dialog stored it there and not in
// the model.
void MaterialManagerLogic::takeEditedMaterial(const CString& name) {
  std::shared_ptr<CMetal> edited;
  try {
    std::unique_ptr<CSQLDatabase> db = connect();
    edited = CModel::fetchMetal(*db, name);
  } catch (const std::exception& e) {
    showError(CString::FromUtf8(e.what()), kErrorCaption);
    return;
  }
  // As the question said: every object using the metal has its new values.
  if (!TakeEditedMaterial(model(), *edited)) return;
  m_doc.ModelChanged();
  if (ActiveSectionView* view = m_doc.activeView()) view->RebuildAndRedraw();
}

void MaterialManagerLogic::OnAdd() {
  // Said before anything is typed: a new material could not be stored.
  const CString file = model().materialDatabaseFile();
  // Checked before the unit question, so nothing is asked when the material could not be stored.
  if (!IsMaterialDatabaseFile(file)) {
    showError(NoMaterialDatabaseText(file), kDatabaseCaption);
    return;
  }
  const std::optional<EUnitSystem> units = m_host.askUnits();
  if (!units) return;
  // On OK, fillList already updates the buttons; the call after it covers the cancelled case.
  if (m_host.runMaterialDialog(kAddMode, CString(), unitsText(*units), model().materialDatabaseFile()) == IDOK)
    fillList();
  updateButtons();
}

void MaterialManagerLogic::OnView() {
  const CString* selected = selectedName();
  if (selected == nullptr) return;
  const MaterialRow row = m_rows[static_cast<std::size_t>(m_selected)];
  // The material dialog gets the row's unit text; rows from a filter pass an empty one.
  if (m_host.runMaterialDialog(kViewMode, row.name, row.units, model().materialDatabaseFile()) == IDOK) fillList();
  // fillList already clears the selection on OK; this clears it on cancel too and updates the
  // buttons.
  setSelection(-1);
}

void MaterialManagerLogic::OnCreateSimilar() {
  const CString* selected = selectedName();
  if (selected == nullptr) return;
  const CString name = *selected;
  const std::optional<CString> newName = m_host.askText(L"What is the name for the new material?");
  // A cancelled prompt or an empty name does nothing.
  if (!newName || newName->IsEmpty()) return;
  MaterialRecord copy;
  bool stored = false;
  try {
    std::unique_ptr<CSQLDatabase> db = connect();
    // The copy is made in the database and then read back; a failed read leaves stored false, so
    // no journal line is written but the list is still refilled.
    db->createSimilarTable(name.ToStdWString(), newName->ToStdWString());
    stored = copy.read(*db, *newName);
  } catch (const sql_exception& e) {
    showError(CString(L"Creation of similar material failed with ") + CString(e.what()), L"Similar Material");
    return;
  }
  // There is no automation method that copies a metal: the copy is
  // journalled as the definition of the stored new metal, so that a
  // replay holds it too (and can then edit, apply or delete it).
  if (stored) {
    gLogMsg = copy.journalLine(L"xscn.AddMaterialDef");
    m_doc.LogIt();
  }
  fillList();
}

void MaterialManagerLogic::OnApplyMaterial() {
  const CString* selected = selectedName();
  if (selected == nullptr) {
    AfxMessageBox(L"Need to select a material to apply", MB_OK);
    return;
  }
  // A metal already in the model is reused and rewritten in place; otherwise a new metal carrying
  // only the name is filled from the database.
  std::shared_ptr<CMetal> metal = model().findMaterial(*selected);
  if (!metal) {
    metal = std::make_shared<CMetal>();
    metal->name = *selected;
  }
  // setColour receives whatever rgb holds after readMetal, starting from 0, 1, 0.
  double rgb[3] = {0.0, 1.0, 0.0};
  try {
    if (!CModel::readMetal(*connect(), *metal, rgb)) {
      CString message;
      message.Format(L"Material %s does not exist in the database.", static_cast<const wchar_t*>(*selected));
      showError(message, kErrorCaption);
      return;
    }
  } catch (const sql_exception& e) {
    showError(CString::FromUtf8(e.what()), kErrorCaption);
    return;
  }
  metal->setColour(rgb[0], rgb[1], rgb[2]);
  // Stored only after a successful read, so chosenMetal stays null when any step fails.
  m_chosen = std::move(metal);
  endDialog(IDOK);
}

// The Cancel and Close buttons both end with IDCANCEL.
void MaterialManagerLogic::OnClose() { endDialog(IDCANCEL); }

// Returns true only after showing the help text of a control listed in kManagerHelpTexts.
bool MaterialManagerLogic::OnHelpInfo(int controlId) {
  for (const HelpText& help : kManagerHelpTexts)
    if (help.id == controlId) {
      AfxMessageBox(help.text, kCaption, MB_OK | MB_ICONINFORMATION);
      return true;
    }
  return false;
}
