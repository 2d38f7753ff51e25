// A file opened by us as the byte stream under an XML reader or writer.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/core/CSafeFile.h"
#include "platform/xml/XmlResult.h"

// How a stream opens its file.
enum class XmlStreamMode {
  Read,         // an existing regular file of at most kMaxXmlFileBytes, read only
  CreateWrite,  // written beside the file, which Commit replaces; dropped uncommitted
};

// The largest XML file read: far above any export of the program.
constexpr long long kMaxXmlFileBytes = 64ll << 20;

class CXmlFileStream {
 public:
  ~CXmlFileStream();
  CXmlFileStream(const CXmlFileStream&) = delete;
  CXmlFileStream& operator=(const CXmlFileStream&) = delete;

  // Opens path (wide, stored as UTF-8 on disk) in the given mode. Gives
  // S_OK and the stream, or a failure code (E_INVALIDARG for no path,
  // 0x8007xxxx for a refused file) and leaves stream empty.
  friend HRESULT CreateStreamOnFile(const wchar_t* path, XmlStreamMode mode, std::shared_ptr<CXmlFileStream>& stream);

  // Reads up to size bytes; gives the count read (0 at the end) or -1 on
  // failure, the failure's code then in lastFailure().
  long read(char* buffer, size_t size);
  // Writes all size bytes; false on failure, with the code in lastFailure().
  bool write(const char* buffer, size_t size);
  // The code of the last failed read or write, S_OK when none failed.
  HRESULT lastFailure() const { return lastFailure_; }
  // Puts a written file in its place, whole, once on disk: S_OK, or the
  // failure's code (the old file then kept, nothing left beside it). A
  // stream destroyed uncommitted leaves no file; a read stream has
  // nothing to commit.
  HRESULT Commit();

 private:
  explicit CXmlFileStream(int fd) : fd_(fd) {}
  explicit CXmlFileStream(std::unique_ptr<CSafeFile> file);

  int fd_;
  std::unique_ptr<CSafeFile> file_;
  HRESULT lastFailure_ = S_OK;
};

HRESULT CreateStreamOnFile(const wchar_t* path, XmlStreamMode mode, std::shared_ptr<CXmlFileStream>& stream);
