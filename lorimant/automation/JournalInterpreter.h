// Replays a journal (or any macro written in the journal's language) through
// the automation interface: each line is parsed, its calls are dispatched by
// name and number of arguments on the object a variable holds (`xscn` holds
// the document), and the first failing line stops the run.
#pragma once

#include <istream>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "lorimant/automation/AutomationObject.h"
#include "lorimant/automation/JournalInterpreterSyntax.h"

// One line that stopped a macro: its number (from 1), its text and what
// went wrong.
struct JournalLineFailure {
  int lineNumber = 0;
  std::string line;
  std::string description;
};

// How a run ended. On failure: the first failing line's number (from 1), its
// text and what went wrong; syntaxErrors lists every faulty line, in line
// order, when the macro was refused before it ran (a line that is not a
// statement, or a call that cannot succeed: see CheckJournalMacro).
struct JournalRunResult {
  bool ok = true;
  int lineNumber = 0;
  std::string line;
  std::string description;
  std::vector<JournalLineFailure> syntaxErrors;

  // 0 for a finished run, 1 for a stopped one.
  int ExitStatus() const { return ok ? 0 : 1; }
};

// A macro read and parsed whole: its statements up to its end, each with its
// line. refusal is not ok when a line is not a statement (every such line
// is listed) or the macro could not be read.
struct JournalMacro {
  struct Line {
    int number = 0;
    std::string text;
    JournalStatement statement;
  };
  std::vector<Line> statements;
  JournalRunResult refusal;
};

// Reads and parses the macro's lines (UTF-8, LF or CRLF) up to its end, an
// "Exit Sub" or "End Sub".
JournalMacro ParseJournalMacro(std::istream& macro);

class CXSectionAnalysisDoc;

// Checks every call of macro on an object its lines show before anything
// runs: the member's name, the number of arguments and the type of each
// literal argument (a text where a number is due, a value where an output
// needs a variable). Each fault is listed in macro.refusal with its line.
// `xscn` holds document; a variable set from a member that hands out a
// shape, the shapes or a material is checked against that object's
// members; a variable whose object the lines do not show is not checked.
void CheckJournalMacro(JournalMacro& macro, const std::shared_ptr<IAutomationObject>& document);

// The document's members without a document: what CheckJournalMacro checks
// `xscn` against before the run's document exists. Never call its members.
std::shared_ptr<IAutomationObject> DocumentMembersOnly();

class JournalInterpreter {
 public:
  // An interpreter whose variable `xscn` holds document; each statement
  // run and each assigned value is written to out.
  JournalInterpreter(std::shared_ptr<IAutomationObject> document, std::ostream& out);

  // Reads the whole macro (UTF-8, LF or CRLF) and parses every line up to
  // its end, an "Exit Sub" or "End Sub", and checks its calls: a macro
  // with a line that is not a statement or a call that cannot succeed
  // (CheckJournalMacro) runs nothing and every such line is reported. Otherwise
  // runs the statements until the end or the first one that fails.
  JournalRunResult Run(std::istream& macro);
  // Runs a parsed macro's statements until the end or the first that fails.
  // The lines between a window command's begin and end marks (see
  // JournalCommand.h) take one undo step of the document `xscn` holds; a
  // group the macro leaves open ends with the run.
  JournalRunResult Run(const JournalMacro& macro);

  // The value a variable holds (ignoring case); empty when it has none.
  COleVariant Variable(const CString& name) const;

 private:
  void execute(const JournalStatement& s);
  COleVariant call(const JournalCall& c);
  // object.property = value: a refusal of the put stops the statement.
  void setProperty(const CString& variable, const CString& property, const COleVariant& value);
  // The object a variable holds; fails when it holds none.
  std::shared_ptr<IAutomationObject> objectOf(const CString& variable) const;
  COleVariant evaluate(const JournalValue& v) const;
  void assign(const CString& name, COleVariant value);
  // A comment line the window writes for its replay: a name base sets
  // the name generator's base; a command's begin mark opens a step group
  // on the document `xscn` holds, its end mark closes the last one opened.
  void mark(const std::string& line);
  // Closes the step groups opened after the first `keep`.
  void closeGroups(std::size_t keep);
  // " Did you mean ...?" for an undefined name: enumeration and variable names.
  std::string suggestion(const CString& name) const;

  std::ostream& m_out;
  std::map<std::wstring, COleVariant> m_variables;  // by folded name
  std::vector<CXSectionAnalysisDoc*> m_openGroups;  // documents, innermost last
};

// While a macro runs: the calls that its statements after the running one
// make, in order (of the innermost run); empty outside a run. A method that
// must tell a replay of its own journal from other work reads it.
std::vector<JournalCall> JournalCallsAhead();
// A number for the innermost macro run, new for each run; 0 outside a run.
unsigned long JournalRunNumber();

class CXSectionAnalysisDoc;

// The document as a macro's object `xscn`: the members of its dispatch table
// over doc, which must outlive the object.
std::shared_ptr<IAutomationObject> DocumentAutomationObject(CXSectionAnalysisDoc& doc);

// How a macro writes a value: numbers in the shortest form that reads back
// to the same double, texts in quotes, True or False, an object by its type
// name, Nothing.
std::string JournalValueText(const COleVariant& value);
