// The finite-element model of a mesh: one node per vertex in use, and one
// triangle element or three quadrilaterals per live triangle.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include "drevoline/mesh/CFENodeAnalysis.h"
#include "drevoline/mesh/CFEQuad4.h"
#include "drevoline/mesh/CFETrng3.h"
#include "drevoline/mesh/CMesh.h"
#include "drevoline/mesh/ElementSlots.h"
#include "drevoline/mesh/ModelStorage.h"
#include "drevoline/mesh/NodeTable.h"

namespace {

using NodePtr = std::shared_ptr<CFENodeAnalysis>;

// The node list's first node of each number, as FEMfindNode finds it:
// numbers from 0 to a bound near the list's size through a flat table,
// any others (negative, or far apart after renumbering) through a map.
// The list has fewer than UINT32_MAX nodes.
class NodeLookup {
 public:
  // The list's nodes from place `first` on have the numbers `ids` (the
  // nodes just made for vertices: read from the vertices instead of from
  // each node, which the build has not touched since it made it).
  NodeLookup(const std::vector<NodePtr>& nodes, std::size_t first, const ModelStorage::Array<int>& ids)
      : m_nodes(nodes), m_first(first), m_ids(ids), m_flat(flatSize(), kNone) {
    for (std::size_t i = nodes.size(); i-- > 0;) {
      const int id = idAt(i);
      if (id >= 0 && static_cast<std::size_t>(id) < m_flat.size())
        m_flat[static_cast<std::size_t>(id)] = static_cast<std::uint32_t>(i);
      else
        m_other[id] = i;  // from the last to the first: the first stays
    }
  }
  // The node's place in the list, null when no node has that number.
  const NodePtr* at(int id) const {
    if (id >= 0 && static_cast<std::size_t>(id) < m_flat.size())
      return m_flat[static_cast<std::size_t>(id)] == kNone ? nullptr : &m_nodes[m_flat[static_cast<std::size_t>(id)]];
    auto it = m_other.find(id);
    return it == m_other.end() ? nullptr : &m_nodes[it->second];
  }

 private:
  // The number of the node at place i.
  int idAt(std::size_t i) const { return i - m_first < m_ids.size() ? m_ids[i - m_first] : m_nodes[i]->id(); }
  // One entry per number from 0 to the largest below the bound.
  std::size_t flatSize() const {
    const std::size_t bound = 4 * m_nodes.size() + 16;
    std::size_t size = 0;
    for (std::size_t i = 0; i < m_nodes.size(); ++i) {
      const int id = idAt(i);
      if (id >= 0 && static_cast<std::size_t>(id) < bound) size = std::max(size, static_cast<std::size_t>(id) + 1);
    }
    return size;
  }
  static constexpr std::uint32_t kNone = UINT32_MAX;
  const std::vector<NodePtr>& m_nodes;
  std::size_t m_first;
  const ModelStorage::Array<int>& m_ids;
  ModelStorage::Array<std::uint32_t> m_flat;
  std::unordered_map<int, std::size_t> m_other;
};

// The element lists of a model's nodes, gathered while the elements are
// made in triangle order and entered node by node afterwards, so that no
// pass reaches for a node far from the last one at every corner of every
// element (random reads and writes that dominate the build of a large
// model once it outgrows the caches). Each (node, element) pair goes to
// the bucket of its node's range of kBucketNodes places, a few streams
// written in order; the buckets are then entered one after another, each
// touching the lists of a range of nodes small enough for the cache. Each
// node's elements keep the order in which they were added, after those
// it had. Places, counts and elements are counted in 32 bits.
class ElementLists {
 public:
  // Whether `total` pairs in all fit the counts.
  static bool fits(std::size_t total) { return total < UINT32_MAX; }
  // Room for perPlace[k] elements of the node at place k (in all, a
  // total that fits); takes the counts over.
  explicit ElementLists(ModelStorage::Array<std::uint32_t>& perPlace)
      : m_first((perPlace.size() >> kBucketShift) + 1),
        m_next(m_first.size()),
        m_pairs(sumOf(perPlace)),
        m_perPlace(std::move(perPlace)) {
    std::uint32_t total = 0;
    for (std::size_t b = 0; b < m_first.size(); ++b) {
      m_first[b] = m_next[b] = total;
      const std::size_t end = std::min(m_perPlace.size(), (b + 1) << kBucketShift);
      for (std::size_t k = b << kBucketShift; k < end; ++k) total += m_perPlace[k];
    }
  }
  // Adds the element at place e of the model's list to the elements of
  // the node at place k (within its room).
  void add(std::size_t k, std::size_t e) {
    m_pairs[m_next[k >> kBucketShift]++] = Pair{static_cast<std::uint32_t>(k), static_cast<std::uint32_t>(e)};
  }
  // Appends the elements added for each node to its list, a bucket of
  // nodes at a time: the bucket's pairs are sorted by node (keeping
  // their order) into a table the size of the bucket, and its nodes'
  // lists are then written in the order of the nodes, one after another.
  template <class Element>
  void enter(const std::vector<NodePtr>& nodes, const std::vector<std::unique_ptr<Element>>& elements) const {
    std::size_t largest = 0;
    for (std::size_t b = 0; b < m_first.size(); ++b) largest = std::max<std::size_t>(largest, m_next[b] - m_first[b]);
    ModelStorage::Array<CFEElementAnalysis*> sorted(largest);
    std::uint32_t at[kBucketNodes + 1];
    for (std::size_t b = 0; b < m_first.size(); ++b) {
      if (m_next[b] == m_first[b]) continue;
      const std::size_t base = b << kBucketShift;
      const std::size_t count = std::min(kBucketNodes, m_perPlace.size() - base);
      // Where each node's elements begin in `sorted`; then, as they go
      // in, where its next one goes.
      std::uint32_t sum = 0;
      for (std::size_t j = 0; j < count; ++j) {
        at[j] = sum;
        sum += m_perPlace[base + j];
      }
      at[count] = sum;
      std::uint32_t begin[kBucketNodes + 1];
      std::copy(at, at + count + 1, begin);
      for (std::uint32_t i = m_first[b]; i < m_next[b]; ++i)
        sorted[at[m_pairs[i].node - base]++] = elements[m_pairs[i].element].get();
      for (std::size_t j = 0; j < count; ++j)
        if (at[j] != begin[j]) {
          auto& list = nodes[base + j]->elements;
          list.insert(list.end(), sorted.data() + begin[j], sorted.data() + at[j]);
        }
    }
  }

 private:
  // 1,024 nodes a bucket: their lists (a quarter of a megabyte) stay in
  // the cache while their bucket is entered.
  static constexpr unsigned kBucketShift = 10;
  static constexpr std::size_t kBucketNodes = std::size_t(1) << kBucketShift;
  struct Pair {
    std::uint32_t node;
    std::uint32_t element;
  };
  static std::size_t sumOf(const ModelStorage::Array<std::uint32_t>& perPlace) {
    std::size_t sum = 0;
    for (std::size_t k = 0; k < perPlace.size(); ++k) sum += perPlace[k];
    return sum;
  }
  ModelStorage::Array<std::uint32_t> m_first;  // where each bucket begins
  ModelStorage::Array<std::uint32_t> m_next;   // where its next pair goes
  ModelStorage::Array<Pair> m_pairs;
  ModelStorage::Array<std::uint32_t> m_perPlace;  // elements per node, taken over
};

CPoint2d at(const CVertex* v) { return CPoint2d(v->x, v->y); }

// A node of no vertex at p numbered id (as CMesh::makeNode).
NodePtr placeNode(NodePtr node, const CPoint2d& p, int id) {
  node->position = Point<double>(p.x, p.y, 0.0);
  node->number = id;
  node->vertex = nullptr;
  return node;
}

// Where the nodes of no vertex come from: the mesh one by one, or a table.
using MakeNode = NodePtr (*)(CMesh&, NodeTable*, const CPoint2d&, int);

NodePtr nodeOfMesh(CMesh& m, NodeTable*, const CPoint2d& p, int id) {
  CPoint2d q = p;
  return m.makeNode(q, id);
}

NodePtr nodeOfTable(CMesh&, NodeTable* table, const CPoint2d& p, int id) { return placeNode(table->next(), p, id); }

// A quadrilateral allocated alone, or in slots when given.
std::unique_ptr<CFEQuad4> makeQuad4(ElementSlots* slots, int e, const NodePtr& a, const NodePtr& b, const NodePtr& c,
                                    const NodePtr& d, const CMetal* material) {
  if (slots) return slots->make<CFEQuad4>(e, a, b, c, d, material);
  return std::make_unique<CFEQuad4>(e, a, b, c, d, material);
}

// The four nodes and three quadrilaterals of triangle t with corner nodes
// n1, n2, n3 (see CMesh::makeQuad4s); the nodes from make, the
// quadrilaterals in slots when given.
void addQuad4s(CMesh& m, const CTriangle* t, const CMetal* material, int n, int e, NodePtr n1, NodePtr n2, NodePtr n3,
               MakeNode make = nodeOfMesh, NodeTable* table = nullptr, ElementSlots* slots = nullptr) {
  const CPoint2d p1 = at(t->vertex0);
  const CPoint2d p2 = at(t->vertex1);
  const CPoint2d p3 = at(t->vertex2);
  CPoint2d c = (p1 + p2 + p3) * (1.0 / 3.0);
  CPoint2d m12 = (p1 + p2) * 0.5;
  CPoint2d m23 = (p2 + p3) * 0.5;
  CPoint2d m31 = (p3 + p1) * 0.5;
  NodePtr C = make(m, table, c, n);
  NodePtr M12 = make(m, table, m12, n + 1);
  NodePtr M23 = make(m, table, m23, n + 2);
  NodePtr M31 = make(m, table, m31, n + 3);
  for (const NodePtr& node : {C, M12, M23, M31}) m.nodes.push_back(node);
  m.quad4Elements.push_back(makeQuad4(slots, e, n1, M12, C, M31, material));
  m.quad4Elements.push_back(makeQuad4(slots, e + 1, M12, n2, M23, C, material));
  m.quad4Elements.push_back(makeQuad4(slots, e + 2, C, M23, n3, M31, material));
}

}  // namespace

void CMesh::create2DFEM(double thickness) {
  topologyChanged();
  markInsideNodes();
  if (incomplete) {
    // A mesh stopped early may still have live triangles out to the
    // bounding vertices: only triangles clear of them make elements.
    for (int i = 0; i < nNodes; ++i) vertices[i].inside = false;
    for (int i = 0; i < nTriangles; ++i) {
      const CTriangle& t = triangles[i];
      if (t.alive && !containsBoundingNodes(t.vertex0, t.vertex1, t.vertex2))
        t.vertex0->inside = t.vertex1->inside = t.vertex2->inside = true;
    }
  }
  // The lists grow once, to their final sizes.
  int insideCount = 0;
  for (int i = 0; i < nNodes; ++i) insideCount += vertices[i].inside ? 1 : 0;
  nodes.reserve(nodes.size() + static_cast<std::size_t>(insideCount));
  int largest = 0;
  NodeTable vertexNodes(static_cast<std::size_t>(insideCount));
  const std::size_t firstVertexNode = nodes.size();
  const std::size_t madeNodes = static_cast<std::size_t>(insideCount);
  ModelStorage::Array<int> madeIds(madeNodes);  // the numbers of the nodes made here
  for (int i = 0; i < nNodes; ++i) {
    CVertex* v = &vertices[i];
    if (!v->inside) continue;
    NodePtr node = vertexNodes.next();
    node->position = Point<double>(v->x, v->y, 0.0);
    node->vertex = v;
    madeIds[nodes.size() - firstVertexNode] = v->id;
    nodes.push_back(std::move(node));
    if (v->id > largest) largest = v->id;
  }
  int nextNode = largest + 1;
  int nextElement = 0;
  trng3Elements.clear();
  quad4Elements.clear();
  auto makesElements = [&](const CTriangle& t) {
    return t.alive && !(incomplete && containsBoundingNodes(t.vertex0, t.vertex1, t.vertex2));
  };
  // How many elements each vertex's node will join, so that every node's
  // element list is made once at its size.
  std::size_t elementCount = 0;
  bool foreignCorner = false;  // a corner outside the vertex array
  ModelStorage::Array<int> joins(static_cast<std::size_t>(nNodes), 0);
  for (int i = 0; i < nTriangles; ++i) {
    const CTriangle& t = triangles[i];
    if (!makesElements(t)) continue;
    ++elementCount;
    for (const CVertex* v : {t.vertex0, t.vertex1, t.vertex2}) {
      const int at = vertices.indexOf(v);
      if (at >= 0 && at < nNodes)
        ++joins[static_cast<std::size_t>(at)];
      else
        foreignCorner = true;
    }
  }
  NodeTable quadNodes(elementType == QUAD4 ? 4 * elementCount : 0);
  // The elements in one block too (see ElementSlots).
  ElementSlots slots(elementType == QUAD4 ? sizeof(CFEQuad4) : sizeof(CFETrng3),
                     elementType == QUAD4 ? 3 * elementCount : elementCount);
  if (elementType == QUAD4) {
    quad4Elements.reserve(3 * elementCount);
    nodes.reserve(nodes.size() + 4 * elementCount);
  } else {
    trng3Elements.reserve(elementCount);
  }
  // The node of each vertex that joins an element, by the vertex's place
  // in the array: looked up once per vertex in vertex order, so that the
  // pass over the triangles reads one table instead of each corner's
  // vertex record and the number table (random reads that dominate the
  // build of a large model). Pointers into `nodes`, whose room is
  // reserved above, stay valid while the quadrilaterals' nodes are added.
  // Triangles are entered in their nodes' element lists node by node
  // after the pass (see ElementLists) when every corner is a vertex of
  // the array; quadrilaterals, as their new nodes come, one by one.
  const bool listsByNode = elementType != QUAD4 && !foreignCorner && ElementLists::fits(3 * elementCount);
  ModelStorage::Array<std::uint32_t> perPlace(listsByNode ? nodes.size() : 0, 0);
  // Places in 32 bits, as the counts of ElementLists.
  constexpr std::uint32_t kNoPlace = UINT32_MAX;
  if (nodes.size() >= kNoPlace) throw std::length_error("too many nodes for an element model");
  ModelStorage::Array<std::uint32_t> placeOf(static_cast<std::size_t>(nNodes), kNoPlace);
  {
    const NodeLookup find(nodes, firstVertexNode, madeIds);
    for (int i = 0; i < nNodes; ++i) {
      const std::size_t joined = static_cast<std::size_t>(joins[static_cast<std::size_t>(i)]);
      if (joined == 0) continue;
      const NodePtr* n = find.at(vertices[i].id);
      if (!n) continue;
      const std::size_t place = static_cast<std::size_t>(n - nodes.data());
      placeOf[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(place);
      if (listsByNode) perPlace[place] += static_cast<std::uint32_t>(joined);
      // A node made here has an empty list with room for a few
      // elements inside it: it is left untouched unless it needs more.
      if (place - firstVertexNode >= madeNodes || joined > CFENodeAnalysis::kInlineElements)
        (*n)->elements.reserve((*n)->elements.size() + joined);
    }
  }
  madeIds.reset();
  joins.reset();
  ElementLists lists(perPlace);
  auto cornerOf = [&](const CVertex* v) {
    const int at = vertices.indexOf(v);
    return at >= 0 && at < nNodes ? placeOf[static_cast<std::size_t>(at)] : kNoPlace;
  };
  // A vertex of the array without a node has none by number either (the
  // lookup finds every node): the search is left to foreign corners. A
  // node made above is taken from its table, any other from the list.
  auto cornerNode = [&](std::uint32_t k, const CVertex* v) -> NodePtr {
    if (k == kNoPlace) return listsByNode ? nullptr : FEMfindNode(v->id);
    if (k - firstVertexNode < madeNodes) return vertexNodes.made(k - firstVertexNode);
    return nodes[k];
  };
  try {
    for (int i = 0; i < nTriangles; ++i) {
      CTriangle* t = &triangles[i];
      if (!makesElements(*t)) continue;
      const std::uint32_t at[3] = {cornerOf(t->vertex0), cornerOf(t->vertex1), cornerOf(t->vertex2)};
      NodePtr n1 = cornerNode(at[0], t->vertex0);
      NodePtr n2 = cornerNode(at[1], t->vertex1);
      NodePtr n3 = cornerNode(at[2], t->vertex2);
      if (elementType == QUAD4) {
        addQuad4s(*this, t, t->material, nextNode, nextElement, n1, n2, n3, nodeOfTable, &quadNodes, &slots);
        nextNode += 4;
        nextElement += 3;
        continue;
      }
      auto e = slots.make<CFETrng3>();
      e->isWelded(t->welded);
      e->id = nextElement++;
      if (!listsByNode) {
        e->set(std::move(n1), std::move(n2), std::move(n3), t->material, thickness);
      } else {
        e->setUnlisted(std::move(n1), std::move(n2), std::move(n3), t->material, thickness);
        for (const std::uint32_t k : at) lists.add(k, trng3Elements.size());
      }
      trng3Elements.push_back(std::move(e));
    }
  } catch (...) {
    // The elements made so far stay, each in its nodes' lists.
    lists.enter(nodes, trng3Elements);
    throw;
  }
  lists.enter(nodes, trng3Elements);
}

void CMesh::makeQuad4s(CTriangle* t, const CMetal* m, int firstNodeId, int firstElementId) {
  topologyChanged();
  addQuad4s(*this, t, m, firstNodeId, firstElementId, FEMfindNode(t->vertex0->id), FEMfindNode(t->vertex1->id),
            FEMfindNode(t->vertex2->id));
}

std::shared_ptr<CFENodeAnalysis> CMesh::makeNode(CPoint2d& p, int nodeId) {
  topologyChanged();
  return placeNode(std::make_shared<CFENodeAnalysis>(), p, nodeId);
}

std::shared_ptr<CFENodeAnalysis> CMesh::FEMfindNode(int nodeId) {
  for (const auto& n : nodes)
    if (n->id() == nodeId) return n;
  return nullptr;
}
