// The automation start without a window: one new document as the class
// factory makes it (never shown, so no dialog asks anything) with its
// windowless section view, and a macro in the journal's language run on it.
#pragma once

#include <cstddef>
#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "lorimant/automation/JournalInterpreter.h"

class CXSectionAnalysisDoc;
class CThickSectionView;

// What a run leaves besides its printed statements.
struct HeadlessRunReport {
  std::string journalProblem;  // why the journal is not (wholly) written, epilogue and close included; empty when it is
  std::vector<std::string> written;  // the files the macro's methods wrote, absolute, in order
  // The unit system the run's numbers are in at its end (OutputUnitSystemText).
  std::string unitSystem;
};

// Whether bytes of memory are left (the run's own check takes and gives
// back that much address space).
using HeadlessMemoryProbe = bool (*)(std::size_t bytes);
// Replaces the check for the memory a run needs before it makes its section
// (tests; null restores the real check).
void SetHeadlessMemoryProbe(HeadlessMemoryProbe probe);

// Makes the run's windowless view of doc, width by height pixels; throws
// when it cannot.
using HeadlessViewMaker = std::unique_ptr<CThickSectionView> (*)(CXSectionAnalysisDoc& doc, int width, int height);
// Replaces the making of a run's view (tests; null restores the real one).
void SetHeadlessViewMaker(HeadlessViewMaker maker);

// Parses the whole macro first: one with a line that is not a statement is
// refused (every such line listed) before anything runs or is written; so
// is one whose reading exhausted the memory or left too little (128 MB)
// for the section and its view, saying so.
// Otherwise runs macro on a new hidden document and its windowless view, writing each
// statement and assigned value to out. journalPath receives the path of the
// document's journal (empty when it has none); inspect, when given, sees the
// document after the run, while it still lives; report, when given,
// receives the files written and the journal's trouble. The journal gets
// its epilogue when the document closes, before this returns.
JournalRunResult RunMacroHeadless(std::istream& macro, std::ostream& out, std::string* journalPath,
                                  const std::function<void(CXSectionAnalysisDoc&)>& inspect = {},
                                  HeadlessRunReport* report = nullptr);
