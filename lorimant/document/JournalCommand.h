// The marks around the journal lines of one window command that acts on
// several picks (a translate of four shapes writes four lines): the window
// took one undo step for the command, and a replay takes one for the lines
// between the marks. The marks are comments of the journal's language, so a
// reader that does not know them still runs every line between them.
#pragma once

#include <cstddef>

#include "platform/core/CString.h"

class CXSectionAnalysisDoc;

// "'Begin command " and "'End command ", each followed by the command's name.
extern const wchar_t* const kJournalCommandBegins;
extern const wchar_t* const kJournalCommandEnds;

// What a journal line is to the marks.
enum class JournalCommandMark { None, Begins, Ends };

// The mark a line is (leading blanks ignored): a comment that starts with
// the begin or the end text; None for every other line.
JournalCommandMark JournalCommandMarkOf(const CString& line);

// "'Name base " followed by the name generator's base: written before a
// line whose replay names what it makes from the generator (an IGES
// import), so that the replay gives those names whatever else took names
// in the window (a dialog's proposed name, a copy's name given twice).
extern const wchar_t* const kJournalNameBase;

// Writes the name-base line for base.
void JournalNameBase(CXSectionAnalysisDoc& doc, const CString& base);
// The base a name-base line gives: false for any other line and for a base
// too short to generate names from (two characters at least, no blanks).
bool JournalNameBaseOf(const CString& line, CString* base);

// Held by a window command around the lines it journals: when the command
// acts on more than one item, writes the begin mark now and the end mark
// when it is left (also by an exception); for one item or none, writes
// nothing, so that its single line replays as it always did.
class JournalCommandScope {
 public:
  JournalCommandScope(CXSectionAnalysisDoc* doc, const wchar_t* command, std::size_t items);
  ~JournalCommandScope();
  JournalCommandScope(const JournalCommandScope&) = delete;
  JournalCommandScope& operator=(const JournalCommandScope&) = delete;

 private:
  CXSectionAnalysisDoc* m_doc;
  CString m_command;
};
