#include "lorimant/view/HeadlessRun.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>

#include "analysis/model/CLog.h"
#include "analysis/model/Units.h"
#include "lorimant/automation/WrittenFiles.h"
#include "lorimant/document/CXSectionAnalysisDoc.h"
#include "lorimant/view/CThickSectionView.h"

namespace {

// The memory a run needs besides its macro before it starts: the section,
// its undo store and the view's drawing context (the drawing library takes
// tens of megabytes, and it does not survive running out while it makes one).
constexpr std::size_t kRunHeadroomBytes = std::size_t{128} << 20;

bool memoryLeftFor(std::size_t bytes) {
  // Address space taken and given back at once; nothing is written.
  char* probe = new (std::nothrow) char[bytes];
  delete[] probe;
  return probe != nullptr;
}

HeadlessMemoryProbe gMemoryProbe = memoryLeftFor;

std::unique_ptr<CThickSectionView> makeView(CXSectionAnalysisDoc& doc, int width, int height) {
  return CThickSectionView::createFor(doc, width, height);
}

HeadlessViewMaker gViewMaker = makeView;

// A macro this long takes hundreds of megabytes once read (about 20 times
// its size).
constexpr std::streamsize kLongMacroBytes = std::streamsize{16} << 20;

// The size of the run's windowless view.
constexpr int kViewWidth = 640;
constexpr int kViewHeight = 480;

// The refusal of a run that stopped before its first line: a result that is
// not ok, at line 0, with description.
JournalRunResult notRun(std::string description) {
  JournalRunResult refused;
  refused.ok = false;
  refused.description = std::move(description);
  return refused;
}

}  // namespace

void SetHeadlessMemoryProbe(HeadlessMemoryProbe probe) { gMemoryProbe = probe != nullptr ? probe : memoryLeftFor; }

void SetHeadlessViewMaker(HeadlessViewMaker maker) { gViewMaker = maker != nullptr ? maker : makeView; }

JournalRunResult RunMacroHeadless(std::istream& macro, std::ostream& out, std::string* journalPath,
                                  const std::function<void(CXSectionAnalysisDoc&)>& inspect,
                                  HeadlessRunReport* report) {
  TakeWrittenFiles();  // files of an earlier run are not this one's
  // The view's drawing context of a long macro's run is made while the
  // memory is there, before the macro, read, fills it (a short one's
  // refusal comes at once, with no context made).
  if (macro.rdbuf() != nullptr && macro.rdbuf()->in_avail() > kLongMacroBytes)
    COpenGLView::PrepareOffscreenContext(kViewWidth, kViewHeight);
  // A macro with a line that is not a statement, or a call that cannot
  // succeed, runs nothing: no document, no journal, no file.
  if (journalPath != nullptr) journalPath->clear();
  JournalMacro parsed;
  try {
    parsed = ParseJournalMacro(macro);
    CheckJournalMacro(parsed, DocumentMembersOnly());
    // Running out while the section or its view is made would lose the
    // cause (or the process, in the drawing library): the room is
    // looked for first.
    if (parsed.refusal.ok && !gMemoryProbe(kRunHeadroomBytes)) {
      const std::size_t lines = parsed.statements.empty() ? 0 : parsed.statements.back().number;
      JournalMacro().statements.swap(parsed.statements);
      parsed.refusal =
          notRun("Out of memory: reading the macro's " + std::to_string(lines) + " lines left less than " +
                 std::to_string(kRunHeadroomBytes >> 20) + " MB for the section and its view; nothing was run.");
    }
  } catch (const std::bad_alloc&) {
    JournalMacro().statements.swap(parsed.statements);
    parsed.refusal = notRun("Out of memory: the memory is exhausted while checking the macro; nothing was run.");
  }
  if (!parsed.refusal.ok) {
    if (report != nullptr) report->unitSystem = OutputUnitSystemText();
    return parsed.refusal;
  }
  JournalRunResult result;
  {
    CXSectionAnalysisDoc doc;
    doc.hidden = true;
    doc.OnNewDocument();
    doc.MakeCurrent();
    if (journalPath != nullptr) *journalPath = doc.journal() != nullptr ? doc.journal()->path() : std::string();
    {
      // The view goes before its document. A macro whose lines only
      // declare (blank lines, comments, the journal's header, Dim)
      // draws nothing: it gets no view, so that such a run never loads
      // the rendering libraries the view's context needs. Without a
      // view where one is needed nothing runs, and why is the run's
      // result.
      std::unique_ptr<CThickSectionView> view;
      bool ready = true;
      if (std::any_of(parsed.statements.begin(), parsed.statements.end(), [](const JournalMacro::Line& l) {
            return l.statement.kind != JournalStatement::Kind::None && l.statement.kind != JournalStatement::Kind::Dim;
          })) {
        try {
          view = gViewMaker(doc, kViewWidth, kViewHeight);
        } catch (const std::bad_alloc&) {
          result = notRun("Out of memory: the memory is exhausted while making the section's view; nothing was run.");
          ready = false;
        } catch (const std::exception& e) {
          result = notRun(std::string("The section's view could not be made (") + e.what() + "); nothing was run.");
          ready = false;
        }
      }
      if (ready) {
        JournalInterpreter interpreter(DocumentAutomationObject(doc), out);
        result = interpreter.Run(parsed);
        out.flush();
        if (inspect) inspect(doc);
      }
    }
    if (report != nullptr) report->unitSystem = OutputUnitSystemText();
    // The epilogue and the flush to disk can fail too: the journal is
    // closed before its trouble is taken.
    doc.CloseJournal();
    if (report != nullptr) report->journalProblem = doc.journal()->problem();
  }
  if (report != nullptr) report->written = TakeWrittenFiles();
  return result;
}
