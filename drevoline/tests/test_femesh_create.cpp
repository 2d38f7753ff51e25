// Building the finite-element model of a mesh: nodes for the vertices in
// use, triangle or quadrilateral elements, and meshes stopped early.
#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "drevoline/mesh/CFENodeAnalysis.h"
#include "drevoline/mesh/CFEQuad4.h"
#include "drevoline/mesh/CFETrng3.h"
#include "drevoline/mesh/ElementSlots.h"
#include "drevoline/tests/test_mesher_support.h"

using namespace mesher_test;

namespace {

int largestVertexIdInUse(const CMesh& m) {
  int largest = 0;
  for (int i = 0; i < m.nTriangles; ++i) {
    const CTriangle& t = m.triangles[i];
    if (t.alive)
      for (int k = 0; k < 3; ++k) largest = std::max(largest, t.vertex(k)->id);
  }
  return largest;
}

bool isBoundingVertex(const CMesh& m, const CVertex* v) { return v && m.vertices.holds(v, 3); }

}  // namespace

TEST(FEMeshCreate, TrianglesGiveOneElementEach) {
  Outline o{polygonCurve({P(0, 0), P(2, 0), P(2, 0.5), P(0.5, 0.5), P(0.5, 2), P(0, 2)}), {}};
  auto m = meshOutline(o, 60);
  m->create2DFEM(1.0);
  const int n = liveTriangles(*m);
  ASSERT_EQ(static_cast<int>(m->trng3Elements.size()), n);
  EXPECT_TRUE(m->quad4Elements.empty());
  double area = 0.0;
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(m->trng3Elements[i]->id, i);
    area += m->trng3Elements[i]->area();
  }
  EXPECT_NEAR(area, 1.75, 1e-12);
  // One node per vertex in use; the bounding vertices have none.
  EXPECT_EQ(static_cast<int>(m->nodes.size()), m->nNodes - 3);
  for (const auto& node : m->nodes) {
    ASSERT_NE(node->vertex, nullptr);
    EXPECT_FALSE(isBoundingVertex(*m, node->vertex));
    EXPECT_EQ(node->id(), node->vertex->id);
  }
}

TEST(FEMeshCreate, QuadrilateralsAreThreePerTriangleWithFourNewNodes) {
  Outline o{circleCurve(0, 0, 1), {}};
  auto m = std::make_unique<CMesh>();
  m->maxRemoves = INT_MAX;
  m->elementType = QUAD4;
  m->create(40, o.outer.get(), 0, nullptr, nullptr, 0.05, nullptr);
  m->create2DFEM(1.0);
  const int n = liveTriangles(*m);
  const int vertexNodes = m->nNodes - 3;
  ASSERT_EQ(static_cast<int>(m->quad4Elements.size()), 3 * n);
  ASSERT_EQ(static_cast<int>(m->nodes.size()), vertexNodes + 4 * n);
  EXPECT_TRUE(m->trng3Elements.empty());
  const int firstNew = largestVertexIdInUse(*m) + 1;
  for (int i = 0; i < 4 * n; ++i) {
    const auto& node = m->nodes[vertexNodes + i];
    EXPECT_EQ(node->vertex, nullptr);
    EXPECT_EQ(node->id(), firstNew + i);
  }
  for (int i = 0; i < 3 * n; ++i) {
    const CFEQuad4& q = *m->quad4Elements[i];
    EXPECT_EQ(q.number, i);
    for (int k = 0; k < 4; ++k) {
      const Point<double>& a = q.quadNodes[k]->position;
      const Point<double>& b = q.quadNodes[(k + 1) % 4]->position;
      const Point<double>& c = q.quadNodes[(k + 2) % 4]->position;
      EXPECT_GT(orient2dexact(&a.x, &b.x, &c.x), 0.0) << "quad " << i << " corner " << k;
    }
  }
  // Every node lists exactly the quadrilaterals standing on it: a node's
  // material and split-material test read that list.
  std::size_t listed = 0;
  for (const auto& node : m->nodes) {
    listed += node->elements.size();
    EXPECT_FALSE(node->elements.empty()) << "node " << node->id();
  }
  EXPECT_EQ(listed, 4 * m->quad4Elements.size());
  for (const auto& q : m->quad4Elements)
    for (const auto& node : q->quadNodes)
      EXPECT_EQ(std::count(node->elements.begin(), node->elements.end(), q.get()), 1);
}

TEST(FEMeshCreate, IncompleteMeshMakesNoElementAtTheBoundingVertices) {
  Outline o{polygonCurve(rectangle(0, 0, 1, 1)), {}};
  // The budget runs out during the initial triangulation.
  auto m = meshOutline(o, 20, 0.05, 3);
  ASSERT_TRUE(m->incomplete);
  m->create2DFEM(1.0);
  for (const auto& node : m->nodes) EXPECT_FALSE(isBoundingVertex(*m, node->vertex));
  for (const auto& e : m->trng3Elements)
    for (const auto& node : e->nodes) EXPECT_LT(std::fabs(node->position.x) + std::fabs(node->position.y), 10.0);
}

TEST(FEMeshCreate, FindNodeTakesTheFirstOfEqualNumbers) {
  CMesh m;
  CPoint2d a(1, 2);
  CPoint2d b(3, 4);
  m.nodes.push_back(m.makeNode(a, 7));
  m.nodes.push_back(m.makeNode(b, 7));
  EXPECT_EQ(m.FEMfindNode(7), m.nodes[0]);
  EXPECT_EQ(m.FEMfindNode(8), nullptr);
  EXPECT_EQ(m.nodes[1]->position.x, 3.0);
  EXPECT_EQ(m.nodes[1]->position.z, 0.0);
}

// The index that a mesh's load finds element nodes through answers as the
// scan does: the first of equal numbers, numbers far beyond the list's
// length and negative ones, none for a number not there.
TEST(FEMeshCreate, NodeIndexAnswersAsTheScan) {
  CMesh m;
  const int numbers[] = {0, 3, 3, 1, -5, 1 << 30, 2, -5, 1 << 30, 500};
  for (int i = 0; i < static_cast<int>(std::size(numbers)); ++i) {
    CPoint2d at(i, 0);
    m.nodes.push_back(m.makeNode(at, numbers[i]));
  }
  m.nodes.insert(m.nodes.begin() + 4, nullptr);
  const CFETrng3::NodeIndex index = CFETrng3::indexNodes(m.nodes);
  for (int id : {0, 1, 2, 3, 4, -5, -1, 1 << 30, (1 << 30) - 1, 500, 40}) {
    const auto scanned = CFETrng3::findNode(&m.nodes, id);
    EXPECT_EQ(CFETrng3::findNode(&m.nodes, id, &index), scanned) << id;
  }
  EXPECT_EQ(CFETrng3::findNode(&m.nodes, 3, &index)->position.x, 1.0);
  EXPECT_EQ(CFETrng3::findNode(&m.nodes, 1 << 30, &index)->position.x, 5.0);
  EXPECT_EQ(CFETrng3::findNode(&m.nodes, 40, &index), nullptr);
}

// Clearing the element model leaves no element in any node's list, also
// for a node that someone still holds.
TEST(FEMeshCreate, ClearedModelLeavesNoElementInItsNodes) {
  Outline o{circleCurve(0, 0, 1), {}};
  for (int type : {TRNG3, QUAD4}) {
    auto m = std::make_unique<CMesh>();
    m->maxRemoves = INT_MAX;
    m->elementType = type;
    m->create(40, o.outer.get(), 0, nullptr, nullptr, 0.05, nullptr);
    m->create2DFEM(1.0);
    const std::shared_ptr<CFENodeAnalysis> held = m->nodes.front();
    ASSERT_FALSE(held->elements.empty());
    m->clearFEM();
    EXPECT_TRUE(held->elements.empty()) << type;
    EXPECT_TRUE(m->trng3Elements.empty() && m->quad4Elements.empty() && m->nodes.empty());
    m.reset();
    EXPECT_TRUE(held->elements.empty());
  }
}

// Each node lists the triangles that have it as a corner, in the order of
// the model's list, whichever corner it is: after a first build and after a
// second one without clearing, whose triangles go to the nodes of the first
// (the first node of each number) and leave the second build's nodes bare.
TEST(FEMeshCreate, EveryNodeListsItsTrianglesInModelOrder) {
  Outline o{circleCurve(0, 0, 1), {}};
  auto m = std::make_unique<CMesh>();
  m->maxRemoves = INT_MAX;
  m->create(700, o.outer.get(), 0, nullptr, nullptr, 0.05, nullptr);
  for (int build = 1; build <= 2; ++build) {
    SCOPED_TRACE(build);
    m->create2DFEM(1.0);
    ASSERT_GT(m->trng3Elements.size(), 1200u);
    std::map<const CFENodeAnalysis*, std::vector<const CFEElementAnalysis*>> expected;
    for (const auto& e : m->trng3Elements) {
      ASSERT_EQ(e->nodes.size(), 3u);
      for (const auto& n : e->nodes) expected[n.get()].push_back(e.get());
    }
    std::size_t listed = 0;
    for (std::size_t i = 0; i < m->nodes.size(); ++i) {
      const CFENodeAnalysis* n = m->nodes[i].get();
      const std::vector<const CFEElementAnalysis*> have(n->elements.begin(), n->elements.end());
      const auto it = expected.find(n);
      EXPECT_EQ(have, it == expected.end() ? std::vector<const CFEElementAnalysis*>() : it->second) << "node " << i;
      listed += have.size();
    }
    EXPECT_EQ(listed, 3 * m->trng3Elements.size());
    // The second build's nodes come after the first's and join nothing.
    if (build == 2) {
      EXPECT_TRUE(m->nodes.back()->elements.empty());
    }
  }
}

TEST(FEMeshCreate, ModelOfATwoByOneRectangleIsTheOneWorkedOutByHand) {
  // The allowance of a 2 x 1 rectangle splits its two long sides at their
  // middles: two unit squares, each cut by a diagonal into two triangles
  // of area 1/2, whichever diagonal the mesher takes.
  using XY = std::pair<double, double>;
  for (int type : {TRNG3, QUAD4}) {
    SCOPED_TRACE(type == QUAD4 ? "quadrilaterals" : "triangles");
    Outline o{polygonCurve(rectangle(0, 0, 2, 1)), {}};
    auto m = std::make_unique<CMesh>();
    m->maxRemoves = INT_MAX;
    m->elementType = type;
    m->create(0, o.outer.get(), 0, nullptr, nullptr, 0.05, nullptr);
    ASSERT_EQ(liveTriangles(*m), 4);
    m->create2DFEM(1.0);

    // A node per vertex, numbered as the vertex (4 to 9), at the corners
    // of the two squares.
    std::set<XY> corners;
    std::set<int> ids;
    std::size_t memberships = 0;
    for (int i = 0; i < 6; ++i) {
      corners.insert({m->nodes[i]->position.x, m->nodes[i]->position.y});
      ids.insert(m->nodes[i]->id());
      EXPECT_EQ(m->nodes[i]->vertex->id, m->nodes[i]->id());
      memberships += m->nodes[i]->elements.size();
    }
    EXPECT_EQ(corners, (std::set<XY>{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 1}}));
    EXPECT_EQ(ids, (std::set<int>{4, 5, 6, 7, 8, 9}));
    if (type == TRNG3) {
      ASSERT_EQ(m->nodes.size(), 6u);
      ASSERT_EQ(m->trng3Elements.size(), 4u);
      EXPECT_EQ(memberships, 12u);  // three corners of four triangles
      for (int e = 0; e < 4; ++e) {
        EXPECT_EQ(m->trng3Elements[e]->id, e);
        EXPECT_DOUBLE_EQ(m->trng3Elements[e]->area(), 0.5);
      }
      continue;
    }
    // Per triangle four new nodes numbered on from 10: its centroid and
    // the midpoints of its sides; a midpoint of an inner side (the
    // middle line and the two diagonals) is made once by each triangle.
    ASSERT_EQ(m->nodes.size(), 22u);
    ASSERT_EQ(m->quad4Elements.size(), 12u);
    std::multiset<XY> midpoints;
    double sumX = 0.0, sumY = 0.0;
    for (int i = 6; i < 22; ++i) {
      const Point<double>& p = m->nodes[i]->position;
      EXPECT_EQ(m->nodes[i]->id(), i + 4);
      EXPECT_EQ(m->nodes[i]->vertex, nullptr);
      if ((i - 6) % 4 != 0) {
        midpoints.insert({p.x, p.y});
        continue;
      }
      // A centroid lies a third of the way across its square both ways.
      sumX += p.x;
      sumY += p.y;
      EXPECT_NEAR(std::fabs(p.y - 0.5), 1.0 / 6.0, 1e-15);
      EXPECT_NEAR(std::fabs(p.x - std::floor(p.x) - 0.5), 1.0 / 6.0, 1e-15);
    }
    EXPECT_NEAR(sumX, 4.0, 1e-14);
    EXPECT_NEAR(sumY, 2.0, 1e-14);
    EXPECT_EQ(midpoints, (std::multiset<XY>{{0.5, 0},
                                            {1.5, 0},
                                            {2, 0.5},
                                            {1.5, 1},
                                            {0.5, 1},
                                            {0, 0.5},
                                            {1, 0.5},
                                            {1, 0.5},
                                            {0.5, 0.5},
                                            {0.5, 0.5},
                                            {1.5, 0.5},
                                            {1.5, 0.5}}));
    // Each quadrilateral is a third of its triangle: area 1/6, numbered 0 to 11.
    for (int e = 0; e < 12; ++e) {
      const CFEQuad4& q = *m->quad4Elements[e];
      EXPECT_EQ(q.number, e);
      double twice = 0.0;
      for (int k = 0; k < 4; ++k) {
        const Point<double>& a = q.quadNodes[k]->position;
        const Point<double>& b = q.quadNodes[(k + 1) % 4]->position;
        twice += a.x * b.y - b.x * a.y;
      }
      EXPECT_NEAR(twice / 2.0, 1.0 / 6.0, 1e-15) << "quadrilateral " << e;
    }
  }
}

// The nodes and elements of a model larger than one block of each: what a
// caller takes out of the model outlives the mesh, and every node takes a
// new unique id in list order, no id being spent on a node not made.
TEST(FEMeshCreate, ModelOfManyBlocksKeepsWhatCallersHoldAndSpendsNoIds) {
  Outline o{circleCurve(0, 0, 1), {}};
  for (int type : {TRNG3, QUAD4}) {
    SCOPED_TRACE(type == QUAD4 ? "quadrilaterals" : "triangles");
    auto m = std::make_unique<CMesh>();
    m->maxRemoves = INT_MAX;
    m->elementType = type;
    m->create(700, o.outer.get(), 0, nullptr, nullptr, 0.05, nullptr);
    m->create2DFEM(1.0);
    ASSERT_GT(m->nodes.size(), 600u);
    for (std::size_t i = 1; i < m->nodes.size(); ++i)
      ASSERT_EQ(m->nodes[i]->uniqueId, m->nodes[i - 1]->uniqueId + 1) << "node " << i;
    CPoint2d p(0, 0);
    EXPECT_EQ(m->makeNode(p, 1)->uniqueId, m->nodes.back()->uniqueId + 1);

    // A node of the last block, and one element taken out of the list,
    // outlive the mesh; every other element goes, odd places first.
    const std::shared_ptr<CFENodeAnalysis> lastNode = m->nodes.back();
    const Point<double> lastAt = lastNode->position;
    std::unique_ptr<CFETrng3> triangle;
    std::unique_ptr<CFEQuad4> quad;
    std::vector<Point<double>> corners;
    if (type == TRNG3) {
      triangle = std::move(m->trng3Elements[m->trng3Elements.size() / 2]);
      for (const auto& n : triangle->nodes) corners.push_back(n->position);
      for (std::size_t i = 1; i < m->trng3Elements.size(); i += 2) m->trng3Elements[i].reset();
    } else {
      quad = std::move(m->quad4Elements.back());
      for (const auto& n : quad->quadNodes) corners.push_back(n->position);
      for (std::size_t i = 1; i < m->quad4Elements.size(); i += 2) m->quad4Elements[i].reset();
    }
    m.reset();
    EXPECT_EQ(lastNode->position.x, lastAt.x);
    EXPECT_EQ(lastNode->position.y, lastAt.y);
    std::size_t k = 0;
    if (triangle) {
      for (const auto& n : triangle->nodes) EXPECT_EQ(n->position.x, corners[k++].x);
    }
    if (quad) {
      for (const auto& n : quad->quadNodes) EXPECT_EQ(n->position.x, corners[k++].x);
    }
    EXPECT_EQ(k, corners.size());
  }
}

// Elements made alone (as a file's load or a caller makes them) and in the
// slots of a build, deleted in any order and through the base class; room
// asked beyond the slots' count is allocated alone.
TEST(FEMeshCreate, ElementSlotsGiveBackEveryElement) {
  std::vector<std::unique_ptr<CFEElementAnalysis>> all;
  all.push_back(std::make_unique<CFETrng3>());
  all.emplace_back(new CFEQuad4());
  {
    ElementSlots slots(sizeof(CFETrng3), 300);
    for (int i = 0; i < 301; ++i) {
      all.push_back(slots.make<CFETrng3>());
      static_cast<CFETrng3&>(*all.back()).thickness = i;
    }
    // Elements of the first block go while the slots still hold the last.
    for (int i = 2; i < 2 + 256; i += 3) all[static_cast<std::size_t>(i)].reset();
  }
  for (std::size_t i = 2; i < all.size(); ++i) {
    if (all[i]) {
      EXPECT_EQ(static_cast<CFETrng3&>(*all[i]).thickness, static_cast<double>(i - 2));
    }
  }
  for (std::size_t i = all.size(); i-- > 0;)
    if (i % 2 == 0) all[i].reset();
  all.clear();
  { ElementSlots unused(sizeof(CFEQuad4), 10); }
}
