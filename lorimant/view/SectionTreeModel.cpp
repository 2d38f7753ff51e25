// The section tree pane's rows, selection, menu rules, clicks and drags.
#include "lorimant/view/SectionTreeModel.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

#include "analysis/model/CLoadCondition.h"
#include "analysis/model/CMetal.h"
#include "analysis/model/CSectionForces.h"
#include "analysis/model/Globals.h"
#include "drevoline/mesh/CWeld.h"
#include "drevoline/section/CShapeAnalysis.h"
#include "drevoline/section/CSubSection.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "lorimant/automation/AutomationFrame.h"
#include "lorimant/automation/ILorimant.h"
#include "lorimant/document/CXSectionAnalysisDoc.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Hooks.h"

namespace {

// Shape-type code -> image; codes not listed have none.
constexpr std::array<std::pair<int, int>, 18> kTypeImages{{{0, 19},
                                                           {1, 22},
                                                           {2, 20},
                                                           {3, 18},
                                                           {4, 16},
                                                           {5, 23},
                                                           {7, 15},
                                                           {8, 17},
                                                           {9, 21},
                                                           {11, 10},
                                                           {12, 12},
                                                           {13, 13},
                                                           {14, 6},
                                                           {15, 14},
                                                           {16, 9},
                                                           {17, 7},
                                                           {18, 8},
                                                           {19, 11}}};

// Which selection each command needs, in menu order.
struct MenuRule {
  SectionTreeMenuItem item;
  // Decides from the menu state alone whether the command can be chosen.
  bool (*enabled)(const SectionTreeMenuState&);
};

// The table's order is the menu's order, and SectionTreeCommandEnabled looks commands up in it by
// id, so a command missing here is never enabled. Create needs "root" to be current. Rename
// excludes the root and profiles. Bring and Push need the root current and a sub-section selected.
// Paste needs only a remembered shape name, whichever document is active.
const MenuRule kMenuRules[] = {
    {{SectionTreeCommand::CreateSubSection, L"Create New SubSection"},
     [](const SectionTreeMenuState& s) { return s.rootCurrent; }},
    {{SectionTreeCommand::SetCurrentSubSection, L"Set Current SubSection"},
     [](const SectionTreeMenuState& s) { return s.subSectionSelected; }},
    {{SectionTreeCommand::DeleteLoadCondition, L"Delete Load Condition"},
     [](const SectionTreeMenuState& s) { return s.loadConditionSelected; }},
    {{SectionTreeCommand::DeleteSubSection, L"Delete SubSection"},
     [](const SectionTreeMenuState& s) { return s.subSectionSelected; }},
    {{SectionTreeCommand::RenameSubSection, L"Rename SubSection"},
     [](const SectionTreeMenuState& s) { return s.subSectionSelected && !s.selectedIsRoot && !s.selectedIsProfile; }},
    {{SectionTreeCommand::BringSubSectionToTop, L"Bring SubSection To Top"},
     [](const SectionTreeMenuState& s) { return s.rootCurrent && s.subSectionSelected; }},
    {{SectionTreeCommand::PushSubSectionToBack, L"Push SubSection To Back"},
     [](const SectionTreeMenuState& s) { return s.rootCurrent && s.subSectionSelected; }},
    {{SectionTreeCommand::DisplaySectionProperties, L"Display Section Properties"},
     [](const SectionTreeMenuState& s) { return s.subSectionSelected; }},
    {{SectionTreeCommand::CopySectionObject, L"Copy Section Object"},
     [](const SectionTreeMenuState& s) { return s.shapeSelected; }},
    {{SectionTreeCommand::PasteSectionObject, L"Paste Section Object"},
     [](const SectionTreeMenuState& s) { return s.shapeCopied; }},
};

// The titles of the dialogs a load condition opens, by the kind of its forces.
const std::pair<int, const wchar_t*> kLoadDialogTitles[] = {
    {4, L"Unrestrained Bending"},
    {5, L"Restrained Bending"},
    {6, L"Plastic Bending About Given Neutral Axis Angle"},
};

// The two captions differ only in the capital S. Each refusal below names the one it shows, so
// they stay separate constants.
constexpr const wchar_t* kSubsectionManagement = L"Subsection Management";
constexpr const wchar_t* kSubSectionManagement = L"SubSection Management";

// Every refusal in this file is an OK box with the exclamation icon.
void refuse(const CString& text, const wchar_t* caption) { AfxMessageBox(text, caption, MB_OK | MB_ICONEXCLAMATION); }

// A union counts as on only when the list exists and holds at least one shape. A null list and an
// empty list both mean off.
bool unionOn(const CSubSection& sub) { return sub.getUnionShapes() != nullptr && !sub.getUnionShapes()->IsEmpty(); }

// Compares addresses only. A pointer to a sub-section that has left the model is reported gone
// without being dereferenced. Null gives false.
bool holdsSubSection(const CXSectionAnalysis& model, const CSubSection* sub) {
  return sub != nullptr &&
         std::find(model.subSections.begin(), model.subSections.end(), sub) != model.subSections.end();
}

// Same test against the model's shape list; null gives false.
bool holdsShape(const CXSectionAnalysis& model, CShapeAnalysis* shape) {
  return shape != nullptr && model.shapes.Find(shape) != nullptr;
}

// Walks every sub-section's conditions comparing raw addresses, so a condition held anywhere in
// the model counts, not only in the current sub-section.
bool holdsLoadCondition(const CXSectionAnalysis& model, const CLoadCondition* lc) {
  if (lc == nullptr) return false;
  for (const CSubSection* sub : model.subSections)
    for (const std::shared_ptr<CLoadCondition>& held : sub->loadConditions)
      if (held.get() == lc) return true;
  return false;
}

// Null when no section document is active or it has no model.
CXSectionAnalysis* activeModel() {
  CXSectionAnalysisDoc* doc = GetActiveSectionDoc();
  return doc != nullptr ? doc->model() : nullptr;
}

}  // namespace

// Linear search of the code table; a code it lacks gets SectionTreeImage::None.
int SectionTreeTypeImage(int type) {
  for (const auto& [code, image] : kTypeImages)
    if (code == type) return image;
  return SectionTreeImage::None;
}

// The top margin is tested first and both bounds are inclusive. With height 300, y = 300 -
// kScrollMargin gives 1. A y inside both margins on a very short pane gives -1.
int SectionTreeScrollStep(int y, int height) {
  if (y <= SectionTreeDrag::kScrollMargin) return -1;
  if (y >= height - SectionTreeDrag::kScrollMargin) return 1;
  return 0;
}

const std::vector<SectionTreeMenuItem>& SectionTreeMenu() {
  // Built once, on the first call, from kMenuRules. The same vector is returned by reference for
  // the rest of the program.
  static const std::vector<SectionTreeMenuItem> menu = [] {
    std::vector<SectionTreeMenuItem> items;
    for (const MenuRule& rule : kMenuRules) items.push_back(rule.item);
    return items;
  }();
  return menu;
}

bool SectionTreeCommandEnabled(UINT id, const SectionTreeMenuState& s) {
  // An id with no rule is disabled.
  for (const MenuRule& rule : kMenuRules)
    if (rule.item.id == id) return rule.enabled(s);
  return false;
}

// A null host falls back to the model's own default host, so m_host is never null and the calls
// through it need no check.
SectionTreeModel::SectionTreeModel(SectionTreeHost* host) : m_host(host != nullptr ? host : &m_defaultHost) {}

SectionTreeModel::PropertiesHook& SectionTreeModel::propertiesHook() {
  // One hook for every SectionTreeModel, empty until SetPropertiesHook fills it.
  // OnDisplaySectionProperties falls back to a message box while it is empty.
  static PropertiesHook hook;
  return hook;
}

SectionTreeModel::LoadDialogHook& SectionTreeModel::loadDialogHook() {
  // Shared the same way. DoubleClick prefers it to the view's own dialog.
  static LoadDialogHook hook;
  return hook;
}

// Replaces the hook for all instances at once.
void SectionTreeModel::SetPropertiesHook(PropertiesHook hook) { propertiesHook() = std::move(hook); }

void SectionTreeModel::SetLoadDialogHook(LoadDialogHook hook) { loadDialogHook() = std::move(hook); }

// ---- rows ----

CString SectionTreeModel::DocumentLabel(int unitSystem) {
  // 0 gives the SIcm label and any other value the USCSin one. The trailing space is part of the
  // label.
  return unitSystem == 0 ? L"Section Document (SIcm Units) " : L"Section Document (USCSin Units) ";
}

// Returns false, leaving rows and selection untouched, when no model is active or the active one
// is being deleted (gDeletingScn).
bool SectionTreeModel::RebuildTree() {
  CXSectionAnalysisDoc* doc = GetActiveSectionDoc();
  CXSectionAnalysis* model = doc != nullptr ? doc->model() : nullptr;
  if (model == nullptr || model == gDeletingScn) return false;
  // A selection taken in another model is dropped whole. In the same model, only the objects that
  // have gone are dropped.
  if (m_selection.model != model)
    ClearSelection();
  else
    dropGoneSelection(model);
  // Runs before the rows are built, so a newly applied condition is already the selection when the
  // host is told.
  followAppliedLoadCondition(*model);
  m_rows.clear();
  m_rowsModel = model;
  // Tells holders of old row indices that the rows were replaced.
  ++m_generation;
  // The document row is pushed directly rather than through addRow, so it keeps SectionTreeRow's
  // default key, parent and depth. Every key below it starts from that key.
  SectionTreeRow top;
  top.label = DocumentLabel(gUnitSystem);
  top.image = SectionTreeImage::Document;
  top.expanded = true;
  m_rows.push_back(top);
  if (CSubSection* root = model->rootSubSection()) addRows(*model, *root, 0);
  // Choices the user made by hand win over each row's default expansion, matched by key so they
  // survive rebuilds.
  for (SectionTreeRow& row : m_rows)
    if (const auto it = m_userExpanded.find(row.key); it != m_userExpanded.end()) row.expanded = it->second;
  m_host->rowsChanged();
  return true;
}

// Selects the applied condition only when it changed while the same sub-section of the same model
// stayed current. Applying B where A was applied selects B. Making another sub-section current
// records its applied condition C but keeps the selection.
void SectionTreeModel::followAppliedLoadCondition(CXSectionAnalysis& model) {
  const CSubSection* current = model.currentSubSectionMutable();
  const std::shared_ptr<CLoadCondition> applied = current != nullptr ? current->curAppLC() : nullptr;
  const bool sameSubSection = current == m_appliedIn && &model == m_appliedModel;
  m_appliedIn = current;
  m_appliedModel = &model;
  // An expired weak pointer locks to null. So a vanished condition compared with "none applied"
  // counts as no change.
  if (applied == m_appliedSeen.lock()) return;
  m_appliedSeen = applied;
  // Another sub-section made current brings its own applied condition, not
  // a choice of the user's: the selection stays.
  if (!applied || !sameSubSection) return;
  ClearSelection();
  m_selection.model = &model;
  m_selection.loadCondition = applied;
}

// Forgets rows, selection, applied tracking and the copied shape. m_userExpanded is left as it
// was.
void SectionTreeModel::DeleteAllItems() {
  m_rows.clear();
  m_rowsModel = nullptr;
  ++m_generation;
  m_selection = Selection();
  m_appliedSeen.reset();
  m_appliedIn = nullptr;
  m_appliedModel = nullptr;
  m_copiedShape.Empty();
  m_copiedFrom = nullptr;
  m_host->rowsChanged();
}

void SectionTreeModel::SetExpanded(int row, bool expanded) {
  // Out-of-range rows are ignored. The state is also stored by key, so it outlives the next
  // rebuild.
  if (row < 0 || row >= static_cast<int>(m_rows.size())) return;
  m_rows[row].expanded = expanded;
  m_userExpanded[m_rows[row].key] = expanded;
}

// Matches only plain sub-section rows. A profile, or a sub-section not in the rows, gives nullopt.
std::optional<CString> SectionTreeModel::keyOf(const CSubSection* sub) const {
  for (const SectionTreeRow& row : m_rows)
    if (row.kind == SectionTreeObject::SubSection && row.subSection == sub) return row.key;
  return std::nullopt;
}

// With key "P/k:Old", oldName "Old" and newName "New", renamed is "P/k:New". An entry
// "P/k:Old/j:S" is copied to "P/k:New/j:S". The '/' test keeps "P/k:Older" out.
void SectionTreeModel::keepExpansionsOf(const CString& key, const CString& oldName, const CString& newName) {
  // The key ends with the old name: it and every key below it are copied
  // under the new one (the old ones stay for an Undo of the rename).
  const int length = key.GetLength();
  const CString renamed = key.Left(length - oldName.GetLength()) + newName;
  // Collected apart so the loop over m_userExpanded reads only entries that existed before any
  // copy.
  std::map<CString, bool> copies;
  for (const auto& [k, open] : m_userExpanded)
    if (k == key || (k.GetLength() > length && k.Left(length) == key && k[length] == L'/'))
      copies[renamed + k.Mid(length)] = open;
  for (const auto& [k, open] : copies) m_userExpanded[k] = open;
}

// Parent -1 gives depth 0 and no key. Otherwise the key is the parent's key, "/", the kind's
// number, ":" and the name (the label for kind None). For example, shape "W1" under key K becomes
// K/<kind>:W1.
int SectionTreeModel::addRow(SectionTreeRow row, int parent) {
  row.parent = parent;
  row.depth = parent < 0 ? 0 : m_rows[parent].depth + 1;
  // A shape and a sub-section may share a name: the kind is part of the key.
  if (parent >= 0)
    row.key.Format(L"%s/%d:%s", static_cast<const wchar_t*>(m_rows[parent].key), static_cast<int>(row.kind),
                   static_cast<const wchar_t*>(row.kind == SectionTreeObject::None ? row.label : row.name));
  // push_back may reallocate m_rows, so callers keep the returned index, never a reference.
  m_rows.push_back(std::move(row));
  return static_cast<int>(m_rows.size()) - 1;
}

void SectionTreeModel::addMaterialRow(const std::shared_ptr<CMetal>& metal, int parent) {
  // A null material adds no row.
  if (!metal) return;
  SectionTreeRow row;
  // The row has kind None, so its key uses this label.
  row.label = metal->name;
  row.image = SectionTreeImage::Material;
  addRow(row, parent);
}

// Adds a "Welds" group with one "mesh1-mesh2" row per weld, then one "Mesh" row however many
// meshes there are. None of them carry an object, so clicking them selects nothing.
void SectionTreeModel::addMeshRows(const CSubSection& sub, int parent) {
  if (!sub.welds.empty()) {
    SectionTreeRow welds;
    welds.label = L"Welds";
    welds.image = SectionTreeImage::SubSection;
    const int item = addRow(welds, parent);
    for (const CWeld* weld : sub.welds) {
      SectionTreeRow row;
      row.label = weld->mesh1 + L"-" + weld->mesh2;
      row.image = SectionTreeImage::SubSection;
      addRow(row, item);
    }
  }
  if (!sub.meshes.empty()) {
    SectionTreeRow mesh;
    mesh.label = L"Mesh";
    mesh.image = SectionTreeImage::Mesh;
    addRow(mesh, parent);
  }
}

// A profile with its union on is one row (its outline's material below);
// a profile without one shows its pieces under its parent; any other
// sub-section is a row holding its welds, meshes, union, children, shapes
// and loads.
void SectionTreeModel::addRows(CXSectionAnalysis& model, CSubSection& sub, int parent) {
  const bool profile = sub.isFormedOrExtrudedSection();
  const bool merged = unionOn(sub);
  // A merged profile is one Profile row. Its children, shapes and loads get no rows.
  if (profile && merged) {
    // The profile has no row of its own yet when its welds and meshes are
    // shown: they stand under its parent, ahead of the profile's row.
    addMeshRows(sub, parent);
    SectionTreeRow row;
    row.label = sub.name() + L":" + CXSectionAnalysisDoc::ShapeTypeName(sub.sectionKind);
    row.image = SectionTreeTypeImage(sub.sectionKind);
    row.kind = SectionTreeObject::Profile;
    row.name = sub.name();
    row.subSection = &sub;
    // unionOn has shown the list holds a shape, so its head exists. The row's shape is that head.
    row.shape = sub.getUnionShapes()->GetHead();
    // addRow's returned index makes the material row a child of the profile row.
    addMaterialRow(sub.material(), addRow(row, parent));
    return;
  }
  // A profile without a union gets no row, so its pieces go under the parent's row.
  int item = parent;
  if (!profile) {
    SectionTreeRow row;
    row.label = sub.name();
    // The image marks which sub-section is current.
    row.image =
        &sub == model.currentSubSectionMutable() ? SectionTreeImage::CurrentSubSection : SectionTreeImage::SubSection;
    row.kind = SectionTreeObject::SubSection;
    row.name = sub.name();
    row.subSection = &sub;
    // Only "root" starts open. RebuildTree then applies the user's saved choices over this.
    row.expanded = sub.name() == L"root";
    item = addRow(row, parent);
  }
  addMeshRows(sub, item);
  if (merged) {
    SectionTreeRow row;
    row.label = L"Union";
    row.image = SectionTreeImage::Union;
    addMaterialRow(sub.material(), addRow(row, item));
  }
  // The order is children, then shapes, then loads, each in the model's list order.
  for (CSubSection* child : sub.children) addRows(model, *child, item);
  for (POSITION pos = sub.shapeList.GetHeadPosition(); pos != nullptr;) {
    CShapeAnalysis* shape = sub.shapeList.GetNext(pos);
    SectionTreeRow row;
    row.label = shape->name() + L":" + CXSectionAnalysisDoc::ShapeTypeName(shape->kind);
    row.image = SectionTreeTypeImage(shape->kind);
    row.kind = SectionTreeObject::Shape;
    row.name = shape->name();
    row.shape = shape;
    addMaterialRow(shape->material(), addRow(row, item));
  }
  // Rows keep raw pointers. liveRow re-checks each one against the model before it is used.
  for (const std::shared_ptr<CLoadCondition>& lc : sub.loadConditions) {
    SectionTreeRow row;
    row.label = lc->name() + L":" + lc->typeName();
    row.image = SectionTreeImage::LoadCondition;
    row.kind = SectionTreeObject::LoadCondition;
    row.name = lc->name();
    row.loadCondition = lc.get();
    addRow(row, item);
  }
}

// Null for a row out of range, rows built from another model than the active one, or an object no
// longer in the model. A Profile row needs both its sub-section and its union's head shape.
const SectionTreeRow* SectionTreeModel::liveRow(int row) const {
  if (row < 0 || row >= static_cast<int>(m_rows.size())) return nullptr;
  CXSectionAnalysis* model = activeModel();
  if (model == nullptr || model != m_rowsModel) return nullptr;
  const SectionTreeRow& r = m_rows[row];
  switch (r.kind) {
    case SectionTreeObject::None: return &r;
    case SectionTreeObject::SubSection: return holdsSubSection(*model, r.subSection) ? &r : nullptr;
    case SectionTreeObject::Profile:
      return holdsSubSection(*model, r.subSection) && holdsShape(*model, r.shape) ? &r : nullptr;
    case SectionTreeObject::Shape: return holdsShape(*model, r.shape) ? &r : nullptr;
    case SectionTreeObject::LoadCondition: return holdsLoadCondition(*model, r.loadCondition) ? &r : nullptr;
  }
  // Reached only for a kind value the switch does not list.
  return nullptr;
}

// Walks the parent chain upward from row. The row itself is not its own descendant, and row is
// assumed in range.
bool SectionTreeModel::isDescendant(int row, int ancestor) const {
  for (int r = m_rows[row].parent; r >= 0; r = m_rows[r].parent)
    if (r == ancestor) return true;
  return false;
}

// ---- selection ----

CXSectionAnalysisDoc* SectionTreeModel::activeDocument() const {
  // Making the document current is a side effect every command relies on before calling
  // automation.
  CXSectionAnalysisDoc* doc = GetActiveSectionDoc();
  if (doc == nullptr || doc->model() == nullptr) return nullptr;
  doc->MakeCurrent();
  return doc;
}

// model must be non-null. Each of the three parts is cleared on its own.
void SectionTreeModel::dropGoneSelection(CXSectionAnalysis* model) {
  if (!holdsSubSection(*model, m_selection.subSection)) m_selection.subSection = nullptr;
  if (!holdsShape(*model, m_selection.shape)) m_selection.shape = nullptr;
  if (!holdsLoadCondition(*model, m_selection.loadCondition.get())) m_selection.loadCondition.reset();
}

// m_selection.model is left set; the getters still test it.
void SectionTreeModel::ClearSelection() {
  m_selection.subSection = nullptr;
  m_selection.shape = nullptr;
  m_selection.loadCondition.reset();
}

// Null unless the active model is the one the selection was made in and it still holds the object.
// This keeps stale pointers from another document or a deleted object from being returned.
CSubSection* SectionTreeModel::selectedSubSection() const {
  CXSectionAnalysis* model = activeModel();
  if (model == nullptr || model != m_selection.model) return nullptr;
  return holdsSubSection(*model, m_selection.subSection) ? m_selection.subSection : nullptr;
}

CShapeAnalysis* SectionTreeModel::selectedShape() const {
  CXSectionAnalysis* model = activeModel();
  if (model == nullptr || model != m_selection.model) return nullptr;
  return holdsShape(*model, m_selection.shape) ? m_selection.shape : nullptr;
}

// The shared pointer keeps the object alive, so membership is tested to catch a condition removed
// from the model.
std::shared_ptr<CLoadCondition> SectionTreeModel::selectedLoadCondition() const {
  CXSectionAnalysis* model = activeModel();
  if (model == nullptr || model != m_selection.model) return nullptr;
  return holdsLoadCondition(*model, m_selection.loadCondition.get()) ? m_selection.loadCondition : nullptr;
}

// Sub-sections match only SubSection rows. A shape matches any other kind, so a selected union
// head finds its Profile row. Returns -1 when nothing is shown.
int SectionTreeModel::selectedRow() const {
  const CSubSection* sub = selectedSubSection();
  const CShapeAnalysis* shape = selectedShape();
  const CLoadCondition* lc = selectedLoadCondition().get();
  for (std::size_t i = 0; i < m_rows.size(); ++i) {
    const SectionTreeRow& r = m_rows[i];
    const bool shows = (r.kind == SectionTreeObject::SubSection && sub != nullptr && r.subSection == sub) ||
                       (r.kind != SectionTreeObject::SubSection && shape != nullptr && r.shape == shape) ||
                       (lc != nullptr && r.loadCondition == lc);
    if (shows) return static_cast<int>(i);
  }
  return -1;
}

SectionTreeMenuState SectionTreeModel::menuState() const {
  SectionTreeMenuState s;
  if (CXSectionAnalysis* model = activeModel()) {
    const CSubSection* current = model->currentSubSectionMutable();
    // "Current is root" is decided by name.
    s.rootCurrent = current != nullptr && current->name() == L"root";
  }
  if (const CSubSection* sub = selectedSubSection()) {
    s.subSectionSelected = true;
    s.selectedIsRoot = sub->name() == L"root";
    s.selectedIsProfile = sub->isFormedOrExtrudedSection();
  }
  s.shapeSelected = selectedShape() != nullptr;
  s.loadConditionSelected = selectedLoadCondition() != nullptr;
  s.shapeCopied = !m_copiedShape.IsEmpty();
  return s;
}

// ---- clicks ----

void SectionTreeModel::Click(int row) {
  // Cleared first, so clicking a stale or out-of-range row leaves nothing selected.
  ClearSelection();
  const SectionTreeRow* r = liveRow(row);
  if (r == nullptr) return;
  m_selection.model = m_rowsModel;
  switch (r->kind) {
    case SectionTreeObject::SubSection: m_selection.subSection = r->subSection; break;
    // A Profile row selects its union's head shape, not the sub-section. The sub-section commands
    // stay off, and Copy takes the shape, which Paste turns into a sub-section copy.
    case SectionTreeObject::Profile:
    case SectionTreeObject::Shape: m_selection.shape = r->shape; break;
    case SectionTreeObject::LoadCondition: {
      const CSubSection* current = m_rowsModel->currentSubSectionMutable();
      // Found by name in the current sub-section. A row under another sub-section finds nothing,
      // or a same-named condition of the current one, which then is selected.
      m_selection.loadCondition = current != nullptr ? current->findLoadCondition(r->name) : nullptr;
      if (!m_selection.loadCondition)
        refuse(L"Load condition is not a child of the current subsection.", L"Load Condition");
      break;
    }
    case SectionTreeObject::None: break;
  }
}

void SectionTreeModel::DoubleClick(int row) {
  // Only load-condition rows respond. The range is checked before m_rows is indexed.
  if (row < 0 || row >= static_cast<int>(m_rows.size()) || m_rows[row].kind != SectionTreeObject::LoadCondition) return;
  CXSectionAnalysisDoc* doc = GetActiveSectionDoc();
  if (doc == nullptr || doc->model() == nullptr) return;
  // A unit system other than 0 or 1 is replaced by the program's global one.
  if (doc->unitSystem() != 0 && doc->unitSystem() != 1) doc->setUnitSystem(gUnitSystem);
  doc->MakeCurrent();
  const SectionTreeRow* r = liveRow(row);
  CSubSection* current = doc->model()->currentSubSectionMutable();
  std::shared_ptr<CLoadCondition> lc =
      r != nullptr && current != nullptr ? current->findLoadCondition(r->name) : nullptr;
  // Thrown when the row is gone, there is no current sub-section, or the name is not in it.
  // Nothing here catches it.
  if (!lc) throw std::logic_error("Load Condition not found");
  // A condition without forces counts as kind 0.
  const int kind = lc->scnForces() != nullptr ? lc->scnForces()->kind : 0;
  // A kind missing from the title table opens no dialog, yet the condition is still applied below.
  for (const auto& [dialogKind, title] : kLoadDialogTitles) {
    if (dialogKind != kind) continue;
    // compute is true when this condition is already applied. Then the view is rebuilt before the
    // dialog opens.
    LoadConditionDialogRequest request{doc, current, lc, kind, title, lc == current->curAppLC()};
    if (request.compute && doc->activeView() != nullptr) doc->activeView()->RebuildAndRedraw();
    ActiveSectionView* view = doc->activeView();
    // A set hook takes precedence over the view's own dialog.
    if (loadDialogHook())
      loadDialogHook()(request);
    else if (view == nullptr || !view->OpenLoadConditionDialog(kind, lc, request.compute))
      AfxMessageBox(CString(title) + L" is not available.", title, MB_OK | MB_ICONINFORMATION);
  }
  // Applied after any dialog has returned.
  current->curAppLC(lc);
  // The ribbon's list shows the condition now applied, as the tree does.
  doc->frame()->SectionShownChanged();
}

// ---- drag and drop ----

bool SectionTreeModel::BeginDrag(int row) {
  // Row 0 is the document row, and negative rows do not exist.
  if (row <= 0) return false;
  const SectionTreeRow* r = liveRow(row);
  if (r == nullptr) return false;
  switch (r->kind) {
    case SectionTreeObject::None:
    case SectionTreeObject::LoadCondition:
      // A load condition belongs to its sub-section: there is nothing to move it to.
      refuse(L"Unmovable object.", kSubsectionManagement);
      return false;
    case SectionTreeObject::SubSection:
      refuse(L"Subsections may not be drag/dropped.   There may only one level of subsections (depth of two in tree)",
             kSubsectionManagement);
      return false;
    // A profile is movable unless its parent has a union on. It becomes the selected sub-section
    // of the rows' model.
    case SectionTreeObject::Profile: {
      const CSubSection* parent = r->subSection->parent();
      if (parent != nullptr && unionOn(*parent)) {
        refuse(L"You must delete the union on the parent before moving this object", kSubSectionManagement);
        return false;
      }
      m_selection.model = m_rowsModel;
      m_selection.subSection = r->subSection;
      return true;
    }
    // A shape drag leaves the selection unchanged.
    case SectionTreeObject::Shape: {
      const CSubSection* owner = r->shape->subSection();
      if (owner != nullptr && unionOn(*owner)) {
        refuse(L"You must delete the union on the parent before moving this shape", kSubSectionManagement);
        return false;
      }
      return true;
    }
  }
  return false;
}

// The refusals come before any move: a drop that is refused changes nothing.
void SectionTreeModel::Drop(int dragged, int target) {
  const SectionTreeRow* from = liveRow(dragged);
  const SectionTreeRow* onto = liveRow(target);
  // Stale rows and the document row are ignored silently.
  if (from == nullptr || onto == nullptr || dragged == 0) return;
  if (target == dragged) {
    refuse(L"An item can't be dropped onto itself", kSubsectionManagement);
    return;
  }
  // Parent and descendant are tested by row index in the current rows.
  if (target == from->parent) {
    refuse(L"An item can't be dropped onto its parent", kSubsectionManagement);
    return;
  }
  // Refuses a drop onto any row beneath the dragged one.
  if (isDescendant(target, dragged)) {
    refuse(L"An item can't be dropped onto one of its children", kSubsectionManagement);
    return;
  }
  if (onto->kind == SectionTreeObject::LoadCondition) {
    AfxMessageBox(L"Loadcase selected", L"test", MB_OK);
    return;
  }
  // Only plain sub-section rows accept a drop; any other target is ignored without a message.
  if (onto->kind != SectionTreeObject::SubSection) return;
  CXSectionAnalysisDoc* doc = activeDocument();
  if (doc == nullptr) return;
  // Copies, not pointers: liveRow's pointers point into m_rows, which RebuildTree clears.
  const SectionTreeRow moved = *from;
  const SectionTreeRow parent = *onto;
  if (!moveDropped(*doc, moved, parent)) return;
  // After a move the remembered copy name is forgotten.
  m_copiedShape.Empty();
  if (ActiveSectionView* view = doc->activeView()) view->RebuildAndRedraw();
  RebuildTree();
}

// The journal line is written only after the automation call succeeds. A CException is shown and
// gives false, and other exceptions pass through. Kinds other than Shape and Profile move nothing.
bool SectionTreeModel::moveDropped(CXSectionAnalysisDoc& doc, const SectionTreeRow& dragged,
                                   const SectionTreeRow& target) {
  try {
    if (dragged.kind == SectionTreeObject::Shape) {
      ILorimant::ChangeShapeParent(doc, dragged.name, target.name);
      JournalLine(doc, L"xscn.ChangeShapeParent \"%s\",\"%s\"", dragged.name, target.name);
      return true;
    }
    if (dragged.kind == SectionTreeObject::Profile) {
      ILorimant::ChangeSubSectionParent(doc, dragged.name, target.name);
      JournalLine(doc, L"xscn.ChangeSubSectionParent \"%s\",\"%s\"", dragged.name, target.name);
      return true;
    }
  } catch (const CException& e) {
    refuse(e.ErrorText(), kSubSectionManagement);
  }
  return false;
}

// Names come in list order with null entries skipped, and selected is the applied condition's
// index among them. [A, null, B] with B applied gives names [A, B] and selected 1.
LoadConditionChoice LoadConditionChoiceOf(const CXSectionAnalysisDoc* doc) {
  LoadConditionChoice choice;
  const CXSectionAnalysis* model = doc != nullptr ? doc->model() : nullptr;
  const CSubSection* sub = model != nullptr ? model->currentSubSection() : nullptr;
  if (sub == nullptr) return choice;
  const std::shared_ptr<CLoadCondition> applied = sub->curAppLC();
  for (const std::shared_ptr<CLoadCondition>& lc : sub->loadConditions) {
    if (!lc) continue;
    if (lc == applied) choice.selected = static_cast<int>(choice.names.size());
    choice.names.push_back(lc->name());
  }
  return choice;
}

// Null unless the current sub-section's properties are up to date (scnPrpUTD).
CSubSection* ResultPaneSubSectionOf(CXSectionAnalysisDoc* doc) {
  CXSectionAnalysis* model = doc != nullptr ? doc->model() : nullptr;
  CSubSection* sub = model != nullptr ? model->currentSubSectionMutable() : nullptr;
  return sub != nullptr && sub->scnPrpUTD() ? sub : nullptr;
}
