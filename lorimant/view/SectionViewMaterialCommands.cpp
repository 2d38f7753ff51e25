// The section view's material commands over the view's services. They give
// materials through the routines of the automation methods their
// journal lines name, so that a replay gives the same materials.
#include "lorimant/view/SectionViewMaterialCommands.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

#include "analysis/model/CLog.h"
#include "analysis/model/CMetal.h"
#include "analysis/model/Globals.h"
#include "drevoline/section/CShapeAnalysis.h"
#include "drevoline/section/CSubSection.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "lorimant/automation/MaterialAssignment.h"
#include "lorimant/automation/MaterialRecord.h"
#include "lorimant/document/CXSectionAnalysisDoc.h"
#include "lorimant/document/JournalCommand.h"
#include "lorimant/view/ViewPrompts.h"
#include "lorimant/view/services/ViewContext.h"
#include "lorimant/view/services/ViewPicks.h"
#include "lorimant/view/services/ViewRedraw.h"
#include "lorimant/view/services/ViewSelection.h"
#include "platform/core/Hooks.h"
#include "platform/sqldb/CSQLDatabase.h"

namespace {

constexpr const wchar_t* kSetMaterialCaption = L"Set Material";
constexpr const wchar_t* kMaterialSettingsCaption = L"Material Settings";

// The unit-system texts of the material database, by the document's unit
// system (0 SI in centimetres, 1 US customary in inches).
constexpr const wchar_t* kUnitTexts[] = {L"SIcm", L"USCSin"};

CString quoted(const CString& s) { return JournalQuotedText(s); }

bool decided(int units) { return units == 0 || units == 1; }

// The root or the current sub-section holds a mesh: the meshes keep the
// material they were made with, so the material may not change.
bool meshedForMaterial(CXSectionAnalysis& model) {
  const CSubSection* root = model.rootSubSection();
  const CSubSection* current = model.currentSubSection();
  return (root != nullptr && !root->meshes.empty()) || (current != nullptr && !current->meshes.empty());
}

// What to say when the model's material database cannot list materials
// (none connected, or the file is not one); empty when it can. The
// material window would open empty and could not be used.
CString missingDatabaseText(const CXSectionAnalysis& model) {
  const CString file = model.materialDatabaseFile();
  return IsMaterialDatabaseFile(file) ? CString() : NoMaterialDatabaseText(file);
}

constexpr const wchar_t* kMeshedRefusal =
    L"Must delete all meshes in the root, and/or current subsection before changing the material";

}  // namespace

void MaterialCommands::setMaterialAll() {
  CXSectionAnalysisDoc* doc = m_services.context.GetDocument();
  CXSectionAnalysis* m = m_services.context.model();
  ViewPrompts* ask = m_services.context.prompts();
  CSubSection* sub = m != nullptr ? m->currentSubSectionMutable() : nullptr;
  if (sub == nullptr || doc == nullptr || ask == nullptr) return;
  if (meshedForMaterial(*m)) {
    m_services.picks.showMessage(kMeshedRefusal, kSetMaterialCaption, MB_OK | MB_ICONINFORMATION);
    return;
  }
  if (const CString text = missingDatabaseText(*m); !text.IsEmpty()) {
    m_services.picks.showMessage(text, kSetMaterialCaption, MB_OK | MB_ICONINFORMATION);
    return;
  }
  if (const std::shared_ptr<CMetal> metal = ask->chooseMaterial(*doc)) {
    gLogMsg.Format(L"xscn.ApplyMaterialToAll \"%s\",\"%s\"", quoted(sub->name()), quoted(metal->name));
    m_services.context.journal();
    GiveMaterialToAll(*m, *sub, metal);
    m_services.redraw.RebuildAndRedraw();
    doc->ModelChanged();
  }
}

void MaterialCommands::setMaterialSelected() {
  CXSectionAnalysisDoc* doc = m_services.context.GetDocument();
  CXSectionAnalysis* m = m_services.context.model();
  ViewPrompts* ask = m_services.context.prompts();
  if (m == nullptr || doc == nullptr || ask == nullptr) return;
  if (meshedForMaterial(*m)) {
    m_services.picks.showMessage(kMeshedRefusal, kSetMaterialCaption, MB_OK | MB_ICONINFORMATION);
    return;
  }
  if (const CString text = missingDatabaseText(*m); !text.IsEmpty()) {
    m_services.picks.showMessage(text, kSetMaterialCaption, MB_OK | MB_ICONINFORMATION);
    return;
  }
  if (!decided(doc->unitSystem()) && decided(gUnitSystem)) doc->setUnitSystem(gUnitSystem);
  const std::shared_ptr<CMetal> metal = ask->chooseMaterial(*doc);
  if (!metal) {
    // Closed without a material: nothing changed, so no undo step (which
    // would also drop what Redo could bring back) and no modified mark.
    m_services.selection.ClearPicks();
    return;
  }
  // A document whose unit system is still open takes any material.
  const int units = doc->unitSystem();
  if (decided(units) && metal->units != kUnitTexts[units]) {
    m_services.picks.showMessage(
        L"The unit system doesn't match the unit system of the document, to use this material, create a "
        L"similar material and then convert the units",
        kMaterialSettingsCaption, MB_OK | MB_ICONINFORMATION);
    return;
  }
  // A profile takes the material as a whole: two of its pieces picked give
  // it one line.
  std::vector<const CSubSection*> profilesDone;
  const std::vector<CShapeAnalysis*> shapes = m_services.picks.pickedShapes();
  const JournalCommandScope marks(doc, L"SetMaterial", shapes.size());
  for (CShapeAnalysis* shape : shapes) {
    CSubSection* owner = shape->subSection();
    if (owner != nullptr && owner->isFormedOrExtrudedSection()) {
      if (std::find(profilesDone.begin(), profilesDone.end(), owner) != profilesDone.end()) continue;
      profilesDone.push_back(owner);
      GiveMaterialToSubSection(*m, *owner, metal);
      gLogMsg.Format(L"xscn.ApplyMaterial \"%s\", \"%s\"", quoted(owner->name()), quoted(metal->name));
    } else {
      GiveMaterialToShape(*m, *shape, metal);
      gLogMsg.Format(L"xscn.ApplyMaterial \"%s\", \"%s\"", quoted(shape->name()), quoted(metal->name));
    }
    m_services.context.journal();
  }
  m_services.redraw.RebuildAndRedraw();
  doc->ModelChanged();
}

void MaterialCommands::editMaterials() {
  CXSectionAnalysisDoc* doc = m_services.context.GetDocument();
  CXSectionAnalysis* m = m_services.context.model();
  ViewPrompts* ask = m_services.context.prompts();
  if (m == nullptr || doc == nullptr || ask == nullptr) return;
  if (const CString text = missingDatabaseText(*m); !text.IsEmpty()) {
    m_services.picks.showMessage(text, L"SQL error", MB_OK | MB_ICONSTOP);
  } else {
    try {
      // The database must open before the manager lists it.
      ConnectMaterialDatabase(*m)->close();
      ask->editMaterials(*doc);
    } catch (const sql_exception& e) {
      m_services.picks.showMessage(CString(e.what()), L"SQL error", MB_OK | MB_ICONSTOP);
    }
  }
  m_services.redraw.RebuildAndRedraw();
}
