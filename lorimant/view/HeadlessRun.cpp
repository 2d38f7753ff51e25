#include "lorimant/view/HeadlessRun.h"

#include <algorithm>
#include <memory>

#include "analysis/model/CLog.h"
#include "analysis/model/Units.h"
#include "lorimant/automation/WrittenFiles.h"
#include "lorimant/document/CXSectionAnalysisDoc.h"
#include "lorimant/view/CThickSectionView.h"

JournalRunResult RunMacroHeadless(std::istream& macro, std::ostream& out, std::string* journalPath,
                                  const std::function<void(CXSectionAnalysisDoc&)>& inspect,
                                  HeadlessRunReport* report)
{
    TakeWrittenFiles();  // files of an earlier run are not this one's
    // A macro with a line that is not a statement, or a call that cannot
    // succeed, runs nothing: no document, no journal, no file.
    JournalMacro parsed = ParseJournalMacro(macro);
    CheckJournalMacro(parsed, DocumentMembersOnly());
    if (!parsed.refusal.ok) {
        if (journalPath != nullptr) journalPath->clear();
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
            // the rendering libraries the view's context needs.
            std::unique_ptr<CThickSectionView> view;
            if (std::any_of(parsed.statements.begin(), parsed.statements.end(), [](const JournalMacro::Line& l) {
                    return l.statement.kind != JournalStatement::Kind::None &&
                           l.statement.kind != JournalStatement::Kind::Dim;
                }))
                view = CThickSectionView::createFor(doc);
            JournalInterpreter interpreter(DocumentAutomationObject(doc), out);
            result = interpreter.Run(parsed);
            out.flush();
            if (inspect) inspect(doc);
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
