#include "lorimant/automation/JournalInterpreter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <stdexcept>

#include "analysis/model/Utilities.h"
#include "lorimant/automation/CArbitraryShape.h"
#include "lorimant/automation/CMetalMaterial.h"
#include "lorimant/automation/CShapesCollect.h"
#include "lorimant/automation/ILorimant.h"
#include "lorimant/automation/LorimantTypeLibrary.h"
#include "lorimant/automation/MacroReference.h"
#include "lorimant/document/CXSectionAnalysisDoc.h"
#include "lorimant/document/JournalCommand.h"

namespace {

// A failure of one statement; what() is its description.
class StatementFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Calls the program writes in the type library's form where the dispatch
// form differs: the argument at `dropped` has no parameter in the dispatch
// form (the shear stress takes no load-case name).
const struct {
  const wchar_t* member;
  std::size_t arity;
  std::size_t dropped;
} kTypeLibraryForms[] = {
    {L"ShapeVQIb", 4, 0},
};

template <class Arg>
void toDispatchForm(const CString& member, std::vector<Arg>& args) {
  for (const auto& form : kTypeLibraryForms) {
    if (member.CompareNoCase(form.member) == 0 && args.size() == form.arity) {
      args.erase(args.begin() + static_cast<std::ptrdiff_t>(form.dropped));
      return;
    }
  }
}

std::wstring folded(const CString& name) { return DispatchFoldName(name.GetString()); }

std::string utf8(const CString& s) { return s.ToUtf8(); }

// "argument 2 (nm, Text)": the argument's position, with the parameter's
// name and type where the object describes them.
std::string argumentName(const MacroMember* member, const std::vector<VARTYPE>* params, UINT index) {
  std::string text = "argument " + std::to_string(index + 1);
  std::string detail;
  if (member != nullptr && index < member->params.size() && !member->params[index].name.empty())
    detail = member->params[index].name + ", ";
  if (params != nullptr && index < params->size()) detail += MacroTypeName((*params)[index]);
  return detail.empty() ? text : text + " (" + detail + ")";
}

// "AddRectangle takes 10 arguments (parentName, nm, ...), 6 given."
std::string countFailure(const std::string& name, const MacroMember* member, const std::vector<VARTYPE>* params,
                         std::size_t given) {
  if (params == nullptr) return "Wrong number of arguments for " + name + " (" + std::to_string(given) + " given).";
  std::string list;
  if (member != nullptr && member->params.size() == params->size()) {
    list = MacroParameterList(*member);
  } else {
    for (VARTYPE t : *params) list += (list.empty() ? "" : ", ") + MacroTypeName(t);
  }
  const std::size_t n = params->size();
  const std::string count = n == 0 ? "no arguments" : std::to_string(n) + (n == 1 ? " argument" : " arguments");
  return name + " takes " + count + (list.empty() ? "" : " (" + list + ")") + ", " + std::to_string(given) + " given.";
}

// The description of a refused or failed invocation.
std::string invocationFailure(HRESULT hr, const JournalCall& c, const EXCEPINFO& excep, UINT argErr,
                              IAutomationObject& object, const std::vector<COleVariant>& args) {
  const std::string typeName = utf8(object.TypeName());
  const MacroMember* member = FindMacroMember(typeName, utf8(c.member), args.size());
  const std::vector<VARTYPE>* params = object.MemberParameters(c.member, args.size());
  const std::string name = member != nullptr ? member->name : utf8(c.member);
  switch (hr) {
    case DISP_E_EXCEPTION: return utf8(excep.bstrDescription) + " (error " + std::to_string(excep.wCode) + ")";
    case DISP_E_UNKNOWNNAME:
    case DISP_E_MEMBERNOTFOUND: {
      std::vector<std::string> names;
      for (const CString& n : object.MemberNames()) names.push_back(utf8(n));
      return typeName + " has no method " + name + "." + DidYouMean(name, names);
    }
    case DISP_E_BADPARAMCOUNT: return countFailure(name, member, params, args.size());
    case DISP_E_TYPEMISMATCH:
    case DISP_E_OVERFLOW: {
      const std::string given = argErr < args.size() ? ": " + JournalValueText(args[argErr]) + " given" : "";
      return std::string(hr == DISP_E_OVERFLOW ? "Overflow" : "Type mismatch") + " in " +
             argumentName(member, params, argErr) + " of " + name + given + ".";
    }
    default: return "The call of " + name + " failed.";
  }
}

// "argument 2 (hold, out Double) of AddPoint is an output: ..." for a value
// written where a variable must receive the result.
std::string outputFailure(IAutomationObject& object, const JournalCall& c, const std::vector<VARTYPE>* params,
                          std::size_t index) {
  const MacroMember* member = FindMacroMember(utf8(object.TypeName()), utf8(c.member), c.args.size());
  const std::string name = member != nullptr ? member->name : utf8(c.member);
  return argumentName(member, params, static_cast<UINT>(index)) + " of " + name +
         " is an output: pass a variable name to receive the value.";
}

// The value of a literal (a text, a number, True or False, Nothing or an
// enumeration name); false for a variable's name.
bool literalValue(const JournalValue& v, COleVariant* value) {
  switch (v.kind) {
    case JournalValue::Kind::Text: *value = COleVariant(v.text); return true;
    case JournalValue::Kind::Boolean: *value = COleVariant::FromBool(v.flag); return true;
    case JournalValue::Kind::Nothing: *value = COleVariant(); return true;
    case JournalValue::Kind::Number:
      if (v.integer && std::fabs(v.number) <= std::numeric_limits<LONG>::max())
        *value = COleVariant(static_cast<LONG>(v.number));
      else
        *value = COleVariant(v.number);
      return true;
    case JournalValue::Kind::Name: break;
  }
  LONG constant = 0;
  if (!TypeLibraryConstant(v.text, &constant)) return false;
  *value = COleVariant(constant);
  return true;
}

// Refuses the macro on its first faulty line once its faults are listed in
// line order; leaves a result without faults as it is.
void refuseOnFirstFault(JournalRunResult& result) {
  if (result.syntaxErrors.empty()) return;
  std::stable_sort(
      result.syntaxErrors.begin(), result.syntaxErrors.end(),
      [](const JournalLineFailure& a, const JournalLineFailure& b) { return a.lineNumber < b.lineNumber; });
  const JournalLineFailure& first = result.syntaxErrors.front();
  result.ok = false;
  result.lineNumber = first.lineNumber;
  result.line = first.line;
  result.description = first.description;
}

// What a statement that ran out of memory reports: the text and code a
// method that runs out gives, so that both read alike.
std::string outOfMemoryDescription() {
  return utf8(kOutOfMemoryText) + " (error " + std::to_string(kOutOfMemoryCode) + ")";
}

std::string trimmedUtf8(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

std::string JournalValueText(const COleVariant& value) {
  switch (value.vt) {
    case VT_I2: return std::to_string(value.iVal);
    case VT_I4: return std::to_string(value.lVal);
    case VT_R8: return MacroNumberText(value.dblVal);
    case VT_BOOL: return value.boolVal != VARIANT_FALSE ? "True" : "False";
    case VT_BSTR: return "\"" + utf8(value.bstrVal) + "\"";
    case VT_DISPATCH: {
      const auto object = value.GetObject<IAutomationObject>();
      return object ? "(" + utf8(object->TypeName()) + ")" : "(object)";
    }
    default: return "Nothing";
  }
}

JournalInterpreter::JournalInterpreter(std::shared_ptr<IAutomationObject> document, std::ostream& out) : m_out(out) {
  m_variables[folded(L"xscn")] = COleVariant::FromObject(std::move(document));
}

COleVariant JournalInterpreter::Variable(const CString& name) const {
  const auto it = m_variables.find(folded(name));
  return it == m_variables.end() ? COleVariant() : it->second;
}

JournalMacro ParseJournalMacro(std::istream& macro) {
  JournalMacro parsed;
  JournalRunResult& result = parsed.refusal;
  std::string raw;
  int number = 1;
  try {
    for (; std::getline(macro, raw); ++number) {
      if (!raw.empty() && raw.back() == '\r') raw.pop_back();
      if (number == 1 && raw.rfind("\xEF\xBB\xBF", 0) == 0) raw.erase(0, 3);
      try {
        JournalStatement s = ParseJournalStatement(CString::FromUtf8(raw));
        if (s.kind == JournalStatement::Kind::End) break;
        parsed.statements.push_back({number, raw, std::move(s)});
      } catch (const std::bad_alloc&) {
        throw;
      } catch (const std::exception& e) {
        result.syntaxErrors.push_back({number, raw, e.what()});
      }
    }
  } catch (const std::bad_alloc&) {
    // What was read goes back at once: the refusal needs little, and a
    // run that made nothing has lost nothing.
    std::vector<JournalMacro::Line>().swap(parsed.statements);
    std::vector<JournalLineFailure>().swap(result.syntaxErrors);
    result.ok = false;
    result.lineNumber = number;
    result.description = "Out of memory: the memory is exhausted while reading line " + std::to_string(number) +
                         " of the macro; nothing was run.";
    return parsed;
  }
  // A stream that fails to read (a folder, a device error) is no macro.
  if (macro.bad()) {
    result.ok = false;
    result.lineNumber = number;
    result.description = "The macro could not be read.";
  } else {
    refuseOnFirstFault(result);
  }
  return parsed;
}

namespace {

// The object type that each member handing out an object gives, so that
// the calls on a variable set from it are checked too.
const struct {
  const wchar_t* object;
  const wchar_t* member;
  const wchar_t* result;
} kObjectResults[] = {
    {L"LorimantDocument", L"AddArbitraryShape", L"ArbitraryShape"},
    {L"LorimantDocument", L"FindShape", L"Shape"},
    {L"LorimantDocument", L"Shapes", L"Shapes"},
    {L"LorimantDocument", L"AddMaterial", L"Material"},
    {L"LorimantDocument", L"FetchMaterial", L"Material"},
    {L"Shapes", L"Item", L"Shape"},
};

// An object of a type with its members and no target: it describes its
// members and must never be called.
template <class T>
std::shared_ptr<IAutomationObject> membersOnly(const wchar_t* type, const CDispatchTable<T>& table) {
  return std::make_shared<DispatchTableObject<T>>(type, table, std::shared_ptr<T>());
}

// The members-only object of the type that object's member hands out; null
// when the member hands out no object of a known type.
std::shared_ptr<IAutomationObject> resultObject(const IAutomationObject& object, const CString& member) {
  static const std::map<std::wstring, std::shared_ptr<IAutomationObject>> types = {
      {L"LorimantDocument", membersOnly(L"LorimantDocument", ILorimantDispatchTable())},
      {L"Shape", membersOnly(L"Shape", ShapeDispatchTable())},
      {L"Shapes", membersOnly(L"Shapes", ShapesDispatchTable())},
      {L"Material", membersOnly(L"Material", MaterialDispatchTable())},
      {L"ArbitraryShape", membersOnly(L"ArbitraryShape", ArbitraryShapeDispatchTable())},
  };
  for (const auto& r : kObjectResults) {
    if (object.TypeName() != CString(r.object) || member.CompareNoCase(r.member) != 0) continue;
    return types.at(r.result);
  }
  return nullptr;
}

// What is wrong with call c on object that shows before it runs: a member
// the object lacks, a wrong number of arguments, a literal of a type the
// parameter cannot take or a literal where an output needs a variable;
// empty when none is (or the object does not list its members).
std::string staticFault(const JournalCall& c, IAutomationObject& object) {
  const std::vector<CString> names = object.MemberNames();
  if (names.empty()) return {};
  const std::vector<VARTYPE>* params = object.MemberParameters(c.member, c.args.size());
  std::vector<COleVariant> args;
  std::vector<char> literal;
  for (std::size_t i = 0; i < c.args.size(); ++i) {
    const bool output = params != nullptr && params->size() == c.args.size() && ((*params)[i] & VT_BYREF) != 0;
    COleVariant value;
    const bool isLiteral = literalValue(c.args[i], &value);
    if (output && isLiteral) return outputFailure(object, c, params, i);
    args.push_back(output ? COleVariant() : value);
    literal.push_back(isLiteral && !output);
  }
  toDispatchForm(c.member, args);
  toDispatchForm(c.member, literal);
  const std::vector<VARTYPE>* dispatch = object.MemberParameters(c.member, args.size());
  HRESULT hr = S_OK;
  UINT argErr = 0;
  if (dispatch == nullptr) {
    const bool named =
        std::any_of(names.begin(), names.end(), [&](const CString& n) { return n.CompareNoCase(c.member) == 0; });
    if (named) return {};
    hr = DISP_E_UNKNOWNNAME;
  } else if (dispatch->size() != args.size()) {
    hr = DISP_E_BADPARAMCOUNT;
  } else {
    for (std::size_t i = 0; i < args.size() && hr == S_OK; ++i) {
      if (literal[i] == 0 || ((*dispatch)[i] & VT_BYREF) != 0) continue;
      COleVariant coerced = args[i];
      hr = coerced.ChangeType((*dispatch)[i]);
      argErr = static_cast<UINT>(i);
    }
  }
  return hr == S_OK ? std::string() : invocationFailure(hr, c, EXCEPINFO(), argErr, object, args);
}

}  // namespace

void CheckJournalMacro(JournalMacro& macro, const std::shared_ptr<IAutomationObject>& document) {
  // The objects the variables hold as far as the lines show them, by
  // folded name; a variable missing here holds a value or an unknown object.
  if (!macro.refusal.ok && macro.refusal.syntaxErrors.empty()) return;  // not read: nothing to check
  std::map<std::wstring, std::shared_ptr<IAutomationObject>> objects;
  if (document != nullptr) objects[folded(L"xscn")] = document;
  auto held = [&](const CString& name) {
    const auto it = objects.find(folded(name));
    return it == objects.end() ? nullptr : it->second;
  };
  for (const JournalMacro::Line& line : macro.statements) {
    const JournalStatement& s = line.statement;
    std::shared_ptr<IAutomationObject> result;
    if (s.hasCall) {
      if (const auto object = held(s.call.object)) {
        const std::string fault = staticFault(s.call, *object);
        if (!fault.empty()) macro.refusal.syntaxErrors.push_back({line.number, line.text, fault});
        result = resultObject(*object, s.call.member);
      }
      // A variable passed for an output receives a number.
      for (const JournalValue& v : s.call.args)
        if (v.kind == JournalValue::Kind::Name) objects.erase(folded(v.text));
    }
    if (s.kind != JournalStatement::Kind::Assign) continue;
    if (!s.hasCall && s.value.kind == JournalValue::Kind::Name) result = held(s.value.text);
    if (result != nullptr)
      objects[folded(s.target)] = result;
    else
      objects.erase(folded(s.target));
  }
  refuseOnFirstFault(macro.refusal);
}

std::shared_ptr<IAutomationObject> DocumentMembersOnly() {
  return membersOnly(L"LorimantDocument", ILorimantDispatchTable());
}

JournalRunResult JournalInterpreter::Run(std::istream& macro) {
  // Every line is parsed and every call checked before the first runs: a
  // macro that stopped on a misspelt line halfway would already have
  // written files.
  JournalMacro parsed = ParseJournalMacro(macro);
  CheckJournalMacro(parsed, Variable(L"xscn").GetObject<IAutomationObject>());
  if (!parsed.refusal.ok) return parsed.refusal;
  return Run(parsed);
}

namespace {

// The macro running and the index of its running statement.
struct RunningMacro {
  const JournalMacro* macro = nullptr;
  std::size_t index = 0;
  unsigned long number = 0;
};
RunningMacro gRunning;
unsigned long gRuns = 0;

}  // namespace

unsigned long JournalRunNumber() { return gRunning.macro != nullptr ? gRunning.number : 0; }

std::vector<JournalCall> JournalCallsAhead() {
  std::vector<JournalCall> calls;
  if (gRunning.macro == nullptr) return calls;
  const auto& statements = gRunning.macro->statements;
  for (std::size_t i = gRunning.index + 1; i < statements.size(); ++i)
    if (statements[i].statement.hasCall) calls.push_back(statements[i].statement.call);
  return calls;
}

JournalRunResult JournalInterpreter::Run(const JournalMacro& macro) {
  JournalRunResult result;
  struct Restore {
    RunningMacro previous = gRunning;
    ~Restore() { gRunning = previous; }
  } restore;
  gRunning.macro = &macro;
  gRunning.number = ++gRuns;
  // The groups this run opens end with it, however it ends (the step of
  // a group that a failed line left is stored as far as it got).
  struct CloseGroups {
    JournalInterpreter& interpreter;
    std::size_t keep;
    ~CloseGroups() {
      try {
        interpreter.closeGroups(keep);
      } catch (...) {
        // The document's next check-point stores the section whole.
      }
    }
  } groups{*this, m_openGroups.size()};
  for (const JournalMacro::Line& line : macro.statements) {
    gRunning.index = static_cast<std::size_t>(&line - macro.statements.data());
    const JournalStatement& s = line.statement;
    try {
      if (s.kind == JournalStatement::Kind::Call || s.kind == JournalStatement::Kind::Assign ||
          s.kind == JournalStatement::Kind::SetProperty)
        m_out << trimmedUtf8(line.text) << std::endl;
      if (s.kind == JournalStatement::Kind::None) mark(line.text);
      execute(s);
    } catch (const std::bad_alloc&) {
      result.ok = false;
      result.lineNumber = line.number;
      result.description = outOfMemoryDescription();
      result.line = line.text;
      return result;
    } catch (const std::exception& e) {
      result.ok = false;
      result.lineNumber = line.number;
      result.line = line.text;
      result.description = e.what();
      return result;
    }
  }
  try {
    closeGroups(groups.keep);
  } catch (const std::exception& e) {
    result.ok = false;
    result.lineNumber = macro.statements.empty() ? 0 : macro.statements.back().number;
    result.description = e.what();
  }
  return result;
}

namespace {

// The document as a macro's object: the members of its dispatch table, and
// the document itself for the marks of a window command's lines.
class DocumentObject final : public DispatchTableObject<CXSectionAnalysisDoc> {
 public:
  explicit DocumentObject(CXSectionAnalysisDoc& doc)
      : DispatchTableObject(L"LorimantDocument", ILorimantDispatchTable(), Unowned(doc)), document(doc) {}
  CXSectionAnalysisDoc& document;
};

}  // namespace

void JournalInterpreter::mark(const std::string& line) {
  const CString text = CString::FromUtf8(line);
  CString base;
  if (JournalNameBaseOf(text, &base)) {
    setBaseName(base);
    return;
  }
  const JournalCommandMark m = JournalCommandMarkOf(text);
  if (m == JournalCommandMark::None) return;
  if (m == JournalCommandMark::Ends) {
    if (!m_openGroups.empty()) closeGroups(m_openGroups.size() - 1);
    return;
  }
  const auto object = Variable(L"xscn").GetObject<IAutomationObject>();
  const auto* document = dynamic_cast<const DocumentObject*>(object.get());
  if (document == nullptr) return;  // no document to take the step
  document->document.BeginStepGroup();
  m_openGroups.push_back(&document->document);
}

void JournalInterpreter::closeGroups(std::size_t keep) {
  while (m_openGroups.size() > keep) {
    CXSectionAnalysisDoc* doc = m_openGroups.back();
    m_openGroups.pop_back();
    doc->EndStepGroup();
  }
}

void JournalInterpreter::execute(const JournalStatement& s) {
  switch (s.kind) {
    case JournalStatement::Kind::None:
    case JournalStatement::Kind::End: return;
    case JournalStatement::Kind::Dim:
      // Declaring again keeps the value: journals repeat their Dim lines.
      for (const CString& name : s.names) m_variables.try_emplace(folded(name));
      return;
    case JournalStatement::Kind::Call: call(s.call); return;
    case JournalStatement::Kind::Assign: {
      COleVariant value = s.hasCall ? call(s.call) : evaluate(s.value);
      if (s.set && value.vt != VT_DISPATCH && value.vt != VT_EMPTY)
        throw StatementFailure("Object required: Set assigns only objects or Nothing.");
      m_out << utf8(s.target) << " = " << JournalValueText(value) << "\n";
      assign(s.target, std::move(value));
      return;
    }
    case JournalStatement::Kind::SetProperty:
      setProperty(s.target, s.property, s.hasCall ? call(s.call) : evaluate(s.value));
      return;
  }
}

void JournalInterpreter::setProperty(const CString& variable, const CString& property, const COleVariant& value) {
  const auto object = objectOf(variable);
  EXCEPINFO excep;
  UINT argErr = 0;
  const HRESULT hr = object->PutProperty(property, value, &excep, &argErr);
  if (hr == S_OK) return;
  const std::string typeName = utf8(object->TypeName());
  const MacroMember* member = FindMacroMember(typeName, utf8(property), 0);
  const std::string name = member != nullptr ? member->name : utf8(property);
  switch (hr) {
    case DISP_E_EXCEPTION:
      throw StatementFailure(utf8(excep.bstrDescription) + " (error " + std::to_string(excep.wCode) + ")");
    case DISP_E_UNKNOWNNAME: {
      std::vector<std::string> names;
      for (const CString& n : object->MemberNames()) names.push_back(utf8(n));
      throw StatementFailure(typeName + " has no property " + name + "." + DidYouMean(name, names));
    }
    case DISP_E_MEMBERNOTFOUND:
      throw StatementFailure(name + " of " + typeName + " cannot be set: it is read only or a method.");
    case DISP_E_TYPEMISMATCH:
    case DISP_E_OVERFLOW:
      throw StatementFailure(std::string(hr == DISP_E_OVERFLOW ? "Overflow" : "Type mismatch") + " in the value of " +
                             name + ": " + JournalValueText(value) + " given.");
    default: throw StatementFailure("Setting " + name + " failed.");
  }
}

std::shared_ptr<IAutomationObject> JournalInterpreter::objectOf(const CString& variable) const {
  const COleVariant holder = Variable(variable);
  const auto object = holder.GetObject<IAutomationObject>();
  if (object != nullptr) return object;
  const bool known = m_variables.count(folded(variable)) != 0;
  throw StatementFailure(known ? "Object variable " + utf8(variable) + " is not set."
                               : "Variable not defined: " + utf8(variable) + "." + suggestion(variable));
}

COleVariant JournalInterpreter::call(const JournalCall& c) {
  const auto object = objectOf(c.object);
  // An output parameter takes a variable, which receives the value after
  // the call; the doubles live in outputs until then.
  const std::vector<VARTYPE>* params = object->MemberParameters(c.member, c.args.size());
  std::vector<double> outputs(c.args.size(), 0.0);
  std::vector<std::pair<CString, std::size_t>> receivers;
  std::vector<COleVariant> args;
  for (std::size_t i = 0; i < c.args.size(); ++i) {
    const bool output = params != nullptr && params->size() == c.args.size() && ((*params)[i] & VT_BYREF) != 0;
    if (!output) {
      args.push_back(evaluate(c.args[i]));
      continue;
    }
    const JournalValue& v = c.args[i];
    COleVariant literal;
    if (literalValue(v, &literal)) throw StatementFailure(outputFailure(*object, c, params, i));
    COleVariant current = Variable(v.text);
    if (current.ChangeType(VT_R8) == S_OK) outputs[i] = current.dblVal;
    receivers.push_back({v.text, i});
    args.push_back(COleVariant::ByRef(&outputs[i]));
  }
  toDispatchForm(c.member, args);
  const std::vector<COleVariant> given = args;

  COleVariant result;
  EXCEPINFO excep;
  UINT argErr = 0;
  const HRESULT hr = object->CallMethod(c.member, std::move(args), &result, &excep, &argErr);
  if (hr != S_OK) throw StatementFailure(invocationFailure(hr, c, excep, argErr, *object, given));
  for (const auto& [name, index] : receivers) {
    m_out << utf8(name) << " = " << JournalValueText(COleVariant(outputs[index])) << "\n";
    assign(name, COleVariant(outputs[index]));
  }
  return result;
}

std::string JournalInterpreter::suggestion(const CString& name) const {
  std::vector<std::string> candidates;
  for (const MacroEnumeration& e : MacroEnumerations())
    for (const auto& value : e.values) candidates.push_back(value.first);
  for (const auto& variable : m_variables) candidates.push_back(wideToUtf8(variable.first));
  return DidYouMean(utf8(name), candidates);
}

COleVariant JournalInterpreter::evaluate(const JournalValue& v) const {
  COleVariant literal;
  if (literalValue(v, &literal)) return literal;
  const auto it = m_variables.find(folded(v.text));
  if (it == m_variables.end())
    throw StatementFailure("Variable not defined: " + utf8(v.text) + "." + suggestion(v.text));
  return it->second;
}

void JournalInterpreter::assign(const CString& name, COleVariant value) {
  m_variables[folded(name)] = std::move(value);
}

std::shared_ptr<IAutomationObject> DocumentAutomationObject(CXSectionAnalysisDoc& doc) {
  return std::make_shared<DocumentObject>(doc);
}
