// Refinement: the refinement point, the choice of the worst triangle, the
// node allowance and the local size controls.
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "drevoline/mesh/CMeshIndex.h"
#include "drevoline/tests/test_mesher_support.h"

using namespace mesher_test;

TEST(MesherRefine, CircumcentreOfARightTriangleIsItsHypotenuseMidpoint) {
  auto m = unrefined(rectangle(-5, -5, 5, 5));
  // The corners are records of a mesh of their own (a triangle links only
  // to records).
  CMesh corners;
  corners.alloc(3, 0);
  CVertex& a = *corners.newNode();
  CVertex& b = *corners.newNode();
  CVertex& c = *corners.newNode();
  b.x = 2.0;
  c.y = 2.0;
  CTriangle t;
  t.vertex0 = &a;
  t.vertex1 = &b;
  t.vertex2 = &c;
  CVertex out;
  t.circumcentre(*m, &out);
  EXPECT_EQ(out.x, 1.0);
  EXPECT_EQ(out.y, 1.0);

  // Wholly outside the domain: every pulled point stays outside, the
  // centroid is taken.
  a.x = 10.0;
  a.y = 10.0;
  b.x = 12.0;
  b.y = 10.0;
  c.x = 10.0;
  c.y = 12.0;
  t.circumcentre(*m, &out);
  EXPECT_DOUBLE_EQ(out.x, 32.0 / 3.0);
  EXPECT_DOUBLE_EQ(out.y, 32.0 / 3.0);
}

TEST(MesherRefine, FirstOfEquallyBadTrianglesIsRefined) {
  // The square's diagonal gives two mirror-image triangles of equal quality.
  auto m = unrefined(rectangle(0, 0, 1, 1));
  CTriangle* first = nullptr;
  CTriangle* second = nullptr;
  for (int i = 0; i < m->nTriangles; ++i)
    if (m->triangles[i].alive) (first ? second : first) = &m->triangles[i];
  ASSERT_TRUE(first && second);
  ASSERT_EQ(first->quality, second->quality);
  ++m->maxNodes;
  m->removeBadTriangles();
  EXPECT_EQ(m->currentTriangle, first);
  EXPECT_EQ(m->nNodes, m->maxNodes);
}

// By a scan, the first of the smallest angle among the live triangles with
// an angle below 28 degrees; null when none.
CTriangle* sharpest(CMesh& m) {
  CTriangle* found = nullptr;
  for (int i = 0; i < m.nTriangles; ++i) {
    CTriangle& t = m.triangles[i];
    if (t.alive && t.minAngle < 28.0 && (!found || t.minAngle < found->minAngle)) found = &t;
  }
  return found;
}

TEST(MesherRefine, IndexedWorstTriangleMatchesTheScan) {
  // Step by step, the refined triangle is the one the linear scan names;
  // sharp triangles go first, then the worst by quality.
  auto m = unrefined({P(0, 0), P(3, 0), P(3, 1), P(1, 1), P(1, 3), P(0, 3)}, 100);
  bool sharpFirst = false, byQuality = false;
  for (int step = 0; step < 60; ++step) {
    // The outline has no corner sharper than the bound.
    CTriangle* expected = sharpest(*m);
    (expected ? sharpFirst : byQuality) = true;
    if (!expected) expected = m->worstTriangle();
    ++m->maxNodes;
    m->removeBadTriangles();
    ASSERT_EQ(m->currentTriangle, expected) << "step " << step;
  }
  EXPECT_TRUE(sharpFirst);
  EXPECT_TRUE(byQuality);
}

TEST(MesherRefine, CircumcentreEncroachingTwoSegmentsSplitsBoth) {
  // The long flat triangles of an 8 x 1 rectangle have their circumcentre
  // at (4, 0.5), inside the diametral circles of the top and bottom sides.
  auto m = unrefined(rectangle(0, 0, 8, 1));
  const int segments = m->nSegments;
  m->maxNodes += 2;
  m->removeBadTriangles();
  EXPECT_EQ(m->nSegments, segments + 2);
  m->assignEdgeSegments();
  expectSoundMesh(*m, 8.0, 0);
}

TEST(MesherRefine, NoRefinementOnceTheBudgetIsSpent) {
  Outline o{polygonCurve(rectangle(0, 0, 1, 1)), {}};
  auto m = meshOutline(o, 50, 0.05, 4);
  EXPECT_EQ(m->nRemoves, 4);
  EXPECT_EQ(m->currentTriangle, nullptr);
  EXPECT_LT(m->nNodes, m->maxNodes);
}

TEST(MesherRefine, SizeControlShrinksTrianglesNearItsCentre) {
  Outline o{polygonCurve(rectangle(0, 0, 4, 4)), {}};
  auto m = meshOutline(o, 10);
  const int limitBefore = m->maxNodes;
  m->applyLocalSizeControls();
  EXPECT_EQ(m->maxNodes, limitBefore) << "no controls: the limits stay";

  CPoint2d centre(2.0, 2.0);
  const double radius = 1.0;
  const double size = 0.5;
  double R = 5.0;
  for (int i = 0; i < m->nTriangles; ++i)
    if (m->triangles[i].alive && m->triangles[i].distanceTo(centre) < radius) {
      R = m->triangles[i].perimeter();
      break;
    }
  m->localResizeTriangles(centre, radius, size);
  EXPECT_EQ(m->maxNodes, m->ultNodes);
  ASSERT_LT(m->nNodes, m->ultNodes) << "the allowance must not run out for this check";
  const double S = 3.0 * size;
  for (int i = 0; i < m->nTriangles; ++i) {
    const CTriangle& t = m->triangles[i];
    const double w = t.distanceTo(centre);
    if (t.alive && w < radius) {
      EXPECT_LE(t.perimeter(), S + (R - S) * w / radius) << "triangle " << i;
    }
  }
  expectSoundMesh(*m, 16.0, 0);
}

TEST(MesherRefine, SizeControlAddedBeforeMeshingIsApplied) {
  Outline o{polygonCurve(rectangle(0, 0, 4, 4)), {}};
  auto plain = meshOutline(o, 20);
  auto m = std::make_unique<CMesh>();
  m->maxRemoves = INT_MAX;
  m->addLocalSizeControl(2.0, 2.0, 1.0, 0.3);
  m->create(20, o.outer.get(), 0, nullptr, nullptr, 0.05, nullptr);
  EXPECT_GT(m->nNodes, plain->nNodes);
  expectSoundMesh(*m, 16.0, 0);
}

TEST(MesherRefine, IndexedLookupsMatchTheScans) {
  Outline o{polygonCurve(rectangle(0, 0, 4, 4)), {}};
  o.holes.push_back(polygonCurve(rectangle(1, 1, 3, 2, true)));
  auto m = meshOutline(o, 300);
  CMeshIndex index(*m);
  for (int i = 0; i < m->nEdges; ++i) {
    const CEdge& e = m->edges[i];
    EXPECT_EQ(index.edgeBetween(e.vertexB, e.vertexA), m->findEdge(e.vertexA, e.vertexB));
  }
  // Pairs of vertices near in the array, joined or not (the bounding
  // vertices among them).
  for (int i = 0; i < m->nNodes; ++i) {
    for (int d : {1, 2, 5, 17}) {
      CVertex* a = &m->vertices[i];
      CVertex* b = &m->vertices[(i + d) % m->nNodes];
      EXPECT_EQ(index.edgeBetween(a, b), m->findEdge(a, b)) << i << " " << d;
      EXPECT_EQ(index.segmentBetween(b, a), m->findSegment(a, b)) << i << " " << d;
    }
  }
  for (int i = 0; i < m->nSegments; ++i) {
    const CSegment& s = m->segments[i];
    EXPECT_EQ(index.segmentBetween(s.vertexB, s.vertexA), &s);
  }
  std::vector<CTriangle*> around;
  for (int i = 0; i < m->nNodes; ++i) {
    ASSERT_TRUE(index.trianglesAround(&m->vertices[i], around)) << "vertex " << i;
    EXPECT_EQ(around, *m->vertexTriangles(&m->vertices[i])) << "vertex " << i;
  }
}

namespace {

// Every segment that p encroaches is among those the index lists near p
// (ascending); a point the index cannot place lies outside the outline's box.
void expectNearCoversEncroached(CMesh& m, double x, double y) {
  CVertex p;
  p.x = x;
  p.y = y;
  std::vector<int> near;
  if (!m.meshIndex->segmentsNear(x, y, near)) {
    bool inside = true;
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
    for (int i = 3; i < m.nNodes; ++i) {
      x0 = std::min(x0, m.vertices[i].x), x1 = std::max(x1, m.vertices[i].x);
      y0 = std::min(y0, m.vertices[i].y), y1 = std::max(y1, m.vertices[i].y);
    }
    inside = x > x0 && x < x1 && y > y0 && y < y1;
    EXPECT_FALSE(inside) << x << ", " << y;
    return;
  }
  EXPECT_TRUE(std::is_sorted(near.begin(), near.end()));
  for (int i = 0; i < m.nSegments; ++i) {
    const CSegment& s = m.segments[i];
    if (CMesh::encroach(s.vertexA, s.vertexB, &p)) {
      EXPECT_TRUE(std::binary_search(near.begin(), near.end(), i)) << "segment " << i << " at " << x << ", " << y;
    }
  }
}

}  // namespace

TEST(MesherRefine, SegmentsNearAPointHoldEverySegmentItEncroaches) {
  // An outline with a hole, refined; then one long segment split further
  // through the index, which must follow the new halves.
  Outline o{polygonCurve(rectangle(0, 0, 4, 4)), {}};
  o.holes.push_back(polygonCurve(rectangle(1, 1, 3, 2, true)));
  auto m = meshOutline(o, 300);
  CMeshIndexScope scope(*m);
  auto sweep = [&] {
    for (int iy = -4; iy <= 44; ++iy)
      for (int ix = -4; ix <= 44; ++ix) expectNearCoversEncroached(*m, ix * 0.1 + 0.013, iy * 0.1 + 0.007);
    // Points just inside the diametral circles, where rounding decides.
    for (int i = 0; i < m->nSegments; ++i) {
      const CSegment& s = m->segments[i];
      const double mx = (s.vertexA->x + s.vertexB->x) * 0.5;
      const double my = (s.vertexA->y + s.vertexB->y) * 0.5;
      const double r = 0.5 * std::hypot(s.vertexB->x - s.vertexA->x, s.vertexB->y - s.vertexA->y);
      for (double f : {0.999999999, -0.999999999})
        expectNearCoversEncroached(*m, mx + f * r, my), expectNearCoversEncroached(*m, mx, my + f * r);
    }
  };
  sweep();
  // Past the limits the mesh was made with: the arrays grow.
  m->maxNodes = m->nNodes + 8;
  m->maxEdges = m->ultEdges;
  m->maxTriangles = m->ultTriangles;
  m->maxSegments = m->ultSegments;
  for (int k = 0; k < 8; ++k) m->splitSegment(&m->segments[0]);
  ASSERT_EQ(m->nNodes, m->maxNodes);
  sweep();
}

TEST(MesherGeometry, MinimumAngleIsTheLeastOfTheThreeAngles) {
  // Equilateral and isosceles triangles (angles tied to the last bit),
  // slivers, straight and zero-length sides, and random triangles: the
  // smallest angle is always the least of angle() at the three corners.
  auto least = [](const CVertex* a, const CVertex* b, const CVertex* c) {
    return std::min({CMesh::angle(a, b, c), CMesh::angle(b, a, c), CMesh::angle(a, c, b)});
  };
  std::vector<std::array<double, 6>> cases = {
      {0, 0, 1, 0, 0.5, std::sqrt(3.0) / 2},  // equilateral
      {0, 0, 2, 0, 1, 5},                     // isosceles, two equal base angles
      {0, 0, 1, 0, 0, 1},                     // right isosceles
      {0, 0, 1, 0, 0.5, 1e-12},               // sliver
      {0, 0, 1, 0, 2, 0},                     // straight
      {0, 0, 0, 0, 1, 1},                     // a side of zero length
      {0, 0, 1e20, 0, -5e19, 8.66e19},        // far-off corners
  };
  std::uint64_t state = 88172645463325252ull;
  auto next = [&] {
    state ^= state << 13, state ^= state >> 7, state ^= state << 17;
    return static_cast<double>(state % 2000001) / 1000000.0 - 1.0;
  };
  for (int i = 0; i < 20000; ++i) {
    const double ax = next(), ay = next(), bx = next(), by = next();
    // Every fourth one isosceles about the perpendicular bisector of a-b.
    const double t = next();
    if (i % 4 == 0)
      cases.push_back({ax, ay, bx, by, (ax + bx) / 2 - t * (by - ay), (ay + by) / 2 + t * (bx - ax)});
    else
      cases.push_back({ax, ay, bx, by, next(), next()});
  }
  for (const auto& c : cases) {
    CVertex a, b, v;
    a.x = c[0], a.y = c[1], b.x = c[2], b.y = c[3], v.x = c[4], v.y = c[5];
    for (auto [p, q, r] : {std::array<CVertex*, 3>{&a, &b, &v}, {&b, &v, &a}, {&v, &b, &a}})
      ASSERT_EQ(CMesh::minimumAngle(p, q, r), least(p, q, r))
          << c[0] << ' ' << c[1] << ' ' << c[2] << ' ' << c[3] << ' ' << c[4] << ' ' << c[5];
  }
}
