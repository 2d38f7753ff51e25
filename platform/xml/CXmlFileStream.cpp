// File streams under the XML reader and writer, on POSIX descriptors.
#include "platform/xml/CXmlFileStream.h"

#include <cerrno>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/CSafeFile.h"
#include "platform/core/CString.h"
#include "platform/core/Exceptions.h"

namespace {

// Opens without waiting on a FIFO; only a regular file within the size
// bound is kept (a folder opens for reading on Linux but is no file).
int openForReading(const std::string& name) {
  // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer; once the descriptor is
  // known to be a regular file, blocking mode is restored further down.
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat info {};
  int error = 0;
  // fstat runs on the descriptor just opened, so the checks apply to the very file that will be
  // read, not to whatever the path names later.
  if (::fstat(fd, &info) != 0)
    error = errno;
  else if (S_ISDIR(info.st_mode))
    error = EISDIR;
  else if (!S_ISREG(info.st_mode))
    error = ENODEV;
  else if (info.st_size > kMaxXmlFileBytes)
    error = EFBIG;
  // The error is held in a local because close may change errno; it is put back afterwards so the
  // caller can turn it into a code.
  if (error != 0) {
    ::close(fd);
    errno = error;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace

// The stream is reset first, so every failure below leaves it empty.
HRESULT CreateStreamOnFile(const wchar_t* path, XmlStreamMode mode, std::shared_ptr<CXmlFileStream>& stream) {
  stream.reset();
  if (path == nullptr || *path == L'\0') return E_INVALIDARG;
  CXmlFileStream* created = nullptr;
  if (mode == XmlStreamMode::Read) {
    const int fd = openForReading(wideToUtf8(path));
    if (fd < 0) return hresultFromErrno(errno);
    created = new (std::nothrow) CXmlFileStream(fd);
    // With no stream created, nothing owns the descriptor, so it is closed here.
    if (created == nullptr) ::close(fd);
  } else {
    auto file = std::make_unique<CSafeFile>();
    CFileException error;
    if (!file->Open(path, CFile::modeWrite, &error)) return hresultFromErrno(static_cast<int>(error.m_lOsError));
    created = new (std::nothrow) CXmlFileStream(std::move(file));
  }
  if (created == nullptr) return XML_E_OUTOFMEMORY;
  stream.reset(created);
  return S_OK;
}

// fd_ is declared before file_, so it reads the handle while file still owns the object.
CXmlFileStream::CXmlFileStream(std::unique_ptr<CSafeFile> file) : fd_(file->m_hFile), file_(std::move(file)) {}

HRESULT CXmlFileStream::Commit() {
  // A read stream has no file_ and nothing to commit.
  if (!file_) return S_OK;
  try {
    file_->Close();
  } catch (const CFileException& e) {
    lastFailure_ = hresultFromErrno(static_cast<int>(e.m_lOsError));
    return lastFailure_;
  }
  return S_OK;
}

CXmlFileStream::~CXmlFileStream() {
  // A written stream's descriptor belongs to its CSafeFile; only a read stream closes its own.
  if (!file_) ::close(fd_);
}

long CXmlFileStream::read(char* buffer, size_t size) {
  // An interrupted read is retried, so -1 is returned only for a real failure.
  for (;;) {
    ssize_t got = ::read(fd_, buffer, size);
    if (got >= 0) return static_cast<long>(got);
    if (errno != EINTR) {
      lastFailure_ = hresultFromErrno(errno);
      return -1;
    }
  }
}

bool CXmlFileStream::write(const char* buffer, size_t size) {
  if (CFile::WriteAll(fd_, buffer, size)) return true;
  lastFailure_ = hresultFromErrno(errno);
  return false;
}
