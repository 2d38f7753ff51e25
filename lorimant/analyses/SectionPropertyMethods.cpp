// The document's automation methods that export section properties as XML
// and read such exports back.
#include <algorithm>

#include "drevoline/section/CSubSection.h"
#include "lorimant/analyses/SectionPropertiesXml.h"
#include "lorimant/automation/AutomationFrame.h"
#include "lorimant/automation/ILorimant.h"
#include "lorimant/automation/WrittenFiles.h"

namespace ILorimant {

namespace {

// The dispatch identifier of GetValue in the document's table; automationValue invokes the method
// through it.
constexpr DISPID kGetValue = 14;

// The value that the document's GetValue reports for the identifier, so
// that the export shows exactly what automation gives; its refusal passes on.
double automationValue(CXSectionAnalysisDoc& doc, short valueId) {
  const CDispatchTable<CXSectionAnalysisDoc>& table = ILorimantDispatchTable();
  COleVariant result;
  EXCEPINFO excep;
  // GetValue is called with the identifier as its only argument, in the same way an automation
  // client would call it.
  const HRESULT hr = table.Invoke(doc, kGetValue, DISPATCH_METHOD, {COleVariant(valueId)}, &result, &excep);
  // A refusal carrying a description is thrown again with its own code and text.
  if (hr == DISP_E_EXCEPTION) AfxThrowOleDispatchException(excep.wCode, excep.bstrDescription);
  // Any other failure becomes code 1 with a generic text.
  if (hr != S_OK) AfxThrowOleDispatchException(1, L"GetValue failed.");
  return result.dblVal;
}

// Linear search on the exact section name; null when nothing has been read under it.
const SectionPropertiesRecord* findSet(const CString& name) {
  const auto& sets = SectionPropertySets();
  const auto it = std::find_if(sets.begin(), sets.end(), [&](const auto& s) { return s->sectionName == name; });
  return it == sets.end() ? nullptr : it->get();
}

}  // namespace

void WriteSectionProperties(CXSectionAnalysisDoc& doc, const CString& fileName, const CString& sectionName) {
  AutomationMethod(doc, [&](CXSectionAnalysis& model) {
    CSubSection* current = ResolveCurrentSubSection(model);
    if (current == nullptr) AfxThrowOleDispatchException(1, L"There is no current sub-section.");
    // Properties that cannot be recomputed are handed to RefuseUncomputedProperties before
    // anything is written.
    if (!current->forceRecalcProperties()) RefuseUncomputedProperties(*current);
    // Each value goes through automationValue, so a value GetValue refuses stops the export with
    // that same failure; the plastic group is written only for sections that have one.
    WriteSectionPropertiesXml(
        fileName, sectionName, [&](short id) { return automationValue(doc, id); }, PlasticPropertiesAvailable(*current),
        ReferenceModulus(*current));
    // Only reached when the write did not throw.
    NoteFileWritten(fileName);
  });
}

void ReadSectionProperties(CXSectionAnalysisDoc& doc, const CString& fileName) {
  AutomationMethod(doc, [&](CXSectionAnalysis&) {
    std::unique_ptr<SectionPropertiesRecord> record = ReadSectionPropertiesXml(fileName);
    // A null record, for an end tag whose name could not be read, is turned into a dispatch
    // exception here.
    if (!record) AfxThrowOleDispatchException(1, L"Error reading section properties file");
    // A duplicate section name is refused with code 1001 and the new record is discarded, so the
    // first read wins.
    if (findSet(record->sectionName))
      AfxThrowOleDispatchException(1001, L"A set of section properties with the same name has already been read in");
    // Stays in the program-wide list; nothing removes it.
    SectionPropertySets().push_back(std::move(record));
  });
}

double GetFileSectionValue(CXSectionAnalysisDoc& doc, const CString& sectionName, short valueId) {
  return AutomationMethod(doc, [&](CXSectionAnalysis&) {
    const SectionPropertiesRecord* set = findSet(sectionName);
    // An unknown name is refused with 1001, the same code a duplicate read gets.
    if (set == nullptr) {
      CString text;
      text.Format(
          L"Checks FAILED,  Results do not match the inputs within tolerance. No set of section "
          L"properties named \"%s\" has been read in: ReadSectionProperties reads one.",
          static_cast<const wchar_t*>(sectionName));
      AfxThrowOleDispatchException(1001, text);
    }
    // A value the export did not hold was never computed: no 0 for it.
    if (set->lacks(valueId)) {
      CString text;
      text.Format(
          L"The set of section properties \"%s\" holds no value %d: its file was written without it "
          L"(plastic values need a meshed section of one material with yield values).",
          static_cast<const wchar_t*>(sectionName), static_cast<int>(valueId));
      AfxThrowOleDispatchException(1, text);
    }
    // 0 for an identifier the format does not carry at all.
    return set->value(valueId);
  });
}

}  // namespace ILorimant
