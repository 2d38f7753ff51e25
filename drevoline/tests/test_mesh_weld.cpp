// Weld boxes: limits, transforms and the file record.
#include <gtest/gtest.h>

#include <cstring>

#include "analysis/tests/TestSupport.h"
#include "drevoline/mesh/CMesh.h"
#include "drevoline/mesh/CWeld.h"

using test_support::appendText;
using test_support::Bytes;

namespace {

CVertex vertexAt(double x, double y) {
  CVertex v;
  v.x = x;
  v.y = y;
  return v;
}

// Appends the eight raw bytes of d in the host's byte order, the form the stored record is
// compared against byte for byte.
void appendDouble(Bytes& b, double d) {
  BYTE raw[8];
  std::memcpy(raw, &d, 8);
  b.insert(b.end(), raw, raw + 8);
}

}  // namespace

// The same 2 x 1 box given by its four corner orders; limits() must sort each pair into the same
// xmin 0, xmax 2, ymin 0, ymax 1.
TEST(MeshWeld, BoxDoesNotDependOnCornerOrderAndHoldsItsBorder) {
  const Point<double> corners[4][2] = {
      {{0, 0, 0}, {2, 1, 0}}, {{2, 1, 0}, {0, 0, 0}}, {{0, 1, 0}, {2, 0, 0}}, {{2, 0, 0}, {0, 1, 0}}};
  for (const auto& c : corners) {
    CWeld w(CString("w"));
    w.pt1 = c[0];
    w.pt2 = c[1];
    w.limits();
    EXPECT_EQ(w.xmin, 0.0);
    EXPECT_EQ(w.xmax, 2.0);
    EXPECT_EQ(w.ymin, 0.0);
    EXPECT_EQ(w.ymax, 1.0);
    // The box is closed: (2, 0.5) on its side and the corner (0, 0) count as inside, while 1e-7
    // above ymax does not.
    const CVertex border = vertexAt(2.0, 0.5), corner = vertexAt(0.0, 0.0), out = vertexAt(2.0, 1.0000001);
    EXPECT_TRUE(w.inBox(&border));
    EXPECT_TRUE(w.inBox(&corner));
    EXPECT_FALSE(w.inBox(&out));
  }
  // A box shrunk to one point holds that point exactly and nothing 1e-12 away.
  CWeld point;
  point.pt1 = point.pt2 = Point<double>(1, 1, 0);
  point.limits();
  const CVertex same = vertexAt(1, 1), beside = vertexAt(1, 1.0 + 1e-12);
  EXPECT_TRUE(point.inBox(&same));
  EXPECT_FALSE(point.inBox(&beside));
}

TEST(MeshWeld, TransformsMoveTheCornersOnly) {
  CWeld w;
  EXPECT_EQ(w.curve1, nullptr);
  EXPECT_FALSE(w.applied);
  w.pt1 = Point<double>(1, 0, 5);
  w.pt2 = Point<double>(2, 1, 5);
  w.limits();
  Point<double> shift(1, 2, 3);
  w.translate(&shift);
  EXPECT_EQ(w.pt1.x, 2.0);
  EXPECT_EQ(w.pt1.y, 2.0);
  EXPECT_EQ(w.pt1.z, 8.0);
  // translate moves pt1 and pt2 only, so the old box still holds (1.5, 0.5) until limits() runs
  // again.
  EXPECT_EQ(w.xmax, 2.0);  // the box waits for limits()
  const CVertex old = vertexAt(1.5, 0.5);
  EXPECT_TRUE(w.inBox(&old));

  Point<double> centre(0, 0, 0);
  // A 90 degree turn about the origin maps (x, y) to (-y, x): pt1 (2, 2) goes to (-2, 2), pt2 (3,
  // 3) to (-3, 3), and z keeps 8.
  w.rotate(&centre, 90.0);
  EXPECT_NEAR(w.pt1.x, -2.0, 1e-12);
  EXPECT_NEAR(w.pt1.y, 2.0, 1e-12);
  EXPECT_EQ(w.pt1.z, 8.0);
  EXPECT_NEAR(w.pt2.x, -3.0, 1e-12);
  EXPECT_NEAR(w.pt2.y, 3.0, 1e-12);
  EXPECT_EQ(w.ymax, 1.0);
  w.limits();
  EXPECT_NEAR(w.xmin, -3.0, 1e-12);
  EXPECT_NEAR(w.ymax, 3.0, 1e-12);
}

TEST(MeshWeld, RecordRoundTripsByteForByteAndRebuildsTheBox) {
  CWeld w(CString("W1"));
  w.mesh1 = CString("A");
  w.mesh2 = CString("Bc");
  w.pt1 = Point<double>(3.0, -1.0, 7.0);
  w.pt2 = Point<double>(1.0, 2.5, 7.0);
  w.tolerance = 0.125;
  w.applied = true;
  const Bytes bytes = test_support::stored([&](CArchive& ar) { w.Serialize(ar); });

  // The record is a leading byte 0x01 (applied is true here), the three texts, then pt1.x, pt1.y,
  // pt2.x, pt2.y and tolerance; neither z is written.
  Bytes expected{0x01};
  appendText(expected, "W1");
  appendText(expected, "A");
  appendText(expected, "Bc");
  for (double d : {3.0, -1.0, 1.0, 2.5, 0.125}) appendDouble(expected, d);
  EXPECT_EQ(bytes, expected);

  CWeld back;
  // A non-null curve1 that is never dereferenced, so the test can see that loading resets it to
  // null.
  back.curve1 = reinterpret_cast<CCompositeCurve*>(0x10);
  test_support::loaded(bytes, [&](CArchive& ar) { back.Serialize(ar); });
  EXPECT_TRUE(back.applied);
  EXPECT_EQ(back.name, CString("W1"));
  EXPECT_EQ(back.mesh2, CString("Bc"));
  EXPECT_EQ(back.curve1, nullptr);
  EXPECT_EQ(back.xmin, 1.0);
  EXPECT_EQ(back.xmax, 3.0);
  EXPECT_EQ(back.ymin, -1.0);
  EXPECT_EQ(back.ymax, 2.5);
  EXPECT_EQ(test_support::stored([&](CArchive& ar) { back.Serialize(ar); }), bytes);

  // Dropping the last three bytes cuts into the tolerance, so the load must throw.
  Bytes truncated(bytes.begin(), bytes.end() - 3);
  CWeld broken;
  EXPECT_ANY_THROW(test_support::loaded(truncated, [&](CArchive& ar) { broken.Serialize(ar); }));
}
