// The window-free half of the application and its frames.
#include "lorimant/document/LorimantApplication.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "lorimant/document/LorimantVersion.h"
#include "platform/core/Hooks.h"
#include "platform/core/Settings.h"

CString gProgramFolder;
CString gAISCShapesDatabase;
CString gBritishSteelDatabase;
CString gEuropeanSteelDatabase;

namespace {
constexpr const wchar_t* kRecentSection = L"Recent File List";

CString recentEntry(int index) {
  CString entry;
  entry.Format(L"File%d", index + 1);
  return entry;
}
}  // namespace

void UseLorimantProfile() {
  Settings::SetRegistryKey(kProfileRegistryKey);
  Settings::SetApplicationName(kApplicationName);
}

CString NewDocumentName(int n) {
  CString name;
  name.Format(L"%s%d", kDocumentTypeName, n);
  return name;
}

CString ReleaseVersionText() {
  CString text;
  text.Format(L"Release Version %s", kLorimantProductVersion);
  return text;
}

CString MainFrameTitle(const CString& documentName) {
  CString title;
  title.Format(L"Lorimant - Release Version %s   Built On: %s", kLorimantProductVersion, kLorimantBuiltOn);
  return documentName.IsEmpty() ? title : documentName + L" - " + title;
}

CString DocumentTitleText(const CString& documentName, bool modified) {
  return modified ? documentName + L"*" : documentName;
}

void RecentFileList::Load() {
  m_files.clear();
  for (int i = 0; i < kSize; ++i) {
    const CString path = Settings::GetProfileString(kRecentSection, recentEntry(i));
    if (!path.IsEmpty()) m_files.push_back(path);
  }
}

void RecentFileList::Add(const CString& given) {
  // Kept by its absolute path: a later start in another folder finds it.
  CString path = given;
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(given.ToUtf8()), error);
  if (!given.IsEmpty() && !error) path = CString::FromUtf8(absolute.lexically_normal().string());
  m_files.erase(std::remove(m_files.begin(), m_files.end(), path), m_files.end());
  m_files.insert(m_files.begin(), path);
  if (m_files.size() > static_cast<size_t>(kSize)) m_files.resize(kSize);
  Save();
}

void RecentFileList::Remove(const CString& path) {
  m_files.erase(std::remove(m_files.begin(), m_files.end(), path), m_files.end());
  Save();
}

void RecentFileList::Save() const {
  // In one write: a list half written would lose a file or name one twice.
  std::vector<Settings::ProfileEntry> entries;
  for (int i = 0; i < kSize; ++i) {
    const bool present = i < static_cast<int>(m_files.size());
    entries.push_back({recentEntry(i), present ? std::optional<CString>(m_files[i]) : std::nullopt});
  }
  if (!Settings::WriteProfileStrings(kRecentSection, entries))
    Settings::ReportWriteFailure(L"The list of recent files");
}

CString JournalProblemMessage(const std::string& problem) {
  return L"The journal of this document cannot be written: " + CString::FromUtf8(problem) +
         L" The work goes on, but what follows is not journalled.";
}

SaveChoice AskSaveChanges(const CString& documentName) {
  CString question;
  question.Format(L"Save changes to %s?", documentName);
  switch (AfxMessageBox(question, MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDYES: return SaveChoice::Save;
    case IDNO: return SaveChoice::Discard;
    default: return SaveChoice::Cancel;
  }
}

void SetProgramPaths(const CString& programPath) {
  const int slash = programPath.ReverseFind(L'/');
  gProgramFolder = slash < 0 ? CString(L"./") : programPath.Left(slash + 1);
  gAISCShapesDatabase = gProgramFolder + L"AISCShapes.sqlite";
  gBritishSteelDatabase = gProgramFolder + L"BritishSteel.sqlite";
  gEuropeanSteelDatabase = gProgramFolder + L"EuropeanSteel.sqlite";
}
