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

namespace {

using NodePtr = std::shared_ptr<CFENodeAnalysis>;

// The node list's first node of each number, as FEMfindNode finds it:
// numbers from 0 to a bound near the list's size through a flat table,
// any others (negative, or far apart after renumbering) through a map.
class NodeLookup {
public:
    explicit NodeLookup(const std::vector<NodePtr>& nodes) : m_nodes(nodes)
    {
        const std::size_t bound = 4 * nodes.size() + 16;
        for (std::size_t i = nodes.size(); i-- > 0;) {
            const int id = nodes[i]->id();
            if (id >= 0 && static_cast<std::size_t>(id) < bound) {
                if (static_cast<std::size_t>(id) >= m_flat.size())
                    m_flat.resize(static_cast<std::size_t>(id) + 1, kNone);
                m_flat[static_cast<std::size_t>(id)] = i;
            } else {
                m_other[id] = i;  // from the last to the first: the first stays
            }
        }
    }
    // The node's place in the list, null when no node has that number.
    const NodePtr* at(int id) const
    {
        if (id >= 0 && static_cast<std::size_t>(id) < m_flat.size())
            return m_flat[static_cast<std::size_t>(id)] == kNone ? nullptr : &m_nodes[m_flat[static_cast<std::size_t>(id)]];
        auto it = m_other.find(id);
        return it == m_other.end() ? nullptr : &m_nodes[it->second];
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    const std::vector<NodePtr>& m_nodes;
    std::vector<std::size_t> m_flat;
    std::unordered_map<int, std::size_t> m_other;
};

// Nodes made a block at a time: a block of up to kNodesPerBlock nodes is one
// array, and the pointer to each of its nodes shares the block's
// ownership (the block goes when its last node is let go). A large model
// then costs two allocations per block instead of two per node, and a
// node's count of owners lies next to its neighbours' instead of in a
// block of its own. The nodes are constructed in order, so that their
// unique ids follow one another as when they were made one by one.
class NodeBlocks {
public:
    // Room for exactly `count` nodes: no node beyond them is constructed
    // (past them, each node is a block of its own).
    explicit NodeBlocks(std::size_t count) : m_left(count) {}
    // The next node, new as CFENodeAnalysis() makes it.
    NodePtr next()
    {
        if (m_used == m_size) {
            m_size = std::max<std::size_t>(1, std::min(m_left, kNodesPerBlock));
            m_left -= std::min(m_left, m_size);
            m_block = std::shared_ptr<CFENodeAnalysis[]>(new CFENodeAnalysis[m_size]);
            m_blocks.push_back(m_block);
            m_used = 0;
        }
        return NodePtr(m_block, &m_block[m_used++]);
    }
    // The j-th node handed out, j below `count`: found from a table of one
    // entry per block instead of a list of one per node.
    NodePtr made(std::size_t j) const
    {
        const auto& block = m_blocks[j / kNodesPerBlock];
        return NodePtr(block, &block[j % kNodesPerBlock]);
    }

private:
    // Small enough (about 47 kB) for the allocator's heap, so that a block
    // is not mapped afresh from the system at each build.
    static constexpr std::size_t kNodesPerBlock = 256;
    std::shared_ptr<CFENodeAnalysis[]> m_block;
    std::vector<std::shared_ptr<CFENodeAnalysis[]>> m_blocks;
    std::size_t m_size = 0;
    std::size_t m_used = 0;
    std::size_t m_left;
};

// The element lists of a model's nodes, gathered while the elements are
// made in triangle order and entered node by node afterwards: each node's
// list is then written once, in the order of the nodes, instead of a node
// far from the last one being reached for every corner of every element
// (random reads that dominate the build of a large model). Keyed by the
// node's place in the model's list; each node's elements keep the order in
// which they were added. Room is counted in 32 bits, so that the tables
// read at random for every corner stay small.
class ElementLists {
public:
    // Whether `total` elements in all fit the counts.
    static bool fits(std::size_t total) { return total < UINT32_MAX; }
    // Room for perPlace[k] elements of the node at place k (in all, a
    // total that fits).
    explicit ElementLists(const std::vector<std::uint32_t>& perPlace)
        : m_first(perPlace.size()), m_next(perPlace.size())
    {
        std::uint32_t total = 0;
        for (std::size_t k = 0; k < perPlace.size(); ++k) {
            m_first[k] = m_next[k] = total;
            total += perPlace[k];
        }
        m_entries.resize(total);
    }
    // Adds e to the elements of the node at place k (within its room).
    void add(std::size_t k, CFEElementAnalysis* e) { m_entries[m_next[k]++] = e; }
    // Appends the elements added for each node to its list, node by node.
    void enter(const std::vector<NodePtr>& nodes) const
    {
        for (std::size_t k = 0; k < m_first.size(); ++k) {
            if (m_next[k] == m_first[k])
                continue;
            auto& list = nodes[k]->elements;
            list.insert(list.end(), m_entries.begin() + static_cast<std::ptrdiff_t>(m_first[k]),
                        m_entries.begin() + static_cast<std::ptrdiff_t>(m_next[k]));
        }
    }

private:
    std::vector<std::uint32_t> m_first;  // where each place's room begins
    std::vector<std::uint32_t> m_next;   // where its next element goes
    std::vector<CFEElementAnalysis*> m_entries;
};

CPoint2d at(const CVertex* v)
{
    return CPoint2d(v->x, v->y);
}

// A node of no vertex at p numbered id (as CMesh::makeNode).
NodePtr placeNode(NodePtr node, const CPoint2d& p, int id)
{
    node->position = Point<double>(p.x, p.y, 0.0);
    node->number = id;
    node->vertex = nullptr;
    return node;
}

// Where the nodes of no vertex come from: the mesh one by one, or blocks.
using MakeNode = NodePtr (*)(CMesh&, NodeBlocks*, const CPoint2d&, int);

NodePtr nodeOfMesh(CMesh& m, NodeBlocks*, const CPoint2d& p, int id)
{
    CPoint2d q = p;
    return m.makeNode(q, id);
}

NodePtr nodeOfBlocks(CMesh&, NodeBlocks* blocks, const CPoint2d& p, int id)
{
    return placeNode(blocks->next(), p, id);
}

// A quadrilateral allocated alone, or in slots when given.
std::unique_ptr<CFEQuad4> makeQuad4(ElementSlots* slots, int e, const NodePtr& a, const NodePtr& b,
                                    const NodePtr& c, const NodePtr& d, const CMetal* material)
{
    if (slots)
        return slots->make<CFEQuad4>(e, a, b, c, d, material);
    return std::make_unique<CFEQuad4>(e, a, b, c, d, material);
}

// The four nodes and three quadrilaterals of triangle t with corner nodes
// n1, n2, n3 (see CMesh::makeQuad4s); the nodes from make, the
// quadrilaterals in slots when given.
void addQuad4s(CMesh& m, const CTriangle* t, const CMetal* material, int n, int e, NodePtr n1,
               NodePtr n2, NodePtr n3, MakeNode make = nodeOfMesh, NodeBlocks* blocks = nullptr,
               ElementSlots* slots = nullptr)
{
    const CPoint2d p1 = at(t->vertex0);
    const CPoint2d p2 = at(t->vertex1);
    const CPoint2d p3 = at(t->vertex2);
    CPoint2d c = (p1 + p2 + p3) * (1.0 / 3.0);
    CPoint2d m12 = (p1 + p2) * 0.5;
    CPoint2d m23 = (p2 + p3) * 0.5;
    CPoint2d m31 = (p3 + p1) * 0.5;
    NodePtr C = make(m, blocks, c, n);
    NodePtr M12 = make(m, blocks, m12, n + 1);
    NodePtr M23 = make(m, blocks, m23, n + 2);
    NodePtr M31 = make(m, blocks, m31, n + 3);
    for (const NodePtr& node : {C, M12, M23, M31})
        m.nodes.push_back(node);
    m.quad4Elements.push_back(makeQuad4(slots, e, n1, M12, C, M31, material));
    m.quad4Elements.push_back(makeQuad4(slots, e + 1, M12, n2, M23, C, material));
    m.quad4Elements.push_back(makeQuad4(slots, e + 2, C, M23, n3, M31, material));
}

}  // namespace

void CMesh::create2DFEM(double thickness)
{
    topologyChanged();
    markInsideNodes();
    if (incomplete) {
        // A mesh stopped early may still have live triangles out to the
        // bounding vertices: only triangles clear of them make elements.
        for (int i = 0; i < nNodes; ++i)
            vertices[i].inside = false;
        for (int i = 0; i < nTriangles; ++i) {
            const CTriangle& t = triangles[i];
            if (t.alive && !containsBoundingNodes(t.vertex0, t.vertex1, t.vertex2))
                t.vertex0->inside = t.vertex1->inside = t.vertex2->inside = true;
        }
    }
    // The lists grow once, to their final sizes.
    int insideCount = 0;
    for (int i = 0; i < nNodes; ++i)
        insideCount += vertices[i].inside ? 1 : 0;
    nodes.reserve(nodes.size() + static_cast<std::size_t>(insideCount));
    int largest = 0;
    NodeBlocks vertexNodes(static_cast<std::size_t>(insideCount));
    const std::size_t firstVertexNode = nodes.size();
    for (int i = 0; i < nNodes; ++i) {
        CVertex* v = &vertices[i];
        if (!v->inside)
            continue;
        NodePtr node = vertexNodes.next();
        node->position = Point<double>(v->x, v->y, 0.0);
        node->vertex = v;
        nodes.push_back(std::move(node));
        if (v->id > largest)
            largest = v->id;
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
    std::vector<int> joins(static_cast<std::size_t>(nNodes), 0);
    for (int i = 0; i < nTriangles; ++i) {
        const CTriangle& t = triangles[i];
        if (!makesElements(t))
            continue;
        ++elementCount;
        for (const CVertex* v : {t.vertex0, t.vertex1, t.vertex2}) {
            const int at = vertices.indexOf(v);
            if (at >= 0 && at < nNodes)
                ++joins[static_cast<std::size_t>(at)];
            else
                foreignCorner = true;
        }
    }
    NodeBlocks quadNodes(elementType == QUAD4 ? 4 * elementCount : 0);
    // The elements in blocks too (see ElementSlots).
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
    std::vector<std::uint32_t> perPlace(listsByNode ? nodes.size() : 0, 0);
    // Places in 32 bits, as the counts of ElementLists.
    constexpr std::uint32_t kNoPlace = UINT32_MAX;
    if (nodes.size() >= kNoPlace)
        throw std::length_error("too many nodes for an element model");
    std::vector<std::uint32_t> placeOf(static_cast<std::size_t>(nNodes), kNoPlace);
    {
        const NodeLookup find(nodes);
        for (int i = 0; i < nNodes; ++i) {
            const std::size_t joined = static_cast<std::size_t>(joins[static_cast<std::size_t>(i)]);
            if (joined == 0)
                continue;
            const NodePtr* n = find.at(vertices[i].id);
            if (n)
                placeOf[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(n - nodes.data());
            if (n && listsByNode)
                perPlace[static_cast<std::size_t>(n - nodes.data())] += static_cast<std::uint32_t>(joined);
            else if (n)
                (*n)->elements.reserve((*n)->elements.size() + joined);
        }
    }
    std::vector<int>().swap(joins);
    ElementLists lists(perPlace);
    std::vector<std::uint32_t>().swap(perPlace);
    auto cornerOf = [&](const CVertex* v) {
        const int at = vertices.indexOf(v);
        return at >= 0 && at < nNodes ? placeOf[static_cast<std::size_t>(at)] : kNoPlace;
    };
    // A vertex of the array without a node has none by number either (the
    // lookup finds every node): the search is left to foreign corners. A
    // node made above is taken from its block, any other from the list.
    const std::size_t madeNodes = static_cast<std::size_t>(insideCount);
    auto cornerNode = [&](std::uint32_t k, const CVertex* v) -> NodePtr {
        if (k == kNoPlace)
            return listsByNode ? nullptr : FEMfindNode(v->id);
        if (k - firstVertexNode < madeNodes)
            return vertexNodes.made(k - firstVertexNode);
        return nodes[k];
    };
    try {
        for (int i = 0; i < nTriangles; ++i) {
            CTriangle* t = &triangles[i];
            if (!makesElements(*t))
                continue;
            const std::uint32_t at[3] = {cornerOf(t->vertex0), cornerOf(t->vertex1), cornerOf(t->vertex2)};
            NodePtr n1 = cornerNode(at[0], t->vertex0);
            NodePtr n2 = cornerNode(at[1], t->vertex1);
            NodePtr n3 = cornerNode(at[2], t->vertex2);
            if (elementType == QUAD4) {
                addQuad4s(*this, t, t->material, nextNode, nextElement, n1, n2, n3, nodeOfBlocks,
                          &quadNodes, &slots);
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
                for (const std::uint32_t k : at)
                    lists.add(k, e.get());
            }
            trng3Elements.push_back(std::move(e));
        }
    } catch (...) {
        // The elements made so far stay, each in its nodes' lists.
        lists.enter(nodes);
        throw;
    }
    lists.enter(nodes);
}

void CMesh::makeQuad4s(CTriangle* t, const CMetal* m, int firstNodeId, int firstElementId)
{
    topologyChanged();
    addQuad4s(*this, t, m, firstNodeId, firstElementId, FEMfindNode(t->vertex0->id),
              FEMfindNode(t->vertex1->id), FEMfindNode(t->vertex2->id));
}

std::shared_ptr<CFENodeAnalysis> CMesh::makeNode(CPoint2d& p, int nodeId)
{
    topologyChanged();
    return placeNode(std::make_shared<CFENodeAnalysis>(), p, nodeId);
}

std::shared_ptr<CFENodeAnalysis> CMesh::FEMfindNode(int nodeId)
{
    for (const auto& n : nodes)
        if (n->id() == nodeId)
            return n;
    return nullptr;
}
