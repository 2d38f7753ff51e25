// CMesh: storage in a model file and the resolution of the stored links.
#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "drevoline/mesh/CFENodeAnalysis.h"
#include "drevoline/mesh/CFEQuad4.h"
#include "drevoline/mesh/CFETrng3.h"
#include "drevoline/mesh/CMesh.h"
#include "drevoline/mesh/CMeshIdIndex.h"
#include "drevoline/mesh/ElementSlots.h"
#include "drevoline/mesh/LoadedMaterial.h"
#include "drevoline/mesh/MeshKeptIds.h"
#include "drevoline/mesh/NodeTable.h"
#include "platform/core/CArchive.h"
#include "platform/core/HugePages.h"

namespace {

// Separates the sections of a mesh record.
constexpr int kCheckValue = 10101010;
// Largest count or array limit a file may state; anything above is damage.
constexpr int kMaxStoredCount = CMesh::kMaxRecords;

// The fewest bytes each stored record takes (a name takes at least its
// length byte), so that a count can be checked against the bytes left.
constexpr int kVertexBytes = 4 + 8 + 8 + 1;
constexpr int kSegmentBytes = 4 + 1 + 4 + 4;
constexpr int kEdgeBytes = 4 + 1 + 5 * 4;
constexpr int kTriangleBytes = 4 + 6 * 4 + 1 + 1;
constexpr int kNodeBytes = 3 * 4 + 3 * 8 + 6 * 4 + 4 + 3 * 4 + 3 * 8;
constexpr int kElementBytes = 4 * 4 + 1;
constexpr int kSizeControlBytes = 4 * 8;

const char* const kElementsFailed = "Unable to restore elements of mesh";
const char* const kNodesFailed = "Restore of nodes for mesh failed";

void expectCheck(CArchive& ar, const char* failure) {
  int check = 0;
  ar >> check;
  if (check != kCheckValue) throw std::logic_error(failure);
}

// A stored count of records of at least recordBytes each: "Bad file" when
// it is negative, above capacity or more than the rest of the file holds,
// so that nothing is allocated for a damaged count.
int readCount(CArchive& ar, int capacity, int recordBytes) {
  int n = 0;
  ar >> n;
  if (n < 0 || n > capacity || static_cast<ULONGLONG>(n) * static_cast<ULONGLONG>(recordBytes) > ar.BytesLeft())
    throw std::logic_error("Bad file");
  return n;
}

void checkCapacity(int n) {
  if (n < 0 || n > kMaxStoredCount) throw std::logic_error("Bad file");
}

// Reads the stored count (at most `limit`, the stored limit of the array)
// and makes a new array of that many records once the count has been
// checked against the bytes left. The mesh may hand out records above the
// count up to the limit but never past twice the count: a limit is only a
// number in the file, and a file of a few kilobytes must not make gigabytes
// of records. `room` is set to that bound; the hand-outs grow the array
// towards it when they need to, so an opened mesh that is never welded
// costs no memory for records it never uses. Returns the count.
template <class Record>
int makeArray(CArchive& ar, RecordArray<Record>& array, int limit, int recordBytes, int& room) {
  const int n = readCount(ar, limit, recordBytes);
  array.allocate(n);
  room = std::min(limit, 2 * n);
  return n;
}

// makeArray, then that many records.
template <class Record>
int loadArray(CArchive& ar, RecordArray<Record>& array, int limit, int recordBytes, int& room) {
  const int n = makeArray(ar, array, limit, recordBytes, room);
  for (int i = 0; i < n; ++i) array[i].Serialize(ar);
  return n;
}

// The same for records with links: their stored ids go to `links`.
template <class Record>
int loadArray(CArchive& ar, RecordArray<Record>& array, int limit, int recordBytes, int& room,
              CMesh::StoredLinkArray<typename Record::StoredLinks>& links) {
  const int n = makeArray(ar, array, limit, recordBytes, room);
  HugePages::reserveFilled(links, static_cast<std::size_t>(n));
  links.assign(static_cast<std::size_t>(n), {});
  for (int i = 0; i < n; ++i) array[i].Serialize(ar, links[static_cast<std::size_t>(i)]);
  return n;
}

// "Bad file" unless each stored link of the edges lies within the old id
// bound or names a record of its array, so that ids above that bound load
// where the arrays hold them. Ids within the bound are checked when the
// links are resolved.
void checkEdgeLinks(const CMesh& m) {
  auto check = [](int id, int last) {
    if (!CMesh::storableId(id, last)) throw std::logic_error("Bad file");
  };
  for (int i = 0; i < m.nEdges; ++i) {
    const CEdge::StoredLinks& s = m.storedLinks->edges[static_cast<std::size_t>(i)];
    check(s.vertexA, m.nNodes);  // vertex ids run to nNodes (index + 1)
    check(s.vertexB, m.nNodes);
    check(s.leftTriangle, m.nTriangles - 1);
    check(s.rightTriangle, m.nTriangles - 1);
    check(s.segment, m.nSegments - 1);
  }
}

using VertexPair = std::pair<const CVertex*, const CVertex*>;

struct VertexPairHash {
  std::size_t operator()(const VertexPair& p) const {
    const std::hash<const CVertex*> h;
    return h(p.first) * 31u ^ h(p.second);
  }
};

// Collects a mesh record's values as `ar <<` writes them (each value's
// bytes as they lie in memory, a bool as one byte 0 or 1) and hands them
// to the archive in runs of some tens of kilobytes: one call per run, not
// one per value. The values are copied behind a cursor into room made
// ahead, so that a value costs one copy (a node record holds twenty).
class RecordSink {
 public:
  explicit RecordSink(CArchive& ar) : m_ar(ar), m_bytes(kRun + 1024) {}
  RecordSink(const RecordSink&) = delete;
  RecordSink& operator=(const RecordSink&) = delete;

  template <class T>
  void put(T v) {
    static_assert(std::is_trivially_copyable_v<T>);
    append(reinterpret_cast<const BYTE*>(&v), sizeof v);
  }
  void putBool(bool b) { put(static_cast<BYTE>(b ? 1 : 0)); }
  void putInts(const int* v, std::size_t n) { append(reinterpret_cast<const BYTE*>(v), n * sizeof(int)); }
  // A long run (the kept edge records) goes to the archive as it is,
  // without a copy here.
  void append(const BYTE* p, std::size_t n) {
    if (n >= kRun) {
      flush();
      write(p, n);
      return;
    }
    if (m_used + n > m_bytes.size()) m_bytes.resize(m_used + n + 1024);
    std::memcpy(m_bytes.data() + m_used, p, n);
    m_used += n;
  }
  void append(const std::vector<BYTE>& bytes) { append(bytes.data(), bytes.size()); }
  // After each record: hands the run over once it is long enough.
  void recordDone() {
    if (m_used >= kRun) flush();
  }
  // Hands over what was collected (before anything is written through
  // the archive itself, and at the end).
  void flush() {
    write(m_bytes.data(), m_used);
    m_used = 0;
  }

 private:
  void write(const BYTE* p, std::size_t n) {
    for (std::size_t at = 0; at < n;) {
      const std::size_t part = std::min<std::size_t>(n - at, std::size_t{1} << 30);
      m_ar.Write(p + at, static_cast<UINT>(part));
      at += part;
    }
  }

  static constexpr std::size_t kRun = std::size_t{64} << 10;
  CArchive& m_ar;
  std::vector<BYTE> m_bytes;  // room; the first m_used bytes are collected
  std::size_t m_used = 0;
};

// The stored bytes of each material's name, asked once per run of records
// of one material.
class MaterialNames {
 public:
  const std::vector<BYTE>& of(const CMetal* m) {
    if (m != m_last) {
      m_bytes = materialNameBytes(m->name);
      m_last = m;
    }
    return m_bytes;
  }

 private:
  const CMetal* m_last = nullptr;
  std::vector<BYTE> m_bytes;
};

// The elements a mesh stores: those of its element type.
std::size_t storedElementCount(const CMesh& m) {
  if (m.elementType == QUAD4) return m.quad4Elements.size();
  return m.elementType == TRNG3 ? m.trng3Elements.size() : 0;
}

}  // namespace

void CMesh::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    const bool hasModel = !nodes.empty();
    ar << hasModel;
    if (!hasModel) return;
    const KeptIds& ids = idsToStore();
    storeRecords(ar, ids);
    storeModel(ar, ids);
    return;
  }
  const ULONGLONG left = ar.BytesLeft();
  bool hasModel = false;
  ar >> hasModel;
  if (!hasModel) return;
  clear();
  // A mesh read again holds the stored controls only.
  sizeControls.clear();
  const LoadedMaterialScope materials;
  loadRecords(ar);
  IndexScope index(*this);
  loadModel(ar);
  // A stream of unknown length (the largest count) tells nothing.
  const ULONGLONG read = left - ar.BytesLeft();
  bytesLoaded = left != ~ULONGLONG{0} && read <= left ? static_cast<std::size_t>(read) : 0;
}

void CMesh::forgetKeptIds() { keptIds.reset(); }

const CMesh::KeptIds& CMesh::idsToStore() {
  if (keptIds && keptIds->stamp == topologyStamp && keptIds->nSegments == nSegments && keptIds->nEdges == nEdges &&
      keptIds->nTriangles == nTriangles && keptIds->elementType == elementType && keptIds->nodeCount == nodes.size() &&
      keptIds->elementCount == storedElementCount(*this)) {
    if (verifyKeptIds) {
      bool renumbered = false;
      const KeptIds fresh = collectIds(renumbered);
      if (!(fresh == *keptIds)) throw std::logic_error("mesh records changed without a new topology stamp");
    }
    return *keptIds;
  }
  keptIds.reset();
  bool renumbered = false;
  auto fresh = std::make_unique<KeptIds>(collectIds(renumbered));
  fresh->stamp = topologyStamp;
  keptIds = std::move(fresh);
  // The edges were collected with the triangles' ids as they were before
  // the triangles were numbered by their places: the next store, which
  // finds them numbered, must collect again.
  if (renumbered) topologyChanged();
  return *keptIds;
}

CMesh::KeptIds CMesh::collectIds(bool& renumbered) {
  KeptIds k;
  k.nSegments = nSegments;
  k.nEdges = nEdges;
  k.nTriangles = nTriangles;
  k.elementType = elementType;
  k.nodeCount = nodes.size();
  k.elementCount = storedElementCount(*this);
  for (int i = 0; i < nSegments; ++i) segments[i].id = i;
  // The edge records in the order and with the checks of CEdge's own,
  // written into one buffer of their whole size (id, frozen and five
  // ids each) rather than one grown by copies.
  constexpr std::size_t kEdgeRecordBytes = 4 + 1 + 5 * 4;
  const std::size_t edgeBytes = kEdgeRecordBytes * static_cast<std::size_t>(std::max(nEdges, 0));
  CMemFile file(edgeBytes > 0 && edgeBytes <= std::numeric_limits<UINT>::max() ? static_cast<UINT>(edgeBytes) : 1024);
  {
    CArchive ar(&file, CArchive::store);
    for (int i = 0; i < nEdges; ++i) {
      edges[i].id = i;
      edges[i].store(ar, nTriangles - 1);
    }
    ar.Close();
  }
  k.edges = file.GetBytes();
  renumbered = false;
  k.triangles.reserve(KeptIds::kPerTriangle * static_cast<std::size_t>(nTriangles));
  for (int i = 0; i < nTriangles; ++i) {
    CTriangle& t = triangles[i];
    renumbered = renumbered || t.id != i;
    t.id = i;
    k.triangles.push_back(i);
    for (int c = 0; c < 3; ++c) {
      const CEdge* e = t.edge(c);
      const CVertex* v = t.vertex(c);
      k.triangles.push_back(e ? e->id : -1);
      k.triangles.push_back(v ? v->id : -1);
    }
  }
  k.nodes.reserve(KeptIds::kPerNode * nodes.size());
  for (const auto& n : nodes) {
    k.nodes.push_back(n->number);
    k.nodes.push_back(n->vertex ? n->vertex->id : CFENodeAnalysis::kNoVertex);
    k.nodes.push_back(n->uniqueId);
  }
  k.elements.reserve(k.perElement() * k.elementCount);
  if (elementType == QUAD4) {
    for (const auto& q : quad4Elements) {
      k.elements.push_back(q->number);
      for (const auto& n : q->quadNodes) {
        if (!n) throw std::logic_error("null node point in quadrilateral");
        k.elements.push_back(n->id());
      }
    }
  } else if (elementType == TRNG3) {
    for (const auto& e : trng3Elements) {
      if (e->nodes.size() != 3) throw std::logic_error("null node point in triangle creation");
      k.elements.push_back(e->id);
      for (const auto& n : e->nodes) k.elements.push_back(n->id());
    }
  }
  return k;
}

void CMesh::storeRecords(CArchive& ar, const KeptIds& ids) {
  ar << id << maxEdges << maxSegments << maxNodes << maxTriangles << ultEdges << ultSegments << ultTriangles;
  RecordSink out(ar);
  out.put(nNodes);
  for (int i = 0; i < nNodes; ++i) {
    const CVertex& v = vertices[i];
    out.put(v.id);
    out.put(v.x);
    out.put(v.y);
    out.putBool(v.onBoundary);
    out.recordDone();
  }
  out.put(nSegments);
  out.flush();
  for (int i = 0; i < nSegments; ++i) {
    segments[i].id = i;
    segments[i].Serialize(ar);
  }
  out.put(nEdges);
  out.append(ids.edges.data(), ids.edges.size());
  out.put(nTriangles);
  MaterialNames names;
  for (int i = 0; i < nTriangles; ++i) {
    const CTriangle& t = triangles[i];
    if (!t.material) throw std::logic_error("material is not defined for element");
    out.putInts(&ids.triangles[KeptIds::kPerTriangle * static_cast<std::size_t>(i)], KeptIds::kPerTriangle);
    out.putBool(t.alive);
    out.append(names.of(t.material));
    out.recordDone();
  }
  out.flush();
}

void CMesh::storeModel(CArchive& ar, const KeptIds& ids) {
  ar << name << kCheckValue;
  RecordSink out(ar);
  out.put(static_cast<int>(nodes.size()));
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const CFENodeAnalysis& n = *nodes[i];
    out.putInts(&ids.nodes[KeptIds::kPerNode * i], KeptIds::kPerNode);
    out.put(n.position.x);
    out.put(n.position.y);
    out.put(n.position.z);
    for (int flag : n.fixedFlags) out.put(flag);
    if (n.lcDiscrete.empty()) {
      out.put(0);
    } else {
      out.flush();
      n.lcDiscrete->write(ar);
    }
    out.put(1);
    out.put(2);
    out.put(3);
    out.put(4.0);
    out.put(5.0);
    out.put(6.0);
    out.recordDone();
  }
  out.put(kCheckValue);
  out.put(elementType);
  if (elementType == QUAD4 || elementType == TRNG3) {
    MaterialNames names;
    const std::size_t per = ids.perElement();
    out.put(static_cast<int>(ids.elementCount));
    for (std::size_t i = 0; i < ids.elementCount; ++i) {
      const CMetal* material = elementType == QUAD4 ? quad4Elements[i]->material : trng3Elements[i]->material;
      out.putInts(&ids.elements[per * i], per);
      out.put(static_cast<BYTE>(material ? 1 : 0));
      if (material) out.append(names.of(material));
      out.recordDone();
    }
  }
  out.put(kCheckValue);
  out.put(static_cast<int>(sizeControls.size()));
  for (const LocalSizeControl& c : sizeControls) {
    out.put(c.x);
    out.put(c.y);
    out.put(c.radius);
    out.put(c.size);
  }
  out.put(kCheckValue);
  out.flush();
}

void CMesh::loadRecords(CArchive& ar) {
  topologyChanged();
  int limits[7] = {};
  ar >> id;
  for (int& n : limits) {
    ar >> n;
    checkCapacity(n);
  }
  // Until its array is made, each limit stays 0, so that a load that fails
  // part way leaves no limit beyond its array.
  vertices.reset();
  segments.reset();
  edges.reset();
  triangles.reset();
  maxNodes = ultNodes = maxSegments = ultSegments = maxEdges = ultEdges = maxTriangles = ultTriangles = 0;
  capacity = Capacity();
  if (!holePoints) holePoints = std::make_unique<CVertex[]>(kMaxHoles);

  // The mesh keeps its stored limits; its arrays hold the stored records
  // and some room above them for a later weld (loadArray), and the record
  // hand-outs stop at that room.
  const int storedMaxNodes = limits[2];
  nNodes = loadArray(ar, vertices, storedMaxNodes, kVertexBytes, capacity.nodes);
  maxNodes = ultNodes = storedMaxNodes;
  storedLinks = std::make_unique<StoredLinks>();
  nSegments = loadArray(ar, segments, limits[5], kSegmentBytes, capacity.segments, storedLinks->segments);
  maxSegments = limits[1];
  ultSegments = limits[5];
  nEdges = loadArray(ar, edges, limits[4], kEdgeBytes, capacity.edges, storedLinks->edges);
  maxEdges = limits[0];
  ultEdges = limits[4];
  nTriangles = loadArray(ar, triangles, limits[6], kTriangleBytes, capacity.triangles, storedLinks->triangles);
  maxTriangles = limits[3];
  ultTriangles = limits[6];
  checkEdgeLinks(*this);
}

void CMesh::loadModel(CArchive& ar) {
  topologyChanged();
  ar >> name;
  expectCheck(ar, kElementsFailed);
  const int nodeCount = readCount(ar, kMaxStoredCount, kNodeBytes);
  HugePages::reserveFilled(nodes, static_cast<std::size_t>(nodeCount));
  NodeTable table(static_cast<std::size_t>(nodeCount));
  for (int i = 0; i < nodeCount; ++i) {
    auto node = table.next();
    node->Serialize(ar, this);
    nodes.push_back(std::move(node));
  }
  expectCheck(ar, kNodesFailed);
  // Elements find their nodes by number: first match, as the scan gives it.
  const CFETrng3::NodeIndex nodeIndex = CFETrng3::indexNodes(nodes);
  ar >> elementType;
  // Room for the elements that will enter each node's list (six triangles
  // meet at a typical vertex; a quadrilateral node joins up to four): one
  // allocation per node where the list's growth would make four.
  if (elementType == QUAD4 || elementType == TRNG3)
    for (const auto& n : nodes) n->elements.reserve(elementType == TRNG3 ? 6 : 4);
  if (elementType == QUAD4) {
    const int count = readCount(ar, kMaxStoredCount, kElementBytes);
    HugePages::reserveFilled(quad4Elements, static_cast<std::size_t>(count));
    ElementSlots slots(sizeof(CFEQuad4), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      quad4Elements.push_back(slots.make<CFEQuad4>());
      quad4Elements.back()->Serialize(ar, &nodes, &nodeIndex);
    }
  } else if (elementType == TRNG3) {
    const int count = readCount(ar, kMaxStoredCount, kElementBytes);
    HugePages::reserveFilled(trng3Elements, static_cast<std::size_t>(count));
    ElementSlots slots(sizeof(CFETrng3), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      trng3Elements.push_back(slots.make<CFETrng3>());
      trng3Elements.back()->Serialize(ar, &nodes, &nodeIndex);
    }
  }
  expectCheck(ar, kElementsFailed);
  const int controls = readCount(ar, kMaxStoredCount, kSizeControlBytes);
  for (int i = 0; i < controls; ++i) {
    LocalSizeControl c;
    ar >> c.x >> c.y >> c.radius >> c.size;
    sizeControls.push_back(c);
  }
  expectCheck(ar, kElementsFailed);
}

void CMesh::resolveReferences() {
  topologyChanged();
  // Nothing to resolve: a mesh made here, or one resolved already.
  if (!storedLinks) return;
  // Records added since the load have no stored links to resolve.
  if (storedLinks->segments.size() != static_cast<std::size_t>(nSegments) ||
      storedLinks->edges.size() != static_cast<std::size_t>(nEdges) ||
      storedLinks->triangles.size() != static_cast<std::size_t>(nTriangles))
    throw std::logic_error("mesh records were added before its stored links were resolved");
  IndexScope index(*this);
  resolveSegments();
  resolveEdges();
  resolveTriangles();
  storedLinks.reset();
}

void CMesh::resolveSegments() {
  for (int i = 0; i < nSegments; ++i) {
    CSegment& s = segments[i];
    const CSegment::StoredLinks& stored = storedLinks->segments[static_cast<std::size_t>(i)];
    s.vertexA = findVertex(stored.vertexA);
    s.vertexB = findVertex(stored.vertexB);
    if (!s.vertexA || !s.vertexB) throw std::logic_error("segment restore failed.");
    if (s.curveName.IsEmpty()) throw std::logic_error("object associated with mesh segments isn't defined");
    s.curve = findCompositeCurve(s.vertexA->x, s.vertexA->y, s.curveName);
    if (!s.curve) throw std::logic_error("Composite curve not found.");
  }
}

void CMesh::resolveEdges() {
  const auto& stored = storedLinks->edges;
  for (int i = 0; i < nEdges; ++i) {
    CEdge& e = edges[i];
    const CEdge::StoredLinks& links = stored[static_cast<std::size_t>(i)];
    e.vertexA = findVertex(links.vertexA);
    e.leftTriangle = findTriangle(links.leftTriangle);
    e.vertexB = findVertex(links.vertexB);
    e.rightTriangle = findTriangle(links.rightTriangle);
    if (!e.vertexA || !e.vertexB) throw std::logic_error("Edge vertex failed to restore");
  }
  // The first edge joining the two vertices of each segment, as findEdge
  // gives it: only segments are looked up, so only their pairs are kept.
  std::unordered_map<VertexPair, CEdge*, VertexPairHash> firstEdge;
  firstEdge.reserve(static_cast<std::size_t>(nSegments));
  for (int i = 0; i < nSegments; ++i)
    firstEdge.emplace(std::minmax<const CVertex*>(segments[i].vertexA, segments[i].vertexB), nullptr);
  for (int i = 0; i < nEdges; ++i) {
    CEdge& e = edges[i];
    auto slot = firstEdge.find(std::minmax<const CVertex*>(e.vertexA, e.vertexB));
    if (slot != firstEdge.end() && !slot->second) slot->second = &e;
  }
  for (int i = 0; i < nEdges; ++i) {
    CEdge& e = edges[i];
    e.segment = nullptr;
    const int segment = stored[static_cast<std::size_t>(i)].segment;
    if (segment < 0) continue;
    if (segment >= nSegments) throw std::logic_error("restore of edge failed");
    CSegment* s = &segments[segment];
    auto found = firstEdge.find(std::minmax<const CVertex*>(s->vertexA, s->vertexB));
    if (found == firstEdge.end() || found->second != &e) throw std::logic_error("restore of edge failed");
    e.segment = s;
    if (e.leftTriangle && e.rightTriangle && e.leftTriangle->alive && e.rightTriangle->alive)
      throw std::logic_error("segment shouldn't have two edges.");
  }
}

void CMesh::resolveTriangles() {
  for (int i = 0; i < nTriangles; ++i) {
    CTriangle& t = triangles[i];
    const CTriangle::StoredLinks& stored = storedLinks->triangles[static_cast<std::size_t>(i)];
    MeshLink<CEdge>* edgeLinks[3] = {&t.edge0, &t.edge1, &t.edge2};
    MeshLink<CVertex>* vertexLinks[3] = {&t.vertex0, &t.vertex1, &t.vertex2};
    for (int k = 0; k < 3; ++k) {
      if (stored.edges[k] < 0 || stored.edges[k] >= nEdges) throw std::logic_error("Invalid edge index");
      *edgeLinks[k] = &edges[stored.edges[k]];
      *vertexLinks[k] = findVertex(stored.vertices[k]);
      if (!*vertexLinks[k]) throw std::logic_error("file restore failed");
    }
  }
}
