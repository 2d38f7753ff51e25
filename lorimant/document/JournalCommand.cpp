// The journal's marks around the lines of one window command.
#include "lorimant/document/JournalCommand.h"

#include "analysis/model/Globals.h"
#include "lorimant/document/CXSectionAnalysisDoc.h"

const wchar_t* const kJournalCommandBegins = L"'Begin command ";
const wchar_t* const kJournalCommandEnds = L"'End command ";
const wchar_t* const kJournalNameBase = L"'Name base ";

namespace {

// Writes the mark text followed by the command's name as one journal line.
void writeMark(CXSectionAnalysisDoc& doc, const wchar_t* mark, const CString& command) {
  gLogMsg = CString(mark) + command;
  doc.LogIt();
}

bool startsWith(const CString& text, const wchar_t* prefix) {
  const CString p(prefix);
  return text.GetLength() >= p.GetLength() && text.Left(p.GetLength()) == p;
}

}  // namespace

JournalCommandMark JournalCommandMarkOf(const CString& line) {
  CString text = line;
  text.TrimLeft();
  if (startsWith(text, kJournalCommandBegins)) return JournalCommandMark::Begins;
  if (startsWith(text, kJournalCommandEnds)) return JournalCommandMark::Ends;
  return JournalCommandMark::None;
}

void JournalNameBase(CXSectionAnalysisDoc& doc, const CString& base) { writeMark(doc, kJournalNameBase, base); }

bool JournalNameBaseOf(const CString& line, CString* base) {
  CString text = line;
  text.Trim();
  if (!startsWith(text, kJournalNameBase)) return false;
  const CString rest = text.Mid(CString(kJournalNameBase).GetLength());
  if (rest.GetLength() < 2 || rest.FindOneOf(L" \t") >= 0) return false;
  *base = rest;
  return true;
}

JournalCommandScope::JournalCommandScope(CXSectionAnalysisDoc* doc, const wchar_t* command, std::size_t items)
    : m_doc(items > 1 ? doc : nullptr), m_command(command) {
  if (m_doc != nullptr) writeMark(*m_doc, kJournalCommandBegins, m_command);
}

JournalCommandScope::~JournalCommandScope() {
  if (m_doc != nullptr) writeMark(*m_doc, kJournalCommandEnds, m_command);
}
