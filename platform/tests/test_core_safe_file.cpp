// Files written whole or not at all, and read only from bounded regular
// files: a disk that fills up at any write, a folder the user may not
// write, links, FIFOs, devices, stale temporaries and two saves at once.
#include "platform/core/CArchive.h"
#include "platform/core/CSafeFile.h"
#include "platform/core/Exceptions.h"
#include "platform/tests/FailingWrites.h"
#include "platform/tests/PrivateDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class SafeFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "lorimant-safe-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    fs::permissions(dir_, fs::perms::owner_all);
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  // The names in the folder, sorted.
  std::vector<std::string> names() const {
    std::vector<std::string> all;
    for (const auto& e : fs::directory_iterator(dir_)) all.push_back(e.path().filename().string());
    std::sort(all.begin(), all.end());
    return all;
  }
  static std::wstring wide(const fs::path& p) { return CString::FromUtf8(p.string()).GetString(); }

  fs::path dir_;
};

// Writes text to path through an archive in chunks of `chunk` bytes, as
// the document's save does: several writes reach the disk.
void saveInChunks(const fs::path& path, const std::string& text, std::size_t chunk) {
  CSafeFile file(CString::FromUtf8(path.string()));
  for (std::size_t at = 0; at < text.size(); at += chunk)
    file.Write(text.data() + at, static_cast<UINT>(std::min(chunk, text.size() - at)));
  file.Close();
}

TEST_F(SafeFile, ADiskFullAtAnyWriteKeepsTheOldFileAndLeavesNothingBeside) {
  const fs::path target = dir_ / "doc.qhscn";
  const std::string old = "old contents\r\n";
  const std::string fresh(10000, 'n');
  for (int failing : {1, 2, 5, 10}) {
    write(target, old);
    FailingWrites full(failing);
    try {
      saveInChunks(target, fresh, 1000);
      ADD_FAILURE() << "a save failing at write " << failing << " succeeded";
    } catch (const CFileException& e) {
      EXPECT_EQ(e.m_cause, CFileException::diskFull) << failing;
      EXPECT_EQ(e.ErrorText(), L"The disk is full while writing " + CString::FromUtf8(target.string()) + L".");
    }
    EXPECT_EQ(full.writes(), failing);
    EXPECT_EQ(read(target), old) << failing;
    EXPECT_EQ(names(), std::vector<std::string>{"doc.qhscn"}) << failing;
  }
  // A new file on a full disk is not made at all.
  FailingWrites full(1);
  EXPECT_THROW(WriteWholeFile(wide(dir_ / "new.igs").c_str(), "x", 1), CFileException);
  EXPECT_EQ(names(), std::vector<std::string>{"doc.qhscn"});
}

TEST_F(SafeFile, AWholeWriteReplacesTheFileKeepingItsPermissions) {
  const fs::path target = dir_ / "out.xml";
  write(target, "old");
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  WriteWholeFile(wide(target).c_str(), "new!", 4);
  EXPECT_EQ(read(target), "new!");
  EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // A new file has the permissions of the user's mask.
  const mode_t mask = ::umask(022);
  WriteWholeFile(wide(dir_ / "fresh.txt").c_str(), "", 0);
  ::umask(mask);
  EXPECT_EQ(fs::status(dir_ / "fresh.txt").permissions(), fs::perms(0644));
  EXPECT_EQ(names(), (std::vector<std::string>{"fresh.txt", "out.xml"}));
}

// The archive of a save: bytes flushed by the archive's Close reach the
// file only at the file's Close; a file dropped unclosed leaves nothing.
TEST_F(SafeFile, AnUnclosedFileLeavesNoTrace) {
  const fs::path target = dir_ / "a.qhscn";
  write(target, "kept");
  {
    CSafeFile file(CString::FromUtf8(target.string()));
    CArchive ar(&file, CArchive::store);
    ar << 42;
    ar.Close();
    EXPECT_EQ(names().size(), 2u);  // the temporary beside it
  }
  EXPECT_EQ(read(target), "kept");
  EXPECT_EQ(names(), std::vector<std::string>{"a.qhscn"});
}

// Root may write anywhere: the folder is made read-only to an ordinary
// user by running the save as one.
TEST_F(SafeFile, AReadOnlyFolderRefusesTheSaveAndKeepsTheFile) {
  const fs::path target = dir_ / "locked.igs";
  write(target, "old");
  fs::permissions(target, fs::perms(0666));
  fs::permissions(dir_, fs::perms(0555));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
    try {
      WriteWholeFile(wide(target).c_str(), "new", 3);
    } catch (const CFileException& e) {
      ::_exit(e.m_cause == CFileException::accessDenied ? 0 : 2);
    }
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(read(target), "old");
  EXPECT_EQ(names(), std::vector<std::string>{"locked.igs"});
}

TEST_F(SafeFile, WritesThroughLinksToTheirTarget) {
  fs::create_directory(dir_ / "real");
  write(dir_ / "real" / "doc.qhscn", "old");
  fs::create_symlink("real/doc.qhscn", dir_ / "link1");  // relative, read from the link's folder
  fs::create_symlink(dir_ / "link1", dir_ / "link2");    // a chain
  WriteWholeFile(wide(dir_ / "link2").c_str(), "new", 3);
  EXPECT_TRUE(fs::is_symlink(dir_ / "link1"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "link2"));
  EXPECT_EQ(read(dir_ / "real" / "doc.qhscn"), "new");
  // A dangling link makes its target.
  fs::create_symlink("real/made.igs", dir_ / "dangling");
  WriteWholeFile(wide(dir_ / "dangling").c_str(), "made", 4);
  EXPECT_TRUE(fs::is_symlink(dir_ / "dangling"));
  EXPECT_EQ(read(dir_ / "real" / "made.igs"), "made");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "real"), fs::directory_iterator()), 2);
  // A loop of links is refused.
  fs::create_symlink(dir_ / "loopB", dir_ / "loopA");
  fs::create_symlink(dir_ / "loopA", dir_ / "loopB");
  EXPECT_THROW(WriteWholeFile(wide(dir_ / "loopA").c_str(), "x", 1), CFileException);
}

// A FIFO, a device and a folder are never replaced by a file, and the
// FIFO is not opened (which would wait for a reader for ever).
TEST_F(SafeFile, RefusesToReplaceAnythingButARegularFile) {
  ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0600), 0);
  fs::create_directory(dir_ / "folder");
  std::vector<fs::path> cases = {dir_ / "pipe", dir_ / "folder"};
  const bool device = makePrivateDevice(dir_ / "null", Device::null);
  if (device) {
    fs::create_symlink("null", dir_ / "device");
    cases.insert(cases.end(), {dir_ / "null", dir_ / "device"});
  }
  for (const fs::path& target : cases) {
    try {
      WriteWholeFile(wide(target).c_str(), "x", 1);
      ADD_FAILURE() << target << " was written";
    } catch (const CFileException& e) {
      EXPECT_EQ(e.m_cause, CFileException::notRegularFile) << target;
      EXPECT_EQ(e.ErrorText(), L"This is not a regular file: " + CString::FromUtf8(target.string()) + L".");
    }
  }
  EXPECT_EQ(fs::status(dir_ / "pipe").type(), fs::file_type::fifo);
  if (device) {
    EXPECT_TRUE(fs::is_symlink(dir_ / "device"));
    EXPECT_EQ(fs::symlink_status(dir_ / "null").type(), fs::file_type::character);
  }
  const std::vector<std::string> left = device ? std::vector<std::string>{"device", "folder", "null", "pipe"}
                                               : std::vector<std::string>{"folder", "pipe"};
  EXPECT_EQ(names(), left);
}

// A killed save leaves its temporary: the next save of that file removes
// it, but nothing a user named alike, nothing of another file and no
// temporary a running save holds.
TEST_F(SafeFile, RemovesStaleTemporariesOfItsOwnPatternOnly) {
  const fs::path target = dir_ / "doc.qhscn";
  write(target, "old");
  const std::vector<std::string> users = {"doc.qhscn.saving.notes1x",  "doc.qhscn.saving.abc",
                                          "doc.qhscn.saving",          "doc.qhscn.saving.ab-d_f",
                                          "other.qhscn.saving.Ab3xYz", "xdoc.qhscn.saving.Ab3xYz"};
  for (const std::string& name : users) write(dir_ / name, "user");
  write(dir_ / "doc.qhscn.saving.Ab3xYz", "stale");
  fs::create_directory(dir_ / "doc.qhscn.saving.Folder");
  CSafeFile running(CString::FromUtf8(target.string()));  // its temporary is held
  const std::string held = fs::path(running.GetTemporaryPath().ToUtf8()).filename().string();
  WriteWholeFile(wide(target).c_str(), "new", 3);
  std::vector<std::string> expected = users;
  expected.insert(expected.end(), {"doc.qhscn", "doc.qhscn.saving.Folder", held});
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names(), expected);
  EXPECT_EQ(read(target), "new");
  running.Abort();
  EXPECT_FALSE(fs::exists(dir_ / held));
}

// A name the folder takes is a name the user may save to, however near the
// 255-byte limit: the temporary beside it keeps within the limit, cut
// between characters (here two-byte ones), and a stale temporary of the
// cut name is still removed.
TEST_F(SafeFile, NamesNearTheLengthLimitAreSaved) {
  const std::string e = "\xc3\xa9";  // é
  std::string twoByte;
  while (twoByte.size() + e.size() <= 250) twoByte += e;
  for (const std::string& name : {std::string(255, 'n'), std::string(241, 'm'), twoByte + ".igs"}) {
    const fs::path target = dir_ / name;
    write(target, "old");
    std::string stem;
    {
      CSafeFile running(wide(target).c_str());
      const std::string temporary = fs::path(running.GetTemporaryPath().ToUtf8()).filename().string();
      EXPECT_LE(temporary.size(), 255u) << name;
      stem = temporary.substr(0, temporary.size() - std::strlen(".saving.XXXXXX"));
      EXPECT_EQ(name.compare(0, stem.size(), stem), 0) << temporary;
      EXPECT_TRUE(stem.size() == name.size() || (name[stem.size()] & 0xC0) != 0x80) << "cut inside a character";
      running.Abort();
    }
    write(dir_ / (stem + ".saving.Ab3xYz"), "stale");
    WriteWholeFile(wide(target).c_str(), "new", 3);
    EXPECT_EQ(read(target), "new") << name;
    EXPECT_EQ(names(), std::vector<std::string>{name});
    fs::remove(target);
  }
}

TEST_F(SafeFile, TemporaryNamePattern) {
  EXPECT_TRUE(IsSafeFileTemporaryName("a.igs.saving.Zz09aA", "a.igs"));
  for (const char* name : {"a.igs.saving.Zz09a", "a.igs.saving.Zz09aAb", "a.igs.saving.Zz-9aA", "a.igsx.saving.Zz09aA",
                           "a.igs.saving.Zz09a\xc3\xa9", "b.igs.saving.Zz09aA"})
    EXPECT_FALSE(IsSafeFileTemporaryName(name, "a.igs")) << name;
}

// Two saves of one path at once: each either succeeds with a whole file or
// fails with a message, and a reader never sees anything but one of the
// two whole files.
TEST_F(SafeFile, ConcurrentSavesOfOnePathEachLandWhole) {
  const fs::path target = dir_ / "shared.qhscn";
  const std::string a(200000, 'a'), b(150000, 'b');
  write(target, a);
  std::atomic<bool> done{false};
  std::atomic<int> torn{0}, failures{0};
  std::thread reader([&] {
    while (!done) {
      const std::string seen = read(target);
      if (seen != a && seen != b) ++torn;
    }
  });
  auto saver = [&](const std::string& text) {
    for (int i = 0; i < 40; ++i) {
      try {
        saveInChunks(target, text, 4096);
      } catch (const CFileException& e) {
        ++failures;
        EXPECT_FALSE(e.ErrorText().IsEmpty());
      }
    }
  };
  std::thread first(saver, a), second(saver, b);
  first.join();
  second.join();
  done = true;
  reader.join();
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(failures, 0);  // unique temporaries: neither save stands in the other's way
  const std::string last = read(target);
  EXPECT_TRUE(last == a || last == b);
  EXPECT_EQ(names(), std::vector<std::string>{"shared.qhscn"});
}

// The same from two processes released at one moment, many times over:
// each save either lands whole or fails with a message; a save reported
// done finds a whole document in place, and the file ends as the document
// of a save that succeeded (the other's only when the other succeeded too).
TEST_F(SafeFile, TwoProcessesSavingOnePathEachLandWholeOrFail) {
  const fs::path target = dir_ / "shared.qhscn";
  const std::string docs[2] = {std::string(300000, 'a'), std::string(200000, 'b')};
  for (int trial = 0; trial < 16; ++trial) {
    SCOPED_TRACE(trial);
    write(target, "old");
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    int report[2][2];
    pid_t child[2];
    for (int c = 0; c < 2; ++c) {
      ASSERT_EQ(::pipe(report[c]), 0);
      child[c] = ::fork();
      ASSERT_GE(child[c], 0);
      if (child[c] == 0) {
        ::close(go[1]);
        char start = 0;
        (void)!::read(go[0], &start, 1);  // returns when the parent lets both go
        std::string said;
        try {
          saveInChunks(target, docs[c], 4096);
          const std::string seen = read(target);
          said = seen == docs[0] || seen == docs[1] ? "done" : "done, but the file is torn";
        } catch (const CFileException& e) {
          said = "failed: " + e.ErrorText().ToUtf8();
        } catch (...) {
          said = "failed:";
        }
        (void)!::write(report[c][1], said.data(), said.size());
        ::_exit(0);
      }
      ::close(report[c][1]);
    }
    ::close(go[0]);
    ::close(go[1]);  // both children start now
    std::string said[2];
    for (int c = 0; c < 2; ++c) {
      char buffer[512];
      for (ssize_t n; (n = ::read(report[c][0], buffer, sizeof buffer)) > 0;)
        said[c].append(buffer, static_cast<std::size_t>(n));
      ::close(report[c][0]);
      int status = 0;
      ASSERT_EQ(::waitpid(child[c], &status, 0), child[c]);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c;
    }
    const bool done[2] = {said[0] == "done", said[1] == "done"};
    for (int c = 0; c < 2; ++c)
      if (!done[c]) {
        EXPECT_EQ(said[c].rfind("failed: ", 0), 0u) << c << ": " << said[c];
        EXPECT_GT(said[c].size(), 8u) << "a failure without a message";
      }
    const std::string last = read(target);
    if (done[0] && done[1])
      EXPECT_TRUE(last == docs[0] || last == docs[1]) << last.size() << " bytes";
    else if (done[0] || done[1])
      EXPECT_TRUE(last == docs[done[0] ? 0 : 1]) << last.size() << " bytes";
    else
      EXPECT_TRUE(last == "old") << last.size() << " bytes";
    EXPECT_EQ(names(), std::vector<std::string>{"shared.qhscn"});
  }
}

TEST_F(SafeFile, ReadsOnlyRegularFilesWithinTheirBound) {
  write(dir_ / "ten", "0123456789");
  EXPECT_EQ(ReadWholeFile(wide(dir_ / "ten").c_str(), 10).size(), 10u);
  ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0600), 0);
  if (!makePrivateDevice(dir_ / "zero", Device::zero)) fs::create_symlink("/dev/zero", dir_ / "zero");  // only read
  const struct {
    fs::path path;
    std::size_t bound;
    int cause;
  } cases[] = {
      {dir_ / "ten", 9, CFileException::fileTooLarge},
      {dir_ / "pipe", 100, CFileException::notRegularFile},  // no writer: an open that waited would hang here
      {dir_ / "zero", 100, CFileException::notRegularFile},
      {dir_, 100, CFileException::accessDenied},
      {dir_ / "missing", 100, CFileException::fileNotFound},
  };
  for (const auto& c : cases) {
    try {
      ReadWholeFile(wide(c.path).c_str(), c.bound);
      ADD_FAILURE() << c.path << " was read";
    } catch (const CFileException& e) {
      EXPECT_EQ(e.m_cause, c.cause) << c.path;
    }
  }
  // CFile itself opens only regular files, in every mode.
  CFile file;
  CFileException error;
  EXPECT_FALSE(file.Open(wide(dir_ / "pipe").c_str(), CFile::modeWrite, &error));
  EXPECT_EQ(error.m_cause, CFileException::notRegularFile);
}

}  // namespace
