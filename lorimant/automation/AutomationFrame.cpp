/*
 * Helpers shared by the automation methods. They publish the document's model, look up
 * sub-sections and shapes, and refuse bad names, held sub-sections and non-finite or oversized
 * numbers as dispatch exceptions with fixed codes. They also run the two view refresh sequences
 * and rewrite journal formats so doubles pass as text. Each helper either returns or throws; none
 * keeps state of its own.
 */
#include "lorimant/automation/AutomationFrame.h"

#include <cmath>
#include <string>

#include "analysis/model/CLog.h"
#include "drevoline/section/CSubSection.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "lorimant/analyses/SectionPropertyValues.h"

CXSectionAnalysis& PublishDocumentModel(CXSectionAnalysisDoc& doc) {
  // The null check comes before MakeCurrent, so a document without a model is never published as
  // current.
  if (doc.model() == nullptr) AfxThrowOleDispatchException(1, L"The document has no section model.");
  doc.MakeCurrent();
  return *doc.model();
}

CSubSection* ResolveSubSection(const CXSectionAnalysis& model, const CString& name) {
  return model.findSubSectionMutable(name);
}

CSubSection& ExistingSubSection(const CXSectionAnalysis& model, const CString& name, const wchar_t* refusal) {
  CSubSection* sub = ResolveSubSection(model, name);
  if (sub == nullptr) AfxThrowOleDispatchException(1, refusal);
  return *sub;
}

void RefuseTakenShapeName(const CXSectionAnalysis& model, const CString& name) {
  // Code 2 marks a name clash apart from the code-1 refusals.
  if (ResolveShape(model, name) != nullptr) AfxThrowOleDispatchException(2, L"Object with that name already exists.");
}

void RefuseWhileUnionHides(const CSubSection& target) {
  // The walk starts at target itself and climbs through every parent up to the top.
  for (const CSubSection* s = &target; s != nullptr; s = s->parent())
    if (s->isUnionOn()) AfxThrowOleDispatchException(1, L"You must turn off the union before adding new shapes");
}

void RefuseDeletingHeldSubSection(CXSectionAnalysis& model, const CSubSection& sub) {
  // The root may have been moved under a group that heads a tree of its
  // own: deleting that group would take the whole section with it.
  auto holds = [&](const CSubSection* c) {
    // Returns true when sub is c itself or any sub-section above c.
    for (; c != nullptr; c = c->parent())
      if (c == &sub) return true;
    return false;
  };
  // Sub is refused when it is the root or lies above it, or when it is the current sub-section or
  // lies above that one.
  const bool held = holds(model.rootSubSection()) || holds(ResolveCurrentSubSection(model));
  if (held) AfxThrowOleDispatchException(1001, L"Cannot delete the current group or root group. Change current first");
}

CSubSection* ResolveCurrentSubSection(CXSectionAnalysis& model) { return model.currentSubSectionMutable(); }

CSubSection& RequireCurrentSubSection(CXSectionAnalysis& model) {
  CSubSection* current = ResolveCurrentSubSection(model);
  if (current == nullptr) AfxThrowOleDispatchException(1, L"There is no current sub-section.");
  return *current;
}

CShapeAnalysis* ResolveShape(const CXSectionAnalysis& model, const CString& name) { return model.findShape(name); }

CShapeAnalysis* ResolveShapeInCurrent(CXSectionAnalysis& model, const CString& name) {
  const CSubSection* current = model.currentSubSectionMutable();
  // When there is no current sub-section the result is null, as for a missing name.
  return current ? current->findShape(name) : nullptr;
}

void RefuseNonFinite(std::initializer_list<double> values) {
  for (const double v : values)
    if (!std::isfinite(v)) AfxThrowOleDispatchException(1, L"Invalid number.");
}

void RefuseHuge(std::initializer_list<double> values) {
  constexpr double kLargestDimension = 1e50;
  for (const double v : values) {
    // A NaN fails this comparison, so it also reaches the refusal.
    if (std::fabs(v) <= kLargestDimension) continue;
    CString text;
    text.Format(L"Lengths and coordinates must lie between -1e+50 and 1e+50 (%g given).", v);
    AfxThrowOleDispatchException(1, text);
  }
}

void RefreshModelChanged(CXSectionAnalysisDoc& doc, bool clearPicks) {
  // The document's change routine runs even without an active view; only the view steps depend on
  // one.
  doc.ModelChanged();
  ActiveSectionView* view = doc.activeView();
  if (view == nullptr) return;
  if (clearPicks) view->ClearPicks();
  view->RebuildAndRedraw();
  view->fullView();
}

void RefreshRedraw(CXSectionAnalysisDoc& doc, bool fit) {
  ActiveSectionView* view = doc.activeView();
  if (view == nullptr) return;
  view->RebuildAndRedraw();
  if (fit) view->fullView();
}

CString JournalFormat(const wchar_t* format) {
  std::wstring text = format != nullptr ? format : L"";
  // For example, "%g%%g" becomes "%s%%g": each '%' skips the letter after it, so the second '%' of
  // "%%" is never read as a conversion. "%.3g" is left alone, and a trailing '%' is never
  // examined.
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != L'%') continue;
    if (text[i + 1] == L'g') text[i + 1] = L's';
    ++i;  // past the conversion letter, or the second '%' of "%%"
  }
  return CString(text.c_str());
}

void RefuseMissingPlasticWeights(const CSubSection& sub) {
  const CString missing = MissingYieldsText(sub);
  if (!missing.IsEmpty()) AfxThrowOleDispatchException(1, missing);
}

// The journal is taken from doc and handed to CLogBlock, which does the blocking.
JournalBlock::JournalBlock(CXSectionAnalysisDoc& doc, const wchar_t* name) : CLogBlock(doc.journal(), name) {}

void RefuseUncomputedProperties(const CSubSection& sub) {
  const std::unique_ptr<ShapeList> shapes = sub.getShapesRecursive();
  if (!shapes || shapes->IsEmpty()) {
    CString text;
    text.Format(L"The section has no shapes: add shapes to the sub-section \"%s\" before computing its properties.",
                static_cast<const wchar_t*>(sub.name()));
    AfxThrowOleDispatchException(1, text);
  }
  // This is reached only when the sub-section does have shapes, and it throws the general message;
  // the function never returns.
  AfxThrowOleDispatchException(1, L"The section properties could not be computed.");
}
