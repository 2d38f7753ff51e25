// The section view's analysis commands: the bending, plastic and Cozzone
// analyses and the three force and stress calculators. Each checks what
// its analysis needs of the current sub-section and opens its dialog; the
// dialogs compute and journal themselves.
#include "lorimant/view/SectionViewAnalysisCommands.h"

#include <memory>

#include "analysis/model/CLoadCondition.h"
#include "analysis/model/CLog.h"
#include "analysis/model/CMetal.h"
#include "analysis/model/CSectionForces.h"
#include "analysis/model/EUnitSystem.h"
#include "analysis/model/Globals.h"
#include "drevoline/section/CSubSection.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "lorimant/automation/ILorimant.h"
#include "lorimant/document/CXSectionAnalysisDoc.h"
#include "lorimant/document/SectionFrame.h"
#include "lorimant/view/SectionDialogs.h"
#include "lorimant/view/SectionTreeModel.h"
#include "lorimant/view/services/ViewCommandDialogs.h"
#include "lorimant/view/services/ViewContext.h"
#include "lorimant/view/services/ViewPicks.h"
#include "lorimant/view/services/ViewRedraw.h"
#include "lorimant/view/services/ViewResultDisplay.h"
#include "lorimant/view/services/ViewResults.h"
#include "platform/core/Hooks.h"

namespace {

constexpr const wchar_t* kCozzoneCaption = L"Cozzone Method";
constexpr const wchar_t* kLoadConditionCaption = L"Load Condition";
constexpr const wchar_t* kNoSingleMaterial =
    L"Material not defined, or there are multiple materials used in the section";
constexpr const wchar_t* kIncompleteMaterial =
    L"Method requires a material definition with values for Fty_l,Ftu_l,E,_maxTensileStrain";

// The unit texts of the Cozzone dialogs: moment, stress, section modulus,
// force. SI names no force unit of its own; "N" is the newton of its
// moment unit.
struct UnitTexts {
  const wchar_t* moment;
  const wchar_t* stress;
  const wchar_t* modulus;
  const wchar_t* force;
};

constexpr UnitTexts kUsCustomaryTexts = {L"in-lbs", L"psi", L"in^3", L"lbs"};
constexpr UnitTexts kSiTexts = {L"N-cm", L"kPa", L"cm^3", L"N"};

// The material holds the values Cozzone's method reads, each above 0 (an
// undefined value, -99999, or a NaN is not).
bool cozzoneReady(const CMetal& metal) {
  return metal.Fty_L > 0.0 && metal.Ftu_L > 0.0 && metal.E() > 0.0 && metal.maxTensileStrain > 0.0;
}

}  // namespace

void AnalysisCommands::bending(bool restrained) {
  CXSectionAnalysisDoc* doc = m_context.GetDocument();
  CXSectionAnalysis* m = m_context.model();
  if (m == nullptr || doc == nullptr || !m_dialogs.hasDialogFactory()) return;
  CSubSection* sub = m->currentSubSectionMutable();
  if (sub == nullptr || !sub->isMeshed()) {
    m_picks.showMessage(CString(restrained ? L"All objects must be meshed before performing a bending analysis."
                                           : L"All objects must be meshed before performing bending analysis."),
                        CString(), MB_OK);
    return;
  }
  // One bending dialog at a time: a second one would take the view's
  // pointer, and the first one's closing would clear it under the second.
  if (auto* open = dynamic_cast<SectionDialog*>(m_results.bendingDialog())) {
    open->bringToFront();
    return;
  }
  if (!restrained) {
    m_display.setResultKind(sub, 0);
    // Checked before any dialog exists, so that a refusal leaves no hidden
    // dialog blocking the shape commands.
    if (!sub->isMaterialDefined()) {
      m_picks.showMessage(CString(L"Material is not defined for all objects"), CString(L"Plotting"),
                          MB_OK | MB_ICONSTOP);
      return;
    }
  }
  std::unique_ptr<SectionDialog> made = m_dialogs.makeDialog(SectionDialogKind::Bending);
  if (!made) return;
  made->setAnalysisType(restrained ? 1 : 0);
  made->setDocument(doc, m);
  made->setSubSection(sub);
  // The previous bending dialog has closed by now: it goes.
  SectionDialog* dialog = m_dialogs.keepDialog(SectionDialogKind::Bending, std::move(made));
  m_results.setBendingDialog(dialog);
  m_results.setResultDialog(dialog);
  dialog->show();
}

void AnalysisCommands::plasticAnalysis() {
  CXSectionAnalysisDoc* doc = m_context.GetDocument();
  CXSectionAnalysis* m = m_context.model();
  if (m == nullptr || doc == nullptr || !m_dialogs.hasDialogFactory()) return;
  CSubSection* sub = m->currentSubSectionMutable();
  if (sub == nullptr || !sub->isMeshed()) {
    m_picks.showMessage(CString(L"All objects must be meshed before performing a plastic bending analysis."), CString(),
                        MB_OK);
    return;
  }
  if (auto* open = dynamic_cast<SectionDialog*>(m_results.plasticDialog())) {
    open->bringToFront();
    return;
  }
  std::unique_ptr<SectionDialog> made = m_dialogs.makeDialog(SectionDialogKind::PlasticBending);
  if (!made) return;
  made->setDocument(doc, m);
  made->setSubSection(sub);
  SectionDialog* dialog = m_dialogs.keepDialog(SectionDialogKind::PlasticBending, std::move(made));
  m_results.setPlasticDialog(dialog);
  dialog->show();
}

void AnalysisCommands::cozzone(bool unsymmetric) {
  CXSectionAnalysisDoc* doc = m_context.GetDocument();
  CXSectionAnalysis* m = m_context.model();
  if (m == nullptr || doc == nullptr || !m_dialogs.hasDialogFactory()) return;
  CSubSection* sub = m->currentSubSectionMutable();
  if (sub == nullptr) return;
  sub->scnPrpUTD(false);
  const std::shared_ptr<CMetal> metal = sub->singleMaterial();
  if (!metal) {
    m_picks.showMessage(CString(kNoSingleMaterial), CString(kCozzoneCaption), MB_OK);
    return;
  }
  if (!cozzoneReady(*metal)) {
    m_picks.showMessage(CString(kIncompleteMaterial), CString(kCozzoneCaption), MB_OK);
    return;
  }
  std::unique_ptr<SectionDialog> dialog =
      m_dialogs.makeDialog(unsymmetric ? SectionDialogKind::CozzoneUnsymmetric : SectionDialogKind::Cozzone);
  if (!dialog) return;
  const UnitTexts& units = gUnitSystem == SI ? kSiTexts : kUsCustomaryTexts;
  dialog->setDocument(doc, m);
  dialog->setSubSection(sub);
  dialog->setUnitTexts(CString(units.moment), CString(units.stress), CString(units.modulus), CString(units.force));
  dialog->runModal();
  dialog.reset();
  // The dialog may have changed the model: its sub-section is asked again.
  CSubSection* after = doc->model() != nullptr ? doc->model()->currentSubSectionMutable() : nullptr;
  if (after != nullptr && after->scnPrpUTD()) {
    SectionFrame* frame = doc->frame();
    frame->SetResultSubSection(after);
    frame->FillPropertyLists();
  }
  m_redraw.RefreshScene();
}

void AnalysisCommands::chooseLoadCondition(int item) {
  CXSectionAnalysisDoc* doc = m_context.GetDocument();
  CXSectionAnalysis* m = m_context.model();
  CSubSection* sub = m != nullptr ? m->currentSubSectionMutable() : nullptr;
  if (sub == nullptr || doc == nullptr) return;
  const LoadConditionChoice choice = LoadConditionChoiceOf(doc);
  if (item < 0 || item >= static_cast<int>(choice.names.size())) return;
  const CString name = choice.names[static_cast<std::size_t>(item)];
  const std::shared_ptr<CLoadCondition> was = sub->curAppLC();
  try {
    ILorimant::SetCurrentLoad(*doc, name);
  } catch (const CException& e) {
    m_picks.showMessage(e.ErrorText(), kLoadConditionCaption, MB_OK | MB_ICONEXCLAMATION);
    doc->frame()->RefreshSectionTree();
    return;
  }
  CString line;
  line.Format(L"xscn.SetCurrentLoad \"%s\"", static_cast<const wchar_t*>(JournalQuotedText(name)));
  m_context.journal(line);
  const std::shared_ptr<CLoadCondition> lc = sub->curAppLC();
  const CSectionForces* forces = lc ? lc->scnForces() : nullptr;
  const int kind = forces != nullptr ? forces->kind : 0;
  if (kind == 4 || kind == 5) {
    // Its results were made again: shown as the bending dialog shows them.
    if (!m_display.stressDisplay(sub)) m_display.setResultKind(sub, STRESS_ZZ);
  } else if (lc != was) {
    // The nodes hold another condition's results (or none, after an Undo or
    // an opened file): nothing of them may be drawn as this one's.
    m_display.setStressDisplay(sub, false);
    if (kind == 6 || kind == 7) {
      CString text;
      text.Format(L"The results of load condition \"%s\" are not kept: run its analysis (%s) again to see them.",
                  static_cast<const wchar_t*>(name), kind == 6 ? L"Plastic Analysis" : L"Cozzone Method");
      m_picks.showMessage(text, kLoadConditionCaption, MB_OK | MB_ICONINFORMATION);
    }
  }
  m_redraw.RebuildAndRedraw();
  doc->frame()->RefreshSectionTree();
}

void AnalysisCommands::calculatorDialog(SectionDialogKind kind) {
  if (!m_dialogs.hasDialogFactory()) return;
  SectionDialog* dialog = m_dialogs.keptDialog(kind);
  if (dialog == nullptr) {
    std::unique_ptr<SectionDialog> made = m_dialogs.makeDialog(kind);
    if (!made) return;
    made->setDocument(m_context.GetDocument(), m_context.model());
    dialog = m_dialogs.keepDialog(kind, std::move(made));
  }
  dialog->show();
}
