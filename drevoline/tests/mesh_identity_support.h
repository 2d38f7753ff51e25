// The outlines the mesher benchmark meshes, and a digest of a mesh's
// records: every vertex, edge, triangle and segment with its links and in
// array order. Shared by the identity test and the benchmark, so that a
// change made for speed or memory can show that it makes the very same
// meshes (tests/data/mesh_identity.txt holds the digests of the meshes as
// the mesher made them before that work).
#pragma once

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "analysis/geometry/Bspline.h"
#include "analysis/geometry/CCompositeCurve.h"
#include "drevoline/mesh/CCurveResolver.h"
#include "drevoline/mesh/CMesh.h"

namespace mesh_identity {

using P2 = std::array<double, 2>;
using Ring = std::vector<P2>;

constexpr double kOutlinePi = 3.14159265358979323846;
// The chord tolerance of the arcs and of the curves' polygons.
constexpr double kChordTol = 0.001;

// An outer ring (either orientation) and holes with a seed inside each.
struct Outline {
  Ring outer;
  std::vector<Ring> holes;
  std::vector<P2> seeds;
};

// Points of the arc of radius r about c from angle a0 to a1 (radians), the
// chord deviating at most kChordTol; the end point is left out.
inline void appendArc(Ring& ring, P2 c, double r, double a0, double a1) {
  const double step = 2.0 * std::acos(1.0 - kChordTol / r);
  const int n = std::max(1, static_cast<int>(std::ceil(std::fabs(a1 - a0) / step)));
  for (int i = 0; i < n; ++i) {
    const double a = a0 + (a1 - a0) * i / n;
    ring.push_back({c[0] + r * std::cos(a), c[1] + r * std::sin(a)});
  }
}

inline Ring circle(P2 c, double r) {
  Ring ring;
  appendArc(ring, c, r, 0.0, 2.0 * kOutlinePi);
  return ring;
}

inline Outline square() { return {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {}, {}}; }

inline Outline lAngle() { return {{{0, 0}, {10, 0}, {10, 1}, {1, 1}, {1, 10}, {0, 10}}, {}, {}}; }

// 10 wide and deep, flanges and web 1 thick, root fillets of radius 0.5.
inline Outline iBeamWithFillets() {
  const double r = 0.5;
  Ring o = {{0, 0}, {10, 0}, {10, 1}};
  appendArc(o, {5.5 + r, 1 + r}, r, -kOutlinePi / 2, -kOutlinePi);
  appendArc(o, {5.5 + r, 9 - r}, r, kOutlinePi, kOutlinePi / 2);
  o.insert(o.end(), {{10, 9}, {10, 10}, {0, 10}, {0, 9}});
  appendArc(o, {4.5 - r, 9 - r}, r, kOutlinePi / 2, 0.0);
  appendArc(o, {4.5 - r, 1 + r}, r, 0.0, -kOutlinePi / 2);
  o.push_back({0, 1});
  return {o, {}, {}};
}

inline Outline annulus() { return {circle({0, 0}, 5), {circle({0, 0}, 4)}, {{0, 0}}}; }

// A 21 x 21 plate with a 10 x 10 grid of holes of radius 0.5.
inline Outline plateWithHoles() {
  Outline p{{{0, 0}, {21, 0}, {21, 21}, {0, 21}}, {}, {}};
  for (int i = 0; i < 100; ++i) {
    const P2 c = {1.5 + 2.0 * (i % 10), 1.5 + 2.0 * (i / 10)};
    p.holes.push_back(circle(c, 0.5));
    p.seeds.push_back(c);
  }
  return p;
}

// A channel 10 deep with 4 wide flanges, 0.2 thick, each flange ending in a
// lip whose tip angle is 5 degrees.
inline Outline thinChannel() {
  const double t = 0.2;
  const double lip = t / std::tan(5.0 * kOutlinePi / 180.0);
  return {{{0, 0}, {4 + lip, 0}, {4, t}, {t, t}, {t, 10 - t}, {4, 10 - t}, {4 + lip, 10}, {0, 10}}, {}, {}};
}

// A square whose bottom side has a point off the line by the last bit.
inline Outline nearCollinear() { return {{{0, 0}, {5, std::nextafter(0.0, 1.0)}, {10, 0}, {10, 10}, {0, 10}}, {}, {}}; }

// A square with a corner given twice, 1e-12 apart.
inline Outline nearDuplicate() { return {{{0, 0}, {10, 0}, {10, 10}, {10, 10 + 1e-12}, {0, 10}}, {}, {}}; }

// A 1 degree spike: the mesher refuses angles below 2 degrees.
inline Outline sliver() { return {{{0, 0}, {10, 0}, {10, 10 * std::tan(kOutlinePi / 180.0)}}, {}, {}}; }

struct Input {
  const char* name;
  Outline (*make)();
};

inline const Input kInputs[] = {
    {"square", square},
    {"L-angle", lAngle},
    {"I-fillets", iBeamWithFillets},
    {"annulus", annulus},
    {"plate-100-holes", plateWithHoles},
    {"channel-5deg-lips", thinChannel},
    {"near-collinear", nearCollinear},
    {"near-duplicate", nearDuplicate},
    {"sliver-1deg", sliver},
};
constexpr int kInputCount = static_cast<int>(sizeof kInputs / sizeof kInputs[0]);
// The index of the I-beam in kInputs.
constexpr int kIBeam = 2;

inline std::unique_ptr<CCompositeCurve> curveOf(const Ring& ring) {
  auto c = std::make_unique<CCompositeCurve>();
  for (std::size_t i = 0; i < ring.size(); ++i) {
    Point<double> a(ring[i][0], ring[i][1], 0.0);
    Point<double> b(ring[(i + 1) % ring.size()][0], ring[(i + 1) % ring.size()][1], 0.0);
    c->addArc(new Bspline(&a, &b, false));
  }
  return c;
}

// The outline's curves. A loaded mesh asks for the curve of each boundary
// segment by the mesh's name and a point of the segment, as of a section
// model: the answer is the curve with the smallest box holding the point
// (holes lie inside the outer outline and apart from each other).
struct Curves : CCurveResolver {
  std::unique_ptr<CCompositeCurve> outer;
  std::vector<std::unique_ptr<CCompositeCurve>> holes;
  std::vector<CCompositeCurve*> holePtrs;
  std::vector<Point<double>> seeds;
  struct Box {
    CCompositeCurve* curve;
    double x0, y0, x1, y1;
  };
  std::vector<Box> boxes;

  CCompositeCurve* findCompositeCurve(double x, double y, const CString&) override {
    const double tol = 1e-9;
    CCompositeCurve* best = nullptr;
    double bestArea = 0.0;
    for (const Box& b : boxes) {
      const double area = (b.x1 - b.x0) * (b.y1 - b.y0);
      if (x >= b.x0 - tol && x <= b.x1 + tol && y >= b.y0 - tol && y <= b.y1 + tol && (!best || area < bestArea)) {
        best = b.curve;
        bestArea = area;
      }
    }
    return best;
  }
  void add(CCompositeCurve* c, const Ring& ring) {
    Box b{c, 1e300, 1e300, -1e300, -1e300};
    for (const P2& p : ring) {
      b.x0 = std::min(b.x0, p[0]), b.x1 = std::max(b.x1, p[0]);
      b.y0 = std::min(b.y0, p[1]), b.y1 = std::max(b.y1, p[1]);
    }
    boxes.push_back(b);
  }
};

inline Curves curvesOf(const Outline& o) {
  Curves c;
  c.outer = curveOf(o.outer);
  c.add(c.outer.get(), o.outer);
  for (const Ring& h : o.holes) {
    c.holes.push_back(curveOf(h));
    c.holePtrs.push_back(c.holes.back().get());
    c.add(c.holes.back().get(), h);
  }
  for (const P2& s : o.seeds) c.seeds.emplace_back(s[0], s[1], 0.0);
  return c;
}

// Meshes the outline's curves with `extra` nodes, no budget limit.
inline void meshCurves(CMesh& mesh, Curves& c, int extra, const CMetal* metal) {
  mesh.maxRemoves = INT_MAX;
  mesh.setModel(&c);
  mesh.name = L"mesh";
  mesh.create(extra, c.outer.get(), static_cast<int>(c.holePtrs.size()), c.holePtrs.data(), c.seeds.data(), kChordTol,
              metal);
}

// FNV-1a over the bytes of the values fed to it.
class Fnv {
 public:
  template <typename T>
  void add(const T& v) {
    unsigned char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    for (unsigned char c : b) m_h = (m_h ^ c) * 1099511628211ull;
  }
  std::uint64_t value() const { return m_h; }

 private:
  std::uint64_t m_h = 14695981039346656037ull;
};

// The array index of each record (-1 for none), whatever the storage.
template <typename T>
class IndexOf {
 public:
  template <typename Array>
  IndexOf(const Array& a, int n) {
    for (int i = 0; i < n; ++i) m_index.emplace(&a[i], i);
  }
  int operator()(const T* p) const {
    if (!p) return -1;
    const auto it = m_index.find(p);
    return it == m_index.end() ? -2 : it->second;
  }

 private:
  std::unordered_map<const T*, int> m_index;
};

// Counts, limits and a digest of every record in array order: vertex id,
// position bits and flags; edge ends, triangles, segment and frozen flag;
// triangle corners, edges and alive flag; segment ends; links as indices.
inline std::string meshDigest(const CMesh& m) {
  const IndexOf<CVertex> vi(m.vertices, m.nNodes);
  const IndexOf<CEdge> ei(m.edges, m.nEdges);
  const IndexOf<CTriangle> ti(m.triangles, m.nTriangles);
  const IndexOf<CSegment> si(m.segments, m.nSegments);
  Fnv h;
  for (int i = 0; i < m.nNodes; ++i) {
    const CVertex& v = m.vertices[i];
    h.add(v.id), h.add(v.x), h.add(v.y), h.add(v.onBoundary), h.add(v.inside);
  }
  for (int i = 0; i < m.nEdges; ++i) {
    const CEdge& e = m.edges[i];
    h.add(e.id), h.add(vi(e.vertexA)), h.add(vi(e.vertexB)), h.add(ti(e.leftTriangle)), h.add(ti(e.rightTriangle)),
        h.add(si(e.segment)), h.add(e.frozen);
  }
  for (int i = 0; i < m.nTriangles; ++i) {
    const CTriangle& t = m.triangles[i];
    h.add(t.id), h.add(t.alive);
    for (int k = 0; k < 3; ++k) h.add(vi(t.vertex(k))), h.add(ei(t.edge(k)));
  }
  for (int i = 0; i < m.nSegments; ++i) {
    const CSegment& s = m.segments[i];
    h.add(si(&s)), h.add(vi(s.vertexA)), h.add(vi(s.vertexB));
  }
  char text[200];
  std::snprintf(text, sizeof text, "v%d e%d t%d s%d max%d/%d/%d/%d %016llx", m.nNodes, m.nEdges, m.nTriangles,
                m.nSegments, m.maxNodes, m.maxEdges, m.maxTriangles, m.maxSegments,
                static_cast<unsigned long long>(h.value()));
  return text;
}

// The digests of the fixture file: case name -> digest.
inline std::map<std::string, std::string> readDigests(const std::string& path) {
  std::map<std::string, std::string> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const auto bar = line.find(" | ");
    if (line.empty() || line[0] == '#' || bar == std::string::npos) continue;
    out[line.substr(0, bar)] = line.substr(bar + 3);
  }
  return out;
}

// The name of a benchmark case in the fixture file.
inline std::string caseName(const char* input, int extra) {
  return std::string(input) + " extra " + std::to_string(extra);
}

}  // namespace mesh_identity
