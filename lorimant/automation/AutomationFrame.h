// The common frame of every method of the document's automation interface:
// the document's model published as current, names resolved, the two
// refresh sequences through the active view, the journal, and one exception
// boundary through which every failure leaves as a COleDispatchException.
#pragma once

#include <initializer_list>

#include "analysis/model/CLog.h"
#include "analysis/model/Globals.h"
#include "lorimant/document/CXSectionAnalysisDoc.h"
#include "platform/ole/CDispatchTable.h"

class CShapeAnalysis;
class CSubSection;
class CXSectionAnalysis;

// Publishes doc's own model (and unit system) as current and returns it;
// refuses (code 1) a document that has no model yet.
CXSectionAnalysis& PublishDocumentModel(CXSectionAnalysisDoc& doc);

// Runs work(model) as one automation method of doc, after publishing the
// document's model as current. Whatever work throws leaves as a
// COleDispatchException: a dispatch exception keeps its own code, every
// other kind becomes code 1 with its text.
template <class Work>
auto AutomationMethod(CXSectionAnalysisDoc& doc, Work&& work) -> decltype(work(PublishDocumentModel(doc))) {
  // The undo store learns where each command begins and ends.
  struct Command {
    CXSectionAnalysisDoc& doc;
    explicit Command(CXSectionAnalysisDoc& d) : doc(d) { doc.CommandBegun(); }
    ~Command() { doc.CommandEnded(); }
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;
  } command(doc);
  try {
    return work(PublishDocumentModel(doc));
  } catch (...) {
    AfxRethrowAsOleDispatchException();
  }
}

// The sub-section called name (the model's sub-section lookup); null when none.
CSubSection* ResolveSubSection(const CXSectionAnalysis& model, const CString& name);
// The sub-section called name; refuses (1) with refusal when there is none.
CSubSection& ExistingSubSection(const CXSectionAnalysis& model, const CString& name, const wchar_t* refusal);
// Refuses (2) "Object with that name already exists." when a shape of the
// model has the name.
void RefuseTakenShapeName(const CXSectionAnalysis& model, const CString& name);
// Refuses (1) "You must turn off the union before adding new shapes", as
// the view's shape commands do, when target or a sub-section above it has
// its union on: that union stands in for the shapes below it, so a shape
// added or moved there would be listed but counted nowhere.
void RefuseWhileUnionHides(const CSubSection& target);
// Refuses (1001) "Cannot delete the current group or root group. Change
// current first" when sub is the root, the current sub-section or one the
// current sub-section lies in: its deletion would take the whole section
// or leave the model without a current sub-section.
void RefuseDeletingHeldSubSection(CXSectionAnalysis& model, const CSubSection& sub);
// The model's current sub-section; null when there is none.
CSubSection* ResolveCurrentSubSection(CXSectionAnalysis& model);
// The model's current sub-section; a dispatch exception (code 1, "There is
// no current sub-section.") when there is none.
CSubSection& RequireCurrentSubSection(CXSectionAnalysis& model);
// The shape called name anywhere in the model; null when none.
CShapeAnalysis* ResolveShape(const CXSectionAnalysis& model, const CString& name);
// The shape called name in the current sub-section; null when none.
CShapeAnalysis* ResolveShapeInCurrent(CXSectionAnalysis& model, const CString& name);

// Refuses (1) "Invalid number." when any of values is infinite or not a
// number, so that no geometry is built from one.
void RefuseNonFinite(std::initializer_list<double> values);

// Refuses (1) a length or coordinate beyond 1e50 either way, naming it:
// second moments (fourth powers) of such a section would overflow, and
// the limit leaves every real unit and scale alone.
void RefuseHuge(std::initializer_list<double> values);

// The model-changed sequence: the document's change routine (check-point,
// properties out of date, property lists emptied, tree rebuilt); then, with
// an active view, its picks cleared when asked, its display lists rebuilt
// and redrawn and the whole section fitted into it.
void RefreshModelChanged(CXSectionAnalysisDoc& doc, bool clearPicks = false);
// The light sequence: the active view's display lists rebuilt and redrawn,
// and the section fitted when asked. Nothing without an active view.
void RefreshRedraw(CXSectionAnalysisDoc& doc, bool fit = false);

// A text as a journal line quotes it (JournalQuotedText); a double becomes
// its JournalNumber text (JournalLine's format takes it with "%g" or "%s").
// Other arguments pass unchanged.
inline CString JournalQuoted(const CString& text) { return JournalQuotedText(text); }
inline CString JournalQuoted(const wchar_t* text) { return JournalQuotedText(CString(text)); }
inline CString JournalQuoted(double value) { return JournalNumber(value); }
template <class A>
const A& JournalQuoted(const A& value) {
  return value;
}

// format with every "%g" conversion made "%s" ("%%" left alone), for the
// JournalNumber texts that JournalLine passes in place of doubles.
CString JournalFormat(const wchar_t* format);

// Formats one journal line into the pending line and writes it at once;
// every text argument goes between quotes in the format; every double,
// written "%g" or "%s", is its JournalNumber text, which reads back to the
// same double.
template <class... A>
void JournalLine(CXSectionAnalysisDoc& doc, const wchar_t* format, const A&... args) {
  gLogMsg.Format(JournalFormat(format).GetString(), JournalQuoted(args)...);
  doc.LogIt();
}

// Refuses (code 1) the sub-section whose properties could not be computed,
// saying why where the reason is plain: it holds no shape at all.
[[noreturn]] void RefuseUncomputedProperties(const CSubSection& sub);
// Refuses (code 1) plastic work on a sub-section one of whose materials
// has no usable yield strengths, naming the material and the strength.
void RefuseMissingPlasticWeights(const CSubSection& sub);

// Holds doc's undo check-points back for the lifetime of the object: the
// analysis methods refresh as a model change does but, like the analysis
// dialogs that write their lines, add no undo step.
class CheckPointsHeld {
 public:
  explicit CheckPointsHeld(CXSectionAnalysisDoc& doc) : m_doc(doc) { m_doc.DisableCheckPoint(); }
  ~CheckPointsHeld() { m_doc.EnableCheckPoint(); }
  CheckPointsHeld(const CheckPointsHeld&) = delete;
  CheckPointsHeld& operator=(const CheckPointsHeld&) = delete;

 private:
  CXSectionAnalysisDoc& m_doc;
};

// Blocks doc's journal under name for the lifetime of the object, so that
// the model's own lines are not written while a method works.
class JournalBlock : public CLogBlock {
 public:
  JournalBlock(CXSectionAnalysisDoc& doc, const wchar_t* name);
};
