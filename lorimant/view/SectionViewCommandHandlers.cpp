// The section view's commands as its window runs them: the one dispatcher
// over the command table, the context menu, the commands that ask the
// window something and the dialogs of the shape, profile and polygon
// commands.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "analysis/model/CDot.h"
#include "analysis/model/Globals.h"
#include "drevoline/section/CShapeAnalysis.h"
#include "drevoline/section/CSubSection.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "lorimant/document/CXSectionAnalysisDoc.h"
#include "lorimant/view/CThickSectionView.h"
#include "lorimant/view/CThickSectionViewInternals.h"
#include "lorimant/view/CommandTable.h"
#include "lorimant/view/SectionViewHandle.h"
#include "lorimant/view/SectionViewPointCommands.h"
#include "platform/core/Hooks.h"
#include "platform/core/Settings.h"

namespace {

// The display precisions a user may choose: a number formatted with more
// than 15 decimals shows only noise.
constexpr double kMaxDisplayPrecision = 15.0;
// Launched by OnCalculator when the Settings section has no Calculator entry of its own.
constexpr const wchar_t* kCalculatorDefault = L"gnome-calculator";

// The grid list's items.
constexpr int kGridItems = 3;

}  // namespace

// ---- routing ----

bool CThickSectionView::hasHandler(UINT id) const {
  // A command is handled only when the table knows its id, the entry has a view handler, and its
  // needs test, if any, passes for this view.
  const CommandEntry* e = CommandTable::find(id);
  return e != nullptr && e->view != nullptr && (e->needs == nullptr || e->needs(*this));
}

CommandUpdate CThickSectionView::OnUpdateCommandUI(UINT id) const {
  // The state from OnUpdateCommand is kept, except that a command with no handler is always
  // disabled, so the UI never offers a command RunCommand would refuse.
  CommandUpdate update = OnUpdateCommand(id);
  if (!hasHandler(id)) update.enabled = false;
  return update;
}

bool CThickSectionView::RunCommand(UINT id, int value) {
  // A disabled command returns false without running. An enabled one implies hasHandler passed, so
  // find below returns an entry whose view handler exists.
  if (!OnUpdateCommandUI(id).enabled) return false;
  // The document is made current before the handler runs, so the handler acts with this view's
  // document current.
  if (m_document != nullptr && m_document->model() != nullptr) m_document->MakeCurrent();
  CommandTable::find(id)->view(*this, value);
  return true;
}

ViewMenu CThickSectionView::contextMenu() const {
  // Each entry's enabled flag is the state at the moment the menu is built, taken from
  // OnUpdateCommandUI.
  ViewMenu menu;
  menu.title = L"Section Operations";
  for (const CommandEntry* e : CommandTable::contextMenu())
    menu.entries.push_back(ViewMenuEntry{e->id, CString(e->menuLabel), OnUpdateCommandUI(e->id).enabled});
  return menu;
}

void CThickSectionView::OnAngle3Points() {
  // When the point command reports false, the shape dialog is left alone; otherwise its pick
  // fields are cleared, but only while the document has that dialog open.
  if (!PointCommands(CommandServices::of(*this)).angle3Points()) return;
  auto* shapeDialog = dynamic_cast<SectionDialog*>(m_in->basicShapeDialog);
  if (shapeDialog != nullptr && m_document != nullptr && m_document->IsModelessDialogOpen(shapeDialog))
    shapeDialog->clearPickFields();
}

void CThickSectionView::OnGridPosition(int item) {
  // Only grid items 0 to 2 are accepted; any other index is ignored rather than cast to a
  // GridPosition.
  if (item >= 0 && item < kGridItems) SetGridPosition(static_cast<GridPosition>(item));
}

// ---- commands that ask the window ----

void CThickSectionView::OnRubberZoom() {
  rubberZoom();
  RefreshScene();
  if (m_pHost != nullptr) m_pHost->invalidate(true);
}

void CThickSectionView::OnBackgroundColor() {
  SectionViewHost* window = sectionHost();
  if (window == nullptr) return;
  int rgb[3];
  // The float channels, 0 to 1, become 0 to 255 for the colour dialog; for example, 0.5 becomes
  // 127.5 and rounds to 128.
  for (int i = 0; i < 3; ++i) rgb[i] = static_cast<int>(std::lround(m_background[i] * 255.0f));
  if (!window->askColour(rgb)) return;
  // Whatever the window returns is clamped before scaling back; for example, 300 becomes 255 and
  // then 1.0.
  for (int i = 0; i < 3; ++i) m_background[i] = static_cast<float>(std::clamp(rgb[i], 0, 255)) / 255.0f;
  window->invalidate(true);
  RefreshScene();
}

void CThickSectionView::OnDisplayPrecision() {
  CXSectionAnalysis* m = model();
  SectionViewHost* window = sectionHost();
  if (m == nullptr || window == nullptr) return;
  double value = m->displayPrecision;
  if (!window->askValue(CString(L"Number of Decimal Places"), value)) return;
  // NaN, infinity, negatives and values above 15 are refused with a message and leave the
  // precision unchanged.
  if (!std::isfinite(value) || value < 0.0 || value > kMaxDisplayPrecision) {
    showMessage(CString(L"The number of decimal places must be from 0 to 15."), CString(L"Display Precision"),
                MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // The cast truncates, so an entry of 3.7 sets 3 decimal places.
  m->displayPrecision = static_cast<int>(value);
  // The result pane shows the values with the new number of places.
  if (m_document != nullptr) m_document->frame()->SectionShownChanged();
}

void CThickSectionView::OnCalculator() {
  SectionViewHost* window = sectionHost();
  if (window == nullptr) return;
  // Falls back to kCalculatorDefault when unset; surrounding blanks are trimmed, and an empty
  // result starts no program.
  CString program = Settings::GetProfileString(L"Settings", L"Calculator", kCalculatorDefault);
  program.Trim();
  if (!program.IsEmpty()) window->startProgram(program);
}

// ---- dialogs ----

void CThickSectionView::setDialogFactory(const SectionDialogFactory* factory) {
  // Setting the factory at once creates the four modeless dialogs the view keeps. With a null
  // factory, dialogIn makes none.
  m_in->dialogFactory = factory;
  CreateModelessDialogs();
}

SectionDialog* CThickSectionView::dialogIn(std::unique_ptr<SectionDialog>& slot, ModelessDialog*& pointer,
                                           SectionDialogKind kind) {
  // A dialog is made only when none is held yet and a factory exists. The slot owns it and pointer
  // aliases it; the result is null when nothing is held or the held dialog is not a SectionDialog.
  if (pointer == nullptr && m_in->dialogFactory != nullptr) {
    slot = m_in->dialogFactory->make(kind, ServicesOf(*this));
    pointer = slot.get();
  }
  return dynamic_cast<SectionDialog*>(pointer);
}

void CThickSectionView::CreateModelessDialogs() {
  dialogIn(m_in->basicShapeOwned, m_in->basicShapeDialog, SectionDialogKind::BasicShape);
  dialogIn(m_in->rotateOwned, m_in->rotateDialog, SectionDialogKind::Rotate);
  dialogIn(m_in->mirrorOwned, m_in->mirrorDialog, SectionDialogKind::Mirror);
  dialogIn(m_in->translateOwned, m_in->translateDialog, SectionDialogKind::Translate);
  // True only when all four dialogs exist, so a failed make leaves this false.
  m_in->modelessCreated = m_in->basicShapeDialog != nullptr && m_in->rotateDialog != nullptr &&
                          m_in->mirrorDialog != nullptr && m_in->translateDialog != nullptr;
}

void CThickSectionView::releaseDialog(std::unique_ptr<SectionDialog>& slot) {
  if (!slot) return;
  // The document must not keep a dialog that is going.
  if (m_document != nullptr && m_document->IsModelessDialogOpen(slot.get()))
    m_document->UnregisterModelessDialog(slot.get());
  slot.reset();
}

void CThickSectionView::profileDialogFinished(ModelessDialog* dialog) {
  // Cleared only when dialog is the pending one, so an older profile dialog finishing does not
  // unblock a newer one.
  if (dialog != nullptr && m_in->pendingProfileDialog == dialog) m_in->pendingProfileDialog = nullptr;
}

bool CThickSectionView::refuseWhileUnionOn() {
  CXSectionAnalysis* m = model();
  // A union above the current sub-section hides its shapes as well.
  const CSubSection* sub = m != nullptr ? m->currentSubSection() : nullptr;
  while (sub != nullptr && !sub->isUnionOn()) sub = sub->parent();
  // The walk goes from the current sub-section up through its parents. With no model, or no union
  // on the way, nothing is refused and no message shows.
  if (sub == nullptr) return false;
  showMessage(CString(L"You must turn off the union before adding new shapes"), CString(), MB_OK);
  return true;
}

void CThickSectionView::OnBasicShape(int kind) {
  if (model() == nullptr || m_document == nullptr || refuseWhileUnionOn()) return;
  EnsureRootSubSection();
  auto* dialog = dynamic_cast<SectionDialog*>(m_in->basicShapeDialog);
  if (dialog == nullptr) return;
  dialog->setShapeKind(kind);
  // The kind is set first, so an already open dialog just switches to the new kind without being
  // registered again or reset.
  if (m_document->IsModelessDialogOpen(dialog)) return;
  m_document->RegisterModelessDialog(dialog);
  dialog->resetEditState();
  dialog->setDocument(m_document, model());
  dialog->show();
}

void CThickSectionView::OnProfile(int kind) {
  // A new profile dialog is made on each call, with kind passed to the factory. The parent name is
  // the current sub-section's, or empty when there is none.
  if (model() == nullptr || m_document == nullptr || m_in->dialogFactory == nullptr || refuseWhileUnionOn()) return;
  EnsureRootSubSection();
  std::unique_ptr<SectionDialog> dialog =
      m_in->dialogFactory->make(SectionDialogKind::Profile, ServicesOf(*this), kind);
  if (!dialog) return;
  const CSubSection* sub = model()->currentSubSection();
  dialog->setParentName(sub != nullptr ? sub->name() : CString());
  dialog->setDocument(m_document, model());
  // An earlier profile dialog is finished by now (a pending one blocks
  // the profile commands): it goes.
  releaseDialog(m_in->profileOwned);
  // The owned dialog and the pending pointer name the same object until profileDialogFinished
  // clears the pointer.
  m_in->profileOwned = std::move(dialog);
  m_in->pendingProfileDialog = m_in->profileOwned.get();
  m_in->profileOwned->show();
}

void CThickSectionView::OnPolygon() {
  if (model() == nullptr || m_document == nullptr || refuseWhileUnionOn()) return;
  EnsureRootSubSection();
  SectionDialog* dialog = dialogIn(m_in->pointSetOwned, m_in->pointSetDialog, SectionDialogKind::PointSet);
  // The point-set dialog is made once and reused; when it is already open, the command does
  // nothing more.
  if (dialog == nullptr || m_document->IsModelessDialogOpen(dialog)) return;
  m_document->RegisterModelessDialog(dialog);
  dialog->setDocument(m_document, model());
  dialog->show();
}

void CThickSectionView::OnRelativePoint() {
  if (model() == nullptr || m_document == nullptr) return;
  EnsureRootSubSection();
  SectionDialog* dialog =
      dialogIn(m_in->relativePointOwned, m_in->relativePointDialog, SectionDialogKind::RelativePoint);
  if (dialog == nullptr) return;
  // The last construction point: the one picked last, else the one the
  // current sub-section got last.
  Point<double> last;
  bool found = false;
  // Walks the pick list backwards from its tail and stops at the first record that is a dot with
  // an object.
  for (POSITION pos = COpenGLView::m_pickList.GetTailPosition(); pos != nullptr && !found;) {
    const DspRecord* r = dspRecord(COpenGLView::m_pickList.GetPrev(pos));
    if (r != nullptr && (r->type & SectionRecord::kDot) != 0 && r->object != nullptr) {
      last = static_cast<const CDot*>(r->object)->location;
      found = true;
    }
  }
  const CSubSection* sub = model()->currentSubSection();
  // Without a picked dot, the current sub-section's last construction point is used; with neither,
  // last keeps its default-constructed value.
  if (!found && sub != nullptr && !sub->constructionPoints.empty()) last = sub->constructionPoints.back()->location;
  dialog->presetPoint(last.x, last.y);
  dialog->show();
}

void CThickSectionView::OnEdit() {
  // editEntry runs only when set; when none is set, the command does nothing.
  if (m_in->editEntry) m_in->editEntry();
}
