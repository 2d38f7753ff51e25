// How a mesh draws itself into an OpenGL display list: the element mesh in
// its materials' colours, the contour picture of a result with its zero
// line, and the bars of a line plot.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "analysis/model/CMetal.h"
#include "analysis/model/CSectionForces.h"
#include "analysis/model/DspRecord.h"
#include "analysis/model/LightProperties.h"
#include "analysis/model/Utilities.h"
#include "drevoline/mesh/CFENodeAnalysis.h"
#include "drevoline/mesh/CFEQuad4.h"
#include "drevoline/mesh/CFETrng3.h"
#include "drevoline/mesh/CMesh.h"
#include "drevoline/mesh/MeshDisplaySource.h"
#include "platform/gl/OpenGL.h"

namespace {

constexpr int kMeshRecordType = 0x40000000;
constexpr unsigned kMeshRecordFlag = 0x20000000u;
constexpr int kMeshPriority = 6;

// A node position and the node's value, one corner of a drawn element;
// node tells corners of neighbouring elements at the same node apart from
// others.
struct Corner {
  Point<double> p;
  double value = 0.0;
  const void* node = nullptr;
};

// Twice the signed area of the polygon (positive when counter-clockwise).
template <std::size_t N>
double cornerArea2(const Corner (&c)[N]) {
  double s = 0.0;
  for (std::size_t i = 0; i < N; ++i) {
    const Point<double>& a = c[i].p;
    const Point<double>& b = c[(i + 1) % N].p;
    s += a.x * b.y - b.x * a.y;
  }
  return s;
}

// Emits the corners counter-clockwise (in reverse when the element runs
// clockwise, as a mirrored mesh's elements do), so that with
// counter-clockwise front faces and culling no element is lost.
template <std::size_t N, class Emit>
void emitCounterClockwise(const Corner (&c)[N], Emit emit) {
  if (cornerArea2(c) >= 0.0) {
    for (std::size_t i = 0; i < N; ++i) emit(c[i]);
  } else {
    for (std::size_t i = N; i-- > 0;) emit(c[i]);
  }
}

// The corners of a triangle element with each node's value for that element.
void trng3Corners(CFETrng3& e, RESULTS kind, bool withValues, Corner (&c)[3]) {
  for (int i = 0; i < 3; ++i) {
    CFENodeAnalysis& node = *e.nodes[static_cast<std::size_t>(i)];
    c[i].p = node.position;
    c[i].value = withValues ? node.result(&e, kind) : 0.0;
    c[i].node = &node;
  }
}

// The corners of a quadrilateral element with the nodes' own values.
void quad4Corners(const CFEQuad4& e, RESULTS kind, bool withValues, Corner (&c)[4]) {
  for (int i = 0; i < 4; ++i) {
    CFENodeAnalysis& node = *e.node(i);
    c[i].p = node.position;
    c[i].value = withValues ? node.result(nullptr, kind) : 0.0;
    c[i].node = &node;
  }
}

void vertex(const Corner& c) { glVertex3d(c.p.x, c.p.y, c.p.z); }

// An element edge by its two nodes, whichever way it is run.
struct EdgeKey {
  const void* a;
  const void* b;
  EdgeKey(const void* p, const void* q) : a(std::min(p, q)), b(std::max(p, q)) {}
  bool operator==(const EdgeKey& o) const { return a == o.a && b == o.b; }
};

struct EdgeKeyHash {
  std::size_t operator()(const EdgeKey& k) const {
    const std::hash<const void*> h;
    return h(k.a) ^ (h(k.b) * 0x9E3779B97F4A7C15ull);
  }
};

// One element edge to draw, in the direction its element runs it.
struct Segment {
  Corner from;
  Corner to;
};

// The place of a point on a Z-order curve through the box lo..hi: the 16
// bits of its column and of its row in a 65,536-square grid, interleaved.
// Points near each other mostly have keys near each other.
std::uint32_t zOrderKey(const Point<double>& p, const Point<double>& lo, const Point<double>& hi) {
  const auto cell = [](double v, double a, double b) {
    const double t = b > a ? (v - a) / (b - a) : 0.0;
    return static_cast<std::uint32_t>(std::clamp(t, 0.0, 1.0) * 65535.0);
  };
  const auto spread = [](std::uint32_t v) {
    v = (v | (v << 8)) & 0x00FF00FFu;
    v = (v | (v << 4)) & 0x0F0F0F0Fu;
    v = (v | (v << 2)) & 0x33333333u;
    return (v | (v << 1)) & 0x55555555u;
  };
  return spread(cell(p.x, lo.x, hi.x)) | (spread(cell(p.y, lo.y, hi.y)) << 1);
}

// Puts the segments in the order of their starts along a Z-order curve,
// each as it was (its ends and direction kept). The renderer sorts every
// line into the screen tiles it touches and then works tile by tile: lines
// that come near each other in the list share its caches, and a notch of
// the wheel on a mesh of 64,000 nodes costs about a fifth less. The pixels do not
// depend on the order: every outline is the same black at the same depth.
void inSpatialOrder(std::vector<Segment>& segments) {
  if (segments.empty()) return;
  Point<double> lo = segments.front().from.p, hi = lo;
  for (const Segment& s : segments) {
    lo.x = std::min(lo.x, s.from.p.x);
    lo.y = std::min(lo.y, s.from.p.y);
    hi.x = std::max(hi.x, s.from.p.x);
    hi.y = std::max(hi.y, s.from.p.y);
  }
  std::vector<std::pair<std::uint32_t, std::size_t>> keys;
  keys.reserve(segments.size());
  for (std::size_t i = 0; i < segments.size(); ++i) keys.emplace_back(zOrderKey(segments[i].from.p, lo, hi), i);
  std::sort(keys.begin(), keys.end());
  std::vector<Segment> ordered;
  ordered.reserve(segments.size());
  for (const auto& k : keys) ordered.push_back(segments[k.second]);
  segments.swap(ordered);
}

// Draws segments as line strips: a segment that starts where the one before
// it ended continues that strip. Each segment keeps its ends and direction,
// so it takes the pixels it takes as a line of its own; the renderer does
// the work of a shared end once instead of twice.
void lineStrips(const std::vector<Segment>& segments) {
  std::unordered_multimap<const void*, std::size_t> leaving;
  leaving.reserve(segments.size());
  for (std::size_t i = 0; i < segments.size(); ++i) leaving.emplace(segments[i].from.node, i);
  std::vector<bool> drawn(segments.size(), false);
  for (std::size_t first = 0; first < segments.size(); ++first) {
    if (drawn[first]) continue;
    glBegin(GL_LINE_STRIP);
    vertex(segments[first].from);
    for (std::size_t at = first;;) {
      drawn[at] = true;
      vertex(segments[at].to);
      auto [next, end] = leaving.equal_range(segments[at].to.node);
      while (next != end && drawn[next->second]) next = leaving.erase(next);
      if (next == end) break;
      at = next->second;
      leaving.erase(next);
    }
    glEnd();
  }
}

// The outlines of the elements, in the current colour: the edges of each
// element run counter-clockwise, as outlined polygons would draw them, but
// an edge two elements share is drawn once, by the first of them. Drawing
// it again from the other side covered the same pixels and, with the mesh's
// edges the most of what the mesh draws, cost nearly half of every redraw.
// corners(element, c) fills an element's corners.
template <std::size_t N, class List, class Fill>
void elementOutlines(List& elements, Fill corners) {
  std::unordered_set<EdgeKey, EdgeKeyHash> seen;
  seen.reserve(elements.size() * N);
  std::vector<Segment> segments;
  segments.reserve(elements.size() * N);
  for (auto& e : elements) {
    Corner c[N];
    corners(*e, c);
    Corner ordered[N];
    std::size_t n = 0;
    emitCounterClockwise(c, [&](const Corner& k) { ordered[n++] = k; });
    for (std::size_t i = 0; i < N; ++i) {
      const Corner& from = ordered[i];
      const Corner& to = ordered[(i + 1) % N];
      if (seen.insert(EdgeKey(from.node, to.node)).second) segments.push_back({from, to});
    }
  }
  inSpatialOrder(segments);
  lineStrips(segments);
}

// Black lines drawn by draw() without lighting: lit black is black (no
// material here emits light), and the lighting of every line end cost the
// renderer more than the lines themselves. Lighting is on again after them,
// as the recording around them expects.
template <class Draw>
void unlitBlackLines(Draw draw) {
  glDisable(GL_LIGHTING);
  glColor3f(0.0f, 0.0f, 0.0f);
  draw();
  glEnable(GL_LIGHTING);
}

// ---- the faces of a mesh, one region per colour ----

using FillColour = std::array<float, 3>;

// The colour an element is filled in: its material's, black when it has none.
FillColour fillColour(const CMetal* m) {
  if (m && m->colour) {
    const RGBAf& d = m->colour->diffuse;
    return {d.red, d.green, d.blue};
  }
  return {0.0f, 0.0f, 0.0f};
}

// An element edge from one node to another, in that direction.
struct DirectedEdge {
  const void* from;
  const void* to;
  bool operator==(const DirectedEdge& o) const { return from == o.from && to == o.to; }
};

struct DirectedEdgeHash {
  std::size_t operator()(const DirectedEdge& k) const { return EdgeKeyHash()(EdgeKey(k.from, k.to)); }
};

// The outline of the region some elements cover: each element adds its
// edges counter-clockwise, and an edge that another element runs the other
// way lies inside the region and cancels out. What is left runs round the
// region (counter-clockwise) and its holes (clockwise); at every node as
// many edges leave as arrive, so it splits into closed loops.
class RegionOutline {
 public:
  template <std::size_t N>
  void add(const Corner (&c)[N]) {
    Corner ordered[N];
    std::size_t n = 0;
    emitCounterClockwise(c, [&](const Corner& k) { ordered[n++] = k; });
    for (std::size_t i = 0; i < N; ++i) addEdge(ordered[i], ordered[(i + 1) % N]);
  }

  // The closed loops, each a list of node positions (the first not
  // repeated); empty when the edges do not close (never for elements).
  std::vector<std::vector<Point<double>>> loops() const {
    std::unordered_multimap<const void*, const Edge*> leaving;
    for (const auto& [key, edge] : m_edges)
      for (int i = 0; i < edge.count; ++i) leaving.emplace(key.from, &edge);
    std::vector<std::vector<Point<double>>> out;
    while (!leaving.empty()) {
      const void* start = leaving.begin()->first;
      const void* at = start;
      std::vector<Point<double>> loop;
      do {
        const auto next = leaving.find(at);
        if (next == leaving.end()) return {};
        loop.push_back(next->second->fromAt);
        at = next->second->to;
        leaving.erase(next);
      } while (at != start);
      out.push_back(std::move(loop));
    }
    return out;
  }

 private:
  struct Edge {
    int count = 0;
    const void* to = nullptr;
    Point<double> fromAt;
  };

  void addEdge(const Corner& a, const Corner& b) {
    const auto back = m_edges.find(DirectedEdge{b.node, a.node});
    if (back != m_edges.end()) {
      if (--back->second.count == 0) m_edges.erase(back);
      return;
    }
    Edge& e = m_edges[DirectedEdge{a.node, b.node}];
    ++e.count;
    e.to = b.node;
    e.fromAt = a.p;
  }

  std::unordered_map<DirectedEdge, Edge, DirectedEdgeHash> m_edges;
};

// The GLU tessellator's output for one region: its triangles' corners,
// three by three, the vertices it made where outlines meet, and whether it
// gave up.
struct Tessellation {
  std::vector<Point<double>> corners;
  std::deque<std::array<GLdouble, 3>> made;
  bool failed = false;

  static void vertex(void* v, void* self) {
    const auto* c = static_cast<const GLdouble*>(v);
    static_cast<Tessellation*>(self)->corners.push_back(Point<double>(c[0], c[1], c[2]));
  }
  static void combine(GLdouble at[3], void* /*near*/[4], GLfloat /*weights*/[4], void** out, void* self) {
    auto& t = *static_cast<Tessellation*>(self);
    t.made.push_back({at[0], at[1], at[2]});
    *out = t.made.back().data();
  }
  static void error(GLenum /*code*/, void* self) { static_cast<Tessellation*>(self)->failed = true; }
  // Given, the tessellator hands out separate triangles only.
  static void edgeFlag(GLboolean /*flag*/, void* /*self*/) {}
};

// The triangles covering the region inside loops, by the non-zero winding
// of counter-clockwise outlines; false when the tessellator gave up.
bool tessellateRegion(const std::vector<std::vector<Point<double>>>& loops, std::vector<Point<double>>& triangles) {
  std::vector<std::array<GLdouble, 3>> coords;
  for (const auto& loop : loops)
    for (const Point<double>& p : loop) coords.push_back({p.x, p.y, p.z});
  GLUtesselator* tess = gluNewTess();
  if (tess == nullptr) return false;
  Tessellation out;
  gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(&Tessellation::vertex));
  gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(&Tessellation::combine));
  gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(&Tessellation::error));
  gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<_GLUfuncptr>(&Tessellation::edgeFlag));
  gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_POSITIVE);
  gluTessNormal(tess, 0.0, 0.0, 1.0);
  gluTessBeginPolygon(tess, &out);
  std::size_t next = 0;
  for (const auto& loop : loops) {
    gluTessBeginContour(tess);
    for (std::size_t i = 0; i < loop.size(); ++i, ++next) gluTessVertex(tess, coords[next].data(), coords[next].data());
    gluTessEndContour(tess);
  }
  gluTessEndPolygon(tess);
  gluDeleteTess(tess);
  if (out.failed || out.corners.size() % 3 != 0) return false;
  triangles = std::move(out.corners);
  return true;
}

// The faces of the elements in their colours. The elements of one colour
// are drawn as the region they cover, a few triangles from its outline
// instead of one or two per element: the same pixels (a pixel whose centre
// is inside the region is inside one triangle of either, and the outline is
// the elements' own edges, run the same way), at a fraction of the
// renderer's cost per redraw. A region the tessellator gives up on is drawn
// element by element. corners(element, c) fills an element's corners.
template <std::size_t N, class List, class Fill>
void elementFaces(List& elements, GLenum primitive, Fill corners) {
  std::map<FillColour, std::pair<RegionOutline, std::vector<decltype(&*elements.front())>>> regions;
  for (auto& e : elements) {
    Corner c[N];
    corners(*e, c);
    auto& region = regions[fillColour(e->material)];
    region.first.add(c);
    region.second.push_back(&*e);
  }
  for (const auto& [colour, region] : regions) {
    glColor3f(colour[0], colour[1], colour[2]);
    std::vector<Point<double>> triangles;
    const auto loops = region.first.loops();
    if (!loops.empty() && tessellateRegion(loops, triangles)) {
      glBegin(GL_TRIANGLES);
      for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const Corner t[3] = {{triangles[i]}, {triangles[i + 1]}, {triangles[i + 2]}};
        emitCounterClockwise(t, vertex);
      }
      glEnd();
      continue;
    }
    glBegin(primitive);
    for (auto* e : region.second) {
      Corner c[N];
      corners(*e, c);
      emitCounterClockwise(c, vertex);
    }
    glEnd();
  }
}

// A fresh list of the current context; 0 when no context is current.
GLuint freshList() {
  while (glGetError() != GL_NO_ERROR) {
    // An error left by earlier drawing is not this recording's.
  }
  return glGenLists(1);
}

// A mesh record that keeps its own copy of the colours it is shown with:
// the view may keep the record after the mesh's material is replaced or
// edited, which frees the material's colours.
class MeshRecord : public DspRecord {
 public:
  MeshRecord(const wchar_t* name, CMesh* mesh, GLuint list, const LightProperties* colours)
      : DspRecord(name, mesh, nullptr, kMeshRecordType, static_cast<int>(list), nullptr, 1) {
    if (colours) {
      m_colours = std::make_unique<LightProperties>(*colours);
      material = m_colours.get();
    }
  }

 private:
  std::unique_ptr<LightProperties> m_colours;
};

// The mesh record on list: named name, the mesh as object, type bits
// 0x60000000, shown with a copy of colours (may be null).
DspRecord* meshRecord(const wchar_t* name, CMesh* mesh, GLuint list, const LightProperties* colours) {
  auto* r = new MeshRecord(name, mesh, list, colours);
  r->type |= kMeshRecordFlag;
  return r;
}

// Ends the open recording and gives up the record when GL reports an error:
// the record (and with it the list) is deleted and the GLU description thrown.
void checkRecording(std::unique_ptr<DspRecord>& record, bool listOpen) {
  const GLenum err = glGetError();
  if (err == GL_NO_ERROR) return;
  if (listOpen) glEndList();
  while (glGetError() != GL_NO_ERROR) {
  }
  record.reset();
  const GLubyte* text = gluErrorString(err);
  throw std::logic_error(text ? reinterpret_cast<const char*>(text) : "OpenGL error");
}

// The state shared by the recordings: counter-clockwise front faces
// culled from behind, lighting with the vertex colours as the material's
// ambient and diffuse colours, depth test, filled front faces.
void beginMeshState(GLenum shading) {
  glFrontFace(GL_CCW);
  glEnable(GL_CULL_FACE);
  glEnable(GL_LIGHTING);
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  glEnable(GL_COLOR_MATERIAL);
  glShadeModel(shading);
  glEnable(GL_DEPTH_TEST);
  glPolygonMode(GL_FRONT, GL_FILL);
}

// Leaves the colour tracking as the other records expect it.
void endMeshState() {
  glDisable(GL_COLOR_MATERIAL);
  glLineWidth(1.0f);
}

// The zero line of a contour picture: its length and the two end points
// farthest apart, whose direction is the line's angle.
struct ZeroLine {
  double length = 0.0;
  bool found = false;
  Point<double> a;
  Point<double> b;
  double farthest = 0.0;

  void add(const Point<double>& p1, const Point<double>& p2) {
    const double dx = p2.x - p1.x, dy = p2.y - p1.y;
    const double sq = dx * dx + dy * dy;
    length += sq < 1e-40 ? 0.0 : std::sqrt(sq);
    if (!found) {
      found = true;
      a = b = p1;
    }
    reach(p1);
    reach(p2);
  }
  void reach(const Point<double>& p) {
    const double dx = p.x - a.x, dy = p.y - a.y;
    const double sq = dx * dx + dy * dy;
    if (sq > farthest) {
      farthest = sq;
      b = p;
    }
  }
  // Degrees in (-90, 90]; 90 for a vertical line.
  double angle() const {
    const double dx = b.x - a.x, dy = b.y - a.y;
    return std::fabs(dx) < 1e-12 ? 90.0 : std::atan(dy / dx) * 180.0 / std::numbers::pi;
  }
};

// Smooth-shaded faces, black outlines and the red zero line of the
// elements; each element is a Corner array filled by corners(element).
template <std::size_t N, class List, class Fill>
void contourPicture(List& elements, GLenum primitive, double lo, double hi, RESULTS kind, Fill corners,
                    ZeroLine* zero) {
  beginMeshState(GL_SMOOTH);
  glBegin(primitive);
  for (auto& e : elements) {
    Corner c[N];
    corners(*e, c);
    emitCounterClockwise(c, [&](const Corner& k) {
      double r = 0.0, g = 0.0, b = 0.0;
      getColorZeroGreen(k.value, lo, hi, &r, &g, &b);
      glColor3d(r, g, b);
      vertex(k);
    });
  }
  glEnd();
  glShadeModel(GL_FLAT);
  unlitBlackLines([&] { elementOutlines<N>(elements, corners); });
  glColor3f(1.0f, 0.0f, 0.0f);
  glLineWidth(4.0f);
  glBegin(GL_LINES);
  for (auto& e : elements) {
    Point<double> p1, p2;
    if (!e->contourLine(kind, 0.0, p1, p2)) continue;
    if (zero) zero->add(p1, p2);
    glVertex3d(p1.x, p1.y, p1.z);
    glVertex3d(p2.x, p2.y, p2.z);
  }
  glEnd();
  glPolygonMode(GL_FRONT, GL_FILL);
  endMeshState();
}

// Compiles list with draw(); a failure while drawing (a value the colour
// scale refuses, an element without its node record) closes the list first.
template <class Draw>
void recordList(GLuint list, Draw draw) {
  glNewList(list, GL_COMPILE);
  try {
    draw();
  } catch (...) {
    glEnd();
    glEndList();
    while (glGetError() != GL_NO_ERROR) {
    }
    throw;
  }
  glEndList();
}

}  // namespace

DspRecord* CMesh::display() {
  if (trng3Elements.empty() && quad4Elements.empty()) return nullptr;
  if (!material) material = std::make_shared<CMetal>();
  const GLuint list = freshList();
  if (list == 0) return nullptr;
  std::unique_ptr<DspRecord> record(meshRecord(L"Mesh2D::display", this, list, material->colour.get()));
  glNewList(list, GL_COMPILE);
  beginMeshState(GL_FLAT);
  checkRecording(record, true);

  // Faces in the elements' colours, then their outlines as black lines.
  const auto quadCorners = [](const CFEQuad4& e, Corner(&c)[4]) { quad4Corners(e, STRESS_ZZ, false, c); };
  const auto triangleCorners = [](CFETrng3& e, Corner(&c)[3]) { trng3Corners(e, STRESS_ZZ, false, c); };
  if (elementType == QUAD4)
    elementFaces<4>(quad4Elements, GL_QUADS, quadCorners);
  else if (elementType == TRNG3)
    elementFaces<3>(trng3Elements, GL_TRIANGLES, triangleCorners);
  checkRecording(record, true);
  unlitBlackLines([&] {
    glLineWidth(1.0f);
    if (elementType == QUAD4)
      elementOutlines<4>(quad4Elements, quadCorners);
    else if (elementType == TRNG3)
      elementOutlines<3>(trng3Elements, triangleCorners);
    glLineWidth(3.0f);
    glBegin(GL_LINES);
    for (int i = 0; i < nEdges; ++i) {
      const CSegment* s = edges[i].segment;
      if (!s || !s->vertexA || !s->vertexB) continue;
      glVertex2d(s->vertexA->x, s->vertexA->y);
      glVertex2d(s->vertexB->x, s->vertexB->y);
    }
    glEnd();
  });
  glPolygonMode(GL_FRONT, GL_FILL);
  endMeshState();
  glEndList();
  record->drawPriority = kMeshPriority;
  checkRecording(record, false);
  return record.release();
}

DspRecord* CMesh::displaySmooth(MeshDisplaySource* source) {
  return trng3Elements.empty() ? displaySmoothQuad4(source) : displaySmoothTrng3(source);
}

DspRecord* CMesh::displaySmoothTrng3(MeshDisplaySource* source) {
  source->contourZeroLine(0.0);
  if (trng3Elements.empty()) return nullptr;
  const GLuint list = freshList();
  if (list == 0) return nullptr;
  const RESULTS kind = source->contourResult();
  std::unique_ptr<DspRecord> record(meshRecord(L"Mesh2D::displayTrng3", this, list, nullptr));
  ZeroLine zero;
  recordList(list, [&] {
    contourPicture<3>(
        trng3Elements, GL_TRIANGLES, source->contourLow(), source->contourHigh(), kind,
        [&](CFETrng3& e, Corner(&c)[3]) { trng3Corners(e, kind, true, c); }, &zero);
  });
  source->contourZeroLine(zero.length);
  CSectionForces* sf = source->contourForces();
  if (zero.found && sf) sf->neutralAxisAngle = zero.angle();
  record->drawPriority = kMeshPriority;
  return record.release();
}

DspRecord* CMesh::displaySmoothQuad4(MeshDisplaySource* source) {
  if (quad4Elements.empty()) return nullptr;
  const GLuint list = freshList();
  if (list == 0) return nullptr;
  const RESULTS kind = source->contourResult();
  std::unique_ptr<DspRecord> record(meshRecord(L"Mesh2D::displayQuad4", this, list, nullptr));
  recordList(list, [&] {
    contourPicture<4>(
        quad4Elements, GL_QUADS, source->contourLow(), source->contourHigh(), kind,
        [&](const CFEQuad4& e, Corner(&c)[4]) { quad4Corners(e, kind, true, c); }, nullptr);
  });
  record->drawPriority = kMeshPriority;
  return record.release();
}

void CMesh::plotBlock(const Point<double>& n, double low, double high, double scale, const Point<double>& a,
                      const Point<double>& b, double va, double vb) {
  const double range = high - low;
  auto height = [&](double v) { return std::fabs(range) < 1e-300 ? 0.0 : std::fabs(v / range) * scale; };
  auto colour = [](double v) {
    if (v > 0.0)
      glColor3f(1.0f, 0.0f, 0.0f);
    else
      glColor3f(0.0f, 0.0f, 1.0f);
  };
  auto lifted = [&](const Point<double>& p, double v) {
    const double h = v > 0.0 ? height(v) : -height(v);
    glVertex3d(p.x + h * n.x, p.y + h * n.y, p.z + h * n.z);
  };
  glShadeModel(GL_SMOOTH);
  glBegin(GL_POLYGON);
  colour(va);
  glVertex3d(a.x, a.y, a.z);
  colour(vb);
  glVertex3d(b.x, b.y, b.z);
  lifted(b, vb);
  colour(va);
  lifted(a, va);
  glEnd();
}
