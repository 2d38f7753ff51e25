/*
 * Gives the framework exceptions their message text and the ways to report it. Each class supplies
 * its text through the virtual ErrorText. GetErrorMessage and ReportError build on that text, so a
 * derived class changes only ErrorText. CFileException turns a system errno into a Cause and
 * builds its text from a table indexed by that cause, followed by the file name. The throw helpers
 * throw by value, and memory failure is thrown as std::bad_alloc, outside the CException family.
 */
#include "platform/core/Exceptions.h"

#include "platform/core/CArchive.h"

#include <algorithm>
#include <cerrno>
#include <new>

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CInvalidArgException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)

CString CException::ErrorText() const { return CString(); }

// helpContext is always set to 0. The copy is cut to fit the buffer: with maxChars 5 and a text of
// 10 characters, 4 are copied and then the terminator. The result reflects the text even when buf
// is null or maxChars is 0.
BOOL CException::GetErrorMessage(wchar_t* buf, UINT maxChars, UINT* helpContext) const {
  if (helpContext != nullptr) *helpContext = 0;
  const CString text = ErrorText();
  if (buf != nullptr && maxChars > 0) {
    const auto n = std::min<std::size_t>(static_cast<std::size_t>(text.GetLength()), maxChars - 1);
    std::copy_n(text.GetString(), n, buf);
    buf[n] = L'\0';
  }
  return text.IsEmpty() ? FALSE : TRUE;
}

int CException::ReportError(UINT type) const {
  CString text = ErrorText();
  // An empty ErrorText still gives a message in the box instead of a blank one.
  if (text.IsEmpty()) text = L"No error message is available.";
  return AfxMessageBox(text, type);
}

CString CInvalidArgException::ErrorText() const { return CString(L"The parameter is incorrect."); }

CFileException::CFileException(int cause, LONG osError, const wchar_t* fileName)
    : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}

// Several errno values can share one cause. Any errno not listed, including ones this platform
// does not have, gives genericException.
int CFileException::ErrnoToCause(int error) {
  switch (error) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return accessDenied;
    case EBADF: return invalidFile;
    case ESPIPE:
    case EINVAL: return badSeek;
    case EIO: return hardIO;
    case EBUSY:
    case ETXTBSY: return sharingViolation;
    case ENOLCK: return lockViolation;
    case ENOSPC:
    case EFBIG:
    case EDQUOT: return diskFull;
    default: return genericException;
  }
}

CString CFileException::ErrorText() const {
  // The entries follow the Cause enum in order, from none to fileTooLarge, so the cause value is
  // the index.
  static const wchar_t* const texts[] = {
      L"No error occurred",
      L"An unspecified error occurred while accessing",
      L"The file was not found:",
      L"The path is invalid:",
      L"Too many files are open; cannot open",
      L"Access was denied to",
      L"The file handle is invalid for",
      L"The current working directory cannot be removed:",
      L"The directory is full; cannot create",
      L"The seek position is invalid in",
      L"A hardware input/output error occurred while accessing",
      L"A sharing violation occurred while accessing",
      L"A locking violation occurred while accessing",
      L"The disk is full while writing",
      L"The end of the file was reached unexpectedly in",
      L"This is not a regular file:",
      L"The file is too large to read:",
  };
  const int n = static_cast<int>(std::size(texts));
  // A cause outside the table, such as 40 or -1, falls back to the generic text instead of reading
  // past the array.
  CString text = texts[(m_cause >= 0 && m_cause < n) ? m_cause : genericException];
  // Example: fileNotFound with the name a.txt gives "The file was not found: a.txt.".
  if (!m_strFileName.IsEmpty()) text += L" " + m_strFileName;
  return text + L".";
}

void AfxThrowInvalidArgException() { throw CInvalidArgException(); }

// A handler that catches CException does not catch this, because std::bad_alloc is not derived
// from it.
void AfxThrowMemoryException() { throw std::bad_alloc(); }

void AfxThrowFileException(int cause, LONG osError, const wchar_t* fileName) {
  throw CFileException(cause, osError, fileName);
}
