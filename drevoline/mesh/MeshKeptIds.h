// The ids and links of a mesh's records as its last store wrote them, kept
// under the mesh's topology stamp: while the stamp is unchanged the next
// store copies them instead of reading each link through the record it
// points to (most of the cost of storing a large mesh).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "drevoline/mesh/CMesh.h"

struct CMesh::KeptIds {
  std::uint64_t stamp = 0;
  // The counts the ids were collected for.
  int nSegments = 0;
  int nEdges = 0;
  int nTriangles = 0;
  int elementType = 0;
  std::size_t nodeCount = 0;
  std::size_t elementCount = 0;
  // Every edge record whole: id, frozen, the vertices', triangles' and
  // segment's ids.
  std::vector<BYTE> edges;
  // Per triangle: its id, then each corner's edge id and vertex id.
  std::vector<int> triangles;
  // Per node: its number, its vertex's id (or none) and its unique id.
  std::vector<int> nodes;
  // Per element: its id (a quadrilateral's number) and its nodes' numbers.
  std::vector<int> elements;

  static constexpr std::size_t kPerTriangle = 7;
  static constexpr std::size_t kPerNode = 3;
  // The ints kept per element of the mesh's element type.
  std::size_t perElement() const { return elementType == QUAD4 ? 5 : 4; }

  bool operator==(const KeptIds& o) const {
    return nSegments == o.nSegments && nEdges == o.nEdges && nTriangles == o.nTriangles &&
           elementType == o.elementType && nodeCount == o.nodeCount && elementCount == o.elementCount &&
           edges == o.edges && triangles == o.triangles && nodes == o.nodes && elements == o.elements;
  }
};
