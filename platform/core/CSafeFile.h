// Whole files or none. CSafeFile writes beside its target under a fresh
// temporary name and puts the file in the target's place only when every
// write, the flush to disk and the close succeeded; a save that fails
// leaves the old file byte for byte and no partial file. ReadWholeFile is
// the matching reader: a regular file only, refused above a size bound
// before any byte is read.
#pragma once

#include "platform/core/CFile.h"

#include <cstddef>
#include <string>
#include <vector>

class CSafeFile : public CFile {
  DECLARE_DYNAMIC(CSafeFile)
 public:
  // A file not yet open.
  CSafeFile();
  // Opens a temporary beside path (see Open); throws CFileException on failure.
  explicit CSafeFile(const wchar_t* path);
  // Removes the temporary when the file was not closed.
  ~CSafeFile() override;

  // Prepares to replace path: a symbolic link is followed to the file it
  // names; anything there that is not a regular file (a folder, FIFO,
  // device) is refused with notRegularFile, a file the user may not write
  // with accessDenied. Stale temporaries of earlier killed saves of the
  // same file are removed. Then a temporary named "NAME.saving.XXXXXX" is
  // created exclusively in the target's folder (NAME cut short between
  // characters where the whole would pass the folder's limit on a name's
  // length) and opened for writing
  // (openFlags other than the share flags are ignored). FALSE and *error
  // on failure.
  BOOL Open(const wchar_t* path, UINT openFlags = modeWrite, CFileException* error = nullptr) override;
  // Seeking, reading and resizing work on the temporary as on any file.
  // Completes the file: flushes it to disk, closes it, gives it the old
  // file's permissions (or the usual ones of a new file), renames it over
  // the target and flushes the folder. Throws CFileException naming the
  // target on failure, after removing the temporary.
  void Close() override;
  // Drops the temporary; the target stays as it was.
  void Abort() override;
  // The file that Close replaces (the end of any symbolic links);
  // GetFilePath() is the path as given, which failures name.
  CString GetTargetPath() const { return CString::FromUtf8(m_target); }
  // The temporary being written.
  CString GetTemporaryPath() const { return CString::FromUtf8(m_temporary); }

 private:
  [[noreturn]] void fail(int cause, int error);
  void discard();

  std::string m_target;
  std::string m_temporary;
  int m_lock = hFileNull;  // holds the temporary's lock until it is renamed or removed
};

// Writes size bytes of data as the whole file path through CSafeFile;
// throws CFileException naming the file on failure (the old file kept).
void WriteWholeFile(const wchar_t* path, const void* data, std::size_t size);

// The bytes of the regular file path; throws CFileException: fileNotFound,
// notRegularFile (FIFO, device, folder: never waited on), fileTooLarge when
// the file holds more than maxBytes, or the read's own failure.
std::vector<char> ReadWholeFile(const wchar_t* path, std::size_t maxBytes);

// The temporary name pattern's suffix for target name NAME: "NAME.saving."
// followed by six letters or digits. Whether name is one of ours for target.
bool IsSafeFileTemporaryName(const std::string& name, const std::string& target);
