// Fuzz target of the section-properties XML read-back: the input is read as
// ReadSectionProperties reads an export, and every value of the set it gave
// is asked for as GetFileSectionValue asks, under its own name and under
// another. Any refusal is an answer; only crashes and sanitizer reports are
// findings.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "analysis/model/CLog.h"
#include "analysis/model/Globals.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "lorimant/analyses/SectionPropertiesXml.h"
#include "lorimant/automation/ILorimant.h"
#include "lorimant/document/CXSectionAnalysisDoc.h"
#include "lorimant/fuzz/FuzzScratch.h"
#include "platform/core/Hooks.h"

namespace {

namespace fs = std::filesystem;

// The value identifiers asked for: every one the format carries and a
// few it does not.
constexpr short kFirstId = -2;
constexpr short kLastId = 120;

// The scratch folder of this fuzz process.
const fs::path& scratch() { return fuzz_scratch::folder("section_xml"); }

using fuzz_scratch::attempt;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const fs::path& root = scratch();
  fuzz_scratch::quietProcess(root);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path file = scratch() / "properties.xml";
  fuzz_scratch::writeInput(file, data, size);
  SectionPropertySets().clear();
  {
    CXSectionAnalysisDoc doc;
    doc.hidden = true;
    doc.OnNewDocument();
    doc.MakeCurrent();
    const std::string journal = doc.journal() != nullptr ? doc.journal()->path() : std::string();
    attempt([&] { ILorimant::ReadSectionProperties(doc, CString::FromUtf8(file.string())); });
    if (!SectionPropertySets().empty()) {
      const CString name = SectionPropertySets().front()->sectionName;
      for (short id = kFirstId; id <= kLastId; ++id) {
        attempt([&] { ILorimant::GetFileSectionValue(doc, name, id); });
        attempt([&] { ILorimant::GetFileSectionValue(doc, name + L"x", id); });
      }
      // Reading the same file again is refused: one set per name.
      attempt([&] { ILorimant::ReadSectionProperties(doc, CString::FromUtf8(file.string())); });
    }
    doc.SaveModified();
    doc.OnCloseDocument();
    if (!journal.empty()) std::remove(journal.c_str());
  }
  SectionPropertySets().clear();
  gUnitSystem = USCS;
  gModel = nullptr;
  vAveVAvezeze = nullptr;
  return 0;
}
