/*
 * Builds the macro reference (command-line help, name lists and docs/macros.md) from the dispatch
 * tables of five automation objects, the description rows of MacroReferenceData.h and the
 * enumeration lists of LorimantTypeLibrary.h. MacroMembers describes each dispatch entry once and
 * caches the result. FindMacroMember, MacroMemberHelpText, MacroListText and
 * MacroReferenceMarkdown all read that cache, and the two Lacking functions report rows whose
 * descriptions or meanings are absent. Enumerators are paired with their meaning and unit through
 * EnumerationMeanings and unitText. NearestNames and DidYouMean rank near spellings by case-blind
 * edit distance for error messages.
 */
#include "lorimant/automation/MacroReference.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <set>
#include <sstream>

#include "lorimant/analyses/SectionPropertyValues.h"
#include "lorimant/automation/CArbitraryShape.h"
#include "lorimant/automation/CMetalMaterial.h"
#include "lorimant/automation/CShapesCollect.h"
#include "lorimant/automation/ILorimant.h"
#include "lorimant/automation/LorimantTypeLibrary.h"
#include "lorimant/automation/MacroReferenceData.h"

namespace {

// A value of tagSectionAnalysisValue that GetValue refuses: it names no value.
bool valueless(const MacroEnumeration& e, LONG value) {
  // True only for the section-analysis enumeration and a value that ValuelessPropertyNote has a
  // note for. The enumeration is recognised by its name string, so a value of any other
  // enumeration is never flagged, whatever its number.
  return e.name == "tagSectionAnalysisValue" && ValuelessPropertyNote(static_cast<int>(value)) != nullptr;
}

std::string lowered(std::string s) {
  // The cast to unsigned char keeps bytes above 127, such as those of UTF-8 text, from reaching
  // tolower as negative values, which it does not accept.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Splits a description's comma-separated parameter names and drops every space. "x, y" gives x and
// y, "x,,y" keeps an empty name between them, and a trailing comma adds nothing. An empty list
// gives no names, which matches a member without parameters when addTable compares counts.
std::vector<std::string> splitNames(const char* list) {
  std::vector<std::string> names;
  std::string current;
  for (const char* p = list; *p != '\0'; ++p) {
    if (*p == ',') {
      names.push_back(current);
      current.clear();
    } else if (*p != ' ') {
      current += *p;
    }
  }
  if (!current.empty()) names.push_back(current);
  return names;
}

// Linear search in which object and member must match exactly, case included. The first matching
// row is used, and null means the member has no description.
const MemberDescription* findDescription(const std::string& object, const std::string& member) {
  std::size_t count = 0;
  const MemberDescription* rows = MemberDescriptions(&count);
  for (std::size_t i = 0; i < count; ++i)
    if (object == rows[i].object && member == rows[i].member) return &rows[i];
  return nullptr;
}

// The glossary is built once from ParameterMeanings, and emplace keeps the first row of a repeated
// key. A member-specific key wins over a shared one: for member SetValue and parameter value,
// "SetValue.value" is tried before "value". An empty result is reported by
// MacroMembersLackingDescriptions.
std::string meaningOf(const std::string& member, const std::string& param) {
  static const std::map<std::string, std::string> glossary = [] {
    std::map<std::string, std::string> m;
    std::size_t count = 0;
    const ParameterMeaning* rows = ParameterMeanings(&count);
    for (std::size_t i = 0; i < count; ++i) m.emplace(rows[i].key, rows[i].meaning);
    return m;
  }();
  if (const auto it = glossary.find(member + "." + param); it != glossary.end()) return it->second;
  if (const auto it = glossary.find(param); it != glossary.end()) return it->second;
  return {};
}

// The members of one dispatch table, each DISPID once, described.
template <class T>
void addTable(std::vector<MacroMember>& out, const char* object, const CDispatchTable<T>& table) {
  // A row repeating both the DISPID and the name of an earlier row is skipped, so the first of
  // them supplies the setter, result and parameter types. A name reused with another DISPID is
  // kept as a second member.
  std::set<std::pair<DISPID, std::string>> seen;
  for (const DispatchEntry<T>& e : table.Entries()) {
    MacroMember m;
    m.object = object;
    m.name = wideToUtf8(e.name);
    if (!seen.insert({e.dispid, m.name}).second) continue;  // a repeated row
    m.dispid = e.dispid;
    // These three Shapes members have no setter yet are shown as properties. Every other member
    // without a setter is shown as a method, and only a setter makes a member writable.
    static const std::set<std::string> readOnly = {"Shapes.NewEnum", "Shapes.Count", "Shapes.Item"};
    m.property = e.put != nullptr || readOnly.count(m.object + "." + m.name) != 0;
    m.writable = e.put != nullptr;
    m.result = e.result;
    const MemberDescription* d = findDescription(m.object, m.name);
    // With no description every parameter stays unnamed. With fewer names than the table has
    // parameters, the remaining parameters stay unnamed and without meaning.
    const std::vector<std::string> names = d != nullptr ? splitNames(d->params) : std::vector<std::string>{};
    for (std::size_t i = 0; i < e.params.size(); ++i) {
      MacroParameter p;
      p.type = e.params[i];
      if (i < names.size()) {
        p.name = names[i];
        p.meaning = meaningOf(m.name, p.name);
      }
      m.params.push_back(std::move(p));
    }
    if (d != nullptr) {
      m.summary = d->summary;
      m.returns = d->returns;
      m.journal = d->journal;
      if (names.size() != e.params.size()) m.summary.clear();  // counted as lacking below
    }
    // Members are appended in table order, so each object's members stay together. MacroListText
    // and MacroReferenceMarkdown write an object's heading when the object changes, and they
    // depend on this order.
    out.push_back(std::move(m));
  }
}

// The edit distance of two names, ignoring case.
std::size_t editDistance(const std::string& a, const std::string& b) {
  // Levenshtein distance kept in a single row: after pass i, row[j] is the cost of turning the
  // first i letters of x into the first j letters of y. "area" against "AERA" gives 2, two
  // substitutions, since swapping two letters has no cost of its own here.
  const std::string x = lowered(a), y = lowered(b);
  std::vector<std::size_t> row(y.size() + 1);
  for (std::size_t j = 0; j <= y.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= x.size(); ++i) {
    // diagonal takes the previous pass's row[0]; row[0] becomes i because i deletions turn i
    // letters into none.
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= y.size(); ++j) {
      const std::size_t above = row[j];
      // The three choices are deletion from the cell above, insertion from the new cell to the
      // left, and a free match or a substitution from the diagonal.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (x[i - 1] == y[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[y.size()];
}

// {"A", "B", "C"} gives "A, B or C"; a single name gives itself, and no names give an empty text.
std::string joinedOr(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
    text += names[i];
  }
  return text;
}

std::string callForm(const MacroMember& m, const std::string& holder) {
  if (m.result == VT_EMPTY) return holder + "." + m.name + (m.params.empty() ? "" : " " + MacroParameterList(m));
  return std::string(m.result == VT_DISPATCH ? "Set v = " : "v = ") + holder + "." + m.name +
         (m.params.empty() ? "" : "(" + MacroParameterList(m) + ")");
}

// These are the variable names the examples use for each object; xscn is also the variable a run
// gives the document. An object not listed here is shown as obj.
std::string holderOf(const std::string& object) {
  static const std::map<std::string, std::string> holders = {{"LorimantDocument", "xscn"},
                                                             {"Shape", "shape"},
                                                             {"Shapes", "shapes"},
                                                             {"Material", "material"},
                                                             {"ArbitraryShape", "polygon"}};
  const auto it = holders.find(object);
  return it == holders.end() ? "obj" : it->second;
}

// The reference of one member as plain text (indent before each line).
std::string memberText(const MacroMember& m) {
  // Writes the heading with the property kind, the summary, the call form, a setter line when
  // writable and the numbered parameters. It then writes Returns for a typed result, or Gives for
  // a member without a result whose description still has a returns text, and last the journal
  // line.
  std::ostringstream out;
  out << m.object << "." << m.name << (m.property ? (m.writable ? " (property, read and set)" : " (property)") : "")
      << "\n  " << m.summary << "\n  " << callForm(m, holderOf(m.object)) << "\n";
  if (m.writable) out << "  " << holderOf(m.object) << "." << m.name << " = value\n";
  if (!m.params.empty()) out << "  Parameters:\n";
  for (std::size_t i = 0; i < m.params.size(); ++i) {
    const MacroParameter& p = m.params[i];
    out << "    " << (i + 1) << ". " << p.name << " (" << MacroTypeName(p.type) << "): " << p.meaning << "\n";
  }
  if (m.result != VT_EMPTY)
    out << "  Returns: " << MacroTypeName(m.result) << (m.returns.empty() ? "" : ", " + m.returns) << "\n";
  else if (!m.returns.empty())
    out << "  Gives: " << m.returns << "\n";
  out << "  Journal: " << (m.journal.empty() ? "no line of its own" : m.journal) << "\n";
  return out.str();
}

}  // namespace

const std::vector<MacroMember>& MacroMembers() {
  // Built on the first call and kept for the program's life, so the pointers FindMacroMember
  // returns stay valid. The order of the five tables below is the order of the objects in the list
  // and in the reference.
  static const std::vector<MacroMember> members = [] {
    std::vector<MacroMember> all;
    addTable(all, "LorimantDocument", ILorimantDispatchTable());
    addTable(all, "Shape", ShapeDispatchTable());
    addTable(all, "Shapes", ShapesDispatchTable());
    addTable(all, "Material", MaterialDispatchTable());
    addTable(all, "ArbitraryShape", ArbitraryShapeDispatchTable());
    return all;
  }();
  return members;
}

std::vector<std::string> MacroMembersLackingDescriptions() {
  std::vector<std::string> lacking;
  for (const MacroMember& m : MacroMembers()) {
    const std::string who = m.object + "." + m.name;
    // The summary is empty both when no description exists and when addTable cleared it for a
    // parameter count unlike the table's, so both cases give this one message.
    if (m.summary.empty()) lacking.push_back(who + ": no description, or a parameter count unlike the table's");
    for (const MacroParameter& p : m.params)
      if (p.name.empty() || p.meaning.empty()) lacking.push_back(who + ": parameter " + p.name + " has no meaning");
  }
  return lacking;
}

// The object must match exactly and the member name ignoring case. A member whose parameter count
// equals arity is preferred; otherwise the first member of that name is returned, so a caller can
// report the wrong count against it. With rows of 2 and 3 parameters, arity 3 finds the second and
// arity 5 the first. No member of that name gives null.
const MacroMember* FindMacroMember(const std::string& object, const std::string& name, std::size_t arity) {
  const MacroMember* first = nullptr;
  const std::string wanted = lowered(name);
  for (const MacroMember& m : MacroMembers()) {
    if (m.object != object || lowered(m.name) != wanted) continue;
    if (m.params.size() == arity) return &m;
    if (first == nullptr) first = &m;
  }
  return first;
}

const std::vector<MacroEnumeration>& MacroEnumerations() {
#define LORIMANT_ENUM_VALUE(name, value) {#name, value},
  static const std::vector<MacroEnumeration> enums = {
      {"QHT_ELEMENTTYPE", {LORIMANT_QHT_ELEMENTTYPE(LORIMANT_ENUM_VALUE)}},
      {"QHT_RESULT", {LORIMANT_QHT_RESULT(LORIMANT_ENUM_VALUE)}},
      {"QHT_EXTREME_RESULT", {LORIMANT_QHT_EXTREME_RESULT(LORIMANT_ENUM_VALUE)}},
      {"QHT_UNITSYSTEM", {LORIMANT_QHT_UNITSYSTEM(LORIMANT_ENUM_VALUE)}},
      {"QHT_BENDINGANALYSIS", {LORIMANT_QHT_BENDINGANALYSIS(LORIMANT_ENUM_VALUE)}},
      {"QHT_MATERIALPROPERTY", {LORIMANT_QHT_MATERIALPROPERTY(LORIMANT_ENUM_VALUE)}},
      {"tagSectionAnalysisValue", {LORIMANT_SECTIONANALYSISVALUE(LORIMANT_ENUM_VALUE)}},
  };
#undef LORIMANT_ENUM_VALUE
  return enums;
}

// std::to_chars without a precision writes the shortest text that reads back as the same double:
// 0.1 gives "0.1", 2.0 gives "2" and one third gives "0.3333333333333333". "?" is returned when
// the conversion fails.
std::string MacroNumberText(double value) {
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), value);
  return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}

// VT_R8 combined with VT_BYREF marks an output parameter, which a macro passes as a variable name.
// A type not in the map is shown as Variant.
std::string MacroTypeName(VARTYPE type) {
  static const std::map<VARTYPE, const char*> names = {
      {VT_EMPTY, "nothing"},
      {VT_I2, "Integer"},
      {VT_I4, "Long"},
      {VT_R8, "Double"},
      {VT_BSTR, "Text"},
      {VT_BOOL, "Boolean"},
      {VT_DISPATCH, "Object"},
      {VT_VARIANT, "Variant"},
      {VT_UNKNOWN, "Enumerator"},
      {static_cast<VARTYPE>(VT_R8 | VT_BYREF), "out Double: a variable name"},
  };
  const auto it = names.find(type);
  return it == names.end() ? "Variant" : it->second;
}

std::string MacroParameterList(const MacroMember& member) {
  std::string text;
  for (const MacroParameter& p : member.params) text += (text.empty() ? "" : ", ") + p.name;
  return text;
}

// Returns at most `most` candidates, nearest first. Each kept candidate's key is its distance
// capped at limit + 1, so candidates found only by containment or prefix rank after the close
// spellings, and stable_sort keeps candidate order among equal keys. For "GetValeu" (8 letters)
// the limit is max(2, 8/3) = 2, and "GetValue" is kept at distance 2.
std::vector<std::string> NearestNames(const std::string& name, const std::vector<std::string>& candidates,
                                      std::size_t most) {
  // A slip: a third of the name's letters at most (at least 2), the name
  // contained in the candidate, or all of the name but its last letter
  // starting it ("TRIANGLES" for "TRIANGLE_3NODES").
  const std::size_t limit = std::max<std::size_t>(2, name.size() / 3);
  std::vector<std::pair<std::size_t, std::string>> near;
  std::set<std::string> seen;
  for (const std::string& c : candidates) {
    // Candidates that are equal apart from case are weighed once, in the spelling met first.
    if (!seen.insert(lowered(c)).second) continue;
    const std::size_t d = editDistance(name, c);
    const std::string lc = lowered(c), ln = lowered(name);
    // Containment needs a name of four letters or more, so a short name such as "SA" does not
    // match every candidate that holds it.
    const bool contains = ln.size() >= 4 && lc.find(ln) != std::string::npos;
    std::size_t prefix = 0;
    while (prefix < lc.size() && prefix < ln.size() && lc[prefix] == ln[prefix]) ++prefix;
    // For "TRIANGLES" (9 letters) against "TRIANGLE_3NODES" the common prefix is 8 letters and the
    // threshold is max(4, 8) = 8. The candidate is kept although its distance, 6, exceeds the
    // limit of 3.
    const bool sameStart = prefix >= std::max<std::size_t>(4, ln.size() - 1);
    if (d <= limit || contains || sameStart) near.push_back({std::min(d, limit + 1), c});
  }
  std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> names;
  for (std::size_t i = 0; i < near.size() && i < most; ++i) names.push_back(near[i].second);
  return names;
}

std::string DidYouMean(const std::string& name, const std::vector<std::string>& candidates) {
  const std::vector<std::string> near = NearestNames(name, candidates);
  // The text starts with a space so it can be appended to an error message, and it is empty when
  // no candidate is near.
  return near.empty() ? std::string() : " Did you mean " + joinedOr(near) + "?";
}

std::string ProgramUsageText() {
  return "Usage: lorimant [FILE.qhscn]          open the program's window (with a document)\n"
         "       lorimant /p FILE.qhscn         print the document on the default printer and end\n"
         "       lorimant /pt FILE.qhscn PRINTER   print it on that printer (a name ending .pdf: into that file)\n"
         "       lorimant --run [FILE]          run a macro without a window (standard input without FILE)\n"
         "       lorimant --help [NAME]         this text, or one method's parameters, or an enumeration\n"
         "                                      name's value, meaning and unit\n"
         "       lorimant --list                every method name and every enumeration with its values\n"
         "       lorimant --version             the program's version\n"
         "       lorimant /Automation | /Embedding | --automation | --embedding\n"
         "                                      run a macro from standard input without a window\n"
         "       lorimant /Register | /Unregister   nothing to do on this platform\n"
         "\n"
         "A macro is written in the language of the program's journals; the variable xscn\n"
         "holds the document. A run prints each statement, each value assigned, the files\n"
         "the methods wrote and the journal of the run. See docs/macros.md.\n"
         "Units: after xscn.SetUnitSystem QHT_SI every number is in cm, N, N·cm and kPa;\n"
         "after QHT_USCS (and until a system is set) in in, lbf, lbf·in and psi.\n";
}

namespace {

// The unit of a kind of value (MacroReferenceData.h) as the reference writes it.
std::string unitText(const std::string& kind) {
  // Keyed by the unit kind of an EnumerationMeaning row. An unknown kind yields an empty text,
  // which EnumerationNamesLackingMeanings counts as lacking and the markdown shows as an empty
  // cell.
  static const std::map<std::string, std::string> units = {
      {"length", "cm (QHT_SI), in (QHT_USCS)"},
      {"area", "cm² (QHT_SI), in² (QHT_USCS)"},
      {"first", "cm³ (QHT_SI), in³ (QHT_USCS)"},
      {"second", "cm⁴ (QHT_SI), in⁴ (QHT_USCS)"},
      {"moment", "N·cm (QHT_SI), lbf·in (QHT_USCS)"},
      {"stress", "kPa (QHT_SI), psi (QHT_USCS)"},
      {"strain", "none (a strain: length per length)"},
      {"angle", "degrees, counter-clockwise"},
      {"number", "none (a plain number)"},
      {"mstress", "the material's own: kPa (units SIcm), psi (units USCSin)"},
      {"mlength", "the material's own: cm (units SIcm), in (units USCSin)"},
      {"density", "the material's own: g/cm³ (units SIcm), lb/in³ (units USCSin)"},
      {"text", "none (a text)"},
      {"flag", "none (True or False)"},
      {"code", "none (a choice)"},
      {"none", "none"},
  };
  const auto it = units.find(kind);
  return it == units.end() ? std::string() : it->second;
}

const EnumerationMeaning* meaningOfEnumerator(const std::string& name) {
  std::size_t count = 0;
  const EnumerationMeaning* rows = EnumerationMeanings(&count);
  for (std::size_t i = 0; i < count; ++i)
    if (lowered(rows[i].name) == lowered(name)) return &rows[i];
  return nullptr;
}

// "SA_Area = 1 (tagSectionAnalysisValue)" with its meaning and unit; empty
// when no enumeration has the name (ignoring case).
std::string enumeratorText(const std::string& name) {
  // Lists are searched in MacroEnumerations order, and the first name that is equal ignoring case
  // is described. The meaning and unit lines follow only when a meaning row exists.
  for (const MacroEnumeration& e : MacroEnumerations()) {
    for (const auto& [n, v] : e.values) {
      if (lowered(n) != lowered(name)) continue;
      std::string text = n + " = " + std::to_string(v) + " (" + e.name + ")\n";
      if (const EnumerationMeaning* m = meaningOfEnumerator(n))
        text += "  " + std::string(m->meaning) + "\n  Unit: " + unitText(m->unit) + "\n";
      return text;
    }
  }
  return {};
}

}  // namespace

std::vector<std::string> EnumerationNamesLackingMeanings() {
  std::vector<std::string> lacking;
  for (const MacroEnumeration& e : MacroEnumerations())
    for (const auto& value : e.values) {
      const EnumerationMeaning* m = meaningOfEnumerator(value.first);
      // An enumerator lacks a meaning when it has no meaning row, when the meaning is empty, or
      // when unitText does not know its unit kind.
      if (m == nullptr || *m->meaning == '\0' || unitText(m->unit).empty()) lacking.push_back(value.first);
    }
  return lacking;
}

std::string MacroMemberHelpText(const std::string& name) {
  // "Material.SetValue", as the reference's headings write it, names one
  // object's member; a bare name, every object's member of that name.
  const std::size_t dot = name.find('.');
  const std::string object = dot == std::string::npos ? std::string() : lowered(name.substr(0, dot));
  const std::string member = lowered(dot == std::string::npos ? name : name.substr(dot + 1));
  std::string text;
  for (const MacroMember& m : MacroMembers())
    if (lowered(m.name) == member && (object.empty() || lowered(m.object) == object))
      text += (text.empty() ? "" : "\n") + memberText(m);
  return text.empty() ? enumeratorText(name) : text;
}

std::string MacroListText() {
  std::ostringstream out;
  std::string object;
  for (const MacroMember& m : MacroMembers()) {
    if (m.object != object) {
      object = m.object;
      // tellp() is 0 only before anything is written, so every object heading but the first gets a
      // blank line before it.
      out << (out.tellp() > 0 ? "\n" : "") << object << " (" << holderOf(object) << "):\n";
    }
    out << "  " << m.name << "\n";
  }
  for (const MacroEnumeration& e : MacroEnumerations()) {
    out << "\n" << e.name << ":\n";
    for (const auto& [n, v] : e.values)
      out << "  " << n << " = " << v << (valueless(e, v) ? "  (no value: GetValue refuses it)" : "") << "\n";
  }
  return out.str();
}

// ---- docs/macros.md ---------------------------------------------------------

namespace {

// A raw string, so quotes, backticks and apostrophes need no escapes; it ends at the first )" and
// must never hold that sequence. Its last section is about point numbers, and
// MacroReferenceMarkdown appends the builder tables right after it.
const char* const kLanguage = R"(# Writing macros for Lorimant

`lorimant --run FILE` runs a macro on one new section document without a
window; `lorimant --run` with no file reads the macro from standard input
(up to 64 MiB through a pipe; give a longer one as a file).
The language is the one the program writes its journals in, so a journal
replays the same way. `lorimant --help METHOD` prints one method's entry of
this reference and `lorimant --list` every method and enumeration name.

## The language

- One statement per line. Blank lines are ignored. A comment starts with an
  apostrophe `'` (outside a text) or a line starting with `Rem`.
- `xscn` holds the document. Call a method with its arguments after the name,
  or in parentheses: `xscn.TranslateShape "R1", 1, 2` or
  `xscn.TranslateShape("R1", 1, 2)`.
- A method that returns a value: `area = xscn.GetValue(SA_Area)`. A run prints
  every assignment as `name = value`; numbers are printed with as many digits
  as it takes to read back the same double (`0.1` prints `0.1`, a third prints
  `0.3333333333333333`).
- A method that returns an object needs `Set`: `Set polygon = xscn.AddArbitraryShape("P1", 1)`,
  then `polygon.AddPoint 0, 0`. `Set polygon = Nothing` lets it go.
- A property that can be set takes its value after `=`:
  `xscn.GroupCurrent = "S1"`, `shape.name = "Q"`. A property that cannot be
  set (`PointCount`, `Count`) is refused, saying so.
- Output parameters (`out Double` below) take a variable name, which receives
  the value: `xscn.ExtremeValues QHT_STRESSZZ, mx, mn` sets `mx` and `mn`.
- `Dim a, b As Double` declares variables (declaring is optional; the types
  are not checked).
- Texts are written in double quotes; a quote inside a text is doubled:
  `"say ""hi"""`. Numbers: `12`, `-1.5`, `.5`, `2.5E-3`. `True`, `False`,
  `Nothing`.
- Method names, variable names and the enumeration names listed below are
  matched without regard to case.
- `Exit Sub` or `End Sub` ends the macro; the lines a journal's header and
  epilogue hold (`Sub ...`, `Option Explicit`, `On Error GoTo ErrHandler`,
  ...) are accepted and do nothing.
- The whole macro is read and checked before its first line runs: when any
  line is not a statement (a missing quote, a stray comma) or a call cannot
  succeed (a method the object does not have, the wrong number of arguments,
  a text where a number is due, a value where an output needs a variable),
  nothing runs and every such line is printed on standard error with its
  number and what is wrong; the program ends with status 1. The calls on
  `xscn` and on a variable `Set` from `AddArbitraryShape`, `FindShape`,
  `Shapes`, `Shapes.Item`, `AddMaterial` or `FetchMaterial` are checked.
- The first statement that fails stops the run: its line number, its text and
  what went wrong are printed on standard error and the program ends with
  status 1.
- A journal that cannot be written (its folder cannot be made, the disk is
  full) does not stop the macro: it runs to its end and the files it wrote
  stay, but one line on standard error names the journal's file or folder
  and the cause, and the program ends with status 1. The journal then holds
  the whole lines written before the failure, or is not made at all.

## The journal

A document journals the commands given in its windows: each writes the
macro line that repeats it (the `Journal:` line of each method below).
Automation calls journal only where their entry names a journal line; the
shape and profile builders, among others, write none, so the journal of a
`--run` holds little of what the macro did and does not replay it: the
macro itself is the record of a `--run`. Every document, a `--run`
included, starts a journal in `$HOME/temp`, named
`LorimantDocument_<day_hour_minute_second>.log` (`_2`, `_3`, ... when the
name is taken); the program never deletes them. Remove the old ones with
`rm ~/temp/LorimantDocument_*.log`.

## What a run prints

On standard output: each statement run, each value assigned, the line
`Units: SYSTEM` naming the unit system the run's numbers are in, one line
`Wrote PATH` for each file a method wrote, the line `Journal PATH` naming the
journal of the run (also after a failure; none when no journal could be
made), and a last line saying the macro finished. Everything else (messages of failed steps, warnings) goes to
standard error.

## Journals of work in the windows

A journal replays to the section the user saw, Undo for Undo. Two kinds of
comment line carry what the replay needs beyond the calls; a reader that
does not know them (an older version, Pashwell) takes them for comments and
runs every call as before.

- A command of the window that acts on several picks (Translate, Rotate,
  Mirror and their duplicates, points between two points or at a radius,
  Set Material, Mesh Selected, local size controls at several vertices) is
  one undo step in the window but writes one line per shape or point. Its
  lines stand between `'Begin command NAME` and `'End command NAME` (NAME
  says which command, `Translate` for example). A run takes one undo step
  for the lines between the two marks, so a following `xscn.Undo` undoes
  the whole command, as it did in the window; marks with no line between
  them take no step. A command on one pick writes its line without marks.
  Marks may nest (the outermost pair is the step); a macro that ends, or
  stops on a failing line, inside a pair ends the step there. Keep
  `xscn.Undo` and `xscn.Redo` outside the marks.
- `'Name base TEXT` sets where generated names (`da$$`, `ea$$`, ...) go on
  from. The window writes it before an `xscn.ReadIGES` line, whose shapes
  take generated names, and after the lines of copies it named itself (the
  duplicates), so that the run names what it makes as the window did and
  later lines naming those shapes find the same shapes.

`xscn.ClearAll`, the last line of every journal's header, also starts the
generated names where a new document starts them.

## Units

A new document has no unit system: set it first with
`xscn.SetUnitSystem QHT_SI` or `xscn.SetUnitSystem QHT_USCS`. All numbers are
in that system; nothing is converted. Until one is chosen the numbers are
taken and written as US customary (inches), and every file says so: the XML
export's dimensions and the IGES file's unit agree in every run. `ReadIGES`
converts the file's lengths (millimetres, inches, feet, ...) into the
section's unit and says so on standard error.

A value that has not been computed, or was computed before the section last
changed, is refused with the computation to run (`GetValue` before
`ComputeGeomSectionProperties`, a plastic value without a mesh, a result
before its analysis); it is never given as 0.

| Quantity | QHT_SI | QHT_USCS |
|---|---|---|
| length, coordinates | cm | in |
| area, first and second moments | cm², cm³, cm⁴ | in², in³, in⁴ |
| force | N | lb |
| moment | N·cm | lb·in |
| stress, modulus of a material | kPa | psi |
| density | g/cm³ | lb/in³ |
| angle | degrees, counter-clockwise | degrees, counter-clockwise |

The modulus-weighted (elastic) properties of a section of several materials
(`SA_ElasticArea`, `SA_ElasticCGx`, ... `SA_ElasticProductOfInertiaAboutCentroidalAxes_EIxy`)
count each area E / Eref times its size, where the reference modulus Eref is
the lowest E in the section: `SA_ElasticArea` is an area in cm² (in²), equal
to the plain area for one material, and E times it is the axial stiffness
with E = Eref. The XML export's description of the group gives Eref.

Every moment a macro reads is a force times a length in these units: a
plastic or yield moment is Fy Z or Fy S with Fy in kPa and Z in cm³ turned
into N·cm (1 kPa·cm³ = 0.1 N·cm), so that the yield moment applied as a
bending moment brings the extreme fibre to exactly Fy. A section modulus is
named by its axis: Sx = Ix / c_y, with Ix about the centroidal x axis and
c_y the farthest fibre's distance from it. A material of the other unit
system (its units "SIcm" or "USCSin") is converted when it is applied; one
whose E is not positive or whose Poisson's ratio lies outside (-1, 0.5] is
refused.

## Placing shapes: point numbers

Every shape builder places its shape by two point numbers: the point
`origin` (`iorig` for profiles) goes to (x, y), and the direction from that
point to the point `dir` (`iDirection`) is turned to the angle `rot`
(`rotation`) in degrees, counter-clockwise from +x. The numbers count from 0
and must differ. The tables give each point of a shape built with the
example dimensions, origin 0 at (0, 0), direction point 1 and rotation 0, so
the coordinates show where each point lies. `AddDisk` takes no point
numbers: its centre goes to (x, y).
)";

// The markdown form of memberText's entry. Parameter names and meanings go into table cells as
// they are, so a description holding a | or a line break would split its row.
void markdownMember(std::ostringstream& out, const MacroMember& m) {
  out << "### " << m.object << "." << m.name << "\n\n"
      << m.summary << "\n\n```\n"
      << callForm(m, holderOf(m.object)) << "\n";
  if (m.writable) out << holderOf(m.object) << "." << m.name << " = value\n";
  out << "```\n\n";
  if (!m.params.empty()) {
    out << "| # | Parameter | Type | Meaning |\n|---|---|---|---|\n";
    for (std::size_t i = 0; i < m.params.size(); ++i)
      out << "| " << i + 1 << " | " << m.params[i].name << " | " << MacroTypeName(m.params[i].type) << " | "
          << m.params[i].meaning << " |\n";
    out << "\n";
  }
  if (m.result != VT_EMPTY)
    out << "Returns: " << MacroTypeName(m.result) << (m.returns.empty() ? "" : ", " + m.returns) << ".\n\n";
  else if (!m.returns.empty())
    out << "Gives: " << m.returns << ".\n\n";
  out << "Journal: " << (m.journal.empty() ? "no line of its own" : "`" + m.journal + "`") << ".\n\n";
}

}  // namespace

// Writes the hand-written language text, then one table per shape builder with its points numbered
// from 0, then every enumeration with meanings and units, then the methods grouped by object.
std::string MacroReferenceMarkdown(const std::vector<BuilderPoints>& points) {
  std::ostringstream out;
  out << kLanguage << "\n";
  for (const BuilderPoints& b : points) {
    out << "### " << b.builder << "\n\n`" << b.call << "`\n\n| Point | x | y |\n|---|---|---|\n";
    for (std::size_t i = 0; i < b.points.size(); ++i)
      out << "| " << i << " | " << MacroNumberText(b.points[i].first) << " | " << MacroNumberText(b.points[i].second)
          << " |\n";
    out << "\n";
  }
  out << "## Enumerations\n\n";
  for (const MacroEnumeration& e : MacroEnumerations()) {
    out << "### " << e.name << "\n\n| Name | Value | Meaning | Unit |\n|---|---|---|---|\n";
    for (const auto& [n, v] : e.values) {
      const EnumerationMeaning* m = meaningOfEnumerator(n);
      out << "| " << n << " | " << v << " | " << (m != nullptr ? m->meaning : "") << " | "
          << (m != nullptr ? unitText(m->unit) : "") << " |\n";
    }
    out << "\n";
    std::string valuelessNames;
    for (const auto& [n, v] : e.values)
      if (valueless(e, v)) valuelessNames += std::string(valuelessNames.empty() ? "" : ", ") + n;
    // The valueless names of an enumeration are listed in one sentence after its table, and only
    // tagSectionAnalysisValue can have any.
    if (!valuelessNames.empty())
      out << "These name no value that the program computes: `GetValue` refuses them, saying so and naming "
             "the value to read instead where there is one: "
          << valuelessNames << ".\n\n";
  }
  std::string object;
  for (const MacroMember& m : MacroMembers()) {
    if (m.object != object) {
      object = m.object;
      out << "## Methods of " << object << " (`" << holderOf(object) << "` in the examples)\n\n";
    }
    markdownMember(out, m);
  }
  return out.str();
}
