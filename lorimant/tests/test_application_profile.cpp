// The window-free half of the application: the recent files in the
// profile, the names and titles the windows show, the save question and
// the program's folders.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "analysis/views/PrintInfoLogic.h"
#include "lorimant/document/ApplicationLook.h"
#include "lorimant/document/LorimantApplication.h"
#include "lorimant/tests/test_document_support.h"
#include "platform/core/Hooks.h"
#include "platform/core/Settings.h"
#include "platform/tests/FailingWrites.h"

namespace {

using document_test::DocumentTest;

class ApplicationProfile : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    UseLorimantProfile();
  }
  void TearDown() override {
    unsetenv("XDG_CONFIG_HOME");
    DocumentTest::TearDown();
  }
};

TEST_F(ApplicationProfile, RecentFilesKeepTheLastFourNewestFirst) {
  RecentFileList list;
  for (const wchar_t* f : {L"/a.qhscn", L"/b.qhscn", L"/c.qhscn", L"/d.qhscn", L"/e.qhscn"}) list.Add(f);
  // A file opened again moves to the top instead of taking a second place.
  list.Add(L"/c.qhscn");
  const std::vector<CString> expected = {L"/c.qhscn", L"/e.qhscn", L"/d.qhscn", L"/b.qhscn"};
  EXPECT_EQ(list.files(), expected);

  EXPECT_EQ(Settings::ProfileKeyPath(), CString(L"Software\\Local AppWizard-Generated Applications\\Lorimant"));
  const wchar_t* entries[] = {L"File1", L"File2", L"File3", L"File4"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Settings::GetProfileString(L"Recent File List", entries[i]), expected[i]) << i;
  EXPECT_EQ(Settings::GetProfileString(L"Recent File List", L"File5", L"none"), CString(L"none"));

  RecentFileList reread;
  reread.Load();
  EXPECT_EQ(reread.files(), expected);

  // A file that went missing leaves the list and the profile; the rest move up.
  reread.Remove(L"/e.qhscn");
  const std::vector<CString> left = {L"/c.qhscn", L"/d.qhscn", L"/b.qhscn"};
  EXPECT_EQ(reread.files(), left);
  EXPECT_EQ(Settings::GetProfileString(L"Recent File List", L"File2"), CString(L"/d.qhscn"));
  EXPECT_EQ(Settings::GetProfileString(L"Recent File List", L"File4", L"none"), CString(L"none"));

  // A file given relative to the working folder is kept by its absolute
  // path, so a start in another folder still finds it.
  const std::string absolute = (std::filesystem::current_path() / "f.qhscn").string();
  reread.Add(L"sub/../f.qhscn");
  EXPECT_EQ(reread.files().front(), CString::FromUtf8(absolute));
  EXPECT_EQ(Settings::GetProfileString(L"Recent File List", L"File1"), CString::FromUtf8(absolute));
}

// Each settings writer stores its entries with one write of the file.
// When that write fails (a full disk, a settings folder that cannot be
// made) the writer says so once, naming the file and the cause, and the
// file, and what the program reads from it, stay as they were.
TEST_F(ApplicationProfile, ASettingsWriteThatFailsIsSaidOnceAndKeepsTheFile) {
  const std::filesystem::path file = root_ / "config" / "lorimant" / "settings.ini";
  const auto read = [](const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  RecentFileList earlier;
  for (const wchar_t* f : {L"/a.qhscn", L"/b.qhscn", L"/c.qhscn", L"/d.qhscn"}) earlier.Add(f);
  SaveApplicationLook(kDefaultApplicationLook);
  CPrintInfoDlg info;
  info.m_company = L"Old company";
  PrintInfoLogic(info).WriteProfile();
  const int otherLook = ApplicationLooks().back().id;
  ASSERT_NE(otherLook, kDefaultApplicationLook);

  const struct {
    const char* what;
    std::function<void()> write;
  } writers[] = {
      {"The list of recent files",
       [] {
         RecentFileList list;
         list.Load();
         list.Add(L"/new.qhscn");
       }},
      {"The print information",
       [] {
         CPrintInfoDlg changed;
         changed.m_company = L"New";
         PrintInfoLogic(changed).WriteProfile();
       }},
      {"The chosen look", [&] { SaveApplicationLook(otherLook); }},
  };
  const std::string old = read(file);
  ASSERT_NE(old.find("Old company"), std::string::npos);
  for (const auto& w : writers) {
    SCOPED_TRACE(w.what);
    Hooks::clearRecords();
    {
      FailingWrites full(1);
      w.write();
    }
    ASSERT_EQ(Hooks::messageBoxes().size(), 1u);
    EXPECT_EQ(Hooks::messageBoxes()[0].text.ToUtf8(), std::string(w.what) +
                                                          " could not be saved: The disk is full while writing " +
                                                          file.string() + ". The settings file is left as it was.");
    EXPECT_EQ(read(file), old);
    EXPECT_EQ(Settings::GetProfileString(L"Recent File List", L"File1"), CString(L"/d.qhscn"));
    EXPECT_EQ(Settings::GetProfileString(PrintInfoLogic::kSection, L"company"), CString(L"Old company"));
    EXPECT_EQ(LoadApplicationLook(), kDefaultApplicationLook);
  }

  // A settings folder that cannot be made: its parent is a regular file
  // (permission bits would not stop root).
  std::ofstream(root_ / "plain") << "x";
  setenv("XDG_CONFIG_HOME", (root_ / "plain" / "config").c_str(), 1);
  for (const auto& w : writers) {
    SCOPED_TRACE(w.what);
    Hooks::clearRecords();
    w.write();
    ASSERT_EQ(Hooks::messageBoxes().size(), 1u);
    const std::string text = Hooks::messageBoxes()[0].text.ToUtf8();
    EXPECT_EQ(text.rfind(std::string(w.what) + " could not be saved: ", 0), 0u) << text;
    EXPECT_NE(text.find((root_ / "plain" / "config" / "lorimant" / "settings.ini").string()), std::string::npos)
        << text;
  }
  EXPECT_EQ(read(root_ / "plain"), "x");
}

TEST_F(ApplicationProfile, NamesAndTitles) {
  EXPECT_EQ(NewDocumentName(1), CString(L"LorimantAnalysisDoc1"));
  EXPECT_EQ(NewDocumentName(12), CString(L"LorimantAnalysisDoc12"));
  EXPECT_EQ(MainFrameTitle(L"LorimantAnalysisDoc1"),
            CString(L"LorimantAnalysisDoc1 - Lorimant - Release Version 2.0.4   Built On: Oct 8, 2017  1:58 am PST"));
  EXPECT_EQ(MainFrameTitle(CString()),
            CString(L"Lorimant - Release Version 2.0.4   Built On: Oct 8, 2017  1:58 am PST"));
  EXPECT_EQ(ReleaseVersionText(), CString(L"Release Version 2.0.4"));
}

TEST_F(ApplicationProfile, SaveQuestionAnswers) {
  const struct {
    int answer;
    SaveChoice choice;
  } cases[] = {{IDYES, SaveChoice::Save}, {IDNO, SaveChoice::Discard}, {IDCANCEL, SaveChoice::Cancel}};
  for (const auto& c : cases) {
    Hooks::reset();
    Hooks::scriptAnswers({c.answer});
    EXPECT_EQ(AskSaveChanges(L"beam.qhscn"), c.choice) << c.answer;
    ASSERT_EQ(Hooks::messageBoxes().size(), 1u);
    EXPECT_EQ(Hooks::messageBoxes()[0].text, CString(L"Save changes to beam.qhscn?"));
    EXPECT_EQ(Hooks::messageBoxes()[0].type & MB_TYPEMASK, MB_YESNOCANCEL);
  }
}

TEST_F(ApplicationProfile, ProgramFolderAndShapeDatabases) {
  SetProgramPaths(L"/opt/lorimant/bin/lorimant");
  EXPECT_EQ(gProgramFolder, CString(L"/opt/lorimant/bin/"));
  EXPECT_EQ(gAISCShapesDatabase, CString(L"/opt/lorimant/bin/AISCShapes.sqlite"));
  EXPECT_EQ(gBritishSteelDatabase, CString(L"/opt/lorimant/bin/BritishSteel.sqlite"));
  EXPECT_EQ(gEuropeanSteelDatabase, CString(L"/opt/lorimant/bin/EuropeanSteel.sqlite"));
}

}  // namespace
