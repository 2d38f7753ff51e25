// Fuzz target of the material databases: the input is the database file.
// It is connected as ConnectDatabase connects it, every metal name it lists
// is fetched as FetchMaterial fetches it, the lists by column are asked
// for, and one metal is edited and deleted, as the material dialogs do.
// Any refusal is an answer; only crashes and sanitizer reports are findings.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "analysis/model/CLog.h"
#include "analysis/model/Globals.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "lorimant/automation/ILorimant.h"
#include "lorimant/automation/MaterialRecord.h"
#include "lorimant/document/CXSectionAnalysisDoc.h"
#include "lorimant/fuzz/FuzzScratch.h"
#include "platform/core/Hooks.h"
#include "platform/sqldb/CSQLDatabase.h"

namespace {

namespace fs = std::filesystem;

// Names listed beyond this many are not fetched: each fetch is a query.
constexpr std::size_t kMaxFetched = 32;

// The scratch folder of this fuzz process.
const fs::path& scratch() { return fuzz_scratch::folder("material_database"); }

using fuzz_scratch::attempt;

// The metal names the database lists; none when it cannot list them.
std::vector<std::wstring> metalNames(const fs::path& file) {
  std::vector<std::wstring> names;
  attempt([&] {
    CSQLDatabase db(file.wstring());
    db.connect();
    db.prepGetMetalNames();
    std::wstring name, units;
    while (names.size() < kMaxFetched && db.getNextMetalName(name, units)) names.push_back(name);
    for (const wchar_t* column : {L"Family", L"Name", L"Spec", L"UNS"}) db.getList(column, L"a");
  });
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const fs::path& root = scratch();
  fuzz_scratch::quietProcess(root);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path file = scratch() / "materials.sqldb";
  fuzz_scratch::writeInput(file, data, size);
  const std::vector<std::wstring> names = metalNames(file);
  {
    CXSectionAnalysisDoc doc;
    doc.hidden = true;
    doc.OnNewDocument();
    doc.MakeCurrent();
    const std::string journal = doc.journal() != nullptr ? doc.journal()->path() : std::string();
    const CString path = CString::FromUtf8(file.string());
    attempt([&] { ILorimant::ConnectDatabase(doc, path); });
    for (const std::wstring& name : names) {
      attempt([&] { ILorimant::FetchMaterial(doc, CString(name.c_str())); });
      attempt([&] { ILorimant::MaterialExists(doc, CString(name.c_str())); });
    }
    if (!names.empty()) {
      attempt([&] {
        CSQLDatabase db(file.wstring());
        db.connect();
        MaterialRecord record;
        if (record.read(db, CString(names.front().c_str()))) record.write(db, true);
        db.deleteMaterial(CString(names.back().c_str()).ToUtf8());
      });
    }
    attempt([&] { ILorimant::DeleteAllMaterials(doc); });
    doc.SaveModified();
    doc.OnCloseDocument();
    if (!journal.empty()) std::remove(journal.c_str());
  }
  gUnitSystem = USCS;
  gModel = nullptr;
  vAveVAvezeze = nullptr;
  return 0;
}
