// The rule for "this result is current" and the refusals that name what
// to run, one row a kind of result.
#include "lorimant/analyses/ResultCurrency.h"

#include <iterator>

#include "analysis/model/CLoadCondition.h"
#include "analysis/model/CSectionForces.h"
#include "drevoline/section/CSubSection.h"

namespace {

// Holds references to ResultRefusal's own parameters, so a Subject lives only inside that call and
// each row function reads the sub-section and load condition through it.
struct Subject {
  const CSubSection& sub;
  const std::shared_ptr<CLoadCondition>& lc;
};

// The analysis kind of the section forces of the subject's load condition,
// 0 when it holds none.
int forcesKind(const Subject& s) {
  // A null load condition, or one without section forces, gives kind 0, which AnalysisMethodOf
  // answers with the text naming both elastic methods.
  const CSectionForces* forces = s.lc ? s.lc->scnForces() : nullptr;
  return forces != nullptr ? forces->kind : 0;
}

const wchar_t* propertiesRun(const Subject&) { return L"ComputeGeomSectionProperties"; }
const wchar_t* plasticRun(const Subject&) { return L"ComputeAllSectionProperties"; }
// Passing 7 makes the named method follow whichever Cozzone variant the sub-section last ran.
const wchar_t* cozzoneRun(const Subject& s) { return AnalysisMethodOf(s.sub, 7); }
const wchar_t* loadRun(const Subject& s) { return AnalysisMethodOf(s.sub, forcesKind(s)); }

// A non-empty lastComputationName counts as computed even when the properties are not up to date,
// which makes ResultRefusal choose the stale text over the never text.
bool propertiesComputed(const Subject& s) { return !s.sub.lastComputationName.IsEmpty() || s.sub.scnPrpUTD(); }
bool propertiesCurrent(const Subject& s) { return s.sub.scnPrpUTD(); }
bool cozzoneComputed(const Subject& s) { return s.sub.cozzoneRun() != CSubSection::CozzoneRun::None; }
bool cozzoneCurrent(const Subject& s) { return s.sub.cozzoneUpToDate(); }
// Only kinds 4 to 7, the ones AnalysisMethodOf has a case for, count as analysed; any other kind,
// 0 included, makes ResultRefusal choose the never text.
bool loadComputed(const Subject& s) { return forcesKind(s) >= 4 && forcesKind(s) <= 7; }
bool loadCurrent(const Subject& s) { return s.sub.loadResultsCurrent(s.lc); }

// The subject of a row's texts: the sub-section or the load condition.
CString subSectionName(const Subject& s) { return s.sub.name(); }
CString loadName(const Subject& s) { return s.lc ? s.lc->name() : CString(); }

// current is tested first; computed only chooses between never and stale once current has failed,
// and name and run fill the two %s in that order.
struct Row {
  ResultKind kind;
  bool (*computed)(const Subject&);
  bool (*current)(const Subject&);
  CString (*name)(const Subject&);
  const wchar_t* (*run)(const Subject&);
  const wchar_t* never;  // %s the name, %s the method
  const wchar_t* stale;  // %s the name, %s the method
};

// ResultRefusal takes the first row whose kind matches. SectionProperties and PlasticProperties
// share their tests and texts and differ only in the method they name.
const Row kRows[] = {
    {ResultKind::SectionProperties, propertiesComputed, propertiesCurrent, subSectionName, propertiesRun,
     L"The section properties of \"%s\" have not been computed: run %s first.",
     L"The section properties of \"%s\" are out of date (the section changed since they were computed): run %s "
     L"again."},
    {ResultKind::PlasticProperties, propertiesComputed, propertiesCurrent, subSectionName, plasticRun,
     L"The section properties of \"%s\" have not been computed: run %s first.",
     L"The section properties of \"%s\" are out of date (the section changed since they were computed): run %s "
     L"again."},
    {ResultKind::Cozzone, cozzoneComputed, cozzoneCurrent, subSectionName, cozzoneRun,
     L"The Cozzone method has not been run on sub-section \"%s\" (a document read from a file keeps no Cozzone "
     L"results): run %s first.",
     L"The Cozzone results of sub-section \"%s\" are out of date (the section changed since they were computed): "
     L"run %s again."},
    {ResultKind::LoadCondition, loadComputed, loadCurrent, loadName, loadRun,
     L"Load condition \"%s\" has not been analysed: run %s with it first.",
     L"The bending results of load condition \"%s\" are not current (the section changed since they were "
     L"computed, or the document was opened from a file, which keeps no results): run %s again."},
};

}  // namespace

// Kinds 4, 5 and 6 each name one method. Kind 7 names the Cozzone variant sub last ran, or both
// when none is recorded. Any other kind names both elastic methods.
const wchar_t* AnalysisMethodOf(const CSubSection& sub, int kind) {
  switch (kind) {
    case 4: return L"ApplyUnrestrainedBendingForces";
    case 5: return L"ApplyRestrainedBendingForces";
    case 6: return L"BruhnPlasticBendingAnalysis";
    case 7:
      switch (sub.cozzoneRun()) {
        case CSubSection::CozzoneRun::GivenFo: return L"ComputeCozzonePlasticMomentsGivenFo";
        case CSubSection::CozzoneRun::Unsymmetric: return L"ComputeCozzoneUnsymmetricMethod";
        default: return L"ComputeCozzonePlasticMomentsGivenFo or ComputeCozzoneUnsymmetricMethod";
      }
    default: return L"ApplyUnrestrainedBendingForces or ApplyRestrainedBendingForces";
  }
}

CString ResultRefusal(const CSubSection& sub, ResultKind kind, std::shared_ptr<CLoadCondition> lc) {
  // lc is taken by value, so falling back to the sub-section's applied load condition leaves the
  // caller's pointer as it was.
  if (kind == ResultKind::LoadCondition && !lc) lc = sub.curAppLC();
  // With no load condition even after the fallback, the refusal is built here rather than from
  // kRows, naming the two application methods and SetCurrentLoad.
  if (kind == ResultKind::LoadCondition && !lc) {
    CString text;
    text.Format(
        L"No analysis has been applied to sub-section \"%s\": run ApplyUnrestrainedBendingForces, "
        L"ApplyRestrainedBendingForces or SetCurrentLoad first.",
        sub.name().GetString());
    return text;
  }
  const Subject subject{sub, lc};
  for (const Row& row : kRows) {
    if (row.kind != kind) continue;
    // A current result is accepted whatever computed would say.
    if (row.current(subject)) return CString();
    CString text;
    // For example, with a load condition named LC1 whose forces have kind 6 but are not current,
    // the stale text names LC1 and BruhnPlasticBendingAnalysis.
    text.Format(row.computed(subject) ? row.stale : row.never, row.name(subject).GetString(), row.run(subject));
    return text;
  }
  // Reached only for a kind that has no row, which is accepted as current.
  return CString();
}
