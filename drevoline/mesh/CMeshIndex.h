// Lookup tables that the mesher keeps while it works on a mesh: a triangle
// at each vertex (from which the edges and triangles around it are found by
// turning about it), the segment joining two vertices, and the live
// triangles ordered by quality. They give the same answers as the linear
// scans over the record arrays (first record in array order wins) without
// their cost. The tables exist only while a meshing operation runs
// (CMeshIndexScope); every change the mesher makes to a segment or a
// triangle goes through the update functions below, so the tables never go
// stale.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "drevoline/mesh/CMesh.h"

class CMeshIndex {
 public:
  // Builds the vertex and segment tables from the records in use.
  explicit CMeshIndex(CMesh& mesh);

  // The first edge in array order joining a and b in either direction, or
  // null: the edges of the triangles around a (every edge record is an
  // edge of the triangles on its two sides), or a scan of the edges when
  // the turn about a cannot be trusted.
  CEdge* edgeBetween(const CVertex* a, const CVertex* b) const;
  // The first segment in array order joining a and b in either direction,
  // or null: those filed where their midpoint lies (the grid of segments,
  // built at the first call), or a scan of the segments for ends that are
  // not numbers.
  CSegment* segmentBetween(const CVertex* a, const CVertex* b);

  // Call before a segment's ends change, and segmentLinked after.
  void segmentUnlinked(CSegment* s);
  void segmentLinked(CSegment* s);

  // The live triangles having v as a corner, in array order (what
  // CMesh::vertexTriangles gives), by a walk around v. False when the walk
  // cannot be trusted (the caller then scans).
  bool trianglesAround(const CVertex* v, std::vector<CTriangle*>& out) const;

  // Starts keeping the live triangles ordered for refinement (from now on
  // every change must be reported through triangleChanged). Triangles
  // whose smallest angle is below angleBound degrees come first, the
  // smallest angle first, except those near a corner of the domain that
  // is itself sharper than the bound (no refinement can mend those) and
  // those with a side shorter than 1e-10 of the largest input coordinate
  // (so that mending never cascades down to the rounding of the
  // coordinates); the others follow by quality.
  void trackQuality(double angleBound);
  // A triangle's vertices, quality or alive flag changed.
  void triangleChanged(CTriangle* t);
  // The live triangle to refine next in the order above, the first in
  // array order among equals; null when none (quality must be tracked).
  CTriangle* worstTriangle() const;
  // Whether v lies near a corner of the domain sharper than the angle
  // bound: within the distance from that corner to its nearest other
  // input vertex.
  bool nearSharpCorner(const CVertex* v) const;

  // The indices, ascending, of the segments whose diametral circle may
  // hold (x, y): every segment that the point encroaches is among them.
  // False when the point lies outside the grid of segments (the caller
  // then tests every segment).
  bool segmentsNear(double x, double y, std::vector<int>& out);
  // A list the caller may fill and reuse between calls.
  std::vector<int>& scratch() { return m_scratch; }

 private:
  int edgeIndex(const CEdge* e) const { return m_mesh.edges.indexOf(e); }
  int segmentIndex(const CSegment* s) const { return m_mesh.segments.indexOf(s); }
  int triangleIndex(const CTriangle* t) const { return m_mesh.triangles.indexOf(t); }
  std::size_t vertexIndex(const CVertex* v) const { return static_cast<std::size_t>(m_mesh.vertices.indexOf(v)); }

  // Calls visit(t) for each triangle met turning about v from its
  // triangle in m_incident, all around once (dead ones too). False when
  // the turn cannot be trusted (no such triangle, a broken link, no end).
  template <class Visit>
  bool turnAbout(const CVertex* v, Visit visit) const;

  CMesh& m_mesh;

  bool m_tracking = false;
  // The worst triangle by a tournament over the triangle array: node k
  // (1 ... m_leaves - 1) holds the winner of nodes 2k and 2k + 1, and
  // position m_leaves + i stands for triangle i itself, so the tree needs
  // one int per triangle and no place table. A triangle takes part while
  // it is in use, alive and of a quality that is a number; the winner is
  // the least quality, the first in array order among equals (the scan's
  // order).
  struct Entrant {
    int t = -1;
    bool in = false;       // takes part
    bool sharp = false;    // smallest angle below the bound, mendable
    double quality = 0.0;  // when it takes part: the smallest angle when sharp
  };
  Entrant entrant(int t) const;
  static bool beats(const Entrant& a, const Entrant& b) {
    if (a.in != b.in) return a.in;
    if (!a.in) return a.t < b.t;
    if (a.sharp != b.sharp) return a.sharp;
    return a.quality < b.quality || (!(b.quality < a.quality) && a.t < b.t);
  }
  // The input vertices whose angle inside the domain is below the bound,
  // each with the square of its reach (see nearSharpCorner).
  struct SharpCorner {
    double x = 0.0, y = 0.0, reach2 = 0.0;
  };
  void findSharpCorners();
  // Whether the sides of t are all at least as long as the floor above.
  bool mendable(const CTriangle& t) const;
  double m_angleBound = 0.0;
  double m_shortestSide2 = 0.0;  // the square of that floor
  std::vector<SharpCorner> m_sharpCorners;
  int winnerAt(std::size_t node) const { return node >= m_leaves ? static_cast<int>(node - m_leaves) : m_winner[node]; }
  void buildTournament(std::size_t leaves);
  void replay(int t);
  std::size_t m_leaves = 0;
  std::vector<int> m_winner;
  // The array index of a triangle having each vertex as a corner (by
  // vertex array index; -1 for none).
  std::vector<int> m_incident;

  // Segments by place: a uniform grid over the box of the outline's
  // vertices; each segment is listed in every cell that the box of its
  // diametral circle meets (cellRange). A cell's list is a chain of
  // entries from m_cellHead (-1 ends it), so that the many empty cells
  // cost one int each; entries let go are chained from m_freeEntry for
  // reuse. The grid is built at the first lookup by place.
  struct CellRange {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
  };
  void buildSegmentGrid();
  // The cells that the box of the diametral circle of a-b meets; false
  // when such a segment is not filed (an end missing, or not a number).
  bool cellRange(const CVertex* a, const CVertex* b, CellRange& range) const;
  int cellOf(double v, double origin) const;
  // Calls visit(head of the cell's chain, segment index) for each cell
  // that segment s is filed in.
  template <class Visit>
  void forCellsOf(const CSegment* s, Visit visit);
  void gridInsert(const CSegment* s);
  void gridErase(const CSegment* s);
  bool m_grid = false;
  int m_gridSize = 0;
  double m_gridX0 = 0.0, m_gridY0 = 0.0, m_gridScale = 0.0;
  struct CellEntry {
    int segment = -1;
    int next = -1;
  };
  std::vector<int> m_cellHead;
  std::vector<CellEntry> m_cellEntries;
  int m_freeEntry = -1;
  std::vector<int> m_scratch;
};

// Gives the mesh an index for the lifetime of the scope unless it has one
// already (nested scopes share the outermost one's index).
class CMeshIndexScope {
 public:
  explicit CMeshIndexScope(CMesh& mesh);
  ~CMeshIndexScope();
  CMeshIndexScope(const CMeshIndexScope&) = delete;
  CMeshIndexScope& operator=(const CMeshIndexScope&) = delete;

 private:
  CMesh& m_mesh;
  bool m_owner = false;
};
