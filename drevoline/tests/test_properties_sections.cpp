// Section properties of sub-sections against closed forms. Here "Ixx" is the
// integral of x² dA (values 60, 74) and "Iyy" that of y² dA (62, 76); a
// beam's usual Ix is value 62.
#include <gtest/gtest.h>
#include <numbers>

#include <cmath>
#include <stdexcept>

#include "analysis/geometry/Bspline.h"
#include "analysis/geometry/CCompositeCurve.h"
#include "analysis/model/CMetal.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "platform/core/Hooks.h"
#include "platform/ole/COleDispatchException.h"
#include "test_relative.h"

namespace {

// Each test gets a fresh model. Shapes go into its root sub-section unless another sub-section is
// passed in. count numbers the shape names, so no two shapes in a test share one.
struct Sections : ::testing::Test {
  CXSectionAnalysis model;
  // root can be read from model here because members are initialised in declaration order and
  // model is declared first.
  CSubSection* root = model.rootSubSection();
  int count = 0;

  CShapeAnalysis* poly(std::vector<Point<double>> pts, bool hole = false, CSubSection* into = nullptr) {
    auto* s = new CShapeAnalysis(&model);
    s->polygon(into ? into : root, CString(("q" + std::to_string(++count)).c_str()), pts.data(),
               static_cast<int>(pts.size()), hole ? 1 : 0, nullptr);
    return s;
  }
  // The corners run counter-clockwise from (x0, y0) when x0 < x1 and y0 < y1.
  CShapeAnalysis* box(double x0, double y0, double x1, double y1, bool hole = false, CSubSection* into = nullptr) {
    return poly({{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}}, hole, into);
  }
  CShapeAnalysis* disk(double r, double x = 0, double y = 0, bool hole = false) {
    auto* s = new CShapeAnalysis(&model);
    CString n(("d" + std::to_string(++count)).c_str());
    s->sector(root, &model, n, x, y, r, 0, 0, 0, 0, qhtShapeDisk, 0, 1, 0, hole);
    return s;
  }
  double v(int id) const { return root->getValue(id); }
  // ASSERT_TRUE inside a void helper only returns from the helper, so a failed computation does
  // not stop the calling test.
  void compute() { ASSERT_TRUE(root->forceRecalcProperties()); }
};

}  // namespace

TEST_F(Sections, SquareHasPrincipalAngleExactly45) {
  box(0, 0, 2, 2);
  // Before any computation, value 40 reads -1000; after compute() it reads 45.
  EXPECT_EQ(v(40), -1000.0);
  compute();
  EXPECT_TRUE(root->scnPrpUTD());
  EXPECT_DOUBLE_EQ(v(17), 4.0);
  for (int id : {132, 133, 135, 136}) EXPECT_DOUBLE_EQ(v(id), 1.0);
  // With equal moments and no product term, tan 2a is 0/0, yet the angle must come out exactly 45,
  // not just nearly.
  EXPECT_EQ(v(39), 45.0);
  EXPECT_EQ(v(40), 45.0);
  EXPECT_EQ(root->principalAngleE(), 45.0);
  EXPECT_EQ(root->centroid, Point<double>(1, 1, 0));
}

TEST_F(Sections, RectangleRadiiPolarAndModuli) {
  box(0, 0, 10, 5);
  compute();
  // For the 10 by 5 box, ∫x² dA about the centroid is 5·10³/12 = 1250/3 and ∫y² dA is 10·5³/12 =
  // 312.5/3. Value 52 is sqrt(1250/3 / 50) ≈ 2.8868, and 169 is their sum, 1562.5/3.
  expectRel(v(60), 1250.0 / 3.0, 1e-12);
  expectRel(v(62), 312.5 / 3.0, 1e-12);
  expectRel(v(52), 2.886751345948129, 1e-12);  // IrxA: sqrt(Ixx / A)
  expectRel(v(53), 1.443375672974064, 1e-12);
  expectRel(v(169), 1562.5 / 3.0, 1e-12);
  // Iyy is divided by the farthest y fibre: (312.5/3) / 2.5 = 125/3.
  expectRel(root->elasticModulusX, 125.0 / 3.0, 1e-12);  // b h² / 6
  expectRel(root->elasticModulusY, 250.0 / 3.0, 1e-12);
  EXPECT_EQ(v(40), 0.0);
  expectRel(v(141), 1250.0 / 3.0, 1e-12);
  expectRel(v(142), 312.5 / 3.0, 1e-12);
  // plasticZx integrates |x − 5| over the area: 5·2·(5²/2) = 125. plasticZy integrates |y − 2.5|:
  // 10·2·(2.5²/2) = 62.5.
  expectRel(root->plasticZx, 5 * 100 / 4.0, 1e-12);
  expectRel(root->plasticZy, 10 * 25 / 4.0, 1e-12);
}

TEST_F(Sections, IBeamAsOnePolygon) {
  poly({{0, 0, 0},
        {10, 0, 0},
        {10, 1, 0},
        {5.5, 1, 0},
        {5.5, 9, 0},
        {10, 9, 0},
        {10, 10, 0},
        {0, 10, 0},
        {0, 9, 0},
        {4.5, 9, 0},
        {4.5, 1, 0},
        {0, 1, 0}});
  // Area is two 10 by 1 flanges plus a 1 by 8 web, 28 in all. ∫y² about y = 5 is 2·(10/12 +
  // 10·4.5²) + 8³/12 = 1348/3. ∫|x − 5| is 2·25 + 8·2·0.125 = 52, and ∫|y − 5| is 2·10·4.5 + 16 =
  // 106.
  compute();
  expectRel(v(17), 28.0, 1e-12);
  expectRel(v(60), 502.0 / 3.0, 1e-12);
  expectRel(v(62), 1348.0 / 3.0, 1e-12);
  expectRel(root->elasticModulusX, 1348.0 / 15.0, 1e-12);
  expectRel(root->elasticModulusY, 502.0 / 15.0, 1e-12);
  expectRel(root->plasticZx, 52.0, 1e-12);
  expectRel(root->plasticZy, 106.0, 1e-12);
}

TEST_F(Sections, EqualAndUnequalAngles) {
  poly({{0, 0, 0}, {10, 0, 0}, {10, 1, 0}, {1, 1, 0}, {1, 10, 0}, {0, 10, 0}});
  compute();
  expectRel(v(17), 19.0, 1e-12);
  // The centroid is (10·5 + 9·0.5)/19 = 54.5/19 on both axes. The shape is symmetric about y = x,
  // hence 45 degrees.
  expectRel(v(132), 2.868421052631579, 1e-12);
  expectRel(v(133), 2.868421052631579, 1e-12);
  EXPECT_EQ(v(39), 45.0);
  // Compared through min and max, so the test does not fix which of 145 and 146 holds the larger
  // value.
  expectRel(std::min(v(145), v(146)), 73.42543859649123, 1e-9);
  expectRel(std::max(v(145), v(146)), 286.5833333333333, 1e-9);
}

TEST_F(Sections, UnequalAngleTurnsBothWays) {
  CShapeAnalysis* a = poly({{0, 0, 0}, {10, 0, 0}, {10, 1, 0}, {1, 1, 0}, {1, 6, 0}, {0, 6, 0}});
  compute();
  // Value 145 is not always the larger one: here it is mean + radius, but after the mirrored
  // outline below it holds the smaller value and the angle changes sign.
  expectRel(v(39), -19.644703, 1e-7);
  expectRel(v(145), 167.313352, 1e-8);
  expectRel(v(146), 25.186648, 1e-7);
  // Principal values are the eigenvalues of the centroidal tensor.
  const double xx = v(60), yy = v(62), xy = v(61);
  const double mean = (xx + yy) / 2, radius = std::hypot((xx - yy) / 2, xy);
  expectRel(v(145), mean + radius, 1e-12);
  expectRel(v(146), mean - radius, 1e-12);
  CString n = a->name();
  // Deleting a shape by name marks the root's properties stale.
  model.deleteShape(n);
  EXPECT_FALSE(root->scnPrpUTD());
  poly({{0, 0, 0}, {6, 0, 0}, {6, 1, 0}, {1, 1, 0}, {1, 10, 0}, {0, 10, 0}});
  compute();
  expectRel(v(39), 19.644703, 1e-7);
  expectRel(v(145), 25.186648, 1e-7);
  expectRel(v(146), 167.313352, 1e-8);
}

TEST_F(Sections, TeePlasticAxisIsTheEqualAreaAxis) {
  box(4, 0, 6, 8);    // web 2 x 8
  box(0, 8, 10, 10);  // flange 10 x 2 on top
  compute();
  // The web is 16 with its centroid at y = 4 and the flange is 20 at y = 9, so ȳ = (64 + 180)/36.
  // Equal halves of 18 take the web plus 2 of flange, a 0.2 strip, giving y = 8.2. ∫|y − 8.2| =
  // 67.2 + 0.2 + 16.2 = 83.6.
  expectRel(v(17), 36.0, 1e-12);
  expectRel(v(133), 6.777777777777778, 1e-12);
  expectRel(v(62), 314.2222222222222, 1e-12);
  expectRel(root->plasticCentroid.y, 8.2, 1e-12);
  expectRel(root->plasticCentroid.x, 5.0, 1e-12);
  expectRel(root->plasticZy, 83.6, 1e-12);
  // The elastic modulus from the lower fibre, 6.78 from the centroid.
  expectRel(root->elasticModulusX, 314.2222222222222 / 6.777777777777778, 1e-12);
}

TEST_F(Sections, HolesReduceSecondMoments) {
  box(0, 0, 10, 6);
  box(1, 1, 9, 5, true);
  compute();
  expectRel(v(17), 28.0, 1e-12);
  // Hole subtraction: 6·10³/12 − 4·8³/12 = 988/3, and ∫|x − 5| is 150 − 64 = 86.
  expectRel(v(60), 988.0 / 3.0, 1e-12);
  expectRel(v(62), 412.0 / 3.0, 1e-12);
  expectRel(root->plasticZx, 2 * (6 * 5 * 2.5 - 4 * 4 * 2), 1e-12);
}

TEST_F(Sections, TubeAndArcExtremeFibres) {
  disk(2, 1, 1);
  disk(1, 1, 1, true);
  compute();
  // Curved outlines are checked to 1e-7, against 1e-12 for polygons. For radii 2 and 1, the area
  // is π(4 − 1) and each moment is π(16 − 1)/4.
  expectRel(v(17), 3 * std::numbers::pi, 1e-7);
  expectRel(v(60), 15 * std::numbers::pi / 4, 1e-7);
  expectRel(v(62), 15 * std::numbers::pi / 4, 1e-7);
  // The outer circle's extreme fibre lies 2 from the centre exactly.
  expectRel(root->elasticModulusX, 15 * std::numbers::pi / 8, 1e-7);
  expectRel(root->elasticModulusXp, 15 * std::numbers::pi / 8, 1e-7);
  // For a hollow circle, ∫|x − 1| is 4/3·(R³ − r³) = 4/3·(8 − 1).
  expectRel(root->plasticZx, 4.0 / 3.0 * (8 - 1), 1e-6);
}

TEST_F(Sections, SmallSectionsKeepTheirPrincipalAxes) {
  box(0, 0, 0.1, 0.09);
  compute();
  // Ixy is zero and the two moments differ by only about 1.4e-6, yet the angle must still be 0.
  // Value 145 is 0.09·0.1³/12, the ∫x² one.
  EXPECT_NEAR(v(39), 0.0, 1e-9);
  expectRel(v(145), 0.09 * 0.001 / 12, 1e-12);
  expectRel(v(146), 0.1 * 0.09 * 0.09 * 0.09 / 12, 1e-12);
}

TEST_F(Sections, ValueIdsOutsideTheTableAreRefused) {
  box(0, 0, 1, 1);
  // Ids 5 and 206 must both throw; a value returned for either reaches ADD_FAILURE.
  for (int id : {5, 206}) {
    try {
      v(id);
      ADD_FAILURE() << id;
    } catch (const COleDispatchException& e) {
      EXPECT_EQ(e.m_wCode, 1);
      EXPECT_EQ(e.m_strDescription, L"Invalid value type");
    }
  }
}

TEST_F(Sections, ZeroAreaAndSingularMaterialAreReportedAsFailures) {
  const std::size_t before = Hooks::messageBoxes().size();
  // The empty root fails without a message box, since the count rises by one only after the
  // collinear polygon.
  EXPECT_FALSE(root->computeProperties());  // no shapes
  EXPECT_FALSE(root->scnPrpUTD());
  poly({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});  // no area
  EXPECT_FALSE(root->computeProperties());
  EXPECT_FALSE(root->scnPrpUTD());
  ASSERT_EQ(Hooks::messageBoxes().size(), before + 1);
  EXPECT_EQ(Hooks::messageBoxes().back().text, L"Section properties calculation failed: area is zero or negative ");

  // The zero-area polygon is the root's only shape, so GetHead finds it for deletion.
  CString n = root->shapeList.GetHead()->name();
  model.deleteShape(n);
  CShapeAnalysis* s = box(0, 0, 1, 1);
  auto metal = std::make_shared<CMetal>();
  metal->name = L"rubbery";
  // E of 1 with nu of -1 makes the computation fail with the singular-matrix message.
  metal->E(1.0);
  metal->nu(-1.0);
  model.materials.AddTail(metal);
  s->material(metal);
  EXPECT_FALSE(root->computeProperties());
  EXPECT_FALSE(root->scnPrpUTD());
  EXPECT_EQ(Hooks::messageBoxes().back().text, L"Matrix is singular");
}

TEST_F(Sections, ChangesMarkTheSubSectionAndItsAncestors) {
  auto* child = new CSubSection(&model, root);
  child->name(L"child");
  root->addChildSubSection(child);
  model.subSections.push_back(child);
  // The box goes into the child. Moving the child by 1 marks the child and the root stale, and the
  // root's centroid moves from 0.5 to 1.5.
  box(0, 0, 1, 1, false, child);
  compute();
  ASSERT_TRUE(child->forceRecalcProperties());
  child->translate(1.0, 0.0);
  EXPECT_FALSE(child->scnPrpUTD());
  EXPECT_FALSE(root->scnPrpUTD());
  compute();
  expectRel(v(132), 1.5, 1e-12);
  // A shape added to the child also marks the root stale.
  box(5, 0, 6, 1, false, child);
  EXPECT_FALSE(root->scnPrpUTD());
}

TEST_F(Sections, AFailedComputationLeavesTheGeometryAndFlagAlone) {
  CShapeAnalysis* s = box(0, 0, 4, 2);
  auto metal = std::make_shared<CMetal>();
  metal->name = L"unset";  // E and G not defined (negative)
  s->material(metal);
  // The boundary is copied before the throwing call, so it can be compared afterwards.
  const CCompositeCurve before(*s->boundary);
  EXPECT_THROW(root->compute(true, 5, true), std::logic_error);
  EXPECT_FALSE(root->scnPrpUTD());
  EXPECT_TRUE(*s->boundary == before);
  EXPECT_EQ(s->definingPoints.size(), 0u);
}

TEST_F(Sections, FilletedIBeamStaysSymmetric) {
  box(0, 0, 10, 1);
  box(0, 9, 10, 10);
  box(4.5, 1, 5.5, 9);
  const std::pair<Point<double>, double> corners[] = {
      {{5.5, 1, 0}, 0}, {{4.5, 1, 0}, 90}, {{4.5, 9, 0}, 180}, {{5.5, 9, 0}, 270}};
  for (const auto& [at, rotation] : corners) {
    auto* f = new CShapeAnalysis(&model);
    CString n(("f" + std::to_string(++count)).c_str());
    // Each fillet of radius 0.5 sits in one web-to-flange corner, turned 0, 90, 180 or 270
    // degrees. Each adds 0.25·(1 − π/4) to the area, and the symmetry keeps the centroid at (5, 5)
    // with no product term.
    f->sector(root, &model, n, at.x, at.y, 0.5, 0, 0, 90, 0, qhtShapeFillet, 0, 1, rotation, false);
  }
  compute();
  expectRel(v(17), 28.0 + 4 * 0.25 * (1 - std::numbers::pi / 4), 1e-7);
  expectRel(v(132), 5.0, 1e-7);
  expectRel(v(133), 5.0, 1e-7);
  EXPECT_NEAR(v(61), 0.0, 1e-7);
  Point<double> lo, hi;
  root->principalExtremeFibersFromCG(&lo, &hi);
  // The flanges set the extreme fibres, 10 apart across the width.
  expectRel(hi.x - lo.x, 10.0, 1e-12);
  expectRel(root->principalFiber2.x, 10.0, 1e-9);
}
