// Every file the program writes is whole or not written at all: each writer
// meets a disk that fills up at its first, second or a later write, a
// symbolic link, a FIFO and a device name. A failed write reports its
// failure, keeps the old file byte for byte and leaves nothing beside it.
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <tuple>

#include "analysis/model/CLog.h"
#include "lorimant/view/HeadlessRun.h"
#include "platform/tests/FailingWrites.h"
#include "platform/tests/PrivateDevice.h"
#include "test_automation_analyses_support.h"

using analysis_methods_test::AnalysisMethodsTest;

namespace {

namespace fs = std::filesystem;

class WritersOnAFullDisk : public AnalysisMethodsTest {
 protected:
  void SetUp() override {
    AnalysisMethodsTest::SetUp();
    out_ = root_ / "out";
    fs::create_directories(out_);
    solid(root(), L"plate", 0, 0, 4, 2);
  }
  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::vector<std::string> names() const {
    std::vector<std::string> all;
    for (const auto& e : fs::directory_iterator(out_)) all.push_back(e.path().filename().string());
    std::sort(all.begin(), all.end());
    return all;
  }
  static COleVariant text(const fs::path& path) { return COleVariant(CString::FromUtf8(path.string())); }

  // The automation call that writes file with the method.
  HRESULT write(const std::wstring& method, const fs::path& file) {
    if (method == L"WriteSectionProperties") return invoke(method.c_str(), {text(file), COleVariant(L"set")});
    return invoke(method.c_str(), {text(file)});
  }

  fs::path out_;
};

const std::wstring kWriters[] = {L"FileSave", L"WriteIGES", L"WriteSectionProperties"};

TEST_F(WritersOnAFullDisk, EachWriterKeepsTheOldFileAndReportsTheFailure) {
  for (const std::wstring& method : kWriters) {
    const fs::path target = out_ / "old.file";
    // How many writes a whole file takes, measured on a disk with room.
    int whole = 0;
    {
      FailingWrites counting(1 << 30);
      ASSERT_EQ(write(method, target), S_OK) << CString(excep.bstrDescription).ToUtf8();
      whole = counting.writes();
    }
    ASSERT_GE(whole, 1);
    const std::string old = "the old file\r\nkept byte for byte\r\n";
    for (const int failing : {1, 2, whole}) {
      if (failing > whole) continue;
      std::ofstream(target, std::ios::binary | std::ios::trunc) << old;
      {
        FailingWrites full(failing);
        EXPECT_EQ(write(method, target), DISP_E_EXCEPTION) << CString(method.c_str()).ToUtf8() << " " << failing;
      }
      EXPECT_FALSE(CString(excep.bstrDescription).IsEmpty()) << CString(method.c_str()).ToUtf8();
      EXPECT_EQ(read(target), old) << CString(method.c_str()).ToUtf8() << " failing at write " << failing;
      EXPECT_EQ(names(), std::vector<std::string>{"old.file"}) << CString(method.c_str()).ToUtf8();
    }
    // A new file on a full disk is not made at all.
    fs::remove(target);
    {
      FailingWrites full(1);
      EXPECT_EQ(write(method, out_ / "new.file"), DISP_E_EXCEPTION) << CString(method.c_str()).ToUtf8();
    }
    EXPECT_TRUE(names().empty()) << CString(method.c_str()).ToUtf8();
  }
}

// The texts the user sees name the file and the cause.
TEST_F(WritersOnAFullDisk, TheFailureSaysWhatFailed) {
  FailingWrites full(1);
  const struct {
    const wchar_t* method;
    const char* file;
    std::string text;
  } cases[] = {
      {L"WriteIGES", "a.igs", "The disk is full while writing " + (out_ / "a.igs").string() + "."},
      {L"FileSave", "a.qhscn", "Unable to save the file \"" + (out_ / "a.qhscn").string() + "\"."},
      // The writer hands its output on at each closed element: the next
      // call meets the full disk (0x70: the system's "disk full").
      {L"WriteSectionProperties", "a.xml", "Error, Method: WriteStartElement, error is 80070070 (disk full)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(write(c.method, out_ / c.file), DISP_E_EXCEPTION);
    EXPECT_EQ(CString(excep.bstrDescription).ToUtf8(), c.text);
  }
}

// SQLite writes through its own calls: a limit on the size of files the
// process may write fills the disk for it (and for every other writer).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

TEST_F(WritersOnAFullDisk, ANewDatabaseIsWholeOrAbsent) {
  const fs::path database = out_ / "materials.sqldb";
  {
    FileSizeLimit full(1024);
    EXPECT_EQ(invoke(L"CreateDatabase", {text(database)}), DISP_E_EXCEPTION);
  }
  EXPECT_TRUE(names().empty());
  ASSERT_EQ(invoke(L"CreateDatabase", {text(database)}), S_OK) << CString(excep.bstrDescription).ToUtf8();
  EXPECT_EQ(names(), std::vector<std::string>{"materials.sqldb"});
  // The same limit fails every other writer alike.
  const std::string old(2000, 'o');
  std::ofstream(out_ / "big.igs", std::ios::binary) << old;
  {
    FileSizeLimit full(1024);
    EXPECT_EQ(write(L"WriteIGES", out_ / "big.igs"), DISP_E_EXCEPTION);
  }
  EXPECT_EQ(read(out_ / "big.igs"), old);
}

// A link is written through to its target; a FIFO, a device or a folder is
// never replaced, and the FIFO is not waited on.
TEST_F(WritersOnAFullDisk, LinksAreFollowedAndSpecialFilesRefused) {
  fs::create_directories(out_ / "real");
  for (const std::wstring& method : kWriters) {
    const std::string name = CString(method.c_str()).ToUtf8();
    std::ofstream(out_ / "real" / name) << "old";
    fs::create_symlink("real/" + name, out_ / ("link-" + name));
    ASSERT_EQ(write(method, out_ / ("link-" + name)), S_OK) << name << " " << CString(excep.bstrDescription).ToUtf8();
    EXPECT_TRUE(fs::is_symlink(out_ / ("link-" + name))) << name;
    EXPECT_NE(read(out_ / "real" / name), "old") << name;
  }
  ASSERT_EQ(::mkfifo((out_ / "pipe").c_str(), 0600), 0);
  std::vector<std::string> specials = {"pipe"};
  const bool device = makePrivateDevice(out_ / "real" / "null", Device::null);
  if (device) {
    fs::create_symlink("real/null", out_ / "device");
    specials.push_back("device");
  }
  for (const std::wstring& method : kWriters)
    for (const std::string& special : specials)
      EXPECT_EQ(write(method, out_ / special), DISP_E_EXCEPTION) << CString(method.c_str()).ToUtf8() << " " << special;
  EXPECT_EQ(fs::status(out_ / "pipe").type(), fs::file_type::fifo);
  if (device) {
    EXPECT_TRUE(fs::is_symlink(out_ / "device"));
    EXPECT_EQ(fs::symlink_status(out_ / "real" / "null").type(), fs::file_type::character);
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(out_ / "real"), fs::directory_iterator()), device ? 4 : 3);
}

// A link that points to no file yet is written through by every writer, the
// material database's included: the file is made where the link points and
// the link stays.
TEST_F(WritersOnAFullDisk, ADanglingLinkIsWrittenThroughByEveryWriter) {
  fs::create_directories(out_ / "real");
  std::vector<std::wstring> writers(std::begin(kWriters), std::end(kWriters));
  writers.push_back(L"CreateDatabase");
  for (const std::wstring& method : writers) {
    const std::string name = CString(method.c_str()).ToUtf8();
    fs::create_symlink("real/" + name, out_ / ("dangling-" + name));
    ASSERT_EQ(write(method, out_ / ("dangling-" + name)), S_OK)
        << name << " " << CString(excep.bstrDescription).ToUtf8();
    EXPECT_TRUE(fs::is_symlink(out_ / ("dangling-" + name))) << name;
    EXPECT_TRUE(fs::is_regular_file(out_ / "real" / name)) << name;
    EXPECT_FALSE(read(out_ / "real" / name).empty()) << name;
  }
}

// A journal line that cannot be written is reported, not lost silently.
TEST_F(WritersOnAFullDisk, AJournalLineThatFailsIsReported) {
  CLog* log = doc->journal();
  ASSERT_NE(log, nullptr);
  ASSERT_TRUE(log->problem().empty());
  {
    FailingWrites full(1);
    ASSERT_EQ(invoke(L"ComputeGeomSectionProperties", {}), S_OK);
  }
  EXPECT_EQ(log->problem(), "The disk is full while writing " + log->path() + ". It holds the lines written before.");
}

// A run hears of every write of its journal that failed, the epilogue
// written as its document closes and the header included; the journal
// keeps its whole lines before the failure.
class RunJournalOnAFullDisk : public document_test::DocumentTest {};

TEST_F(RunJournalOnAFullDisk, ARunHearsOfItsJournalsFailureToItsLastLine) {
  const auto read = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const std::string macro = "xscn.SetUnitSystem QHT_SI\nx = 0.1\n";
  auto runWith = [&](int failing, std::string* journal) {
    std::istringstream in(macro);
    std::ostringstream out;
    HeadlessRunReport report;
    FailingWrites full(failing);
    const JournalRunResult result = RunMacroHeadless(in, out, journal, {}, &report);
    EXPECT_TRUE(result.ok) << failing;
    return std::make_pair(report.journalProblem, full.writes());
  };
  std::string journal;
  const auto [none, whole] = runWith(1 << 30, &journal);
  ASSERT_TRUE(none.empty()) << none;
  const std::string lines = read(journal);
  ASSERT_GE(lines.size(), 10u);
  ASSERT_EQ(lines.substr(lines.size() - 9), "End Sub\r\n");

  // The last line of all, "End Sub", fails: everything before it stays.
  auto [problem, writes] = runWith(whole, &journal);
  EXPECT_EQ(problem, "The disk is full while writing " + journal + ". It holds the lines written before.");
  EXPECT_EQ(read(journal), lines.substr(0, lines.size() - 9));

  // The first line of the header fails: no journal at all.
  std::tie(problem, writes) = runWith(1, &journal);
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(problem.rfind("The disk is full while writing ", 0), 0u) << problem;
}

}  // namespace
