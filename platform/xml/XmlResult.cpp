// Codes of failed file operations.
#include "platform/xml/XmlResult.h"

#include <cerrno>

namespace {

struct ErrnoCode {
  int error;
  DWORD systemError;
};

// The Windows system error numbers that callers know from the file calls.
constexpr ErrnoCode kErrnoCodes[] = {
    {ENOENT, 2},                                       // file not found
    {ENOTDIR, 3},                                      // path not found
    {EMFILE, 4},                                       // too many open files
    {ENFILE, 4},    {EACCES, 5},                       // access denied
    {EPERM, 5},     {EISDIR, 5},         {EROFS, 19},  // write protected
    {EBUSY, 32},                                       // sharing violation
    {EEXIST, 80},                                      // file exists
    {ENOSPC, 112},                                     // disk full
    {EDQUOT, 112},  {ENAMETOOLONG, 206},               // file name too long
    {ELOOP, 1921},                                     // cannot resolve a link
    {ENOMEM, 14},                                      // out of memory
    {EIO, 1117},                                       // I/O device error
    {ENODEV, 1200},                                    // not a file: a FIFO or device
    {EFBIG, 223},                                      // file too large
};

}  // namespace

HRESULT hresultFromErrno(int error) {
  for (const ErrnoCode& entry : kErrnoCodes) {
    if (entry.error == error) return static_cast<HRESULT>(0x80070000u | entry.systemError);
  }
  return E_FAIL;
}

const char* xmlFailureReason(HRESULT hr) {
  // The system error numbers of kErrnoCodes in words.
  static constexpr struct {
    DWORD systemError;
    const char* words;
  } kWords[] = {
      {2, "file not found"},        {3, "path not found"},       {4, "too many open files"}, {5, "access denied"},
      {19, "write protected"},      {32, "file in use"},         {80, "file exists"},        {112, "disk full"},
      {206, "file name too long"},  {1921, "link not resolved"}, {14, "out of memory"},      {1117, "I/O device error"},
      {1200, "not a regular file"}, {223, "file too large"},
  };
  const auto code = static_cast<DWORD>(hr);
  if ((code & 0xFFFF0000u) != 0x80070000u) return nullptr;
  for (const auto& entry : kWords) {
    if (entry.systemError == (code & 0xFFFFu)) return entry.words;
  }
  return nullptr;
}
