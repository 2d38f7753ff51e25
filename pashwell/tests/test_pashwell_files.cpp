// File-to-file conversion: the fixture journal and the failures to open.
#include "pashwell/convert/JournalConverter.h"
#include "pashwell/tests/PashwellTestFiles.h"
#include "platform/tests/FailingWrites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <sys/stat.h>

using pashwell::ConversionStatus;
using pashwell::convertJournal;
using namespace pashwell_test;
namespace fs = std::filesystem;

namespace {

TEST(PashwellFiles, FixtureJournalGivesTheExpectedScript) {
  ScratchFolder dir;
  const fs::path script = dir / "replay.m";
  writeBytes(script, "old content that must go\n");
  ASSERT_EQ(convertJournal(dataPath("quenholt_journal.log"), script), ConversionStatus::Done);
  EXPECT_EQ(readBytes(script), readBytes(dataPath("quenholt_journal.m")));
}

// A script name without an extension gets MATLAB's ".m"; one with an
// extension is kept as given.
TEST(PashwellFiles, ScriptNameWithoutExtensionGetsDotM) {
  const struct {
    const char* name;
    const char* expected;
  } cases[] = {
      {"replay", "/out/replay.m"},     {"replay.m", "/out/replay.m"}, {"replay.txt", "/out/replay.txt"},
      {"v1.2/run", "/out/v1.2/run.m"}, {".hidden", "/out/.hidden.m"},
  };
  for (const auto& c : cases) EXPECT_EQ(pashwell::scriptFilePath("/out", c.name), fs::path(c.expected)) << c.name;
}

TEST(PashwellFiles, JournalThatCannotBeOpenedWritesNoScript) {
  ScratchFolder dir;
  const fs::path script = dir / "replay.m";
  EXPECT_EQ(convertJournal(dir / "missing.log", script), ConversionStatus::JournalNotOpened);
  EXPECT_EQ(convertJournal(dir.path(), script), ConversionStatus::JournalNotOpened);
  EXPECT_EQ(convertJournal("", script), ConversionStatus::JournalNotOpened);
  EXPECT_FALSE(fs::exists(script));

  // A script left from an earlier run is not touched either.
  writeBytes(script, "earlier\n");
  EXPECT_EQ(convertJournal(dir / "missing.log", script), ConversionStatus::JournalNotOpened);
  EXPECT_EQ(readBytes(script), "earlier\n");
}

// A file past the bound is refused before it is read: one byte more than
// the bound (a sparse file: no disk space taken) writes no script, and the
// cause reaches the failure text.
TEST(PashwellFiles, AJournalLargerThanTheBoundIsRefusedUnread) {
  ScratchFolder dir;
  const fs::path script = dir / "replay.m";
  const fs::path journal = dir / "huge.log";
  writeBytes(journal, "xscn.ClearAll\n");
  fs::resize_file(journal, pashwell::kMaxJournalBytes + 1);
  pashwell::ConversionNotes notes;
  EXPECT_EQ(convertJournal(journal, script, &notes), ConversionStatus::JournalNotOpened);
  EXPECT_EQ(notes.systemError, EFBIG);
  EXPECT_FALSE(fs::exists(script));
  EXPECT_NE(pashwell::conversionFailureText(ConversionStatus::JournalNotOpened, journal, script, notes.systemError)
                .find(std::strerror(EFBIG)),
            std::string::npos);
}

TEST(PashwellFiles, ScriptThatCannotBeCreatedIsReported) {
  ScratchFolder dir;
  const fs::path journal = dataPath("quenholt_journal.log");
  EXPECT_EQ(convertJournal(journal, dir / "no_such_folder" / "replay.m"), ConversionStatus::ScriptNotOpened);
  // An empty file name leaves only the folder.
  EXPECT_EQ(convertJournal(journal, dir.path() / ""), ConversionStatus::ScriptNotOpened);
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(PashwellFiles, ScriptNeverReplacesItsJournal) {
  ScratchFolder dir;
  const fs::path journal = dir / "session.log";
  const std::string bytes = readBytes(dataPath("quenholt_journal.log"));
  writeBytes(journal, bytes);
  EXPECT_EQ(convertJournal(journal, journal), ConversionStatus::SameFile);
  EXPECT_EQ(convertJournal(journal, dir.path() / "." / "session.log"), ConversionStatus::SameFile);
  EXPECT_EQ(readBytes(journal), bytes);
}

// The names in a folder, sorted.
std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> all;
  for (const auto& e : fs::directory_iterator(folder)) all.push_back(e.path().filename().string());
  std::sort(all.begin(), all.end());
  return all;
}

// A disk that fills up at the first, second or last write of the script:
// the earlier script stays byte for byte, nothing is left beside it, and
// the failure says why.
TEST(PashwellFiles, AFullDiskKeepsTheEarlierScript) {
  ScratchFolder dir;
  const fs::path journal = dataPath("quenholt_journal.log");
  const fs::path script = dir / "replay.m";
  int whole = 0;
  {
    FailingWrites counting(1 << 30);
    ASSERT_EQ(convertJournal(journal, script), ConversionStatus::Done);
    whole = counting.writes();
  }
  ASSERT_GE(whole, 3);
  const std::string earlier = "% the earlier script\nxscn.ClearAll();\n";
  for (const int failing : {1, 2, whole}) {
    writeBytes(script, earlier);
    pashwell::ConversionNotes notes;
    {
      FailingWrites full(failing);
      EXPECT_EQ(convertJournal(journal, script, &notes), ConversionStatus::WriteFailed) << failing;
    }
    EXPECT_EQ(readBytes(script), earlier) << failing;
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"replay.m"}) << failing;
    EXPECT_EQ(notes.systemError, ENOSPC) << failing;
    const std::string text =
        pashwell::conversionFailureText(ConversionStatus::WriteFailed, journal, script, notes.systemError);
    EXPECT_NE(text.find(std::strerror(ENOSPC)), std::string::npos) << text;
  }
  // A new script on a full disk is not made at all.
  fs::remove(script);
  {
    FailingWrites full(1);
    EXPECT_EQ(convertJournal(journal, script), ConversionStatus::WriteFailed);
  }
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

// A link is written through to its file; a FIFO or a folder in the
// script's place is refused and left as it is (and the FIFO not waited on).
TEST(PashwellFiles, LinksAreFollowedAndSpecialFilesRefused) {
  ScratchFolder dir;
  const fs::path journal = dataPath("quenholt_journal.log");
  fs::create_directories(dir / "real");
  writeBytes(dir / "real" / "replay.m", "old");
  fs::create_symlink("real/replay.m", dir / "link.m");
  ASSERT_EQ(convertJournal(journal, dir / "link.m"), ConversionStatus::Done);
  EXPECT_TRUE(fs::is_symlink(dir / "link.m"));
  EXPECT_EQ(readBytes(dir / "real" / "replay.m"), readBytes(dataPath("quenholt_journal.m")));

  ASSERT_EQ(::mkfifo((dir / "pipe.m").c_str(), 0600), 0);
  fs::create_directories(dir / "folder.m");
  for (const char* special : {"pipe.m", "folder.m"}) {
    pashwell::ConversionNotes notes;
    EXPECT_EQ(convertJournal(journal, dir / special, &notes), ConversionStatus::ScriptNotOpened) << special;
  }
  EXPECT_EQ(fs::status(dir / "pipe.m").type(), fs::file_type::fifo);
  EXPECT_TRUE(fs::is_directory(dir / "folder.m"));
  EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"folder.m", "link.m", "pipe.m", "real"}));
}

TEST(PashwellFiles, FailureTextsNameTheFileAtFault) {
  const fs::path journal = "/in/session.log";
  const fs::path script = "/out/replay.m";
  EXPECT_EQ(pashwell::conversionFailureText(ConversionStatus::Done, journal, script), "");
  const struct {
    ConversionStatus status;
    const char* named;
  } cases[] = {
      {ConversionStatus::JournalNotOpened, "/in/session.log"}, {ConversionStatus::SameFile, "/in/session.log"},
      {ConversionStatus::ScriptNotOpened, "/out/replay.m"},    {ConversionStatus::ReadFailed, "/in/session.log"},
      {ConversionStatus::WriteFailed, "/out/replay.m"},
  };
  for (const auto& c : cases) {
    const std::string text = pashwell::conversionFailureText(c.status, journal, script);
    EXPECT_NE(text.find(std::string("\n") + c.named + "\n"), std::string::npos) << text;
  }
}

}  // namespace
