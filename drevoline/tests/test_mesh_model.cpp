// The mesh data model: sizing, record hand-out, lookups and small queries.
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/predicates/Predicates.h"
#include "drevoline/mesh/CMesh.h"
#include "test_mesh_support.h"

using mesh_test::logicText;
using mesh_test::SquareMesh;

namespace {

// Builds a free-standing vertex with only its coordinates set, for the geometry checks that need
// no mesh around them.
CVertex at(double x, double y) {
  CVertex v;
  v.x = x;
  v.y = y;
  return v;
}

}  // namespace

// The expected counts fit a planar triangulation bound: maxNodes = 10 + 3 = 13, triangles 2·13 − 4
// = 22, edges and segments 3·13 − 6 = 33; the ult limits repeat this with twice the nodes (26
// gives 72 and 48).
TEST(MeshModelAlloc, LimitsFollowTheBoundaryVertexCount) {
  CMesh mesh;
  mesh.alloc(10, 0);
  EXPECT_EQ(mesh.maxNodes, 13);
  EXPECT_EQ(mesh.maxEdges, 33);
  EXPECT_EQ(mesh.maxTriangles, 22);
  EXPECT_EQ(mesh.maxSegments, 33);
  EXPECT_EQ(mesh.ultNodes, 26);
  EXPECT_EQ(mesh.ultEdges, 72);
  EXPECT_EQ(mesh.ultSegments, 72);
  EXPECT_EQ(mesh.ultTriangles, 48);

  CMesh withExtra;
  withExtra.alloc(10, 5);
  // Each extra vertex adds three to ultNodes here: 5 extra gives 15 more.
  EXPECT_EQ(withExtra.ultNodes, 26 + 15);
}

TEST(MeshModelAlloc, SizeControlAddsItsCircleOverHalfSquare) {
  // trunc(pi * 1^2 / (0.1^2 * 0.5)) = trunc(628.3) = 628.
  CMesh mesh;
  mesh.addLocalSizeControl(0.0, 0.0, 1.0, 0.1);
  mesh.alloc(10, 0);
  // 26 from the boundary count plus the control's 628 gives 654; triangles follow as 2·654 − 4.
  EXPECT_EQ(mesh.ultNodes, 654);
  EXPECT_EQ(mesh.ultTriangles, 2 * 654 - 4);
}

TEST(MeshModelAlloc, HandOutStopsAtTheCurrentLimits) {
  CMesh mesh;
  // With one boundary vertex the limits are 1 + 3 = 4 nodes, 3·4 − 6 = 6 edges and 2·4 − 4 = 4
  // triangles.
  mesh.alloc(1, 0);  // maxNodes 4, maxEdges 6, maxTriangles 4, maxSegments 6
  for (int i = 0; i < 4; ++i) {
    CVertex* v = mesh.newNode();
    ASSERT_NE(v, nullptr);
    // Node ids count from 1, while edge and triangle ids below count from 0.
    EXPECT_EQ(v->id, i + 1);
    EXPECT_FALSE(v->onBoundary);
  }
  // A full node array gives null, but full edge, segment and triangle arrays throw logic errors,
  // checked at the end.
  EXPECT_EQ(mesh.newNode(), nullptr);
  EXPECT_NE(mesh.newUltNode(), nullptr);  // ultNodes is 8

  for (int i = 0; i < 6; ++i) EXPECT_EQ(mesh.newEdge()->id, i);
  for (int i = 0; i < 6; ++i) mesh.newSegment();
  for (int i = 0; i < 4; ++i) {
    CTriangle* t = mesh.newTriangle();
    EXPECT_EQ(t->id, i);
    EXPECT_FALSE(t->alive);
    EXPECT_FALSE(t->welded);
  }
  EXPECT_EQ(logicText([&] { mesh.newEdge(); }), "exceeded the max bound for edges");
  EXPECT_EQ(logicText([&] { mesh.newSegment(); }), "exceed maximum number of segments");
  EXPECT_EQ(logicText([&] { mesh.newTriangle(); }), "exceeded max bound of triangles");
}

TEST(MeshModelAlloc, DeallocatedArraysHandOutNothing) {
  SquareMesh sq;
  // After dealloc every hand-out and scan finds no room or nothing to scan: null results, or the
  // triangle bound error.
  sq.mesh.dealloc();
  EXPECT_EQ(sq.mesh.newNode(), nullptr);
  EXPECT_EQ(sq.mesh.newUltNode(), nullptr);
  EXPECT_EQ(logicText([&] { sq.mesh.newTriangle(); }), "exceeded max bound of triangles");
  EXPECT_EQ(sq.mesh.closestVertex(0, 0), nullptr);
  EXPECT_EQ(sq.mesh.worstTriangle(), nullptr);
}

TEST(MeshModelLookup, TrianglesAreFoundFromIdZero) {
  SquareMesh sq;
  // A negative id gives null, an id past the array is an invalid index, and id 2 is in range but
  // no triangle carries it, so each case has its own outcome.
  EXPECT_EQ(sq.mesh.findTriangle(-1), nullptr);
  EXPECT_EQ(sq.mesh.findTriangle(0), sq.t[0]);
  EXPECT_EQ(sq.mesh.findTriangle(1), sq.t[1]);
  EXPECT_EQ(logicText([&] { sq.mesh.findTriangle(3); }), "Invalid triangle index.");
  EXPECT_EQ(logicText([&] { sq.mesh.findTriangle(2); }), "triangle with id not found");
}

TEST(MeshModelLookup, VerticesByIdIncludeTheBoundingOnes) {
  SquareMesh sq;
  // Valid vertex ids run 0 to 7 and include the bounding vertices; v[6] carries id 7.
  EXPECT_EQ(sq.mesh.findVertex(0), sq.v[0]);
  EXPECT_EQ(sq.mesh.findVertex(7), sq.v[6]);
  EXPECT_EQ(logicText([&] { sq.mesh.findVertex(8); }), "Invalid vertex index");
  EXPECT_EQ(logicText([&] { sq.mesh.findVertex(-1); }), "Invalid vertex index");
  // Id 3 is in range, yet the lookup throws with its own message instead of returning a vertex.
  EXPECT_EQ(logicText([&] { sq.mesh.findVertex(3); }), "triangle node found");
}

TEST(MeshModelLookup, EdgesSegmentsAndClosestVertex) {
  SquareMesh sq;
  EXPECT_EQ(sq.mesh.findEdge(2), sq.e[2]);
  EXPECT_EQ(logicText([&] { sq.mesh.findEdge(5); }), "Invalid edge index");
  // Edge lookup by end vertices ignores their order; v[4] and v[6] share no edge.
  EXPECT_EQ(sq.mesh.findEdge(sq.v[3], sq.v[5]), sq.e[2]);
  EXPECT_EQ(sq.mesh.findEdge(sq.v[5], sq.v[3]), sq.e[2]);
  EXPECT_EQ(sq.mesh.findEdge(sq.v[4], sq.v[6]), nullptr);

  CSegment* s = sq.mesh.newSegment();
  s->vertexA = sq.v[6];
  s->vertexB = sq.v[3];
  // The segment was stored as v[6]→v[3] and is still found with the ends reversed.
  EXPECT_EQ(sq.mesh.findSegment(sq.v[3], sq.v[6]), s);
  EXPECT_EQ(sq.mesh.findSegment(sq.v[3], sq.v[4]), nullptr);

  // (0.5, 0.5) is as near to every square corner: the first one wins.
  EXPECT_EQ(sq.mesh.closestVertex(0.5, 0.5), sq.v[3]);
  EXPECT_EQ(sq.mesh.closestNode(0.9, 0.1), sq.v[4]);
  CMesh empty;
  EXPECT_EQ(empty.closestVertex(0, 0), nullptr);
}

TEST(MeshModelLookup, SegmentRunsOnACurve) {
  SquareMesh sq;
  // Distinct pointer values that only tag segments with a curve.
  auto* c1 = reinterpret_cast<CCompositeCurve*>(0x10);
  auto* c2 = reinterpret_cast<CCompositeCurve*>(0x20);
  const int ends[4][2] = {{3, 4}, {4, 5}, {5, 6}, {6, 3}};
  CCompositeCurve* curves[4] = {c2, c1, c1, c2};
  for (int i = 0; i < 4; ++i) {
    CSegment* s = sq.mesh.newSegment();
    s->vertexA = sq.v[ends[i][0]];
    s->vertexB = sq.v[ends[i][1]];
    s->curve = curves[i];
  }
  // Segments 1 and 2 form the run on c1: it starts at v[4], then v[5], and ends at v[6] with v[5]
  // before it.
  EXPECT_EQ(sq.mesh.firstSegmentVertex(c1), sq.v[4]);
  EXPECT_EQ(sq.mesh.nextFirstVertex(c1), sq.v[5]);
  EXPECT_EQ(sq.mesh.lastSegmentVertex(c1), sq.v[6]);
  EXPECT_EQ(sq.mesh.nextLastVertex(c1), sq.v[5]);
  // The first run of c2 is segment 0 alone.
  EXPECT_EQ(sq.mesh.lastSegmentVertex(c2), sq.v[4]);
  // No segment on the curve: null first, the last segment of the array last.
  auto* none = reinterpret_cast<CCompositeCurve*>(0x30);
  EXPECT_EQ(sq.mesh.firstSegmentVertex(none), nullptr);
  // With no match the last-vertex scan falls back to the final segment of the array, 6→3: its
  // vertexB is v[3] and its vertexA v[6].
  EXPECT_EQ(sq.mesh.lastSegmentVertex(none), sq.v[3]);
  EXPECT_EQ(sq.mesh.nextLastVertex(none), sq.v[6]);
}

TEST(MeshModelLookup, LiveTrianglesAroundAVertexAndInsideMarks) {
  SquareMesh sq;
  auto around = sq.mesh.vertexTriangles(sq.v[5]);
  ASSERT_EQ(around->size(), 2u);
  EXPECT_EQ((*around)[0], sq.t[0]);
  EXPECT_EQ(sq.mesh.vertexTriangles(sq.v[4])->size(), 1u);

  // Killing t[0] drops it from the vertex scans, so v[4], which lay only on t[0], loses its one
  // triangle.
  sq.t[0]->alive = false;
  EXPECT_EQ(sq.mesh.vertexTriangles(sq.v[4])->size(), 0u);
  sq.mesh.markInsideNodes();
  EXPECT_FALSE(sq.v[4]->inside);
  // v[5] still lies on the live t[1], so it alone of these is marked inside; the bounding v[0]
  // never is.
  EXPECT_TRUE(sq.v[5]->inside);
  EXPECT_FALSE(sq.v[0]->inside);
  EXPECT_TRUE(sq.mesh.triangleInsideExists());
  EXPECT_TRUE(sq.mesh.triangleIDCheck());
  EXPECT_EQ(sq.mesh.maxVertexId(), 7);
  EXPECT_EQ(sq.mesh.maxEdgeId(), 4);
  EXPECT_EQ(sq.mesh.maxTriangleId(), 1);
  // No segments were handed out, so the largest segment id is −1.
  EXPECT_EQ(sq.mesh.maxSegmentId(), -1);
}

TEST(MeshModelLookup, WorstTriangleIsTheFirstOfLowestQuality) {
  SquareMesh sq;
  sq.t[0]->quality = sq.t[1]->quality = 0.5;
  // Ties keep the first triangle because only a strictly lower quality replaces the current worst.
  EXPECT_EQ(sq.mesh.worstTriangle(), sq.t[0]);  // a tie: the first wins
  sq.t[0]->quality = 0.6;
  EXPECT_EQ(sq.mesh.worstTriangle(), sq.t[1]);
  sq.t[0]->alive = sq.t[1]->alive = false;
  EXPECT_EQ(sq.mesh.worstTriangle(), nullptr);
  EXPECT_FALSE(sq.mesh.triangleInsideExists());
  // Neither triangle lies at array index 3 or above.
  EXPECT_EQ(sq.mesh.findMinAngle(), nullptr);
}

TEST(MeshModelRecords, TriangleAndEdgeLinks) {
  // exactinit prepares the exact predicates that contains and the other orientation tests rely on.
  exactinit();
  SquareMesh sq;
  CEdge* next = nullptr;
  CEdge* nextNext = nullptr;
  CVertex* opposite = nullptr;
  // Walking t[1] from e[3] gives e[4], then e[2], and v[3] is the vertex facing e[3].
  sq.t[1]->otherEdges(sq.e[3], &next, &nextNext, &opposite);
  EXPECT_EQ(next, sq.e[4]);
  EXPECT_EQ(nextNext, sq.e[2]);
  EXPECT_EQ(opposite, sq.v[3]);
  EXPECT_EQ(sq.t[0]->oppositeVertex(sq.e[2]), sq.v[4]);
  EXPECT_EQ(logicText([&] { sq.t[0]->otherEdges(sq.e[3], &next, &nextNext, &opposite); }),
            "triangle does not contain edge");
  EXPECT_EQ(logicText([&] { sq.t[0]->oppositeVertex(sq.e[4]); }), "edge 'e' is not part of triangle 't'");

  // contains is strict: points on an edge or at a vertex are outside.
  EXPECT_TRUE(sq.t[0]->contains(Point<double>(0.75, 0.25, 0)));
  EXPECT_FALSE(sq.t[0]->contains(Point<double>(0.5, 0.5, 0)));  // on the shared edge
  EXPECT_FALSE(sq.t[0]->contains(Point<double>(1.0, 0.0, 0)));  // a vertex

  EXPECT_EQ(logicText([&] { sq.e[0]->set(sq.v[3], sq.v[3], nullptr, nullptr); }), "Zero length edge created");
  // e[2] lies between t[0] and t[1]; replacing t[1] moves t[0] into its right slot, while e[0]
  // borders no t[1] and throws.
  sq.e[2]->replaceTriangle(sq.t[1], sq.t[0]);
  EXPECT_EQ(sq.e[2]->rightTriangle, sq.t[0]);
  EXPECT_EQ(logicText([&] { sq.e[0]->replaceTriangle(sq.t[1], sq.t[0]); }), "neighboring triangle does not exist");
  // True when any of the three is a bounding vertex, as v[2] is here.
  EXPECT_TRUE(sq.mesh.containsBoundingNodes(sq.v[3], sq.v[2], sq.v[4]));
  EXPECT_FALSE(sq.mesh.containsBoundingNodes(sq.v[3], sq.v[5], sq.v[4]));
}

TEST(MeshModelGeometry, AnglesAndTriangleQuality) {
  const CVertex a = at(0, 0), b = at(1, 0), c = at(2, 0);
  // With b between a and c the angle comes out as exactly 0, not 180.
  EXPECT_EQ(CMesh::angle(&a, &b, &c), 0.0);  // collinear with the apex between
  EXPECT_NEAR(CMesh::angle(&b, &a, &c), 0.0, 1e-12);
  const CVertex p = at(0, 0), q = at(1, 0), r = at(0.5, std::sqrt(3.0) / 2.0);
  double minAngle = 0.0, quality = 0.0;
  CMesh::computeTriangleStats(&p, &q, &r, minAngle, quality);
  EXPECT_NEAR(minAngle, 60.0, 1e-12);
  EXPECT_NEAR(quality, 60.0 / 9.0, 1e-12);
  const CVertex right = at(0, 1);
  EXPECT_NEAR(CMesh::angle(&q, &p, &right), 90.0, 1e-12);
  EXPECT_NEAR(CMesh::minimumAngle(&p, &q, &right), 45.0, 1e-12);
  // 3 and −3 are 6 apart, more than π, so the difference wraps the other way: 2π − 6 ≈ 0.283.
  EXPECT_NEAR(CMesh::angleDifference(3.0, -3.0), 2.0 * M_PI - 6.0, 1e-12);
  EXPECT_NEAR(CMesh::angleDifference(0.5, 0.25), 0.25, 1e-15);
}

TEST(MeshModelGeometry, EncroachmentAndSides) {
  exactinit();
  const CVertex a = at(0, 0), b = at(2, 0);
  const CVertex inside = at(1, 0.999), onCircle = at(1, 1);
  // A point strictly inside the circle on a–b as diameter encroaches; one on the circle does not.
  EXPECT_TRUE(CMesh::encroach(&a, &b, &inside));
  EXPECT_FALSE(CMesh::encroach(&a, &b, &onCircle));

  const CVertex left = at(1, 1), rightSide = at(1, -1), on = at(5, 0);
  EXPECT_EQ(CMesh::orient2d(&a, &b, &left), LEFT_SIDE);
  EXPECT_EQ(CMesh::orient2d(&a, &b, &rightSide), RIGHT_SIDE);
  EXPECT_EQ(CMesh::orient2d(&a, &b, &on), ON_LINE);

  const CVertex mid = at(1, 0.5), beyond = at(3, 0), behind = at(-1, 0);
  // isBetween asks whether the point projects within the segment, so (1, 0.5), off the line, still
  // counts.
  EXPECT_TRUE(CMesh::isBetween(&a, &b, &mid));
  EXPECT_FALSE(CMesh::isBetween(&a, &b, &beyond));
  EXPECT_FALSE(CMesh::isBetween(&a, &b, &behind));

  Point<double> p(3, 4, 0), pa(0, 0, 0), pb(2, 0, 0);
  // The foot lies on the infinite line, here at x = 3 past b, not clamped to the segment.
  const Point<double> foot = CMesh::closestPtOnLine(p, pa, pb);
  EXPECT_DOUBLE_EQ(foot.x, 3.0);
  EXPECT_DOUBLE_EQ(foot.y, 0.0);
  Point<double> offLine(1, 1, 0), near(1e-7, 0, 0);
  EXPECT_FALSE(CMesh::colinear2d(&offLine, &pa, &pb));
  // A 1e-7 offset falls inside the collinearity tolerance, and a line with equal ends counts any
  // point as collinear.
  EXPECT_TRUE(CMesh::colinear2d(&near, &pa, &pb));
  EXPECT_TRUE(CMesh::colinear2d(&p, &pa, &pa));
}

TEST(MeshModelGeometry, SegmentBoundedAngleNeedsAnInputVertex) {
  SquareMesh sq;
  CSegment* s1 = sq.mesh.newSegment();
  s1->vertexA = sq.v[3];
  s1->vertexB = sq.v[4];
  CSegment* s2 = sq.mesh.newSegment();
  s2->vertexA = sq.v[4];
  s2->vertexB = sq.v[5];
  // With nInputNodes 7, v[4] counts as an input vertex, so the angle v[3]–v[4]–v[5], bounded on
  // both sides by segments, qualifies.
  sq.mesh.nInputNodes = 7;
  EXPECT_TRUE(sq.mesh.segmentBoundedAngle(sq.v[3], sq.v[4], sq.v[5]));
  // No segment joins v[4] and v[6], so this angle is not bounded.
  EXPECT_FALSE(sq.mesh.segmentBoundedAngle(sq.v[3], sq.v[4], sq.v[6]));
  // Lowering the count to 4 leaves v[4] outside the input vertices, and the angle no longer
  // qualifies.
  sq.mesh.nInputNodes = 4;
  EXPECT_FALSE(sq.mesh.segmentBoundedAngle(sq.v[3], sq.v[4], sq.v[5]));
}

TEST(MeshModelWeldSets, MutuallyClosestVerticesAlongTheEdges) {
  // Side a runs along y = 0 with vertices at x = 0, 1, 2; side b has
  // vertices at x = 0.9 and 2.5 on the same line.
  CMesh mesh;
  // Five boundary vertices give room for 5 + 3 = 8 nodes, enough for the five made below.
  mesh.alloc(5, 0);
  auto vertex = [&](double x, double y) {  // ids 1 ... 5 in turn
    CVertex* v = mesh.newNode();
    v->x = x;
    v->y = y;
    return v;
  };
  CVertex *a0 = vertex(0, 0), *a1 = vertex(1, 0), *a2 = vertex(2, 0), *b0 = vertex(0.9, 0), *b1 = vertex(2.5, 0);
  CEdge *ea0 = mesh.newEdge(), *ea1 = mesh.newEdge(), *eb0 = mesh.newEdge();
  ea0->set(a0, a1, nullptr, nullptr);
  ea1->set(a1, a2, nullptr, nullptr);
  eb0->set(b0, b1, nullptr, nullptr);
  CEdgeSet a, b;
  a.edges = {ea0, ea1};
  a.vertices = {a0, a1, a2};
  b.edges = {eb0};
  b.vertices = {b0, b1};
  // From a1, b0 lies on edge a1-a0 and a1 is the nearest of a to b0 along b0-b1.
  EXPECT_EQ(mesh.mutuallyClosest(a, b, a1), b0);
  // From a0 the nearest of b is b0, but the nearest of a to b0 is a1.
  EXPECT_EQ(mesh.mutuallyClosest(a, b, a0), nullptr);
  // The edges were set with null triangles, so the set's triangle check throws.
  EXPECT_EQ(logicText([&] { a.checkTriangles(); }), "null triangles on edge");
}
