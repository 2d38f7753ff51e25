/*
 * Implements CFile over POSIX descriptors and CMemFile over a growable heap buffer. CFile opens
 * only regular files, retries reads and writes interrupted by signals, and reports failures as
 * CFileException with a cause derived from errno; most operations on a closed file throw
 * invalidFile. All writes go through WriteAll, which uses a single process-wide write function
 * that SetWriteFunction can replace. CMemFile tracks length, capacity and position separately, so
 * a write or SetLength past the end zero-fills the gap, and its Open always fails.
 */
#include "platform/core/CFile.h"

#include "platform/core/Exceptions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>

IMPLEMENT_DYNAMIC(CFile, CObject)
IMPLEMENT_DYNAMIC(CMemFile, CFile)

namespace {

// The cause is mapped from errno, while the raw errno and the path are kept in the exception.
[[noreturn]] void throwErrno(int error, const CString& path) {
  AfxThrowFileException(CFileException::ErrnoToCause(error), error, path);
}

// A function-local static, so one write function is shared by every CFile and exists before its
// first use; while it is empty, WriteAll calls ::write directly.
CFile::WriteFunction& writeFunction() {
  static CFile::WriteFunction write;
  return write;
}

// Opens without waiting (a FIFO with no writer would block the open for
// ever) and keeps the descriptor only when it names a regular file.
int openRegular(const std::string& name, int flags, int& error) {
  int fd = -1;
  do {
    // O_NONBLOCK applies only to the open itself; it is cleared again once the descriptor is known
    // to be a regular file, so later reads and writes block as usual.
    fd = ::open(name.c_str(), flags | O_NONBLOCK, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    // A FIFO without a reader refuses a write-only open that would wait.
    error = errno == ENXIO ? ENODEV : errno;
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    // When fstat fails, st stays zero-initialised, S_ISDIR is false, and the error becomes ENODEV,
    // which Open reports as notRegularFile.
    error = S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace

// Returns the previous function so that a caller can put it back afterwards.
CFile::WriteFunction CFile::SetWriteFunction(WriteFunction write) {
  return std::exchange(writeFunction(), std::move(write));
}

bool CFile::WriteAll(int fd, const void* data, std::size_t size) {
  const auto* p = static_cast<const char*>(data);
  const WriteFunction& write = writeFunction();
  while (size > 0) {
    // A replacement function must set errno when it returns a negative value, because EINTR is
    // retried and any other error is handed to the caller through errno.
    const long n = write ? write(fd, p, size) : static_cast<long>(::write(fd, p, size));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A write that accepts zero bytes would otherwise loop for ever, so it is treated as an I/O
    // error.
    if (n == 0) {
      errno = EIO;
      return false;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

CFile::CFile() = default;

CFile::CFile(const wchar_t* path, UINT openFlags) {
  CFileException error;
  // The CFileException filled in by Open is thrown by value.
  if (!Open(path, openFlags, &error)) throw error;
}

CFile::~CFile() {
  if (m_hFile != hFileNull) ::close(m_hFile);
}

BOOL CFile::Open(const wchar_t* path, UINT openFlags, CFileException* error) {
  // An already open file or a null path fails with genericException and error 0.
  if (m_hFile != hFileNull || path == nullptr) {
    if (error != nullptr) *error = CFileException(CFileException::genericException, 0, path);
    return FALSE;
  }
  int flags = O_CLOEXEC;
  // The low two bits select the access mode; the value 3 matches no mode and fails with EINVAL.
  switch (openFlags & 3u) {
    case modeRead: flags |= O_RDONLY; break;
    case modeWrite: flags |= O_WRONLY; break;
    case modeReadWrite: flags |= O_RDWR; break;
    default:
      if (error != nullptr) *error = CFileException(CFileException::genericException, EINVAL, path);
      return FALSE;
  }
  if (openFlags & modeCreate) {
    flags |= O_CREAT;
    // modeCreate truncates an existing file unless modeNoTruncate is also given.
    if (!(openFlags & modeNoTruncate)) flags |= O_TRUNC;
  }
  const std::string name = wideToUtf8(path);
  int e = 0;
  const int fd = openRegular(name, flags, e);
  if (fd < 0) {
    if (error != nullptr)
      *error = CFileException(e == ENODEV ? CFileException::notRegularFile : CFileException::ErrnoToCause(e), e, path);
    return FALSE;
  }
  m_hFile = fd;
  m_strFileName = path;
  return TRUE;
}

UINT CFile::Read(void* buffer, UINT count) {
  if (m_hFile == hFileNull) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
  auto* p = static_cast<char*>(buffer);
  UINT done = 0;
  while (done < count) {
    const ssize_t n = ::read(m_hFile, p + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      throwErrno(errno, m_strFileName);
    }
    // End of file stops the loop, so fewer than count bytes are returned only at the end.
    if (n == 0) break;
    done += static_cast<UINT>(n);
  }
  return done;
}

void CFile::Write(const void* buffer, UINT count) {
  if (m_hFile == hFileNull) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
  if (!WriteAll(m_hFile, buffer, count)) throwErrno(errno, m_strFileName);
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
  if (m_hFile == hFileNull) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
  static const int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  // from indexes the whence table, so any value above end is rejected before that lookup.
  if (from > end) AfxThrowFileException(CFileException::badSeek, EINVAL, m_strFileName);
  const off_t r = ::lseek(m_hFile, static_cast<off_t>(offset), whence[from]);
  if (r < 0) AfxThrowFileException(CFileException::badSeek, errno, m_strFileName);
  return static_cast<ULONGLONG>(r);
}

ULONGLONG CFile::GetPosition() const {
  if (m_hFile == hFileNull) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
  const off_t r = ::lseek(m_hFile, 0, SEEK_CUR);
  if (r < 0) AfxThrowFileException(CFileException::badSeek, errno, m_strFileName);
  return static_cast<ULONGLONG>(r);
}

ULONGLONG CFile::GetLength() const {
  if (m_hFile == hFileNull) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
  struct stat st {};
  if (::fstat(m_hFile, &st) != 0) throwErrno(errno, m_strFileName);
  return static_cast<ULONGLONG>(st.st_size);
}

void CFile::SetLength(ULONGLONG newLength) {
  if (m_hFile == hFileNull) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
  if (::ftruncate(m_hFile, static_cast<off_t>(newLength)) != 0) throwErrno(errno, m_strFileName);
}

// Writes go straight to the descriptor with no user-space buffer, so this only checks that the
// file is open.
void CFile::Flush() {
  if (m_hFile == hFileNull) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
}

void CFile::Close() {
  if (m_hFile == hFileNull) return;
  const int fd = m_hFile;
  // The handle is cleared before close, so the object counts as closed even if close throws; EINTR
  // is not reported as a failure.
  m_hFile = hFileNull;
  if (::close(fd) != 0 && errno != EINTR) throwErrno(errno, m_strFileName);
}

// Unlike Close, any close error is ignored here.
void CFile::Abort() {
  if (m_hFile != hFileNull) {
    ::close(m_hFile);
    m_hFile = hFileNull;
  }
}

// ---- CMemFile ---------------------------------------------------------------

CMemFile::CMemFile(UINT growBytes) : m_growBytes(growBytes) {}

CMemFile::CMemFile(const BYTE* buffer, UINT size, UINT growBytes) : m_growBytes(growBytes) {
  // A null buffer gives an empty file whatever size is passed.
  SetBytes(buffer, buffer ? size : 0);
}

CMemFile::~CMemFile() = default;

BOOL CMemFile::Open(const wchar_t* path, UINT, CFileException* error) {
  if (error != nullptr) *error = CFileException(CFileException::genericException, 0, path);
  return FALSE;
}

void CMemFile::ensureCapacity(std::size_t size) {
  if (size <= m_capacity) return;
  // Capacity at least doubles and is then rounded up to a multiple of m_growBytes; for example,
  // capacity 10, size 11 and growBytes 8 give max(11, 20) = 20, rounded up to 24.
  std::size_t capacity = std::max(size, m_capacity * 2);
  if (m_growBytes > 0) {
    const std::size_t step = m_growBytes;
    capacity = (capacity + step - 1) / step * step;
  }
  // Default-initialised: the bytes beyond the length are never read
  // before they are written. std::bad_alloc when memory runs out.
  std::unique_ptr<BYTE[]> grown(new BYTE[capacity]);
  // Only the bytes up to the length are copied; the rest of the new block is filled by later
  // writes.
  if (m_length > 0) std::memcpy(grown.get(), m_data.get(), m_length);
  m_data = std::move(grown);
  m_capacity = capacity;
}

UINT CMemFile::Read(void* buffer, UINT count) {
  // A position at or past the length reads nothing.
  if (m_position >= m_length || count == 0) return 0;
  const std::size_t n = std::min<std::size_t>(count, m_length - m_position);
  std::memcpy(buffer, m_data.get() + m_position, n);
  m_position += n;
  return static_cast<UINT>(n);
}

void CMemFile::Write(const void* buffer, UINT count) {
  if (count == 0) return;
  const std::size_t end = m_position + count;
  ensureCapacity(end);
  if (m_position > m_length)  // a gap left by seeking past the end reads as zeros
    std::memset(m_data.get() + m_length, 0, m_position - m_length);
  std::memcpy(m_data.get() + m_position, buffer, count);
  m_position = end;
  m_length = std::max(m_length, end);
}

ULONGLONG CMemFile::Seek(LONGLONG offset, UINT from) {
  LONGLONG base = 0;
  switch (from) {
    case begin: base = 0; break;
    case current: base = static_cast<LONGLONG>(m_position); break;
    case end: base = static_cast<LONGLONG>(m_length); break;
    default: AfxThrowFileException(CFileException::badSeek, EINVAL);
  }
  // Rejects a result below zero and a sum that would overflow LONGLONG; the position may still
  // land past the length.
  if ((offset < 0 && base + offset < 0) || (offset > 0 && base > std::numeric_limits<LONGLONG>::max() - offset))
    AfxThrowFileException(CFileException::badSeek, EINVAL);
  m_position = static_cast<std::size_t>(base + offset);
  return m_position;
}

void CMemFile::SetLength(ULONGLONG newLength) {
  const auto n = static_cast<std::size_t>(newLength);
  if (n > m_length) {
    ensureCapacity(n);
    std::memset(m_data.get() + m_length, 0, n - m_length);
  }
  m_length = n;
  // Shrinking the file pulls the position back to the new end.
  m_position = std::min(m_position, m_length);
}

void CMemFile::SetBytes(const void* bytes, std::size_t size) {
  // At least one byte is allocated so that m_data is never null, while the recorded capacity stays
  // equal to size.
  std::unique_ptr<BYTE[]> copy(new BYTE[size > 0 ? size : 1]);
  if (size > 0) std::memcpy(copy.get(), bytes, size);
  m_data = std::move(copy);
  m_capacity = size;
  m_length = size;
  m_position = 0;
}
