// Fuzz target of the steel shape databases the browser opens: the input is
// the database file, given as the American, British or European database
// (the input's size picks which, as the bytes all belong to the file). For
// each shape family the browser fills its lists, picks the first property
// and filters by its range, then picks the first two sections. Any
// refusal is an answer; only crashes and sanitizer reports are findings.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "lorimant/document/LorimantApplication.h"
#include "lorimant/fuzz/FuzzScratch.h"
#include "lorimant/shapes/CShapeDatabase.h"
#include "platform/core/Hooks.h"

namespace {

namespace fs = std::filesystem;

// The scratch folder of this fuzz process.
const fs::path& scratch() { return fuzz_scratch::folder("shape_database"); }

using fuzz_scratch::attempt;

// Browses family in the database of index as a user would.
void browse(int family, int index) {
  CShapeDatabase browser(family, nullptr, index);
  try {
    browser.InitialiseLists();
  } catch (...) {
    return;  // the browser does not open
  }
  if (!browser.properties().empty()) {
    attempt([&] { browser.OnSelchangePropertyList(browser.properties().front()); });
    attempt([&] { browser.OnFilterSections(); });
  }
  const std::vector<CString> sections = browser.sections();
  for (std::size_t i = 0; i < sections.size() && i < 2; ++i)
    attempt([&] { browser.OnSelchangeSectionList(sections[i]); });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_scratch::quietProcess(scratch());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path file = scratch() / "shapes.sqlite";
  fuzz_scratch::writeInput(file, data, size);
  const CString path = CString::FromUtf8(file.string());
  const int index = static_cast<int>(size % 3);
  gAISCShapesDatabase = gBritishSteelDatabase = gEuropeanSteelDatabase = CString();
  CString* const databases[] = {&gAISCShapesDatabase, &gBritishSteelDatabase, &gEuropeanSteelDatabase};
  *databases[index] = path;
  for (int family :
       {CShapeDatabase::kTees, CShapeDatabase::kAngles, CShapeDatabase::kIShapes, CShapeDatabase::kChannels})
    browse(family, index);
  Hooks::clearRecords();
  return 0;
}
