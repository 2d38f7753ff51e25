// The union of a sub-section's shapes: the union shapes it makes, their
// geometry, and how failures leave the sub-section.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "analysis/model/CMetal.h"
#include "analysis/tests/TestSupport.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "test_union_moments.h"
#include "test_union_support.h"

using namespace union_test;

namespace {

// Each call makes a separate material object, so the fixture's steel and any metal made here
// compare unequal as shared pointers even when their names match.
std::shared_ptr<CMetal> metal(const wchar_t* name) {
  auto m = std::make_shared<CMetal>();
  m->name = name;
  return m;
}

// A model whose root sub-section receives the shapes.
struct UnionModel : ::testing::Test {
  CXSectionAnalysis m;
  // Declared after m because members are built in declaration order; placed above m, this would
  // call rootSubSection on a model not yet constructed.
  CSubSection* root = m.rootSubSection();
  std::shared_ptr<CMetal> steel = metal(L"steel");
  // Numbers the shapes s1, s2, … in the order add is called, across the whole test.
  int count = 0;

  // Signs the outline, hands it to a new shape, names it and files it under root. A positive shape
  // takes the given material, or steel when none is given; a negative one, a hole, gets no
  // material.
  CShapeAnalysis* add(std::unique_ptr<CCompositeCurve> outline, int sign = 1,
                      std::shared_ptr<CMetal> material = nullptr) {
    outline->sign(sign);
    // The shape takes the curve from here on; the unique_ptr no longer owns it.
    auto* s = new CShapeAnalysis(outline.release());
    CString name;
    name.Format(L"s%d", ++count);
    s->name(name);
    s->kind = qhtShapeRectangle;
    s->material(sign > 0 ? (material ? material : steel) : nullptr);
    m.addShapeToLists(root, s);
    return s;
  }
  CShapeAnalysis* addRect(double x0, double y0, double x1, double y1, int sign = 1) {
    return add(rectangle(x0, y0, x1, y1), sign);
  }

  // Boundaries of the root's union shapes in list order. It is empty when getUnionShapes is null,
  // which is the case before any union and after removeUnion.
  std::vector<const CCompositeCurve*> unionCurves() const {
    std::vector<const CCompositeCurve*> out;
    if (!root->getUnionShapes()) return out;
    POSITION pos = root->getUnionShapes()->GetHeadPosition();
    while (pos) out.push_back(root->getUnionShapes()->GetNext(pos)->boundary);
    return out;
  }
  int nUnion() const { return root->getUnionShapes() ? static_cast<int>(root->getUnionShapes()->GetCount()) : 0; }
};

}  // namespace

// The bars overlap in the square [4, 6] x [0, 2], so the union is one cross-shaped outline.
TEST_F(UnionModel, CrossOfTwoRectanglesIsOneShape) {
  addRect(0, 0, 10, 2);
  addRect(4, -3, 6, 5);
  root->Union(-1);
  ASSERT_EQ(nUnion(), 1);
  const CShapeAnalysis* u = root->getUnionShapes()->GetHead();
  EXPECT_EQ(u->name(), L"union_root_1");
  EXPECT_EQ(u->kind, qhtShapeSubSection);
  EXPECT_EQ(u->material(), steel);
  EXPECT_EQ(root->material(), steel);
  const Moments mm = netMoments(unionCurves());
  // 10·2 + 2·8 less the 2·2 overlap gives 32. Both bars, and their overlap, are centred on x = 5
  // and y = 1, so the centroid is (5, 1).
  EXPECT_NEAR(mm.area, 32.0, 1e-9);
  EXPECT_NEAR(mm.qx / mm.area, 5.0, 1e-9);
  EXPECT_NEAR(mm.qy / mm.area, 1.0, 1e-9);
  EXPECT_TRUE(m.shapes.Find(const_cast<CShapeAnalysis*>(u)));
}

TEST_F(UnionModel, HolesInsideAndAcrossTheEdge) {
  struct Case {
    double x0, y0, x1, y1;
    int shapes;
    double area;
  };
  // The first hole lies wholly inside: 60 − 8·4 = 28, kept as the outline and a separate hole. The
  // second crosses x = 10, so only its 2·2 part is cut away: 60 − 4 = 56, as one notched outline.
  for (const Case& k : {Case{1, 1, 9, 5, 2, 28}, Case{8, 2, 12, 4, 1, 56}}) {
    SCOPED_TRACE(k.x0);
    CXSectionAnalysis model;
    CSubSection* sub = model.rootSubSection();
    auto* outer = new CShapeAnalysis(rectangle(0, 0, 10, 6).release());
    outer->material(steel);
    model.addShapeToLists(sub, outer);
    auto hole = rectangle(k.x0, k.y0, k.x1, k.y1);
    hole->reverse();  // a hole runs clockwise, as the shapes make them
    hole->sign(-1);
    model.addShapeToLists(sub, new CShapeAnalysis(hole.release()));
    sub->Union(-1);
    ASSERT_NE(sub->getUnionShapes(), nullptr);
    ASSERT_EQ(sub->getUnionShapes()->GetCount(), k.shapes);
    std::vector<const CCompositeCurve*> curves;
    POSITION pos = sub->getUnionShapes()->GetHeadPosition();
    while (pos) curves.push_back(sub->getUnionShapes()->GetNext(pos)->boundary);
    EXPECT_NEAR(netMoments(curves).area, k.area, 1e-9);
  }
}

TEST_F(UnionModel, TwoOverlappingDisks) {
  add(circle(P(0, 0), 1));
  add(circle(P(1, 0), 1));
  root->Union(-1);
  ASSERT_EQ(nUnion(), 1);
  // Lens of two unit disks with centres 1 apart: 2·acos(1/2) − (1/2)·√3 = 2π/3 − √3/2.
  const double lens = 2 * M_PI / 3 - std::sqrt(3.0) / 2;
  EXPECT_NEAR(std::fabs(unionCurves()[0]->area()), 2 * M_PI - lens, 1e-6);
}

// Disks of radius r whose neighbours' centres lie d apart and whose other
// pairs do not meet: the material is n disks less the lens of each
// overlapping pair, 2 r^2 acos(d / 2r) - (d / 2) sqrt(4 r^2 - d^2). A row
// runs through many passes, each uniting one more disk with the outline so
// far; a ring closes on a hole of its own, carried from pass to pass.
TEST_F(UnionModel, RowsAndARingOfOverlappingDisks) {
  struct Case {
    const char* name;
    int n;
    bool ring;
    double r, step;  // the ring's centres lie on a circle of radius step
    int shapes;
  };
  const std::vector<Case> cases = {
      {"row of 3", 3, false, 1.0, 1.0, 1},
      {"row of 40", 40, false, 1.0, 1.0, 1},
      {"ring of 12", 12, true, 1.5, 5.0, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CXSectionAnalysis model;
    CSubSection* sub = model.rootSubSection();
    for (int i = 0; i < k.n; ++i) {
      const double a = 2 * M_PI * i / k.n;
      const Pt c = k.ring ? P(k.step * std::cos(a), k.step * std::sin(a)) : P(k.step * i, 0);
      auto* s = new CShapeAnalysis(circle(c, k.r).release());
      s->material(steel);
      model.addShapeToLists(sub, s);
    }
    // A row of 40 disks exercises many successive passes of the sum, not just one.
    sub->Union(-1);
    ASSERT_NE(sub->getUnionShapes(), nullptr);
    ASSERT_EQ(sub->getUnionShapes()->GetCount(), k.shapes);
    double material = 0;
    int holes = 0;
    POSITION pos = sub->getUnionShapes()->GetHeadPosition();
    while (pos) {
      const CCompositeCurve* c = sub->getUnionShapes()->GetNext(pos)->boundary;
      // A hole's boundary counts once as a hole, and its area is subtracted rather than added.
      holes += c->isNegative();
      material += (c->isNegative() ? -1 : 1) * std::fabs(c->area());
    }
    // Every union shape beyond the one outline is a hole, so the ring gives exactly one.
    EXPECT_EQ(holes, k.shapes - 1);
    // Neighbours on the ring are a chord apart: 2·5·sin(15°) ≈ 2.59 < 2r = 3, so they overlap. The
    // next ones out are 2·5·sin(30°) = 5 apart and do not meet.
    const double d = k.ring ? 2 * k.step * std::sin(M_PI / k.n) : k.step;
    const double lens = 2 * k.r * k.r * std::acos(d / (2 * k.r)) - d / 2 * std::sqrt(4 * k.r * k.r - d * d);
    // A ring also pairs its last disk with its first, giving n lenses; a row gives n − 1.
    const int pairs = k.ring ? k.n : k.n - 1;
    // The tolerance grows with n, since each disk's arcs add their own small error to the sum.
    EXPECT_NEAR(material, k.n * M_PI * k.r * k.r - pairs * lens, 1e-6 * k.n);
  }
}

// Holes across the edge of a solid cut notches into it, one pass each;
// every hole stays asked (is a point in a hole?) until the last pass.
TEST_F(UnionModel, HolesAcrossTheEdgeCutANotchEach) {
  addRect(0, 0, 20, 10);
  for (double x0 : {2.0, 7.0, 12.0}) {
    auto hole = rectangle(x0, 8, x0 + 3, 12);
    hole->reverse();
    add(std::move(hole), -1);
  }
  root->Union(-1);
  ASSERT_EQ(nUnion(), 1);
  // Each hole reaches 2 units into the solid (y from 8 to 10) and is 3 wide, so each notch takes 6
  // from the 200.
  EXPECT_NEAR(netMoments(unionCurves()).area, 200.0 - 3 * 3.0 * 2.0, 1e-9);
}

TEST_F(UnionModel, DisjointNestedAndIdenticalShapes) {
  struct Case {
    const char* name;
    std::vector<std::vector<double>> rects;
    int shapes;
    double area;
  };
  // Disjoint: 1 + 2 = 3, kept as two shapes. Nested: the inner square adds nothing to the 16.
  // Identical: one copy of 2·3 = 6.
  const std::vector<Case> cases = {
      {"disjoint", {{0, 0, 1, 1}, {2, 0, 3, 2}}, 2, 3},
      {"nested", {{0, 0, 4, 4}, {1, 1, 2, 2}}, 1, 16},
      {"identical", {{0, 0, 2, 3}, {0, 0, 2, 3}}, 1, 6},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CXSectionAnalysis model;
    CSubSection* sub = model.rootSubSection();
    for (const auto& r : k.rects) {
      auto* s = new CShapeAnalysis(rectangle(r[0], r[1], r[2], r[3]).release());
      s->material(steel);
      model.addShapeToLists(sub, s);
    }
    sub->Union(-1);
    ASSERT_NE(sub->getUnionShapes(), nullptr);
    ASSERT_EQ(sub->getUnionShapes()->GetCount(), k.shapes);
    std::vector<const CCompositeCurve*> curves;
    POSITION pos = sub->getUnionShapes()->GetHeadPosition();
    while (pos) curves.push_back(sub->getUnionShapes()->GetNext(pos)->boundary);
    EXPECT_NEAR(netMoments(curves).area, k.area, 1e-9);
  }
}

TEST_F(UnionModel, DifferingMaterialsAreRefusedAndTheOldUnionStays) {
  addRect(0, 0, 2, 2);
  addRect(1, 1, 3, 3);
  root->Union(-1);
  ASSERT_TRUE(root->isUnionOn());
  CShapeAnalysis* before = root->getUnionShapes()->GetHead();
  // This rectangle is disjoint from the others, so only its material makes the union fail.
  add(rectangle(5, 5, 6, 6), 1, metal(L"aluminium"));
  EXPECT_THROW(
      {
        try {
          root->Union(-1);
        } catch (const std::logic_error& e) {
          EXPECT_STREQ(e.what(), "Attempting to combine objects of differing materials");
          // Rethrown so EXPECT_THROW still sees the exception after its text has been checked.
          throw;
        }
      },
      std::logic_error);
  ASSERT_TRUE(root->isUnionOn());
  // The same union shape object as before the failed call, not a rebuilt copy.
  EXPECT_EQ(root->getUnionShapes()->GetHead(), before);
}

TEST_F(UnionModel, AFailedUnionSaysSoAndLeavesTheSubSectionAsItWas) {
  addRect(0, 0, 2, 2);
  addRect(1, 1, 3, 3);
  root->Union(-1);
  CShapeAnalysis* before = root->getUnionShapes()->GetHead();
  // Recorded so the test can show the failed union leaves root's dots unchanged.
  const std::size_t dots = root->dots.size();
  // An outline without arcs has no interior point: the sum fails on it.
  add(std::make_unique<CCompositeCurve>());
  // The failure reaches the caller as an exception carrying this text.
  EXPECT_EQ(test_support::thrownText([&] { root->Union(-1); }), "Union operation failed");
  ASSERT_TRUE(root->isUnionOn());
  EXPECT_EQ(root->getUnionShapes()->GetHead(), before);
  EXPECT_EQ(root->dots.size(), dots);
}

TEST_F(UnionModel, UnionOnOffAndTheShapesItStandsFor) {
  CShapeAnalysis* a = addRect(0, 0, 2, 2);
  CShapeAnalysis* b = addRect(1, 1, 3, 3);
  root->Union(-1);
  EXPECT_TRUE(root->isUnionOn());
  // While the union is on, the recursive listing yields the union shape in place of the shapes it
  // stands for.
  std::unique_ptr<ShapeList> seen = root->getShapesRecursive();
  ASSERT_EQ(seen->GetCount(), 1);
  EXPECT_TRUE(root->isUnionShape(seen->GetHead()));
  EXPECT_FALSE(root->isUnionShape(a));

  // Removing the union hands a and b back to root and drops the union shape from the model's list,
  // which held it after the union.
  root->removeUnion();
  EXPECT_FALSE(root->isUnionOn());
  EXPECT_EQ(root->getUnionShapes(), nullptr);
  seen = root->getShapesRecursive();
  EXPECT_EQ(seen->GetCount(), 2);
  EXPECT_EQ(a->parent, root);
  EXPECT_EQ(b->parent, root);
  EXPECT_EQ(m.shapes.GetCount(), 2);
}

TEST_F(UnionModel, NothingToUniteLeavesTheUnionOff) {
  root->Union(-1);
  EXPECT_FALSE(root->isUnionOn());
  EXPECT_EQ(root->getUnionShapes(), nullptr);
  // An empty curve list is also refused: createUnion leaves the union off.
  CBooleanSum::CurveList none(10);
  root->createUnion(&none, steel);
  EXPECT_FALSE(root->isUnionOn());
}

TEST(UnionSum, IsPosInteriorOfACurveWithoutPolygonPointsIsTrue) {
  CBooleanSum sum;
  CCompositeCurve empty;
  // An empty curve has no polygon points, and that case answers true.
  EXPECT_TRUE(sum.isPosInterior(&empty));
  auto inner = rectangle(1, 1, 2, 2);
  auto outer = rectangle(0, 0, 4, 4);
  sum.working().AddTail(outer.get());
  sum.working().AddTail(inner.get());
  EXPECT_TRUE(sum.isPosInterior(inner.get()));
  // inner lies inside outer, but outer is not inside inner.
  EXPECT_FALSE(sum.isPosInterior(outer.get()));
  // Only the curve lying inside another is dropped from the working list.
  sum.removeInterior();
  EXPECT_EQ(sum.working().GetCount(), 1);
  EXPECT_EQ(sum.working().GetHead(), outer.get());
  // The curves belong to the unique_ptrs here, so the working list is emptied before they go out
  // of scope.
  sum.working().RemoveAll();
}

// Rectangles sharing an edge, whole or in part (their times are rows of
// `make bench`).
TEST_F(UnionModel, RectanglesSharingAnEdgeUnite) {
  struct Case {
    const char* name;
    std::vector<double> a, b;
    double area;
    bool polylines;
  };
  // Partial edge: 2·1 + 1·1.5 = 3.5, with b's edge x = 2 sharing only y in [0.5, 1] with a. The
  // polyline cases repeat both layouts, each rectangle drawn as one arc of five points.
  const std::vector<Case> cases = {
      {"whole edge", {0, 0, 2, 1}, {2, 0, 4, 1}, 4, false},
      {"part of an edge", {0, 0, 2, 1}, {2, 0.5, 3, 2}, 3.5, false},
      {"whole edge, one arc each", {0, 0, 2, 1}, {2, 0, 4, 1}, 4, true},
      {"part of an edge, one arc each", {0, 0, 2, 1}, {2, 0.5, 3, 2}, 3.5, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CXSectionAnalysis model;
    CSubSection* sub = model.rootSubSection();
    for (const auto& r : {k.a, k.b}) {
      auto outline = k.polylines ? polylineRectangle(r[0], r[1], r[2], r[3]) : rectangle(r[0], r[1], r[2], r[3]);
      auto* s = new CShapeAnalysis(outline.release());
      s->material(steel);
      model.addShapeToLists(sub, s);
    }
    sub->Union(-1);
    ASSERT_NE(sub->getUnionShapes(), nullptr);
    ASSERT_EQ(sub->getUnionShapes()->GetCount(), 1);
    const CCompositeCurve* c = sub->getUnionShapes()->GetHead()->boundary;
    EXPECT_NEAR(std::fabs(polygonMoments(c).area), k.area, 1e-9);
  }
}
