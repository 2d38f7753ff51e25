// The window-free core must build and run without wx: none of its folders
// may include a wx header. Dialog logic and the automation methods reach
// the section view through its services only, so that a change to the
// view's class rebuilds none of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

TEST(CoreSplit, NoCoreFolderIncludesWx) {
  const fs::path lorimant = fs::path(LORIMANT_TEST_DATA).parent_path().parent_path();
  for (const char* folder : {"document", "automation", "view", "dialogs", "shapes", "analyses"}) {
    const fs::path dir = lorimant / folder;
    if (!fs::exists(dir)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path());
      std::string line;
      while (std::getline(in, line)) {
        const auto include = line.find("#include");
        if (include == std::string::npos) continue;
        EXPECT_EQ(line.find("wx/", include), std::string::npos) << entry.path() << ": " << line;
      }
    }
  }
}

namespace {

// The project headers that file includes ("folder/name.h" from the
// source root, or beside the file).
std::vector<fs::path> projectIncludes(const fs::path& file, const fs::path& root) {
  std::vector<fs::path> found;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    const auto include = line.find("#include \"");
    if (include == std::string::npos) continue;
    const auto start = include + 10;
    const auto end = line.find('"', start);
    if (end == std::string::npos) continue;
    const std::string name = line.substr(start, end - start);
    for (const fs::path& candidate : {root / name, file.parent_path() / name})
      if (fs::exists(candidate)) {
        found.push_back(fs::weakly_canonical(candidate));
        break;
      }
  }
  return found;
}

// True when file includes target, itself or through other headers.
bool reaches(const fs::path& file, const fs::path& target, const fs::path& root) {
  std::set<fs::path> seen;
  std::vector<fs::path> open{fs::weakly_canonical(file)};
  while (!open.empty()) {
    const fs::path next = open.back();
    open.pop_back();
    if (next == target) return true;
    if (!seen.insert(next).second) continue;
    for (const fs::path& header : projectIncludes(next, root)) open.push_back(header);
  }
  return false;
}

}  // namespace

TEST(CoreSplit, DialogLogicAndWindowsNeverIncludeTheViewClass) {
  const fs::path lorimant = fs::path(LORIMANT_TEST_DATA).parent_path().parent_path();
  const fs::path root = lorimant.parent_path();
  const fs::path view = fs::weakly_canonical(lorimant / "view" / "CThickSectionView.h");
  ASSERT_TRUE(fs::exists(view));
  // Checked the way it checks the dialogs: the view's own files reach it.
  EXPECT_TRUE(reaches(lorimant / "view" / "SectionViewInput.cpp", view, root));
  // The windows hold and show the view through its handle and interfaces.
  std::vector<fs::path> files;
  for (const char* folder : {"dialogs", "shapes", "analyses", "automation", "ui", "app"})
    for (const auto& entry : fs::directory_iterator(lorimant / folder))
      if (entry.is_regular_file()) files.push_back(entry.path());
  for (const fs::path& file : files) EXPECT_FALSE(reaches(file, view, root)) << file;
}
