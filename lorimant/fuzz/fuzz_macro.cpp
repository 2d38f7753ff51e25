// Fuzz target of the macro interpreter: the input is run as a macro, as
// `lorimant --run FILE` runs it, on a new hidden document in a scratch
// folder. Any refusal is an answer; only crashes and sanitizer reports are
// findings.
//
// Macros name files. Inputs with a path separator are skipped, so that
// every file a macro writes or reads stays in the scratch folder, which is
// emptied after each input. Longer inputs are cut, and macros that mesh
// are skipped: a few dozen statements already reach every statement form,
// while a long list of shapes to unite or a mesh of a million nodes is a
// legitimate request that takes its time (the document and IGES targets
// mesh with few nodes).
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "analysis/model/Globals.h"
#include "lorimant/fuzz/FuzzScratch.h"
#include "lorimant/view/HeadlessRun.h"
#include "platform/core/Hooks.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxMacroBytes = 1024;

// The scratch folder of this fuzz process.
const fs::path& scratch() { return fuzz_scratch::folder("macro"); }

// Empties the working folder of what the last macro wrote.
void emptyWork() {
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(scratch() / "work", ignored)) fs::remove_all(entry.path(), ignored);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const fs::path& root = scratch();
  fuzz_scratch::quietProcess(root);
  fs::create_directories(root / "work");
  // One run first: the font and view caches it fills live until the end,
  // so that the runs of the inputs free all they allocate and libFuzzer
  // need not search the heap for leaks after each of them.
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>("x = 1\n"), 6);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size < kMaxMacroBytes ? size : kMaxMacroBytes);
  if (text.find_first_of("/\\") != std::string::npos) return 0;
  std::string lower = text;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower.find("mesh") != std::string::npos) return 0;
  std::istringstream macro(text);
  std::ostringstream out;
  std::string journal;
  // The macro's files are relative to the working folder: the scratch
  // folder while it runs.
  const int home = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (home < 0 || chdir((scratch() / "work").c_str()) != 0) std::abort();
  RunMacroHeadless(macro, out, &journal);
  if (fchdir(home) != 0) std::abort();
  close(home);
  if (!journal.empty()) std::remove(journal.c_str());
  emptyWork();
  gUnitSystem = USCS;
  return 0;
}
