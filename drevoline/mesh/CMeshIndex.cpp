// Lookup tables of the mesher: edges by turning about a vertex, segments
// by place, live triangles by quality.
#include "drevoline/mesh/CMeshIndex.h"

#include <algorithm>
#include <tuple>

CMeshIndex::CMeshIndex(CMesh& mesh) : m_mesh(mesh) {
  // Room for every vertex the limits allow, so that the table never
  // reallocates (and never holds twice its need) as vertices come.
  m_incident.reserve(static_cast<std::size_t>(std::max(mesh.nNodes, mesh.maxNodes)));
  m_incident.assign(static_cast<std::size_t>(mesh.nNodes), -1);
  for (int i = 0; i < mesh.nTriangles; ++i) triangleChanged(&mesh.triangles[i]);
}

CEdge* CMeshIndex::edgeBetween(const CVertex* a, const CVertex* b) const {
  CEdge* found = nullptr;
  int foundAt = 0;
  auto consider = [&](CEdge* e) {
    if (!e || !((e->vertexA == a && e->vertexB == b) || (e->vertexA == b && e->vertexB == a))) return;
    const int at = edgeIndex(e);
    if (!found || at < foundAt) {
      found = e;
      foundAt = at;
    }
  };
  const bool turned = turnAbout(a, [&](const CTriangle* t, int k) {
    consider(t->edge(k));
    consider(t->edge(k + 2));
  });
  return turned ? found : m_mesh.findEdge(a, b);
}

CSegment* CMeshIndex::segmentBetween(const CVertex* a, const CVertex* b) {
  if (!m_grid) buildSegmentGrid();
  // A segment joining a and b is filed in every cell its diametral circle
  // meets, so in the cell of its midpoint (the midpoint is worked out alike
  // whichever end comes first).
  CellRange range;
  if (!a || !b || !cellRange(a, b, range)) return m_mesh.findSegment(a, b);
  const double mx = (a->x + b->x) * 0.5;
  const double my = (a->y + b->y) * 0.5;
  const int cx = std::clamp(cellOf(mx, m_gridX0), 0, m_gridSize - 1);
  const int cy = std::clamp(cellOf(my, m_gridY0), 0, m_gridSize - 1);
  int first = -1;
  for (int e = m_cellHead[static_cast<std::size_t>(cy) * m_gridSize + cx]; e >= 0;
       e = m_cellEntries[static_cast<std::size_t>(e)].next) {
    const int i = m_cellEntries[static_cast<std::size_t>(e)].segment;
    const CSegment& s = m_mesh.segments[i];
    if (((s.vertexA == a && s.vertexB == b) || (s.vertexA == b && s.vertexB == a)) && (first < 0 || i < first))
      first = i;
  }
  return first < 0 ? nullptr : &m_mesh.segments[first];
}

void CMeshIndex::segmentUnlinked(CSegment* s) {
  if (m_grid) gridErase(s);
}

void CMeshIndex::segmentLinked(CSegment* s) {
  if (m_grid) gridInsert(s);
}

void CMeshIndex::trackQuality(double angleBound) {
  m_tracking = true;
  m_angleBound = angleBound;
  findSharpCorners();
  // Room for every triangle the limits allow, so that the tree is built
  // once as the triangles come.
  buildTournament(static_cast<std::size_t>(std::max({m_mesh.nTriangles, m_mesh.maxTriangles, 2})));
}

void CMeshIndex::triangleChanged(CTriangle* t) {
  const int i = triangleIndex(t);
  for (CVertex* v : {t->vertex0, t->vertex1, t->vertex2}) {
    const int iv = v ? m_mesh.vertices.indexOf(v) : -1;
    if (iv < 0) continue;
    if (static_cast<std::size_t>(iv) >= m_incident.size()) m_incident.resize(static_cast<std::size_t>(iv) + 1, -1);
    m_incident[static_cast<std::size_t>(iv)] = i;
  }
  if (!m_tracking || i < 0) return;
  if (static_cast<std::size_t>(i) >= m_leaves) {
    // More triangles than the tree was built for (the limits were
    // raised): half as many again.
    buildTournament(std::max(static_cast<std::size_t>(i) + 1, m_leaves + m_leaves / 2));
    return;
  }
  replay(i);
}

CMeshIndex::Entrant CMeshIndex::entrant(int t) const {
  Entrant e;
  e.t = t;
  if (t < 0 || t >= m_mesh.nTriangles) return e;
  const CTriangle& tri = m_mesh.triangles[t];
  e.quality = tri.quality;
  // A NaN quality never compares below the running minimum of a scan, so
  // such a triangle is never the worst.
  e.in = tri.alive && !std::isnan(e.quality);
  if (e.in && tri.minAngle < m_angleBound && mendable(tri) && !nearSharpCorner(tri.vertex0) &&
      !nearSharpCorner(tri.vertex1) && !nearSharpCorner(tri.vertex2)) {
    e.sharp = true;
    e.quality = tri.minAngle;
  }
  return e;
}

bool CMeshIndex::mendable(const CTriangle& t) const {
  for (int k = 0; k < 3; ++k) {
    const CVertex* a = t.vertex(k);
    const CVertex* b = t.vertex(k + 1);
    if (!a || !b || !((b->x - a->x) * (b->x - a->x) + (b->y - a->y) * (b->y - a->y) >= m_shortestSide2)) return false;
  }
  return true;
}

void CMeshIndex::findSharpCorners() {
  m_sharpCorners.clear();
  const int first = 3;  // after the three bounding vertices
  const int last = std::min(m_mesh.nInputNodes, m_mesh.nNodes);
  double largest = 0.0;
  for (int at = first; at < last; ++at)
    largest = std::max({largest, std::fabs(m_mesh.vertices[at].x), std::fabs(m_mesh.vertices[at].y)});
  m_shortestSide2 = (1e-10 * largest) * (1e-10 * largest);
  if (last <= first || !(m_angleBound > 0.0)) return;
  // The angle inside the domain at an input vertex: the sum of the angles
  // of the live triangles there (whichever way its outline runs).
  std::vector<double> inside(static_cast<std::size_t>(last - first), 0.0);
  for (int i = 0; i < m_mesh.nTriangles; ++i) {
    const CTriangle& t = m_mesh.triangles[i];
    if (!t.alive) continue;
    for (int k = 0; k < 3; ++k) {
      const int at = m_mesh.vertices.indexOf(t.vertex(k));
      if (at >= first && at < last)
        inside[static_cast<std::size_t>(at - first)] += CMesh::angle(t.vertex(k + 1), t.vertex(k), t.vertex(k + 2));
    }
  }
  for (int at = first; at < last; ++at) {
    const CVertex& v = m_mesh.vertices[at];
    const double angle = inside[static_cast<std::size_t>(at - first)];
    if (!v.onBoundary || !(angle > 0.0) || !(angle < m_angleBound)) continue;
    double reach2 = 0.0;
    for (int o = first; o < last; ++o) {
      const CVertex& w = m_mesh.vertices[o];
      const double d2 = (w.x - v.x) * (w.x - v.x) + (w.y - v.y) * (w.y - v.y);
      if (o != at && d2 > 0.0 && (reach2 == 0.0 || d2 < reach2)) reach2 = d2;
    }
    m_sharpCorners.push_back({v.x, v.y, reach2});
  }
}

bool CMeshIndex::nearSharpCorner(const CVertex* v) const {
  if (!v) return false;
  for (const SharpCorner& c : m_sharpCorners)
    if ((v->x - c.x) * (v->x - c.x) + (v->y - c.y) * (v->y - c.y) <= c.reach2) return true;
  return false;
}

void CMeshIndex::buildTournament(std::size_t leaves) {
  m_leaves = leaves;
  m_winner.assign(leaves, -1);
  for (std::size_t k = leaves - 1; k >= 1; --k) {
    const Entrant a = entrant(winnerAt(2 * k));
    const Entrant b = entrant(winnerAt(2 * k + 1));
    m_winner[k] = beats(a, b) ? a.t : b.t;
  }
}

void CMeshIndex::replay(int t) {
  // Up from the triangle's leaf, carrying the winner of the side that
  // holds t: a match whose winner neither is nor was t keeps its winner,
  // and nothing above it changes.
  Entrant w = entrant(t);
  for (std::size_t k = m_leaves + static_cast<std::size_t>(t); k > 1; k /= 2) {
    const Entrant other = entrant(winnerAt(k ^ 1));
    if (!beats(w, other)) w = other;
    int& held = m_winner[k / 2];
    if (w.t == held && w.t != t) return;
    held = w.t;
  }
}

template <class Visit>
bool CMeshIndex::turnAbout(const CVertex* v, Visit visit) const {
  const std::size_t iv = vertexIndex(v);
  const int at = iv < m_incident.size() ? m_incident[iv] : -1;
  CTriangle* first = at >= 0 ? &m_mesh.triangles[at] : nullptr;
  auto cornerOf = [&](const CTriangle* t) {
    for (int k = 0; k < 3; ++k)
      if (t->vertex(k) == v) return k;
    return -1;
  };
  if (!first || cornerOf(first) < 0) return false;
  // Turn about v across the edge that ends at v in each triangle.
  const int cap = m_mesh.nTriangles + 1;
  CTriangle* t = first;
  for (int step = 0;; ++step) {
    if (step > cap) return false;
    const int k = cornerOf(t);
    if (k < 0) return false;
    visit(t, k);
    const CEdge* e = t->edge(k + 2);
    if (!e) return false;
    CTriangle* next = e->leftTriangle == t ? e->rightTriangle : e->leftTriangle;
    if (!next || (e->leftTriangle != t && e->rightTriangle != t)) return false;
    t = next;
    if (t == first) return true;
  }
}

bool CMeshIndex::trianglesAround(const CVertex* v, std::vector<CTriangle*>& out) const {
  out.clear();
  const bool turned = turnAbout(v, [&](CTriangle* t, int) {
    if (t->alive) out.push_back(t);
  });
  if (!turned) return false;
  // Array order: by index, not by address (the array's later chunks may
  // lie anywhere).
  std::sort(out.begin(), out.end(),
            [&](const CTriangle* x, const CTriangle* y) { return triangleIndex(x) < triangleIndex(y); });
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return true;
}

CTriangle* CMeshIndex::worstTriangle() const {
  if (m_leaves == 0) return nullptr;
  const Entrant w = entrant(winnerAt(1));
  // The scan starts from 1e30 with a strict comparison.
  if (!w.in || !(w.quality < 1e30)) return nullptr;
  const int i = w.t;
  return &m_mesh.triangles[i];
}

// ---------------------------------------------------------------------------
// Segments by place

namespace {

// Cells of the segment grid per side at most, and about this many vertices
// and segments per cell.
constexpr int kMaxGridSize = 512;
constexpr double kRecordsPerCell = 4.0;

}  // namespace

void CMeshIndex::buildSegmentGrid() {
  m_grid = true;
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (int i = 3; i < m_mesh.nNodes; ++i) {
    const CVertex& v = m_mesh.vertices[i];
    x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
    y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
  }
  const double side = std::max(x1 - x0, y1 - y0);
  const double records = static_cast<double>(m_mesh.maxNodes) + m_mesh.nSegments;
  m_gridSize =
      static_cast<int>(std::clamp(std::sqrt(records / kRecordsPerCell), 1.0, static_cast<double>(kMaxGridSize)));
  if (!(side > 0.0) || !std::isfinite(side)) m_gridSize = 1;
  m_gridX0 = x0;
  m_gridY0 = y0;
  m_gridScale = side > 0.0 && std::isfinite(side) ? m_gridSize / side : 0.0;
  m_cellHead.assign(static_cast<std::size_t>(m_gridSize) * m_gridSize, -1);
  m_cellEntries.clear();
  m_freeEntry = -1;
  for (int i = 0; i < m_mesh.nSegments; ++i) gridInsert(&m_mesh.segments[i]);
}

int CMeshIndex::cellOf(double v, double origin) const {
  // Monotone in v, so a value between two others falls between their cells.
  const double c = std::floor((v - origin) * m_gridScale);
  if (!(c >= 0.0)) return -1;
  return c < m_gridSize ? static_cast<int>(c) : m_gridSize;
}

bool CMeshIndex::cellRange(const CVertex* a, const CVertex* b, CellRange& range) const {
  if (!a || !b) return false;
  const double mx = (a->x + b->x) * 0.5;
  const double my = (a->y + b->y) * 0.5;
  // CMesh::encroach tests the sign of a rounded dot product: a point it
  // finds inside may lie a few rounding errors outside the circle, so the
  // box is widened by far more than those.
  const double r = 0.5 * std::hypot(b->x - a->x, b->y - a->y);
  const double pad = r * 1e-9 + (std::fabs(mx) + std::fabs(my)) * 1e-14;
  if (!std::isfinite(r + pad)) return false;  // left out of the grid: such a point is never inside it
  auto clampCell = [&](int c) { return std::clamp(c, 0, m_gridSize - 1); };
  range.x0 = clampCell(cellOf(mx - r - pad, m_gridX0));
  range.x1 = clampCell(cellOf(mx + r + pad, m_gridX0));
  range.y0 = clampCell(cellOf(my - r - pad, m_gridY0));
  range.y1 = clampCell(cellOf(my + r + pad, m_gridY0));
  return true;
}

template <class Visit>
void CMeshIndex::forCellsOf(const CSegment* s, Visit visit) {
  CellRange range;
  if (!cellRange(s->vertexA, s->vertexB, range)) return;
  const int i = segmentIndex(s);
  for (int y = range.y0; y <= range.y1; ++y)
    for (int x = range.x0; x <= range.x1; ++x) visit(m_cellHead[static_cast<std::size_t>(y) * m_gridSize + x], i);
}

void CMeshIndex::gridInsert(const CSegment* s) {
  forCellsOf(s, [&](int& head, int i) {
    int e = m_freeEntry;
    if (e >= 0) {
      m_freeEntry = m_cellEntries[static_cast<std::size_t>(e)].next;
    } else {
      e = static_cast<int>(m_cellEntries.size());
      m_cellEntries.emplace_back();
    }
    m_cellEntries[static_cast<std::size_t>(e)] = {i, head};
    head = e;
  });
}

void CMeshIndex::gridErase(const CSegment* s) {
  // A segment's ends have not changed since it was filed (its change is
  // reported before it is made), so its cells are found again from them.
  forCellsOf(s, [&](int& head, int i) {
    int* link = &head;
    while (*link >= 0 && m_cellEntries[static_cast<std::size_t>(*link)].segment != i)
      link = &m_cellEntries[static_cast<std::size_t>(*link)].next;
    if (*link < 0) return;
    const int e = *link;
    *link = m_cellEntries[static_cast<std::size_t>(e)].next;
    m_cellEntries[static_cast<std::size_t>(e)].next = m_freeEntry;
    m_freeEntry = e;
  });
}

bool CMeshIndex::segmentsNear(double x, double y, std::vector<int>& out) {
  if (!m_grid) buildSegmentGrid();
  out.clear();
  const int cx = cellOf(x, m_gridX0);
  const int cy = cellOf(y, m_gridY0);
  if (cx < 0 || cy < 0 || cx >= m_gridSize || cy >= m_gridSize) return false;
  for (int e = m_cellHead[static_cast<std::size_t>(cy) * m_gridSize + cx]; e >= 0;
       e = m_cellEntries[static_cast<std::size_t>(e)].next)
    out.push_back(m_cellEntries[static_cast<std::size_t>(e)].segment);
  std::sort(out.begin(), out.end());
  return true;
}

CMeshIndexScope::CMeshIndexScope(CMesh& mesh) : m_mesh(mesh) {
  if (!m_mesh.meshIndex) {
    m_mesh.meshIndex = new CMeshIndex(mesh);
    m_owner = true;
  }
}

CMeshIndexScope::~CMeshIndexScope() {
  if (m_owner) {
    delete m_mesh.meshIndex;
    m_mesh.meshIndex = nullptr;
  }
}
