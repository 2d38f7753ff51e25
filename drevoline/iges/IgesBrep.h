#pragma once

// The boundary representation of an IGES solid (manifold solid 186, shell
// 514, face 510, loop 508, edge list 504, vertex list 502): the records as
// read, and the outlines built from the faces' loops.

#include <vector>

#include "analysis/geometry/Point.h"

// One edge of a type 504 edge list: the model-space curve and its two
// vertices (vertex list pointer and 1-based index).
struct IgesBrepEdge {
  int curve = 0;
  int startList = 0;
  int startIndex = 0;
  int endList = 0;
  int endIndex = 0;
};

// One edge of a type 508 loop: an edge of an edge list (kind 0) or a
// vertex (kind 1, no extent), traversed along its curve or against it.
struct IgesBrepLoopEdge {
  int kind = 0;
  int edgeList = 0;
  int index = 0;  // 1-based
  bool alongCurve = true;
};

// What a boundary-representation record holds; each type fills its part.
struct IgesBrepRecord {
  std::vector<Point<double>> vertices;      // 502
  std::vector<IgesBrepEdge> edges;          // 504
  std::vector<IgesBrepLoopEdge> loopEdges;  // 508
  int surface = 0;                          // 510: the underlying surface
  std::vector<int> loops;                   // 510: outer loop first when flagged
  std::vector<int> faces;                   // 514
  std::vector<int> shells;                  // 186: the outer shell, then the voids
};

// True when any entry is a type 510 face.
bool hasBrepFaces();

// Shapes from every loop of every visible face, outer and inner alike (the
// hole rule of the import then tells solids from holes). Throws a wide text
// naming the entity when a pointer of the boundary structure names no
// entity of the expected type, an edge's curve is missing or does not run
// between its vertices, a loop does not close, or the faces do not lie in
// one plane.
void readBrepFaces();
