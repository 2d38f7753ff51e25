// The profile dialogs' builds: a first build through the member's builder,
// and a replacement of the applied part that never loses it.
#include <exception>

#include "analysis/model/CLog.h"
#include "drevoline/section/CShapeAnalysis.h"
#include "drevoline/section/CSubSection.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "lorimant/document/CXSectionAnalysisDoc.h"
#include "lorimant/shapes/CFormedExtrudedDlg.h"
#include "platform/ole/COleDispatchException.h"

namespace {

constexpr const wchar_t* kSelfChecker = L"Self-Checker";
constexpr const wchar_t* kNameTaken = L"Object with that name already exists.";
constexpr const wchar_t* kTrialBlocker = L"ProfileTrial";

}  // namespace

void CFormedExtrudedDlg::refuse(const CString& text, const wchar_t* caption) {
  message(text, caption, MB_OK | MB_ICONEXCLAMATION);
}

// Returns an empty string when the member's builder succeeds and otherwise the text of the
// exception it threw, so callers test success with IsEmpty. A dispatch error without a description
// gets a fixed message, because an empty description would read as success.
CString CFormedExtrudedDlg::runBuilder(CXSectionAnalysisDoc& doc, const CString& name) {
  try {
    m_member.builder(doc, m_parentName, name, builderValues());
    return CString();
  } catch (const COleDispatchException& e) {
    return e.m_strDescription.IsEmpty() ? CString(L"The profile could not be built.") : e.m_strDescription;
  } catch (const std::exception& e) {
    return CString(e.what());
  }
}

// Builds the profile once under a spare name, collects the suffixes its pieces add to that name,
// and deletes it again. Example: with m_name "P" the trial is "~trial~P", or "~trial~P~" if a
// sub-section or shape already has that name; a piece named "~trial~P_web" gives the suffix
// "_web".
bool CFormedExtrudedDlg::trialBuild(CXSectionAnalysisDoc& doc, std::vector<CString>& suffixes) {
  CXSectionAnalysis& model = *doc.model();
  CString temporary = L"~trial~" + m_name;
  while (model.findSubSection(temporary) != nullptr || model.findShape(temporary) != nullptr) temporary += L"~";
  CString refused;
  {
    // Nothing of the trial reaches the journal or the undo store.
    CLogBlock block(doc.journal(), kTrialBlocker);
    // The flag is saved and restored rather than set back to false, so a caller that already
    // suppressed checkpoints keeps it suppressed.
    const bool held = doc.checkPointSuppressed;
    doc.checkPointSuppressed = true;
    refused = runBuilder(doc, temporary);
    if (refused.IsEmpty()) {
      if (const CSubSection* trial = model.findSubSection(temporary)) {
        const std::unique_ptr<ShapeList> shapes = trial->getShapesRecursive();
        for (POSITION pos = shapes->GetHeadPosition(); pos != nullptr;) {
          const CString piece = shapes->GetNext(pos)->name();
          // Pieces whose names do not begin with the temporary name add no suffix.
          if (piece.Left(temporary.GetLength()) == temporary) suffixes.push_back(piece.Mid(temporary.GetLength()));
        }
      }
      doc.DeleteSubSectionAndChildShapes(temporary);
    }
    doc.checkPointSuppressed = held;
  }
  // The refusal is shown only after the log block has closed and the flag has been restored.
  if (!refused.IsEmpty()) refuse(refused, kSelfChecker);
  return refused.IsEmpty();
}

// True when name belongs to a sub-section other than the applied one, or to a shape outside the
// applied sub-section's tree whose name is not the applied name. With no applied sub-section in
// the model, any shape with that name counts as taken.
bool CFormedExtrudedDlg::nameTakenOutsideApplied(const CString& name) const {
  const CXSectionAnalysisDoc* doc = document();
  const CXSectionAnalysis& model = *doc->model();
  const CSubSection* applied = model.findSubSection(m_appliedName);
  const CSubSection* sub = model.findSubSection(name);
  if (sub != nullptr && sub != applied) return true;
  const CShapeAnalysis* shape = model.findShape(name);
  if (shape == nullptr || applied == nullptr) return shape != nullptr;
  // A shape of the applied part (its pieces or its union) goes with it.
  for (const CSubSection* s = shape->subSection(); s != nullptr; s = s->parent())
    if (s == applied) return false;
  return shape->name() != m_appliedName;
}

bool CFormedExtrudedDlg::build() {
  CXSectionAnalysisDoc* doc = document();
  if (doc == nullptr || doc->model() == nullptr) return false;
  // Replacing only when the dialog has applied a part and that part's sub-section is still in the
  // model; otherwise this is a first build.
  const bool replacing =
      m_applied && !m_appliedName.IsEmpty() && doc->model()->findSubSection(m_appliedName) != nullptr;
  if (replacing) {
    std::vector<CString> suffixes;
    // The trial and the name checks run before anything is deleted, so a profile the builder
    // refuses, or a name clash, leaves the applied part in place.
    if (!trialBuild(*doc, suffixes)) return false;
    bool taken = nameTakenOutsideApplied(m_name);
    // Every name the real build will create is checked: m_name itself and m_name followed by each
    // suffix the trial produced.
    for (const CString& suffix : suffixes) taken = taken || nameTakenOutsideApplied(m_name + suffix);
    if (taken) {
      refuse(kNameTaken, kSelfChecker);
      return false;
    }
    // The applied part is deleted only after all checks pass, so the real build can reuse its
    // names.
    doc->DeleteSubSectionAndChildShapes(m_appliedName);
  }
  const CString refused = runBuilder(*doc, m_name);
  if (refused.IsEmpty()) return true;
  refuse(refused, kSelfChecker);
  // A replaced part is gone by now: the dialog no longer holds one.
  if (replacing) m_applied = false;
  return false;
}
