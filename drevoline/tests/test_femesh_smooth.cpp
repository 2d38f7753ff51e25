// Smoothing, node transforms, renaming, the curve resolver, and the
// neutral-axis queries on a solved stress field.
#include <climits>
#include <cmath>
#include <functional>
#include <numbers>
#include <stdexcept>

#include <gtest/gtest.h>

#include "analysis/model/CSectionForces.h"
#include "drevoline/mesh/CCurveResolver.h"
#include "drevoline/mesh/CFENodeAnalysis.h"
#include "drevoline/mesh/CFETrng3.h"
#include "drevoline/tests/test_mesher_support.h"

using namespace mesher_test;

namespace {

// The unit square meshed with 200 extra nodes and its element model built,
// every node carrying the stress sigma(x, y).
std::unique_ptr<CMesh> stressedSquare(const std::function<double(double, double)>& sigma, Outline& o, int extra = 200) {
  // The outline is filled in through the caller's object rather than a local, so it stays in scope
  // for as long as the caller keeps it beside the returned mesh.
  o.outer = polygonCurve(rectangle(0, 0, 1, 1));
  auto m = meshOutline(o, extra);
  // The stress loop below runs over the element model's nodes, so the model is built before any
  // result is set.
  m->create2DFEM(1.0);
  // Each node gets sigma at its own position, so a linear sigma gives a field whose zero-stress
  // line is known exactly in advance.
  for (const auto& n : m->nodes) n->setResult(STRESS_ZZ, sigma(n->position.x, n->position.y));
  return m;
}

// Records the arguments of its last call and returns whatever `answer` holds, which is nullptr
// unless a test sets it, so a test can check that the mesh forwards a lookup unchanged and returns
// the result.
class FakeResolver : public CCurveResolver {
 public:
  CCompositeCurve* findCompositeCurve(double x, double y, const CString& name) override {
    lastX = x;
    lastY = y;
    lastName = name;
    return answer;
  }
  CCompositeCurve* answer = nullptr;
  double lastX = 0.0;
  double lastY = 0.0;
  CString lastName;
};

}  // namespace

// Ten vertices are expected, with the centre inserted last at index 9 and six live triangles
// fanned around it, before smoothing runs.
TEST(FEMeshSmooth, BoundaryStaysAndAHexagonCentreStays) {
  // A regular hexagon with one vertex at its centre.
  CArray<Point<double>> pts;
  for (int k = 0; k <= 6; ++k) pts.Add(P(std::cos(k * std::numbers::pi / 3.0), std::sin(k * std::numbers::pi / 3.0)));
  // Room for one node beyond the corners: the worst triangle, three
  // consecutive corners, has the hexagon's centre as its circumcentre.
  CMesh m;
  m.maxRemoves = INT_MAX;
  m.alloc(7, 7);
  m.setBoundingVertices();
  m.addPolygon(nullptr, &pts, -1);
  m.computeMesh(nullptr);
  ASSERT_EQ(m.nNodes, 10);
  CVertex* centre = &m.vertices[9];
  ASSERT_NEAR(centre->x, 0.0, 1e-12);
  ASSERT_EQ(liveTriangles(m), 6);
  std::vector<Point<double>> before;
  for (int i = 0; i < m.nNodes; ++i) before.push_back(m.vertices[i].point());
  m.smooth();
  // The loop stops before the last index. Every vertex other than the centre must stay bit for
  // bit, so it is compared exactly, and the centre is checked with a tolerance below.
  for (int i = 0; i < m.nNodes - 1; ++i) {
    EXPECT_EQ(m.vertices[i].x, before[i].x) << "vertex " << i;
    EXPECT_EQ(m.vertices[i].y, before[i].y) << "vertex " << i;
  }
  // The mean of the six corners is the origin only up to the rounding in cos and sin, hence a
  // tolerance of 1e-15 rather than exact equality.
  EXPECT_NEAR(centre->x, 0.0, 1e-15);
  EXPECT_NEAR(centre->y, 0.0, 1e-15);
}

// Worked numbers: the corners (0, -1), (4, 4), (0, 1) and (-4, 4) average to (0, 8 / 4) = (0, 2).
// The test expects the vertex to stay exactly at the origin and every live triangle to stay
// counter-clockwise.
TEST(FEMeshSmooth, MoveThatWouldFoldATriangleIsSkipped) {
  // A chevron with one interior vertex at the origin joined to its four
  // corners: the mean of the corners, (0, 2), lies beyond the notch at
  // (0, 1), where two triangles would turn clockwise.
  // (Built step by step: the origin goes in before the outside is
  // removed, and the boundary is taken as it stands: its encroached sides
  // are not split.)
  auto m = prepared(5, 1);
  auto pts = array({P(0, -1), P(4, 4), P(0, 1), P(-4, 4), P(0, -1)});
  m->addPolygon(nullptr, &pts, -1);
  m->maxRemoves = INT_MAX;
  exactinit();
  m->constructInitialTriangulation();
  m->nInputNodes = m->nNodes;
  // `v` is the interior vertex at the origin that the comment describes. It is kept so that its
  // coordinates can be checked after smoothing.
  CVertex* v = m->newNode();
  m->insertVertex(v);
  m->removeOutsideTriangles();
  // Four triangles means that the origin is joined to each of the four corners and nothing else
  // survived the removal.
  ASSERT_EQ(liveTriangles(*m), 4);
  m->smooth();
  EXPECT_EQ(v->x, 0.0);
  EXPECT_EQ(v->y, 0.0);
  for (int i = 0; i < m->nTriangles; ++i)
    if (m->triangles[i].alive) {
      // A positive orientation means counter-clockwise. Any triangle folded by a move would show
      // up here as negative.
      EXPECT_GT(orientation(m->triangles[i]), 0.0) << "triangle " << i;
    }
}

TEST(FEMeshSmooth, ThreeSweepsKeepEveryTriangleCounterClockwise) {
  auto lAngle = [] {
    return Outline{polygonCurve({P(0, 0), P(2, 0), P(2, 0.5), P(0.5, 0.5), P(0.5, 2), P(0, 2)}), {}};
  };
  auto holed = [] {
    Outline o{polygonCurve(rectangle(0, 0, 4, 4)), {}};
    o.holes.push_back(polygonCurve(rectangle(1, 1, 3, 2, true)));
    return o;
  };
  auto ring = [] {
    Outline o{circleCurve(0, 0, 2), {}};
    o.holes.push_back(circleCurve(0, 0, 1));
    return o;
  };
  auto iShape = [] {
    return Outline{polygonCurve({P(0, 0), P(10, 0), P(10, 1), P(5.5, 1), P(5.5, 9), P(10, 9), P(10, 10), P(0, 10),
                                 P(0, 9), P(4.5, 9), P(4.5, 1), P(0, 1)}),
                   {}};
  };
  auto plate = [] {
    Outline o{polygonCurve(rectangle(0, 0, 20, 20)), {}};
    for (int i = 0; i < 10; ++i)
      for (int j = 0; j < 10; ++j)
        o.holes.push_back(polygonCurve(rectangle(0.75 + 2 * i, 0.75 + 2 * j, 1.25 + 2 * i, 1.25 + 2 * j, true)));
    return o;
  };
  auto square = [] { return Outline{polygonCurve(rectangle(0, 0, 1, 1)), {}}; };
  const std::function<Outline()> shapes[] = {square, lAngle, holed, iShape, ring, plate};
  for (const auto& make : shapes) {
    Outline o = make();
    auto m = meshOutline(o, 1000);
    // The area is taken from the outline, not from the mesh before smoothing, so the check also
    // fails if smoothing shifts the boundary or leaves a gap.
    const double area = o.polygonArea();
    for (int sweep = 0; sweep < 3; ++sweep) m->smooth();
    double sum = 0.0;
    for (int i = 0; i < m->nTriangles; ++i) {
      const CTriangle& t = m->triangles[i];
      if (!t.alive) continue;
      // `orientation` is twice the signed triangle area, as the halving in the sum below shows.
      const double o2 = orientation(t);
      ASSERT_GT(o2, 0.0) << "triangle " << i;
      sum += o2 / 2.0;
    }
    // The tolerance is relative to the area, so the large plate and the unit square are held to
    // the same precision.
    EXPECT_NEAR(sum, area, 1e-9 * area);
  }
}

// Worked numbers: translating by (2, 3) sends x to x + 2. Rotating 180 degrees about the origin
// gives -(x + 2) and -(y + 3). Mirroring in the x axis turns y back to y + 3. The mesh vertex
// keeps its coordinates throughout.
TEST(FEMeshSmooth, TransformsMoveTheNodesOnly) {
  Outline o;
  auto m = stressedSquare([](double, double) { return 1.0; }, o, 20);
  CVertex* v = m->nodes[0]->vertex;
  const double vx = v->x;
  const double vy = v->y;
  const Point<double> p = m->nodes[0]->position;
  m->translate(2.0, 3.0);
  EXPECT_EQ(m->nodes[0]->position.x, p.x + 2.0);
  EXPECT_EQ(m->nodes[0]->position.y, p.y + 3.0);
  // The angle is in degrees, as the negation checked below shows.
  m->rotate(0.0, 0.0, 180.0);
  EXPECT_NEAR(m->nodes[0]->position.x, -(p.x + 2.0), 1e-12);
  Point<double> a(0, 0, 0);
  Point<double> b(1, 0, 0);
  m->mirror(a, b);  // in the x axis
  EXPECT_NEAR(m->nodes[0]->position.y, p.y + 3.0, 1e-12);
  EXPECT_EQ(v->x, vx);
  EXPECT_EQ(v->y, vy);
}

TEST(FEMeshSmooth, NameMaterialAndCurveLookup) {
  Outline o{polygonCurve(rectangle(0, 0, 1, 1)), {}};
  auto m = meshOutline(o, 10);
  // Renaming is expected to reach every segment's `curveName` as well as the mesh name.
  m->updateName(CString(L"plate"));
  EXPECT_TRUE(m->name == CString(L"plate"));
  for (int i = 0; i < m->nSegments; ++i) EXPECT_TRUE(m->segments[i].curveName == CString(L"plate"));
  // The deleter does nothing, so the fixed address is never freed. The test only compares the
  // pointer that each triangle stores.
  auto metal = std::shared_ptr<CMetal>(reinterpret_cast<CMetal*>(0x2000), [](CMetal*) {});
  m->setMaterial(metal);
  for (int i = 0; i < m->nTriangles; ++i) EXPECT_EQ(m->triangles[i].material, metal.get());

  // With no model set, a lookup returns nullptr. Once `setModel` is called, the same x, y and name
  // are passed through and the resolver's answer is returned.
  EXPECT_EQ(m->findCompositeCurve(1.0, 2.0, CString(L"web")), nullptr);
  FakeResolver resolver;
  resolver.answer = o.outer.get();
  m->setModel(&resolver);
  EXPECT_EQ(m->findCompositeCurve(1.0, 2.0, CString(L"web")), o.outer.get());
  EXPECT_EQ(resolver.lastX, 1.0);
  EXPECT_EQ(resolver.lastY, 2.0);
  EXPECT_TRUE(resolver.lastName == CString(L"web"));
}

// Each sigma is linear, so its zero line is straight. x - 0.3 = 0 is the vertical line x = 0.3 (90
// degrees), y - 0.43 = 0 is horizontal (0 degrees), and x - y + 0.0137 = 0 is y = x + 0.0137 (45
// degrees).
TEST(FEMeshNeutralAxis, AngleAndPointOfTheZeroStressLine) {
  struct Case {
    const char* what;
    std::function<double(double, double)> sigma;
    double angle;
  } cases[] = {
      {"vertical", [](double x, double) { return x - 0.3; }, 90.0},
      {"horizontal", [](double, double y) { return y - 0.43; }, 0.0},
      {"diagonal", [](double x, double y) { return x - y + 0.0137; }, 45.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Outline o;
    auto m = stressedSquare(c.sigma, o);
    EXPECT_NEAR(m->findNeutralAxisAngle(), c.angle, 1e-9);
    CSectionForces f;
    Point<double> near(0.5, 0.5, 0.0);
    ASSERT_TRUE(m->pointOnNeutralAxis(&f, near));
    // The point returned near (0.5, 0.5) must make sigma vanish to within 1e-12. Interpolating a
    // linear field linearly over an element reproduces it exactly.
    EXPECT_NEAR(c.sigma(f.neutralPoint.x, f.neutralPoint.y), 0.0, 1e-12);
  }
}

TEST(FEMeshNeutralAxis, NoCrossingAndASingleCrossedElement) {
  Outline o;
  // The stress x + 1 is between 1 and 2 over the unit square, so no element crosses zero.
  auto m = stressedSquare([](double x, double) { return x + 1.0; }, o);
  CSectionForces f;
  f.neutralPoint = Point<double>(7, 8, 9);
  Point<double> p(0.5, 0.5, 0.0);
  EXPECT_FALSE(m->pointOnNeutralAxis(&f, p));
  // The sentinel (7, 8, 9) shows that a failed search leaves `neutralPoint` untouched.
  EXPECT_EQ(f.neutralPoint.x, 7.0);
  EXPECT_THROW(m->findNeutralAxisAngle(), std::logic_error);

  // Two triangles: the corner off the diagonal belongs to one of them only;
  // a negative stress there makes the zero line cut that corner off.
  auto t = unrefined(rectangle(0, 0, 1, 1));
  t->create2DFEM(1.0);
  ASSERT_EQ(t->trng3Elements.size(), 2u);
  for (const auto& n : t->nodes) n->setResult(STRESS_ZZ, 1.0);
  const CFETrng3& first = *t->trng3Elements[0];
  const CFETrng3& second = *t->trng3Elements[1];
  std::shared_ptr<CFENodeAnalysis> lone;
  // The two triangles share only the diagonal's two nodes, so exactly one node of the first
  // triangle is missing from the second.
  for (const auto& n : first.nodes)
    if (n != second.nodes[0] && n != second.nodes[1] && n != second.nodes[2]) lone = n;
  ASSERT_TRUE(lone);
  lone->setResult(STRESS_ZZ, -1.0);
  std::vector<Point<double>> mids;
  for (const auto& n : first.nodes)
    if (n != lone) mids.push_back((n->position + lone->position) * 0.5);
  // `atan` of the slope gives an angle in (-90, 90). For corner midpoints such as (0.5, 0) and (0,
  // 0.5), the slope is -1 and the angle is -45.
  const double expected = std::atan((mids[1].y - mids[0].y) / (mids[1].x - mids[0].x)) * 180.0 / std::numbers::pi;
  EXPECT_NEAR(t->findNeutralAxisAngle(), expected, 1e-12);
  EXPECT_NEAR(std::fabs(expected), 45.0, 1e-12);
}

TEST(FEMeshNeutralAxis, SplitAreaTotalsAreTheMeshArea) {
  Outline o;
  auto m = stressedSquare([](double x, double) { return x - 0.3; }, o);
  double r[12];
  // The line runs from (0.37, 0) to (0.37, 1). Of the twelve outputs, only the two side areas
  // `r[1]` and `r[7]` are checked.
  m->splitArea(true, Point<double>(0.37, 0, 0), Point<double>(0.37, 1, 0), &r[0], &r[1], &r[2], &r[3], &r[4], &r[5],
               &r[6], &r[7], &r[8], &r[9], &r[10], &r[11]);
  EXPECT_NEAR(r[1] + r[7], 1.0, 1e-12);
  // The line x = 0.37 runs upward: the positive (left) side is x < 0.37.
  EXPECT_NEAR(r[1], 0.37, 1e-12);
}
