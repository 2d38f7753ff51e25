#include "platform/core/CSafeFile.h"

#include "platform/core/Exceptions.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>

IMPLEMENT_DYNAMIC(CSafeFile, CFile)

namespace {

constexpr const char* kTemporaryInfix = ".saving.";
constexpr std::size_t kRandomLetters = 6;  // the XXXXXX of mkostemp
constexpr int kMaxLinks = 40;              // the system's own limit on a chain of links

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a chain of symbolic links ends at (path itself when it is no
// link); a link's relative target is read from the link's folder. The end
// need not exist: a dangling link is written through to its target. false
// with errno ELOOP for a chain too long.
bool followLinks(std::string& path) {
  for (int hop = 0; hop < kMaxLinks; ++hop) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    std::vector<char> buffer(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
    const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
    if (n < 0 || static_cast<std::size_t>(n) >= buffer.size())
      return true;  // changed under us: the rename replaces what is there then
    const std::string target(buffer.data(), static_cast<std::size_t>(n));
    path = target[0] == '/' ? target : folderOf(path) + "/" + target;
  }
  errno = ELOOP;
  return false;
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Removes a temporary of ours that no save holds any more (its saver was
// killed): a regular file of this user whose lock is free. Anything else
// of that name is left alone.
void removeIfStale(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat opened {
  }, named{};
  if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid() &&
      ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &named) == 0 && sameFile(opened, named))
    ::unlink(path.c_str());
  ::close(fd);
}

// The part of the target's name that its temporaries start with: the whole
// name, unless name + ".saving.XXXXXX" would pass the folder's limit on a
// name's length; then as much of it as fits, cut between characters. A name
// near the limit is still a name the user may save to.
std::string temporaryStem(const std::string& folder, const std::string& base) {
  const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  const std::size_t nameMax = limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX;
  const std::size_t suffix = std::strlen(kTemporaryInfix) + kRandomLetters;
  if (base.size() + suffix <= nameMax || nameMax <= suffix) return base;
  std::size_t cut = nameMax - suffix;
  while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80) --cut;  // never inside a UTF-8 character
  return base.substr(0, cut);
}

void removeStaleTemporaries(const std::string& folder, const std::string& base) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    if (IsSafeFileTemporaryName(entry->d_name, base)) removeIfStale(folder + "/" + entry->d_name);
  }
  ::closedir(dir);
}

// The permissions a new file gets from the user's mask, read where setting
// it back and forth would not briefly change it for other threads.
mode_t newFileMode() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("Umask:", 0) == 0) return 0666 & ~static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Flushes the folder's entries, so that the rename itself is on disk. A
// folder that cannot be flushed leaves the rename to the system's own
// writing: the target holds one whole file either way.
void syncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool IsSafeFileTemporaryName(const std::string& name, const std::string& target) {
  const std::string prefix = target + kTemporaryInfix;
  if (name.size() != prefix.size() + kRandomLetters || name.compare(0, prefix.size(), prefix) != 0) return false;
  for (std::size_t i = prefix.size(); i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (!(c >= '0' && c <= '9') && !(c >= 'A' && c <= 'Z') && !(c >= 'a' && c <= 'z')) return false;
  }
  return true;
}

CSafeFile::CSafeFile() = default;

CSafeFile::CSafeFile(const wchar_t* path) {
  CFileException error;
  if (!Open(path, modeWrite, &error)) throw error;
}

CSafeFile::~CSafeFile() { discard(); }

BOOL CSafeFile::Open(const wchar_t* path, UINT, CFileException* error) {
  auto refuse = [&](int cause, int e) {
    if (error != nullptr) *error = CFileException(cause, e, path);
    return FALSE;
  };
  if (m_hFile != hFileNull || path == nullptr || *path == L'\0')
    return refuse(CFileException::genericException, EINVAL);
  std::string target = wideToUtf8(path);
  if (!followLinks(target)) return refuse(CFileException::badPath, errno);
  struct stat st {};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode))
    return refuse(CFileException::notRegularFile, S_ISDIR(st.st_mode) ? EISDIR : ENODEV);
  // Renaming would replace a read-only file that writing must not touch
  // (also for root, whom access() lets write anything).
  if (exists && (::access(target.c_str(), W_OK) != 0 || (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0))
    return refuse(CFileException::accessDenied, EACCES);
  const std::string folder = folderOf(target);
  const std::string base = temporaryStem(folder, baseOf(target));
  removeStaleTemporaries(folder, base);
  for (int attempt = 0; attempt < 8; ++attempt) {
    std::string name = folder + "/" + base + kTemporaryInfix + std::string(kRandomLetters, 'X');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
      // No such file while creating one: a missing folder, or a folder
      // that takes no new files (/proc), which no "not found" describes.
      const int e = errno;
      struct stat dir {};
      if (e == ENOENT)
        return refuse(::stat(folder.c_str(), &dir) == 0 && S_ISDIR(dir.st_mode) ? CFileException::accessDenied
                                                                                : CFileException::badPath,
                      e);
      return refuse(CFileException::ErrnoToCause(e), e);
    }
    // A second description holds the lock, so that it lasts past the
    // checked close of the written one until the rename.
    const int lock = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat made {
    }, named{};
    const bool ours = lock >= 0 && ::flock(lock, LOCK_EX) == 0 && ::fstat(fd, &made) == 0 &&
                      ::lstat(name.c_str(), &named) == 0 && sameFile(made, named);
    if (ours) {
      ::fchmod(fd, exists ? (st.st_mode & 07777) : newFileMode());
      if (exists && (st.st_uid != made.st_uid || st.st_gid != made.st_gid))
        (void)::fchown(fd, st.st_uid, st.st_gid);  // kept where the user may; else the user's own
      m_hFile = fd;
      m_lock = lock;
      m_strFileName = path;
      m_target = target;
      m_temporary = name;
      return TRUE;
    }
    // Another save's clean-up took the fresh name before it was locked.
    ::close(fd);
    if (lock >= 0) ::close(lock);
  }
  return refuse(CFileException::sharingViolation, EBUSY);
}

void CSafeFile::fail(int cause, int error) {
  const CString path = m_strFileName;
  discard();
  AfxThrowFileException(cause, error, path);
}

void CSafeFile::Close() {
  if (m_hFile == hFileNull) return;
  if (::fsync(m_hFile) != 0) fail(CFileException::ErrnoToCause(errno), errno);
  const int fd = m_hFile;
  m_hFile = hFileNull;
  if (::close(fd) != 0 && errno != EINTR) fail(CFileException::ErrnoToCause(errno), errno);
  if (::rename(m_temporary.c_str(), m_target.c_str()) != 0) fail(CFileException::ErrnoToCause(errno), errno);
  m_temporary.clear();
  syncFolder(folderOf(m_target));
  ::close(m_lock);
  m_lock = hFileNull;
}

void CSafeFile::Abort() { discard(); }

void CSafeFile::discard() {
  if (m_hFile != hFileNull) {
    ::close(m_hFile);
    m_hFile = hFileNull;
  }
  if (!m_temporary.empty()) {
    ::unlink(m_temporary.c_str());
    m_temporary.clear();
  }
  if (m_lock != hFileNull) {
    ::close(m_lock);
    m_lock = hFileNull;
  }
}

void WriteWholeFile(const wchar_t* path, const void* data, std::size_t size) {
  CSafeFile file(path);
  if (!CFile::WriteAll(file.m_hFile, data, size)) {
    const int error = errno;
    file.Abort();
    AfxThrowFileException(CFileException::ErrnoToCause(error), error, path);
  }
  file.Close();
}

std::vector<char> ReadWholeFile(const wchar_t* path, std::size_t maxBytes) {
  CFile file(path, CFile::modeRead);
  const ULONGLONG length = file.GetLength();
  if (length > maxBytes) AfxThrowFileException(CFileException::fileTooLarge, EFBIG, path);
  std::vector<char> bytes(static_cast<std::size_t>(length));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const UINT n =
        file.Read(bytes.data() + done, static_cast<UINT>(std::min<std::size_t>(bytes.size() - done, 1u << 30)));
    if (n == 0) break;
    done += n;
  }
  bytes.resize(done);  // a file cut short while read gives what it held
  return bytes;
}
