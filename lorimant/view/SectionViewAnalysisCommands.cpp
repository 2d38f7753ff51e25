// The section view's analysis commands: the bending, plastic and Cozzone
// analyses and the three force and stress calculators. Each checks what
// its analysis needs of the current sub-section and opens its dialog; the
// dialogs compute and journal themselves.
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
#include "lorimant/view/CThickSectionView.h"
#include "lorimant/view/CThickSectionViewInternals.h"
#include "lorimant/view/SectionTreeModel.h"
#include "lorimant/view/SectionViewHandle.h"
#include "platform/core/Hooks.h"

namespace {

// The analysis kinds of a load condition's section forces that have a dialog.
constexpr int kUnrestrainedBendingKind = 4;
constexpr int kRestrainedBendingKind = 5;
constexpr int kPlasticBendingKind = 6;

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

void CThickSectionView::OnBending(bool restrained) {
  CXSectionAnalysis* m = model();
  if (m == nullptr || m_document == nullptr || m_in->dialogFactory == nullptr) return;
  CSubSection* sub = m->currentSubSectionMutable();
  if (sub == nullptr || !sub->isMeshed()) {
    showMessage(CString(restrained ? L"All objects must be meshed before performing a bending analysis."
                                   : L"All objects must be meshed before performing bending analysis."),
                CString(), MB_OK);
    return;
  }
  // One bending dialog at a time: a second one would take the view's
  // pointer, and the first one's closing would clear it under the second.
  if (auto* open = dynamic_cast<SectionDialog*>(m_in->bendingDialog)) {
    open->bringToFront();
    return;
  }
  if (!restrained) {
    resultKind(sub, 0);
    // Checked before any dialog exists, so that a refusal leaves no hidden
    // dialog blocking the shape commands.
    if (!sub->isMaterialDefined()) {
      showMessage(CString(L"Material is not defined for all objects"), CString(L"Plotting"), MB_OK | MB_ICONSTOP);
      return;
    }
  }
  std::unique_ptr<SectionDialog> dialog = m_in->dialogFactory->make(SectionDialogKind::Bending, ServicesOf(*this));
  if (!dialog) return;
  dialog->setAnalysisType(restrained ? 1 : 0);
  dialog->setDocument(m_document, m);
  dialog->setSubSection(sub);
  // The previous bending dialog has closed by now: it goes.
  releaseDialog(m_in->bendingOwned);
  m_in->bendingOwned = std::move(dialog);
  m_in->bendingDialog = m_in->bendingOwned.get();
  m_in->unrestrainedDialog = m_in->bendingOwned.get();
  m_in->bendingOwned->show();
}

void CThickSectionView::OnPlasticAnalysis() {
  CXSectionAnalysis* m = model();
  if (m == nullptr || m_document == nullptr || m_in->dialogFactory == nullptr) return;
  CSubSection* sub = m->currentSubSectionMutable();
  if (sub == nullptr || !sub->isMeshed()) {
    showMessage(CString(L"All objects must be meshed before performing a plastic bending analysis."), CString(), MB_OK);
    return;
  }
  if (auto* open = dynamic_cast<SectionDialog*>(m_in->plasticDialog)) {
    open->bringToFront();
    return;
  }
  std::unique_ptr<SectionDialog> dialog =
      m_in->dialogFactory->make(SectionDialogKind::PlasticBending, ServicesOf(*this));
  if (!dialog) return;
  dialog->setDocument(m_document, m);
  dialog->setSubSection(sub);
  releaseDialog(m_in->plasticOwned);
  m_in->plasticOwned = std::move(dialog);
  m_in->plasticDialog = m_in->plasticOwned.get();
  m_in->plasticOwned->show();
}

bool CThickSectionView::OpenLoadConditionDialog(int kind, const std::shared_ptr<CLoadCondition>& lc, bool compute) {
  const bool plastic = kind == kPlasticBendingKind;
  if (!lc || (kind != kUnrestrainedBendingKind && kind != kRestrainedBendingKind && !plastic)) return false;
  const SectionDialogKind dialogKind = plastic ? SectionDialogKind::PlasticBending : SectionDialogKind::Bending;
  if (m_in->dialogFactory == nullptr || !m_in->dialogFactory->canMake(dialogKind)) return false;
  // An open dialog may be of the other bending analysis or show another
  // condition: the condition gets a dialog of its own.
  if (ModelessDialog* open = plastic ? m_in->plasticDialog : m_in->bendingDialog) {
    open->DestroyWindow();
    bendingDialogClosed(open);
    plasticDialogClosed(open);
  }
  if (plastic)
    OnPlasticAnalysis();
  else
    OnBending(kind == kRestrainedBendingKind);
  auto* dialog = dynamic_cast<SectionDialog*>(plastic ? m_in->plasticDialog : m_in->bendingDialog);
  // Refused (not meshed, no material): the user has been told why.
  if (dialog == nullptr) return true;
  dialog->presetLoadCondition(*lc);
  if (compute) dialog->computeInputs();
  return true;
}

void CThickSectionView::OnCozzone(bool unsymmetric) {
  CXSectionAnalysis* m = model();
  if (m == nullptr || m_document == nullptr || m_in->dialogFactory == nullptr) return;
  CSubSection* sub = m->currentSubSectionMutable();
  if (sub == nullptr) return;
  sub->scnPrpUTD(false);
  const std::shared_ptr<CMetal> metal = sub->singleMaterial();
  if (!metal) {
    showMessage(CString(kNoSingleMaterial), CString(kCozzoneCaption), MB_OK);
    return;
  }
  if (!cozzoneReady(*metal)) {
    showMessage(CString(kIncompleteMaterial), CString(kCozzoneCaption), MB_OK);
    return;
  }
  std::unique_ptr<SectionDialog> dialog = m_in->dialogFactory->make(
      unsymmetric ? SectionDialogKind::CozzoneUnsymmetric : SectionDialogKind::Cozzone, ServicesOf(*this));
  if (!dialog) return;
  const UnitTexts& units = gUnitSystem == SI ? kSiTexts : kUsCustomaryTexts;
  dialog->setDocument(m_document, m);
  dialog->setSubSection(sub);
  dialog->setUnitTexts(CString(units.moment), CString(units.stress), CString(units.modulus), CString(units.force));
  dialog->runModal();
  dialog.reset();
  // The dialog may have changed the model: its sub-section is asked again.
  CSubSection* after = m_document->model() != nullptr ? m_document->model()->currentSubSectionMutable() : nullptr;
  if (after != nullptr && after->scnPrpUTD()) {
    SectionFrame* frame = m_document->frame();
    frame->SetResultSubSection(after);
    frame->FillPropertyLists();
  }
  RefreshScene();
}

void CThickSectionView::OnChooseLoadCondition(int item) {
  CXSectionAnalysis* m = model();
  CSubSection* sub = m != nullptr ? m->currentSubSectionMutable() : nullptr;
  if (sub == nullptr || m_document == nullptr) return;
  const LoadConditionChoice choice = LoadConditionChoiceOf(m_document);
  if (item < 0 || item >= static_cast<int>(choice.names.size())) return;
  const CString name = choice.names[static_cast<std::size_t>(item)];
  const std::shared_ptr<CLoadCondition> was = sub->curAppLC();
  try {
    ILorimant::SetCurrentLoad(*m_document, name);
  } catch (const CException& e) {
    showMessage(e.ErrorText(), kLoadConditionCaption, MB_OK | MB_ICONEXCLAMATION);
    m_document->frame()->RefreshSectionTree();
    return;
  }
  CString line;
  line.Format(L"xscn.SetCurrentLoad \"%s\"", static_cast<const wchar_t*>(JournalQuotedText(name)));
  journal(line);
  const std::shared_ptr<CLoadCondition> lc = sub->curAppLC();
  const CSectionForces* forces = lc ? lc->scnForces() : nullptr;
  const int kind = forces != nullptr ? forces->kind : 0;
  if (kind == 4 || kind == 5) {
    // Its results were made again: shown as the bending dialog shows them.
    if (!stressDisplay(sub)) resultKind(sub, STRESS_ZZ);
  } else if (lc != was) {
    // The nodes hold another condition's results (or none, after an Undo or
    // an opened file): nothing of them may be drawn as this one's.
    stressDisplay(sub, false);
    if (kind == 6 || kind == 7) {
      CString text;
      text.Format(L"The results of load condition \"%s\" are not kept: run its analysis (%s) again to see them.",
                  static_cast<const wchar_t*>(name), kind == 6 ? L"Plastic Analysis" : L"Cozzone Method");
      showMessage(text, kLoadConditionCaption, MB_OK | MB_ICONINFORMATION);
    }
  }
  RebuildAndRedraw();
  m_document->frame()->RefreshSectionTree();
}

void CThickSectionView::OnCalculatorDialog(SectionDialogKind kind) {
  if (m_in->dialogFactory == nullptr) return;
  std::unique_ptr<SectionDialog>& slot = m_in->calculatorsOwned[kind];
  if (!slot) {
    slot = m_in->dialogFactory->make(kind, ServicesOf(*this));
    if (!slot) return;
    slot->setDocument(m_document, model());
  }
  slot->show();
}

void CThickSectionView::bendingDialogClosed(ModelessDialog* dialog) {
  if (dialog == nullptr) return;
  if (m_in->bendingDialog == dialog) m_in->bendingDialog = nullptr;
  if (m_in->unrestrainedDialog == dialog) m_in->unrestrainedDialog = nullptr;
}

void CThickSectionView::plasticDialogClosed(ModelessDialog* dialog) {
  if (dialog != nullptr && m_in->plasticDialog == dialog) m_in->plasticDialog = nullptr;
}

void CThickSectionView::CloseResultDialogs() {
  for (ModelessDialog** held : {&m_in->bendingDialog, &m_in->unrestrainedDialog, &m_in->plasticDialog}) {
    ModelessDialog* dialog = *held;
    if (dialog == nullptr) continue;
    // Closing tells the view (clearing the pointers); a dialog that does
    // not is forgotten all the same.
    dialog->DestroyWindow();
    bendingDialogClosed(dialog);
    plasticDialogClosed(dialog);
  }
}
