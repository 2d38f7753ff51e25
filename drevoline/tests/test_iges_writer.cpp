// The IGES writer: golden output for hand-made outlines, the order of solids
// and holes, units, failures, and a read-back through our own reader.

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/geometry/Bspline.h"
#include "analysis/geometry/CCompositeCurve.h"
#include "analysis/model/Globals.h"
#include "drevoline/iges/IgesReader.h"
#include "drevoline/iges/IgesWriter.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "test_iges_support.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

namespace fs = std::filesystem;
using P = Point<double>;

// Short alias for the shared record builder.
std::string line(const std::string& data, char letter, int sequence) {
  return iges_test::record(data, letter, sequence);
}

// A closed polygon of straight arcs; sign -1 makes a hole.
CCompositeCurve* polygon(std::vector<P> pts, int sign = 1) {
  auto* c = new CCompositeCurve();
  // Arc i joins point i to point i + 1, and the modulo wraps the last arc back to the first point,
  // so n points give n arcs and a closed outline.
  for (size_t i = 0; i < pts.size(); ++i) c->addArc(new Bspline(&pts[i], &pts[(i + 1) % pts.size()], false));
  c->sign(sign);
  return c;
}

// The corners go (x0, y0), (x1, y0), (x1, y1), (x0, y1). For example, rectangle(0, 0, 4, 2) gives
// the arcs (0,0)-(4,0), (4,0)-(4,2), (4,2)-(0,2) and (0,2)-(0,0), in the order the four 126
// records of RectangleOfFourLines hold them.
CCompositeCurve* rectangle(double x0, double y0, double x1, double y1, int sign = 1) {
  return polygon({P(x0, y0, 0), P(x1, y0, 0), P(x1, y1, 0), P(x0, y1, 0)}, sign);
}

// Each test starts in USCS with a fixed writer clock and a temporary file named by process id. The
// destructor puts back the unit system, removes the clock and deletes the file.
struct IgesWriter : ::testing::Test {
  CXSectionAnalysis model;
  fs::path file = fs::temp_directory_path() / ("iges_writer_" + std::to_string(getpid()) + ".igs");
  // Saved so the destructor can restore whatever unit system the test switched to.
  EUnitSystem units = gUnitSystem;

  IgesWriter() {
    gUnitSystem = USCS;
    // A fixed time makes the date field of the Global section identical on every run, which the
    // golden texts below depend on.
    gIgesWriter.clock = [] {
      std::tm t{};
      t.tm_year = 2026 - 1900;
      t.tm_mon = 11;
      t.tm_mday = 10;
      t.tm_hour = 15;
      t.tm_min = 30;
      t.tm_sec = 0;
      return t;
    };
  }
  ~IgesWriter() override {
    gUnitSystem = units;
    gIgesWriter.clock = nullptr;
    fs::remove(file);
  }

  // Each boundary is wrapped in a CShapeAnalysis and added to the root subsection's lists.
  void add(CCompositeCurve* boundary) { model.addShapeToLists(model.rootSubSection(), new CShapeAnalysis(boundary)); }

  // Writes the model with the program's frame and returns the file's text.
  std::string written() {
    // writeIGES takes a CString, so the UTF-8 path is converted first. The file is read back whole
    // in binary mode, so line endings are compared as written.
    CString path = CString::FromUtf8(file.string());
    CStringA version("2.0.4");
    model.writeIGES(path, version);
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

// The Start and Global lines written in USCS with the fixed clock; the golden tests put this text
// in front of their expected output.
const std::string kStartGlobal = line("IGES from Quenholt   Lorimant", 'S', 1) +
                                 line("1H,,1H;,8HLorimant,13H{unspecified},8HQuenholt,", 'G', 1) +
                                 line("5H2.0.4,32,38,15,308,15,,1.0,1,2HIN,32768,0.0393701,", 'G', 2) +
                                 line("13H261210.153000,.0001,6,13H{unspecified},13H{unspecified),11,3,,;", 'G', 3);

// The second line has only seven fields, and the status is printed unpadded. record() pads each
// line with blanks to 72 columns, so the golden lines match the writer's.
std::string directoryLines(int type, int parameterLine, const char* status, int lineCount, int number) {
  char one[100], two[100];
  std::snprintf(one, sizeof one, "%8d%8d%8d%8d%8d%8d%8d%8d%s", type, parameterLine, 0, 1, 1, 0, 0, 0, status);
  std::snprintf(two, sizeof two, "%8d%8d%8d%8d%8d%8d%8d", type, 2, 1, lineCount, 0, 0, 0);
  return line(one, 'D', number) + line(two, 'D', number + 1);
}

TEST_F(IgesWriter, RectangleOfFourLines) {
  add(rectangle(0, 0, 4, 2));
  const std::string expected =
      kStartGlobal + directoryLines(126, 1, "00010001", 1, 1) + directoryLines(126, 2, "00010001", 1, 3) +
      directoryLines(126, 3, "00010001", 1, 5) + directoryLines(126, 4, "00010001", 1, 7) +
      directoryLines(102, 5, "00000000", 1, 9) +
      iges_test::standardParameter("126,1,1,1,0,1,0,0,0,4,4,1,1,0,0,0,4,0,0 ,0, 4, 0., 0., 1.;", 1, 1) +
      iges_test::standardParameter("126,1,1,1,0,1,0,0,0,2,2,1,1,4,0,0,4,2,0 ,0, 2, 0., 0., 1.;", 3, 2) +
      iges_test::standardParameter("126,1,1,1,0,1,0,0,0,4,4,1,1,4,2,0,0,2,0 ,0, 4, 0., 0., 1.;", 5, 3) +
      iges_test::standardParameter("126,1,1,1,0,1,0,0,0,2,2,1,1,0,2,0,0,0,0 ,0, 2, 0., 0., 1.;", 7, 4) +
      iges_test::standardParameter("102,4,1,3,5,7 ;", 9, 5) + line("S      1G      3D     10P      5", 'T', 1);
  EXPECT_EQ(written(), expected);
  // Writing also records a frame on the root subsection.
  const IgesFrame& frame = model.rootSubSection()->igesFrame;
  EXPECT_TRUE(frame.defined);
  EXPECT_EQ(frame.firstPoint.z, -1.0);
  EXPECT_EQ(frame.secondPoint.x, 1.0);
}

TEST_F(IgesWriter, SingleArcKnotsFromZeroAndEveryDigit) {
  // One arc with knots 2, 2, 3, 3 from (12.3456789, 0, 0): the
  // coordinates keep all their digits, the short values their short text.
  P pts[] = {P(12.3456789, 0, 0), P(13.3456789, 0, 0)};
  double w[] = {1, 1};
  // Knots 2, 2, 3, 3 are written as 0, 0, 1, 1 after the first knot is subtracted. The record
  // needs two Parameter lines, so the entry's line count is 2 and both lines point at entry 1.
  double k[] = {2, 2, 3, 3};
  auto* c = new CCompositeCurve();
  c->addArc(new Bspline(1, 2, pts, w, 4, k));
  add(c);
  const std::string expected =
      kStartGlobal + directoryLines(126, 1, "00000000", 2, 1) +
      iges_test::standardParameter("126,1,1,1,0,1,0,0,0,1,1,1,1,12.3456789,0,0,13.3456789,0,0 ,0, 1,", 1, 1) +
      iges_test::standardParameter(" 0., 0., 1.;", 1, 2) + line("S      1G      3D      2P      2", 'T', 1);
  EXPECT_EQ(written(), expected);
}

TEST_F(IgesWriter, CircleRecordHoldsEveryDigit) {
  // Circle about (1, 2) of radius 1.5 from (2.5, 2): three 120-degree
  // rational quadratic spans. Six significant digits would bend it (its
  // weights 2/3 and 1/3 and the corners at 1 + 1.5 sqrt 3 are not short
  // decimals): every real of the record reads back to the curve's own.
  P centre(1, 2, 0), start(2.5, 2, 0), normal(0, 0, 1);
  auto* c = new CCompositeCurve();
  auto* circle = new Bspline(&centre, &start, &start, &normal);
  c->addArc(circle);
  add(c);
  // Only 80-column Parameter lines are kept, and only columns 1-64 of each, so the pointer fields
  // never enter the joined record text.
  std::istringstream lines(written());
  std::string record;
  for (std::string l; std::getline(lines, l);)
    if (l.size() == 80 && l[72] == 'P') record += l.substr(0, 64);
  std::vector<std::string> fields;
  std::string field;
  // Splitting on both delimiters and dropping blanks leaves one string per field.
  for (char ch : record) {
    if (ch == ',' || ch == ';') {
      fields.push_back(field);
      field.clear();
    } else if (ch != ' ') {
      field += ch;
    }
  }
  const int n = circle->nPts(), kts = circle->nKts();
  // The count is 7 header fields, kts knots, n weights, 3n coordinates, and 5 trailing values:
  // start and end parameter plus three values that the rectangle records show as 0., 0., 1.
  ASSERT_EQ(fields.size(), static_cast<size_t>(7 + kts + 4 * n + 5));
  EXPECT_EQ(std::vector<std::string>(fields.begin(), fields.begin() + 7),
            (std::vector<std::string>{"126", std::to_string(n - 1), "2", "1", "1", "0", "0"}));
  auto number = [&](int i) { return std::strtod(fields[static_cast<size_t>(i)].c_str(), nullptr); };
  // EXPECT_EQ on the parsed text demands that each knot read back exactly, shifted so the first
  // knot is 0.
  for (int i = 0; i < kts; ++i)
    EXPECT_EQ(number(7 + i), circle->kts(i) - circle->kts(0)) << fields[static_cast<size_t>(7 + i)];
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(number(7 + kts + i), circle->wts(i));
    EXPECT_NEAR(number(7 + kts + i), i % 2 == 0 ? 2.0 / 3.0 : 1.0 / 3.0, 1e-15);
    const P p = circle->cpts(i);
    // Coordinates get the same exact comparison; z is not checked.
    EXPECT_EQ(number(7 + kts + n + 3 * i), p.x);
    EXPECT_EQ(number(7 + kts + n + 3 * i + 1), p.y);
    const double d = std::hypot(p.x - 1.0, p.y - 2.0);
    EXPECT_NEAR(d, i % 2 == 0 ? 1.5 : 3.0, 1e-14);  // on the circle, or a corner at twice the radius
  }
  // Field 7 + kts + n + 4 is the y of control point 1 (3 × 1 + 1), the first corner: 2 + 1.5√3,
  // about 4.598.
  EXPECT_NEAR(number(7 + kts + n + 4), 2.0 + 1.5 * std::sqrt(3.0), 1e-14);        // the first corner's y
  // The end parameter follows the start parameter at 7 + kts + 4n, and equals the knot span after
  // the shift.
  EXPECT_EQ(number(7 + kts + 4 * n + 1), circle->kts(kts - 1) - circle->kts(0));  // end parameter
}

// The parameter record of each directory entry, as our reader reads it.
struct ReadBack {
  // entries holds copies of the directory entries, records holds each record's values as doubles
  // in field order with the type first, and diagnostics holds everything written to stderr while
  // reading.
  std::vector<CDirectoryEntry> entries;
  std::vector<std::vector<double>> records;
  std::string diagnostics;
};

// After the Directory, each record's type is read as an integer, then reals while the field status
// stays -1, which is until the record delimiter. readRecordLine then moves from the record's last
// line to the next record.
ReadBack readBack(const std::string& text) {
  ReadBack out;
  iges_test::IgesInput in(text);
  CaptureStderr();
  EXPECT_EQ(readStartSection(), 0);
  EXPECT_EQ(ReadGlobal(), 0);
  // The Global record ends with ';', so findRecordEnd and readRecordLine step from that delimiter
  // onto the first Directory line.
  EXPECT_EQ(findRecordEnd(), 0);
  EXPECT_EQ(readRecordLine(), 0);
  EXPECT_EQ(readDirectory(), 0);
  for (CDirectoryEntry* e : gIgesReader.directory) {
    // Entries are copied because the IgesInput clears the directory when readBack returns.
    out.entries.push_back(*e);
    std::vector<double> values{static_cast<double>(readIgesInteger())};
    while (gIgesReader.fieldStatus == -1) values.push_back(readIgesReal());
    out.records.push_back(values);
    readRecordLine();
  }
  EXPECT_EQ(gIgesReader.errorCode, 0);
  out.diagnostics = GetCapturedStderr();
  return out;
}

TEST_F(IgesWriter, CircleReadsBackThroughOurReader) {
  P centre(1, 2, 0), start(2.5, 2, 0), normal(0, 0, 1);
  auto* c = new CCompositeCurve();
  auto* circle = new Bspline(&centre, &start, &start, &normal);
  c->addArc(circle);
  add(c);
  const std::string text = written();
  std::istringstream lines(text);
  // Every line must be 80 columns, and every Parameter line must keep the blank column between the
  // data and the pointer, as the standard layout of the support header puts it.
  for (std::string l; std::getline(lines, l);) {
    EXPECT_EQ(l.size(), 80u) << l;
    if (l[72] == 'P') {
      EXPECT_EQ(l[64], ' ') << l;  // column 65
    }
  }
  const ReadBack back = readBack(text);
  EXPECT_EQ(back.diagnostics, "");
  ASSERT_EQ(back.entries.size(), 1u);
  EXPECT_EQ(back.entries[0].status, 0);
  const std::vector<double>& r = back.records[0];
  const int n = circle->nPts();
  const int kts = circle->nKts();
  // Same layout as the text check in CircleRecordHoldsEveryDigit, with the type counted as the
  // first value.
  ASSERT_EQ(r.size(), static_cast<size_t>(7 + kts + n + 3 * n + 5));
  EXPECT_EQ(r[0], 126);
  EXPECT_EQ(r[1], n - 1);
  EXPECT_EQ(r[2], 2);  // degree
  EXPECT_EQ(r[4], 1);  // closed
  EXPECT_EQ(r[5], 0);  // rational: not polynomial
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(r[7 + kts + i], circle->wts(i));  // read back bit for bit
    const P p = circle->cpts(i);
    EXPECT_EQ(r[7 + kts + n + 3 * i], p.x);
    EXPECT_EQ(r[7 + kts + n + 3 * i + 1], p.y);
  }
  // Every control point lies at distance r or 2r (the corners of 120-degree spans).
  for (int i = 0; i < n; ++i) {
    const double d = std::hypot(r[7 + kts + n + 3 * i] - 1, r[7 + kts + n + 3 * i + 1] - 2);
    EXPECT_TRUE(std::fabs(d - 1.5) < 1e-14 || std::fabs(d - 3.0) < 1e-14) << d;
  }
}

TEST_F(IgesWriter, SolidsComeWithTheirHolesAndStrayHolesAreDropped) {
  add(rectangle(0, 0, 4, 2));          // solid A
  add(rectangle(10, 0, 12, 2));        // solid B
  add(rectangle(1, 0.5, 2, 1.5, -1));  // hole inside A
  add(rectangle(20, 0, 21, 1, -1));    // hole inside nothing
  const ReadBack back = readBack(written());
  std::vector<double> firstX;  // x of each outline's first point
  for (size_t i = 0; i < back.records.size(); ++i) {
    // Each 102 entry follows its four arcs, so records[i - 4] is the first arc. Field 13 (7 header
    // fields + 4 knots + 2 weights) is the x of its first point.
    if (back.entries[i].entityType == 102) firstX.push_back(back.records[i - 4][13]);
  }
  // Solid A at x 0 comes first, then its hole at 1, then solid B at 10. The hole at 20, inside no
  // solid, is absent.
  EXPECT_EQ(firstX, (std::vector<double>{0, 1, 10}));
}

TEST_F(IgesWriter, CentimetreModelsAreWrittenInCentimetres) {
  // SI models are written in centimetres, with unit flag 10 and "CM". The inch values scale by
  // 2.54: .0001 becomes .000254, 6 becomes 15.24, and the line width 0.0393701 becomes 0.1.
  gUnitSystem = SI;
  add(rectangle(0, 0, 4, 2));
  const std::string text = written();
  EXPECT_NE(text.find(line("5H2.0.4,32,38,15,308,15,,1.0,10,2HCM,32768,0.1,", 'G', 2)), std::string::npos);
  EXPECT_NE(text.find(line("13H261210.153000,.000254,15.24,13H{unspecified},13H{unspecified),11,3,,;", 'G', 3)),
            std::string::npos);
  iges_test::IgesInput in(text);
  readStartSection();
  ReadGlobal();
  EXPECT_EQ(gIgesReader.global.unitFlag, 10);
  EXPECT_STREQ(gIgesReader.global.unitName, "CM");
}

TEST_F(IgesWriter, LongRecordsSplitAfterTheirLastDelimiter) {
  // A 30-point polygon arc: its record runs over many lines.
  std::vector<P> pts;
  // Coordinates with many digits make the fields long, so the record runs over many Parameter
  // lines.
  for (int i = 0; i < 30; ++i) pts.push_back(P(std::cos(i * 0.2) * 3.14159, std::sin(i * 0.2) * 2.71828, 0));
  auto* c = new CCompositeCurve();
  // The read-back index below takes 32 knots and 30 weights for these 30 points, so 7 + 32 + 30 +
  // 3 × 29 = 156 is the last point's x.
  c->addArc(new Bspline(static_cast<int>(pts.size()), pts.data()));
  add(c);
  const std::string text = written();
  std::istringstream lines(text);
  int parameterLines = 0;
  for (std::string l; std::getline(lines, l);) {
    if (l[72] != 'P') continue;
    ++parameterLines;
    // Only columns 1-64 hold data. A delimiter as the last non-blank character shows that no field
    // is split across lines.
    const std::string data = l.substr(0, 64);
    const size_t end = data.find_last_not_of(' ');
    EXPECT_TRUE(data[end] == ',' || data[end] == ';') << l;
  }
  EXPECT_GT(parameterLines, 3);
  const ReadBack back = readBack(text);
  ASSERT_EQ(back.records.size(), 1u);
  EXPECT_NEAR(back.records[0][7 + 32 + 30 + 3 * 29], pts[29].x, 1e-5);
}

TEST_F(IgesWriter, GlobalLinesNeverPassColumn72) {
  gUnitSystem = SI;
  // With this clock the date field takes 14 characters ("14H") instead of 13, and the third Global
  // line no longer has room for its ';'.
  gIgesWriter.clock = [] {
    std::tm t{};
    t.tm_year = 2100 - 1900;  // a three-digit year
    t.tm_mday = 1;
    return t;
  };
  add(rectangle(0, 0, 4, 2));
  CString path = CString::FromUtf8(file.string());
  // WrtIGES is called directly so that a 100-character version string can be passed; 0 is its
  // success result.
  ASSERT_EQ(WrtIGES(&model, path, std::string(100, 'v').c_str(), 0, 0, 0, 0, 0, 1, 1, 0, 0, 1, 1), 0);
  std::ifstream in(file, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string text = buffer.str();
  // The line is cut after its last delimiter within column 72.
  EXPECT_NE(text.find(line("14H1000101.000000,.000254,15.24,13H{unspecified},13H{unspecified),11,3,,", 'G', 3) +
                      line(";", 'G', 4)),
            std::string::npos);
  // The Terminate line now counts four Global lines.
  EXPECT_NE(text.find("S      1G      4D     10P      5"), std::string::npos);
  iges_test::IgesInput reader(text);
  readStartSection();
  // The reader accepts the lone ';' on the fourth line and reads the date and the fields after it
  // intact.
  EXPECT_EQ(ReadGlobal(), 0);
  EXPECT_EQ(gIgesReader.errorCode, 0);
  EXPECT_STREQ(gIgesReader.global.dateTime, "1000101.000000");
  EXPECT_DOUBLE_EQ(gIgesReader.global.maxCoordinate, 15.24);
  EXPECT_EQ(gIgesReader.global.draftingStandard, 3);
}

TEST_F(IgesWriter, Failures) {
  add(rectangle(0, 0, 4, 2));
  // The folder does not exist, so opening fails: writeIGES throws a wide string, and the open
  // failure is also logged to stderr.
  CString path(L"/nonexistent-folder/out.igs");
  CStringA version("2.0.4");
  CaptureStderr();
  try {
    model.writeIGES(path, version);
    ADD_FAILURE() << "no refusal";
  } catch (const wchar_t* text) {
    EXPECT_EQ(std::wstring(text).rfind(L"Can't open IGES file for writing: ", 0), 0u) << wideToUtf8(text);
    EXPECT_NE(std::wstring(text).find(L"/nonexistent-folder/out.igs."), std::wstring::npos) << wideToUtf8(text);
  }
  EXPECT_EQ(GetCapturedStderr(), "iges,336,WrtIGES:Cant open /nonexistent-folder/out.igs.\n");

  CString good = CString::FromUtf8(file.string());
  // Each of these calls changes one argument of the 1, 1, 0, 0, 1, 1 used in the null-model call
  // below.
  EXPECT_EQ(WrtIGES(&model, good, "v", 0, 0, 0, 0, 0, 2, 1, 0, 0, 1, 1), 4003);      // normal not unit
  EXPECT_EQ(WrtIGES(&model, good, "v", 0, 0, 0, 0, 0, 1, 1, 0, 1, 1, 1), 4003);      // axis not unit
  // (0.6, 0, 0.8) has length 1, since 0.36 + 0.64 = 1, so only the right-angle check can reject
  // it, while (1, 0, 1) on the line before has length √2.
  EXPECT_EQ(WrtIGES(&model, good, "v", 0, 0, 0, 0, 0, 1, 0.6, 0, 0.8, 1, 1), 4003);  // not at right angles
  CaptureStderr();
  // A null model returns -1 and logs its own message, ended by a line feed.
  EXPECT_EQ(WrtIGES(nullptr, good, "v", 0, 0, 0, 0, 0, 1, 1, 0, 0, 1, 1), -1);
  EXPECT_EQ(GetCapturedStderr(), "Iges: WriteSection: null section passed\n");
}

}  // namespace
