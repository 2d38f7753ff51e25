// Merging two meshes into one: renumbering, copying the records as ids,
// resolving the links and rebuilding the element model.
#include <memory>
#include <stdexcept>

#include "drevoline/mesh/CMesh.h"

namespace {

// Ids := array indices for the vertices, edges and segments in use.
void numberByIndex(CMesh& m) {
  // After this, each record in use has its array index as id, so ids in each mesh start at 0 with
  // no gaps; triangle ids are left as they are.
  for (int i = 0; i < m.nNodes; ++i) m.vertices[i].id = i;
  for (int i = 0; i < m.nEdges; ++i) m.edges[i].id = i;
  for (int i = 0; i < m.nSegments; ++i) m.segments[i].id = i;
}

// Copies the records of `from` into this mesh's arrays from the given
// offsets on, their links as ids (in to.storedLinks) for resolveReferences.
void copyRecords(CMesh& to, const CMesh& from, int vertexAt, int edgeAt, int triangleAt, int segmentAt) {
  // A missing link is stored as -1.
  auto vertexId = [&](const CVertex* v) { return v ? v->id : -1; };
  auto triangleId = [&](const CTriangle* t) { return t ? t->id : -1; };
  // The stored link tables must already hold slots for every offset written below; merge sizes
  // them to the summed counts before calling this.
  CMesh::StoredLinks& links = *to.storedLinks;
  for (int i = 0; i < from.nNodes; ++i) {
    const CVertex& s = from.vertices[i];
    CVertex& d = to.vertices[vertexAt + i];
    // Ids are copied unchanged, so the caller must shift them first; b's were shifted past a's
    // before its copy.
    d.id = s.id;
    d.x = s.x;
    d.y = s.y;
  }
  for (int i = 0; i < from.nEdges; ++i) {
    const CEdge& s = from.edges[i];
    CEdge& d = to.edges[edgeAt + i];
    d.id = s.id;
    CEdge::StoredLinks& stored = links.edges[static_cast<std::size_t>(edgeAt + i)];
    stored.vertexA = vertexId(s.vertexA);
    stored.vertexB = vertexId(s.vertexB);
    stored.leftTriangle = triangleId(s.leftTriangle);
    stored.rightTriangle = triangleId(s.rightTriangle);
    // The edge's segment is kept by id, like the other links, and turned back into a pointer only
    // after both meshes are copied.
    stored.segment = s.segment ? s.segment->id : -1;
  }
  for (int i = 0; i < from.nSegments; ++i) {
    const CSegment& s = from.segments[i];
    CSegment& d = to.segments[segmentAt + i];
    d.id = s.id;
    d.curveName = s.curveName;
    d.curve = s.curve;
    CSegment::StoredLinks& stored = links.segments[static_cast<std::size_t>(segmentAt + i)];
    stored.vertexA = vertexId(s.vertexA);
    stored.vertexB = vertexId(s.vertexB);
  }
  for (int i = 0; i < from.nTriangles; ++i) {
    const CTriangle& s = from.triangles[i];
    CTriangle& d = to.triangles[triangleAt + i];
    d.id = s.id;
    d.minAngle = s.minAngle;
    d.quality = s.quality;
    d.alive = s.alive;
    d.material = s.material;
    d.welded = s.welded;
    const CEdge* edgesOf[3] = {s.edge0, s.edge1, s.edge2};
    const CVertex* verticesOf[3] = {s.vertex0, s.vertex1, s.vertex2};
    CTriangle::StoredLinks& stored = links.triangles[static_cast<std::size_t>(triangleAt + i)];
    for (int k = 0; k < 3; ++k) {
      // Each corner's edge and vertex is stored by id, in the source's corner order.
      stored.edges[k] = edgesOf[k] ? edgesOf[k]->id : -1;
      stored.vertices[k] = vertexId(verticesOf[k]);
    }
  }
}

}  // namespace

// Shifts the id of each vertex in use by d; slots past nNodes are untouched.
void CMesh::renumberVertices(int d) {
  topologyChanged();
  for (int i = 0; i < nNodes; ++i) vertices[i].id += d;
}

void CMesh::renumberEdges(int d) {
  topologyChanged();
  for (int i = 0; i < nEdges; ++i) edges[i].id += d;
}

void CMesh::renumberTriangles(int d) {
  topologyChanged();
  for (int i = 0; i < nTriangles; ++i) triangles[i].id += d;
}

void CMesh::renumberSegments(int d) {
  topologyChanged();
  for (int i = 0; i < nSegments; ++i) segments[i].id += d;
}

void CMesh::merge(std::unique_ptr<CMesh> a, std::unique_ptr<CMesh> b, int extraEdges, int extraTriangles,
                  int extraSegments) {
  topologyChanged();
  numberByIndex(*a);
  numberByIndex(*b);
  // Throws before any count or array of this mesh changes; the two meshes go with their
  // unique_ptrs.
  if (a->elementType != b->elementType) throw std::logic_error("element types do not match");
  // Moves b's ids past a's: if a->maxVertexId() returns 9, b's vertices 0 to 4 become 10 to 14.
  b->renumberVertices(a->maxVertexId() + 1);
  b->renumberEdges(a->maxEdgeId() + 1);
  b->renumberTriangles(a->maxTriangleId() + 1);
  b->renumberSegments(a->maxSegmentId() + 1);

  elementType = a->elementType;
  nNodes = a->nNodes + b->nNodes;
  nEdges = a->nEdges + b->nEdges;
  nTriangles = a->nTriangles + b->nTriangles;
  nSegments = a->nSegments + b->nSegments;
  // Vertices get no spare room, while edges, triangles and segments get the extra counts. For
  // example, 100 + 50 edges with extraEdges 20 give ultEdges 170.
  maxNodes = ultNodes = nNodes;
  maxEdges = ultEdges = nEdges + extraEdges;
  maxTriangles = ultTriangles = nTriangles + extraTriangles;
  maxSegments = ultSegments = nSegments + extraSegments;
  vertices.allocate(ultNodes);
  edges.allocate(ultEdges);
  triangles.allocate(ultTriangles);
  segments.allocate(ultSegments);
  capacity = {ultNodes, ultEdges, ultSegments, ultTriangles};
  if (!holePoints) holePoints = std::make_unique<CVertex[]>(kMaxHoles);
  lastLocated = nullptr;
  currentTriangle = nullptr;
  prevVertex = nullptr;
  incomplete = false;

  name = a->name + CString(L"+") + b->name;
  model = a->model;
  // Sized to the records in use only, which is where both copies write.
  storedLinks = std::make_unique<StoredLinks>();
  storedLinks->edges.resize(static_cast<std::size_t>(nEdges));
  storedLinks->segments.resize(static_cast<std::size_t>(nSegments));
  storedLinks->triangles.resize(static_cast<std::size_t>(nTriangles));
  // a fills the arrays from index 0 and b follows at a's counts. The links must be resolved from
  // the stored ids before the element model is built from them.
  copyRecords(*this, *a, 0, 0, 0, 0);
  copyRecords(*this, *b, a->nNodes, a->nEdges, a->nTriangles, a->nSegments);
  resolveReferences();
  create2DFEM(1.0);
}
