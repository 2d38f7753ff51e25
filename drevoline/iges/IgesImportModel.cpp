// The section model's IGES import: reading a file into the current
// sub-section, and moving imported outlines into the x-y plane.

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <exception>
#include <stdexcept>
#include <string>

#include "analysis/geometry/Bspline.h"
#include "analysis/geometry/CCompositeCurve.h"
#include "analysis/geometry/Matrix.h"
#include "analysis/model/Units.h"
#include "drevoline/iges/IgesImport.h"
#include "drevoline/iges/IgesReader.h"
#include "drevoline/iges/IgesReaderAlias.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "platform/core/CFile.h"
#include "platform/core/Exceptions.h"

namespace {

using iges_state::S;

// The IGES length units (Global field 14, and for flag 3 the name of field
// 15): flag, the names a file may give, and the length in centimetres.
struct IgesLengthUnit {
  int flag;
  const char* name;
  const char* otherName;
  double centimetres;
};
constexpr IgesLengthUnit kIgesUnits[] = {
    {1, "IN", "INCH", 2.54},  {2, "MM", nullptr, 0.1},       {4, "FT", nullptr, 30.48},    {5, "MI", nullptr, 160934.4},
    {6, "M", nullptr, 100.0}, {7, "KM", nullptr, 100000.0},  {8, "MIL", nullptr, 0.00254}, {9, "UM", "MICRON", 1e-4},
    {10, "CM", nullptr, 1.0}, {11, "UIN", nullptr, 2.54e-6},
};

// The file's unit: by its flag, or for flag 3 by its name (any case); null
// when the file names none the reader knows.
const IgesLengthUnit* fileLengthUnit() {
  std::string name(S.global.unitName);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const IgesLengthUnit& u : kIgesUnits) {
    if (S.global.unitFlag == u.flag && u.flag != 3) return &u;
    if (S.global.unitFlag == 3 && (name == u.name || (u.otherName != nullptr && name == u.otherName))) return &u;
  }
  return nullptr;
}

// The factor that takes the file's lengths into the section's unit
// (centimetres for SI, else inches: OutputUnitSystem), said once on
// standard error when it is not 1; 1 with a warning for a file of no
// known unit.
double lengthFactor() {
  const IgesLengthUnit& section = OutputUnitSystem() == SI ? kIgesUnits[8] : kIgesUnits[0];
  const IgesLengthUnit* file = fileLengthUnit();
  if (file == nullptr) {
    std::fprintf(stderr, "IGES file gives no known length unit (flag %d, name \"%s\"); lengths taken as %s\n",
                 S.global.unitFlag, S.global.unitName, section.name);
    return 1.0;
  }
  if (file->flag == section.flag) return 1.0;
  std::fprintf(stderr, "IGES lengths converted from %s to %s\n", file->name, section.name);
  return file->centimetres / section.centimetres;
}

// Scales every imported outline by factor about the origin.
void scaleImportedShapes(double factor) {
  if (factor == 1.0) return;
  Matrix m(4, 4);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) m(i, j) = i == j ? (i == 3 ? 1.0 : factor) : 0.0;
  for (CShapeAnalysis* s : importedShapes) s->transform(m);
}

// Ends the import on every path: the file closed once, the directory and
// every shape not handed to the model released.
struct ImportScope {
  FILE* file;
  bool shapesHandedOn = false;

  void closeFile() {
    if (file) std::fclose(file);
    file = nullptr;
    S.input = nullptr;
  }
  ~ImportScope() {
    closeFile();
    freeDirectoryEntries();
    if (!shapesHandedOn) {
      for (CShapeAnalysis* s : importedShapes) delete s;
      importedShapes.clear();
    }
    S.model = nullptr;
  }
};

// The wide text of a malformed parameter record of fileName, kept until the
// next one: the record, then its line number and the file.
const wchar_t* parameterFailure(const CString& fileName) {
  // A last line without a line feed has not been counted yet.
  const int lineNumber = S.lineCount + (S.input != nullptr && std::feof(S.input) ? 1 : 0);
  static std::wstring text;
  text = CString::FromUtf8("Error reading parametric data section on line:  " + currentLineText() + " (line " +
                           std::to_string(lineNumber) + " of \"" + fileName.ToUtf8() + "\")")
             .GetString();
  return text.c_str();
}

// True when the current line, a Terminate line, counts one or more
// Directory lines: columns 17 to 24 hold "D" and the count, right-aligned.
bool terminateCountsDirectoryLines() {
  if (S.line[16] != 'D') return false;
  long count = 0;
  for (int column = 17; column < 24; ++column) {
    const char c = S.line[column];
    if (c >= '0' && c <= '9')
      count = count * 10 + (c - '0');
    else if (c != ' ' && c != '0')
      return false;
  }
  return count > 0;
}

// Reads the Start, Global and Directory sections.
void readSections() {
  if (readStartSection() != 0) throw L"Not an IGES file";
  if (ReadGlobal() != 0 || S.errorCode != 0) throw L"Failure in reading Global Section of IGES file";
  for (int tries = 0; tries < 2 && S.line[72] != 'D' && S.line[72] != 'T'; ++tries)
    if (readRecordLine() != 0) break;
  // The Terminate line straight after the Global section: a file of no
  // entities (the export of an empty section), which imports nothing;
  // unless it counts Directory lines, which were then lost.
  if (S.line[72] == 'T') {
    if (terminateCountsDirectoryLines()) throw L"Failure to read Directory Section of IGES file";
    return;
  }
  if (S.line[72] != 'D') throw L"Failure to read Global section of IGES file";
  if (readDirectory() != 0) throw L"Failure to read Directory Section of IGES file";
}

// The sequence number of the current line (columns 74-80); -1 when it is
// no Parameter line.
long parameterLineNumber() {
  if (S.line[72] != 'P') return -1;
  const std::string digits(S.line + 73, 7);
  char* end = nullptr;
  const long n = std::strtol(digits.c_str(), &end, 10);
  return end != digits.c_str() ? n : -1;
}

// The records are read in file order: each must start on the line its
// directory entry points to, or the file's pointers lead elsewhere (or
// nowhere) and the records would be taken for the wrong entities.
void checkParameterPointer(const CDirectoryEntry* entry) {
  const long line = parameterLineNumber();
  if (line == entry->parameterData) return;
  static wchar_t text[256];
  if (line < 0)
    std::swprintf(text, 256, L"IGES entity %d (type %d): its parameter data pointer %d names no line of the file",
                  entry->sequence, entry->entityType, entry->parameterData);
  else
    std::swprintf(text, 256,
                  L"IGES entity %d (type %d): its parameter data pointer %d does not name its record, which "
                  L"starts on parameter line %ld",
                  entry->sequence, entry->entityType, entry->parameterData, line);
  throw static_cast<const wchar_t*>(text);
}

// Reads every entry's parameter record.
void readParameterSection(const CString& fileName) {
  // The list may not change while it is walked: take a copy.
  const std::vector<CDirectoryEntry*> entries = S.directory;
  for (CDirectoryEntry* entry : entries) {
    checkParameterPointer(entry);
    if (readParameterEntity(entry) != 0 || S.errorCode != 0) throw parameterFailure(fileName);
    if (S.fieldStatus != -2) findRecordEnd();
    readRecordLine();
  }
}

// The refusal of an import that found no outline, naming the entity types
// it passed over.
const wchar_t* noOutlineFailure() {
  static wchar_t text[512];
  std::wstring t = L"The IGES file holds no closed outline to import";
  const std::vector<int> notRead = igesTypesNotRead();
  for (size_t i = 0; i < notRead.size() && t.size() < 480; ++i)
    t += (i == 0 ? L" (entity types not read: " : L", ") + std::to_wstring(notRead[i]);
  t += notRead.empty() ? L"." : L").";
  std::wcsncpy(text, t.c_str(), 511);
  return text;
}

// Builds the shapes from the faces of a solid's boundary and from trimmed
// surfaces when the file has them, else (or when they give no outline) from
// the closed curves. Every face loop is read: the curves of the edges alone
// would make each hole a solid. An import of no outline is refused.
void buildShapes() {
  for (CDirectoryEntry* entry : S.directory)
    if (entry->entityType == 102 && !entry->blanked) Read102(entry);
  if (hasBrepFaces()) readBrepFaces();
  if (hasSurfaceEntities()) readTrimmedSurfaces();
  if (importedShapes.empty()) createShapesFromCurves();
  if (importedShapes.empty()) throw noOutlineFailure();
}

}  // namespace

namespace {

// The largest IGES file read: drawings of sections hold kilobytes to a few
// megabytes.
constexpr ULONGLONG kMaxIgesBytes = 256ull << 20;

// The IGES file opened for reading; null, with the reason, when it cannot
// be, is no regular file (a FIFO or device is never waited on) or is larger
// than kMaxIgesBytes.
FILE* openIgesFile(const CString& fileName, std::string& reason) {
  CFile file;
  CFileException error;
  if (!file.Open(fileName, CFile::modeRead, &error)) {
    reason = std::strerror(static_cast<int>(error.m_lOsError));
    return nullptr;
  }
  if (file.GetLength() > kMaxIgesBytes) {
    reason = "larger than 256 MiB";
    return nullptr;
  }
  FILE* stream = ::fdopen(file.m_hFile, "r");
  if (stream != nullptr) file.m_hFile = CFile::hFileNull;  // the stream owns the descriptor now
  return stream;
}

}  // namespace

void CXSectionAnalysis::readIGES(CString& fileName, bool intoCurrent) {
  importedShapes.clear();
  std::string reason;
  FILE* file = openIgesFile(fileName, reason);
  if (!file) {
    // Which file, and why: the wide text alone names neither.
    throw std::runtime_error("Can't open IGES file \"" + fileName.ToUtf8() + "\": " + reason + ".");
  }
  ImportScope scope{file};
  freeDirectoryEntries();  // nothing of an earlier reading may be taken for this file's
  resetIgesReader(file);
  S.model = this;
  readSections();
  const double factor = lengthFactor();
  readParameterSection(fileName);
  scope.closeFile();
  try {
    placeEntityCurves();
    buildShapes();
    scaleImportedShapes(factor);
    orientShapes(intoCurrent);
    applyImportedHoleRule();
  } catch (const char*) {
    // The kernel's refusals of a curve it cannot work with: the caller
    // gets one clear text, and the scope releases everything.
    throw L"Failed to build the imported outlines";
  } catch (const CInvalidArgException&) {
    throw L"Failed to build the imported outlines";
  } catch (const std::exception&) {
    throw L"Failed to build the imported outlines";
  }

  CSubSection* current = currentSubSectionMutable();
  if (current == nullptr) throw L"No current sub-section to import into";
  scope.shapesHandedOn = true;
  for (size_t i = 0; i < importedShapes.size(); ++i) {
    CShapeAnalysis* shape = importedShapes[i];
    try {
      addShapeToLists(current, shape);
    } catch (...) {
      // Shapes not listed yet are the import's to release.
      for (size_t j = i; j < importedShapes.size(); ++j) delete importedShapes[j];
      importedShapes.resize(i);
      throw;
    }
    if (!intoCurrent) {
      if (current->unionShapes == nullptr) current->unionShapes = new ShapeList(10);
      current->unionShapes->AddTail(shape);
    }
  }
  if (!intoCurrent) current->checkForHoles();
  CXSectionAnalysis* model = scn();
  if (!model->subSections.empty()) model->currentName = model->subSections.front()->name();
}

void CXSectionAnalysis::orientShapes(bool) {
  if (importedShapes.empty() || importedShapes.front()->boundary->nArcs() == 0) return;
  CCompositeCurve* first = importedShapes.front()->boundary;
  const Point<double> n = first->planeNormal();
  // An outline with no plane of its own (a degenerate one) is left as it is.
  if (std::fabs(std::fabs(n.z) - 1.0) < 1e-5 || !(n.length() > 1e-12) || !std::isfinite(n.length())) return;
  Point<double> p0, p1, p2;
  first->select3Pts(p0, p1, p2);
  Point<double> origin = first->avgPoints();
  Point<double> normalPoint = origin + n;
  Point<double> d = p1 - p0;
  const double length = d.length();
  if (length >= 1e-12) d = d / length;
  Point<double> directionPoint = origin + d;
  Matrix m(origin, normalPoint, directionPoint);
  for (CShapeAnalysis* s : importedShapes) {
    s->transform(m);
    s->orient();
    s->boundary->verify();
  }
}
