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
#include <unordered_map>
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
    // The first segment in array order joining a and b in either direction, or null.
    CSegment* segmentBetween(const CVertex* a, const CVertex* b) const;

    // Call before a segment's ends change, and segmentLinked after.
    void segmentUnlinked(CSegment* s);
    void segmentLinked(CSegment* s);

    // The live triangles having v as a corner, in array order (what
    // CMesh::vertexTriangles gives), by a walk around v. False when the walk
    // cannot be trusted (the caller then scans).
    bool trianglesAround(const CVertex* v, std::vector<CTriangle*>& out) const;

    // Starts keeping the live triangles ordered by quality (from now on every
    // change must be reported through triangleChanged).
    void trackQuality();
    // A triangle's vertices, quality or alive flag changed.
    void triangleChanged(CTriangle* t);
    // The live triangle of least quality, the first in array order among
    // equals; null when none (quality must be tracked).
    CTriangle* worstTriangle() const;

    // The indices, ascending, of the segments whose diametral circle may
    // hold (x, y): every segment that the point encroaches is among them.
    // False when the point lies outside the grid of segments (the caller
    // then tests every segment). The grid is built at the first call.
    bool segmentsNear(double x, double y, std::vector<int>& out);
    // A list the caller may fill and reuse between calls.
    std::vector<int>& scratch() { return m_scratch; }

private:
    using Key = std::uint64_t;
    Key key(const CVertex* a, const CVertex* b) const;
    int edgeIndex(const CEdge* e) const { return m_mesh.edges.indexOf(e); }
    int segmentIndex(const CSegment* s) const { return m_mesh.segments.indexOf(s); }
    int triangleIndex(const CTriangle* t) const { return m_mesh.triangles.indexOf(t); }
    std::size_t vertexIndex(const CVertex* v) const
    {
        return static_cast<std::size_t>(m_mesh.vertices.indexOf(v));
    }

    // Calls visit(t) for each triangle met turning about v from its
    // triangle in m_incident, all around once (dead ones too). False when
    // the turn cannot be trusted (no such triangle, a broken link, no end).
    template <class Visit>
    bool turnAbout(const CVertex* v, Visit visit) const;

    CMesh& m_mesh;
    std::unordered_map<Key, CSegment*> m_segments;
    // Two records joined the same vertices at some time: lookups then scan.
    bool m_segmentClash = false;

    bool m_tracking = false;
    // The live triangles as a binary min-heap of triangle indices ordered by
    // (quality, index), with each triangle's place in it (-1 when out).
    bool heapBefore(int a, int b) const;
    void heapPlace(std::size_t at, int t);
    void heapUp(std::size_t at);
    void heapDown(std::size_t at);
    void heapRemove(int t);
    std::vector<int> m_heap;
    std::vector<int> m_heapPos;
    // The array index of a triangle having each vertex as a corner (by
    // vertex array index; -1 for none).
    std::vector<int> m_incident;

    // Segments by place: a uniform grid over the box of the outline's
    // vertices; each segment is listed in every cell that the box of its
    // diametral circle meets, and m_segmentCells keeps that range of cells
    // (empty for a segment not listed). A cell's list is a chain of entries
    // from m_cellHead (-1 ends it), so that the many empty cells cost one
    // int each; entries let go are chained from m_freeEntry for reuse.
    struct CellRange {
        int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    };
    void buildSegmentGrid();
    int cellOf(double v, double origin) const;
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
    std::vector<CellRange> m_segmentCells;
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
