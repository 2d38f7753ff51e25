// Documents that are not ours, or are hostile, open or fail cleanly: without
// a large allocation, and without replacing the open section or the globals
// published with it. How quickly is a row of make bench
// (bench_document_limits.cpp).
#include <algorithm>
#include <climits>
#include <cstring>
#include <limits>

#include "analysis/model/Utilities.h"
#include "platform/ole/COleDispatchException.h"
#include "platform/tests/AllocationProbe.h"
#include "test_automation_analyses_support.h"
#include "test_hostile_documents.h"

using analysis_methods_test::AnalysisMethodsTest;
using document_test::load;
using document_test::store;
using document_test::writeFile;
using hostile_documents::documentWithCounter;
using hostile_documents::hugePictureDocument;
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxRequest = 200u << 20;

class DocumentHostile : public AnalysisMethodsTest {
 protected:
  // Opens the bytes as a file over a section holding "plate": the open
  // fails within the limits, and the section, its globals and the journal
  // line of the open stay as they were.
  void expectRefusedOpen(const std::vector<BYTE>& bytes, const CString& shown) {
    openView();
    rectangle(L"plate", 0, 0, 4, 2);
    const fs::path path = root_ / "hostile.qhscn";
    writeFile(path, bytes);
    const CXSectionAnalysis* before = model();
    const int unique = gUniqueID;
    const CString base = getBaseName();
    bool opened = true;
    const auto usage = allocation_probe::measure([&] { opened = doc->OnOpenDocument(CString(path.c_str())); });
    EXPECT_FALSE(opened);
    if (usage.measured) {
      EXPECT_LT(usage.largestRequest, kMaxRequest);
    }
    EXPECT_EQ(model(), before);
    EXPECT_EQ(vAveVAvezeze, before);
    EXPECT_EQ(gModel, before);
    EXPECT_NE(model()->findShape(L"plate"), nullptr);
    EXPECT_EQ(gUniqueID, unique);
    EXPECT_EQ(getBaseName(), base);
    EXPECT_EQ(gUnitSystem, USCS);
    EXPECT_EQ(doc->openFailure(), shown);
    EXPECT_TRUE(journalled("xscn.FileOpen \"" + path.string() + "\""));
  }
};

}  // namespace

TEST_F(DocumentHostile, HugePictureIsRefusedBeforeItsBitmapIsMade) {
  const std::vector<BYTE> bytes = hugePictureDocument();
  ASSERT_EQ(bytes.size(), 65u);
  expectRefusedOpen(bytes, CArchiveException(CArchiveException::endOfFile).ErrorText());
}

// An empty title passed the title check: 48 NUL bytes read as a document.
TEST_F(DocumentHostile, NulBytesAreNotADocument) {
  expectRefusedOpen(std::vector<BYTE>(48, 0), L"Not a Lorimant file");
}

TEST_F(DocumentHostile, CounterAtTheTopOfIntIsRefusedAsDamaged) {
  expectRefusedOpen(documentWithCounter(INT_MAX), L"The file is damaged: its unique-id counter is out of range");
}

TEST_F(DocumentHostile, StoredCountersInAndOutOfRange) {
  struct Case {
    int counter;
    bool loads;
  };
  for (const Case& c : {Case{0, true}, Case{1034, true}, Case{kUniqueIDLimit, true}, Case{kUniqueIDLimit + 1, false},
                        Case{-1, false}, Case{INT_MIN, false}}) {
    SCOPED_TRACE(c.counter);
    CXSectionAnalysisDoc other;
    gUniqueID = 77;
    if (c.loads) {
      load(other, documentWithCounter(c.counter));
      EXPECT_EQ(gUniqueID, c.counter);
    } else {
      EXPECT_THROW(load(other, documentWithCounter(c.counter)), std::runtime_error);
      EXPECT_EQ(gUniqueID, 77);
      EXPECT_EQ(other.model(), nullptr);
    }
  }
  doc->MakeCurrent();
}

// The automation caller learns why the file was refused.
TEST_F(DocumentHostile, FileOpenOfAForeignFileReportsItsReason) {
  openView();
  rectangle(L"plate", 0, 0, 4, 2);
  const fs::path path = root_ / "zeros.qhscn";
  writeFile(path, std::vector<BYTE>(48, 0));
  expectRefused(invoke(L"FileOpen", {COleVariant(CString(path.c_str()))}), 1, L"Not a Lorimant file");
  EXPECT_NE(model()->findShape(L"plate"), nullptr);
}

// A shape takes ids for itself and for each of its corner dots. Refused at
// any of those steps because the counter ran out, it leaves nothing behind
// (no shape, no dot of it) and the section goes on working: with 7 ids left
// the shape is listed before the dot refresh runs out.
TEST_F(DocumentHostile, ShapeRefusedAtTheLastIdsLeavesNothingBehind) {
  openView();
  rectangle(L"plate", 0, 0, 4, 2);
  doc->ModelChanged();
  const auto shapes = model()->shapes.GetCount();
  const std::size_t dots = root()->dots.size();
  bool added = false;
  for (int left = 0; left <= 12 && !added; ++left) {
    SCOPED_TRACE(left);
    uniqueID(kUniqueIDLimit - left);
    const HRESULT hr = invoke(
        L"AddRectangle", {COleVariant(CString(L"root")), COleVariant(CString(L"late")), COleVariant(2.0),
                          COleVariant(1.0), COleVariant(0.0), COleVariant(3.0), I2(0), I2(1), COleVariant(0.0), I2(1)});
    added = hr == S_OK;
    if (added) break;
    expectRefused(hr, excep.wCode, L"No unique ids left");
    EXPECT_EQ(model()->shapes.GetCount(), shapes);
    EXPECT_EQ(root()->dots.size(), dots);
    EXPECT_EQ(model()->findShape(L"late"), nullptr);
  }
  EXPECT_TRUE(added);
  uniqueID(5000);
  root()->refreshDots();
  EXPECT_EQ(invoke(L"ComputeGeomSectionProperties", {}), S_OK) << CString(excep.bstrDescription).ToUtf8();
  EXPECT_EQ(invoke(L"Undo", {}), S_OK) << CString(excep.bstrDescription).ToUtf8();
}

// The kernel refuses a damaged outline with its own narrow text; the open
// and the automation caller both report it instead of ending the program.
// A weight that is not positive and finite is such damage: the arc it
// belongs to is no curve.
TEST_F(DocumentHostile, DamagedOutlineIsRefusedWithTheKernelsReason) {
  openView();
  rectangle(L"a", 0, 0, 4, 2);
  const std::vector<BYTE> good = store(*doc);
  // The first arc record: its class text "Bspline", then closed, segment
  // count and degree as int32, the offset, the rational flag, the two end
  // points after their count, and the weights after theirs.
  const std::vector<BYTE> text = {'B', 0, 's', 0, 'p', 0, 'l', 0, 'i', 0, 'n', 0, 'e', 0};
  const auto found = std::search(good.begin(), good.end(), text.begin(), text.end());
  ASSERT_NE(found, good.end());
  const std::size_t degreeAt = static_cast<std::size_t>(found - good.begin()) + text.size() + 8;
  const std::size_t weightAt = degreeAt + 4 + 8 + 1 + 2 + 2 * 24 + 2;
  double firstWeight = 0.0;
  std::memcpy(&firstWeight, good.data() + weightAt, 8);
  ASSERT_EQ(firstWeight, 1.0);
  auto patched = [&](std::size_t at, const void* value, std::size_t n) {
    std::vector<BYTE> bytes = good;
    std::memcpy(bytes.data() + at, value, n);
    return bytes;
  };
  const int degree = 99;  // fits none of its knots
  const double zero = 0.0, negative = -1.0, infinite = std::numeric_limits<double>::infinity();
  const struct {
    const char* what;
    std::vector<BYTE> bytes;
  } cases[] = {
      {"degree 99", patched(degreeAt, &degree, 4)},
      {"weight 0", patched(weightAt, &zero, 8)},
      {"weight -1", patched(weightAt, &negative, 8)},
      {"weight infinite", patched(weightAt, &infinite, 8)},
  };
  rectangle(L"plate", 0, 3, 4, 2);
  for (const auto& c : cases) {
    const fs::path path = root_ / "outline.qhscn";
    writeFile(path, c.bytes);
    EXPECT_FALSE(doc->OnOpenDocument(CString(path.c_str()))) << c.what;
    EXPECT_EQ(doc->openFailure(), CString(L"Bad spline")) << c.what;
    expectRefused(invoke(L"FileOpen", {COleVariant(CString(path.c_str()))}), 1, L"Bad spline");
    EXPECT_NE(model()->findShape(L"plate"), nullptr) << c.what;
  }
}
