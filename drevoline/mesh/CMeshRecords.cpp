// The mesh records: vertex, segment, edge and triangle operations and their
// file records. Links are written as ids and read back into `stored`.
#include <stdexcept>

#include "analysis/model/CMetal.h"
#include "analysis/model/CModel.h"
#include "analysis/model/Globals.h"
#include "analysis/predicates/Predicates.h"
#include "drevoline/mesh/CMesh.h"
#include "drevoline/mesh/LoadedMaterial.h"
#include "platform/core/CArchive.h"

// The sizes the mesher's memory rests on (x86-64): a vertex with its three
// edges and two triangles takes 280 bytes.
static_assert(sizeof(void*) != 8 || (sizeof(CVertex) <= 32 && sizeof(CEdge) <= 40 && sizeof(CTriangle) <= 64),
              "a mesh record grew");

IMPLEMENT_SERIAL(CVertex, CObject, 1)
IMPLEMENT_SERIAL(CSegment, CObject, 1)
IMPLEMENT_SERIAL(CEdge, CObject, 1)
IMPLEMENT_SERIAL(CTriangle, CObject, 1)

void CVertex::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << id << x << y << onBoundary;
  } else {
    ar >> id >> x >> y >> onBoundary;
  }
}

void CSegment::Serialize(CArchive& ar) {
  // Serialize reads the stored ids into a local that is dropped, so a segment loaded this way
  // keeps no links; the mesh's loader calls the two-argument form to keep the ids until
  // resolveSegments turns them into pointers.
  StoredLinks dropped;
  Serialize(ar, dropped);
}

void CSegment::Serialize(CArchive& ar, StoredLinks& stored) {
  if (ar.IsStoring()) {
    // Links are written as ids, -1 for a missing vertex; the curve itself is not stored, since
    // resolveSegments finds it again by curveName.
    ar << id << curveName << (vertexA ? vertexA->id : -1) << (vertexB ? vertexB->id : -1);
  } else {
    ar >> id >> curveName >> stored.vertexA >> stored.vertexB;
    vertexA = vertexB = nullptr;
    curve = nullptr;
  }
}

void CEdge::Serialize(CArchive& ar) {
  StoredLinks dropped;
  Serialize(ar, dropped);
}

void CEdge::store(CArchive& ar, int lastTriangle) const {
  // A triangle's id must name a triangle of its mesh's array.
  auto triangleId = [lastTriangle](const CTriangle* t) {
    if (!t) return -1;
    // collectIds passes nTriangles - 1 as the bound, and Serialize passes -1; what each bound
    // admits is decided by storableId.
    if (t->id < 0 || !CMesh::storableId(t->id, lastTriangle)) throw std::logic_error("triangles for edge have bad ID");
    return t->id;
  };
  const int left = triangleId(leftTriangle);
  const int right = triangleId(rightTriangle);
  // This field order is the byte layout that collectIds keeps as the edge records and storeRecords
  // writes unchanged, so it must match the read order in Serialize below.
  ar << id << frozen << (vertexA ? vertexA->id : -1) << (vertexB ? vertexB->id : -1) << left << right
     << (segment ? segment->id : -1);
}

void CEdge::Serialize(CArchive& ar, StoredLinks& stored) {
  if (ar.IsStoring()) {
    store(ar, -1);
  } else {
    ar >> id >> frozen >> stored.vertexA >> stored.vertexB >> stored.leftTriangle >> stored.rightTriangle >>
        stored.segment;
    vertexA = vertexB = nullptr;
    leftTriangle = rightTriangle = nullptr;
    segment = nullptr;
  }
}

void CTriangle::Serialize(CArchive& ar) {
  StoredLinks dropped;
  Serialize(ar, dropped);
}

void CTriangle::Serialize(CArchive& ar, StoredLinks& stored) {
  if (ar.IsStoring()) {
    // The check comes before any write, so a triangle without a material leaves no partial record
    // in the archive.
    if (!material) throw std::logic_error("material is not defined for element");
    ar << id;
    for (int k = 0; k < 3; ++k) {
      const CEdge* e = edge(k);
      const CVertex* v = vertex(k);
      // Edge k and vertex k alternate, the same order the loader reads into stored.edges and
      // stored.vertices and collectIds keeps per triangle.
      ar << (e ? e->id : -1) << (v ? v->id : -1);
    }
    ar << alive;
    writeMaterialName(ar, material->name);
  } else {
    ar >> id;
    for (int k = 0; k < 3; ++k) ar >> stored.edges[k] >> stored.vertices[k];
    ar >> alive;
    vertex0 = vertex1 = vertex2 = nullptr;
    edge0 = edge1 = edge2 = nullptr;
    material = readLoadedMaterial(ar, "Material not found, mesh restore failed.");
  }
}

void CEdge::set(CVertex* a, CVertex* b, CTriangle* left, CTriangle* right) {
  // Equal ids are rejected as well as equal pointers, so two records with one id cannot form an
  // edge.
  if (!a || !b || a == b || a->id == b->id) throw std::logic_error("Zero length edge created");
  vertexA = a;
  vertexB = b;
  leftTriangle = left;
  rightTriangle = right;
  // Frozen and segment are cleared so that a reused edge record keeps nothing from its earlier
  // use.
  frozen = false;
  segment = nullptr;
}

void CEdge::replaceTriangle(CTriangle* oldT, CTriangle* newT) {
  // If both sides hold oldT, only the left one is replaced.
  if (leftTriangle == oldT)
    leftTriangle = newT;
  else if (rightTriangle == oldT)
    rightTriangle = newT;
  else
    throw std::logic_error("neighboring triangle does not exist");
}

void CTriangle::set(CVertex* v0, CVertex* v1, CVertex* v2, CEdge* e0, CEdge* e1, CEdge* e2) {
  vertex0 = v0;
  vertex1 = v1;
  vertex2 = v2;
  edge0 = e0;
  edge1 = e1;
  edge2 = e2;
  // minAngle and quality are recomputed on every set from the three vertices.
  CMesh::computeTriangleStats(v0, v1, v2, minAngle, quality);
  alive = true;
}

void CTriangle::otherEdges(const CEdge* e, CEdge** next, CEdge** nextNext, CVertex** opposite) const {
  for (int k = 0; k < 3; ++k) {
    // For e == edge0 this gives next = edge1, nextNext = edge2 and opposite = vertex2.
    if (edge(k) == e) {
      *next = edge(k + 1);
      *nextNext = edge(k + 2);
      *opposite = vertex(k + 2);
      return;
    }
  }
  throw std::logic_error("triangle does not contain edge");
}

CVertex* CTriangle::oppositeVertex(const CEdge* e) const {
  for (int k = 0; k < 3; ++k) {
    if (edge(k) == e) return vertex(k + 2);
  }
  throw std::logic_error("edge 'e' is not part of triangle 't'");
}

bool CTriangle::contains(const double* p) const {
  for (int k = 0; k < 3; ++k) {
    // The test is strict: a point on an edge or a vertex gives false, and a point is inside only
    // when the vertices run counter-clockwise.
    if (!(::orient2d(vertex(k)->xy(), vertex(k + 1)->xy(), p) > 0.0)) return false;
  }
  return true;
}

bool CTriangle::contains(const Point<double>& p) const { return contains(&p.x); }
