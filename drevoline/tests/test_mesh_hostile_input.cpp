// The mesher and mesh storage under hostile input: damaged, truncated and
// altered stored meshes (cut short at every byte, any of their ints
// replaced), degenerate and extreme outlines, outlines of many segments
// meshed with almost no room for extra vertices, size controls that cannot
// be met, and the short locating walk against the full walk on outlines far
// from the origin, tiny and random.
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "analysis/tests/TestSupport.h"
#include "drevoline/mesh/CCurveResolver.h"
#include "drevoline/mesh/CFENodeAnalysis.h"
#include "drevoline/mesh/CMesh.h"
#include "drevoline/tests/test_mesh_support.h"
#include "drevoline/tests/test_mesher_support.h"
#include "platform/core/CArchive.h"

using namespace mesher_test;
using test_support::Bytes;

namespace {

// A plate with a 10 x 10 grid of square holes.
Outline holedPlate() {
  Outline o{polygonCurve(rectangle(0, 0, 21, 21)), {}};
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j)
      o.holes.push_back(polygonCurve(rectangle(1 + 2 * i, 1 + 2 * j, 1.6 + 2 * i, 1.6 + 2 * j)));
  return o;
}

// A long channel 0.01 wide whose sides are cut into many short segments.
Pts thinChannel(double width) {
  Pts p;
  for (int i = 0; i <= 50; ++i) p.push_back(P(i * 2.0, 0));
  for (int i = 50; i >= 0; --i) p.push_back(P(i * 2.0, width));
  return p;
}

// A star of n sharp points.
Pts star(int n, double inner) {
  Pts p;
  for (int i = 0; i < 2 * n; ++i) {
    const double a = kMesherPi * i / n;
    const double r = i % 2 ? inner : 1.0;
    p.push_back(P(r * std::cos(a), r * std::sin(a)));
  }
  return p;
}

// A comb: many narrow teeth on a bar, reflex corners everywhere.
Pts comb(int teeth) {
  Pts p = {P(0, 0), P(teeth * 2.0, 0)};
  for (int i = teeth - 1; i >= 0; --i) {
    p.push_back(P(2.0 * i + 1.9, 1));
    p.push_back(P(2.0 * i + 1.9, 5));
    p.push_back(P(2.0 * i + 1.0, 5));
    p.push_back(P(2.0 * i + 1.0, 1));
  }
  return p;
}

// Meshes the outline with `extra` extra nodes: the refusal's message, or
// "" when the mesh is sound (checked).
std::string meshedOrRefused(Outline& o, int extra) {
  std::unique_ptr<CMesh> m;
  const std::string message = failure([&] { m = meshOutline(o, extra, 0.001); });
  if (message.empty()) expectSoundMesh(*m, o.polygonArea(), static_cast<int>(o.holes.size()));
  return message;
}

}  // namespace

// Outlines of many segments with 0, 1 and 2 extra nodes. Every simple
// outline, holes included, has a triangulation of its own points in which
// each segment is an edge, so the missing segments are recovered without a
// node to spare: each meshes soundly. A channel narrower than the merge
// distance (0.001) collapses into spikes, and a star's half-degree points
// are spikes: both are refused as too sharp, before any node is made.
TEST(MeshOfAwkwardOutlines, ManySegmentsWithAlmostNoExtraNodes) {
  const struct Case {
    const char* what;
    std::function<Outline()> outline;
    const char* expected;  // for each number of extra nodes
  } cases[] = {
      {"plate with 100 holes", holedPlate, ""},
      {"channel 0.01",
       [] {
         return Outline{polygonCurve(thinChannel(0.01)), {}};
       },
       ""},
      {"channel 1e-6",
       [] {
         return Outline{polygonCurve(thinChannel(1e-6)), {}};
       },
       kTooSharp},
      {"star of 9 degree spikes",
       [] {
         return Outline{polygonCurve(star(40, 0.5)), {}};
       },
       ""},
      {"star of half-degree spikes",
       [] {
         return Outline{polygonCurve(star(40, 0.05)), {}};
       },
       kTooSharp},
      {"comb",
       [] {
         return Outline{polygonCurve(comb(30)), {}};
       },
       ""},
  };
  for (const Case& c : cases) {
    for (int extra : {0, 1, 2}) {
      SCOPED_TRACE(std::string(c.what) + " with " + std::to_string(extra) + " extra nodes");
      Outline o = c.outline();
      EXPECT_EQ(meshedOrRefused(o, extra), c.expected);
    }
  }
}

namespace {

// Finds the mesh's one curve under its name.
class OneCurveResolver : public CCurveResolver {
 public:
  CCompositeCurve* findCompositeCurve(double, double, const CString& name) override {
    return name == CString("plate") ? curve : nullptr;
  }
  CCompositeCurve* curve = nullptr;
};

// A small stored mesh: a rectangle with a few extra nodes, its finite
// element model and one size control.
class SmallStoredMesh : public ::testing::Test {
 protected:
  // The seven array limits follow the has-model byte and the mesh id.
  static constexpr std::size_t kFirstLimit = 1 + 4;

  SmallStoredMesh() : steel(mesh_test::metal("Steel")), model(steel) {
    mesh = meshOutline(plate, 8, 0.05);
    mesh->create2DFEM(1.0);
    mesh->updateName(CString("plate"));
    mesh->setMaterial(steel);
    mesh->addLocalSizeControl(1.0, 0.5, 0.2, 0.1);
    resolver.curve = plate.outer.get();
    bytes = test_support::stored([&](CArchive& ar) { mesh->Serialize(ar); });
  }

  // The records the mesh's four arrays hold.
  static int arrayRecords(const CMesh& m) {
    return m.capacity.nodes + m.capacity.edges + m.capacity.segments + m.capacity.triangles;
  }

  // "" when the bytes load and resolve, else what refused them. Any
  // other end (a crash, an overrun) is caught by the sanitizer.
  std::string loadOutcome(const Bytes& from, CMesh& into) {
    into.model = &resolver;
    try {
      test_support::loaded(from, [&](CArchive& ar) { into.Serialize(ar); });
      into.resolveReferences();
    } catch (const std::logic_error& e) {
      return std::string("logic: ") + e.what();
    } catch (const CArchiveException&) {
      return "archive";
    }
    return "";
  }

  Outline plate{polygonCurve(rectangle(0, 0, 2, 1)), {}};
  std::shared_ptr<CMetal> steel;
  mesh_test::ScopedModel model;
  OneCurveResolver resolver;
  std::unique_ptr<CMesh> mesh;
  Bytes bytes;
};

}  // namespace

// Every strict prefix of the stored mesh is refused; the whole loads and
// stores the same bytes again.
TEST_F(SmallStoredMesh, EveryTruncationIsRefused) {
  ASSERT_LT(bytes.size(), 20000u);
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    CMesh into;
    const Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
    EXPECT_NE(loadOutcome(cut, into), "") << "cut at " << length;
    EXPECT_LT(arrayRecords(into), 100000) << "cut at " << length;
  }
  CMesh back;
  ASSERT_EQ(loadOutcome(bytes, back), "");
  EXPECT_EQ(test_support::stored([&](CArchive& ar) { back.Serialize(ar); }), bytes);
}

// Any four bytes at any offset replaced by -1, 0, 1 or INT_MAX (every count,
// limit and id among them): the mesh loads or is refused and never
// overruns, and no damage, to the header's array limits neither, makes
// arrays or element models larger than the file could describe.
TEST_F(SmallStoredMesh, AnyIntReplacedLoadsOrIsRefused) {
  for (std::size_t at = 0; at + 4 <= bytes.size(); ++at) {
    for (int value : {-1, 0, 1, INT_MAX}) {
      Bytes damaged = bytes;
      std::memcpy(damaged.data() + at, &value, 4);
      CMesh into;
      const std::string outcome = loadOutcome(damaged, into);
      EXPECT_LE(arrayRecords(into), 2 * static_cast<int>(bytes.size())) << "int at " << at << " := " << value;
      EXPECT_LE(into.nodes.size() + into.trng3Elements.size() + into.sizeControls.size(), bytes.size())
          << "int at " << at << " := " << value;
      if (outcome.empty())  // what loaded can be stored again
        test_support::stored([&](CArchive& ar) { into.Serialize(ar); });
    }
  }
}

// Vertex ids consistent but out of order or repeated: the links follow the
// ids (first of a repeated id wins), or the file is refused.
TEST_F(SmallStoredMesh, VertexIdsOutOfOrderOrRepeated) {
  const std::size_t firstVertex = 1 + 8 * 4 + 4;
  const std::size_t record = 21;
  auto idAt = [&](const Bytes& b, int i) {
    int v;
    std::memcpy(&v, b.data() + firstVertex + record * i, 4);
    return v;
  };
  auto setId = [&](Bytes& b, int i, int id) { std::memcpy(b.data() + firstVertex + record * i, &id, 4); };
  ASSERT_EQ(idAt(bytes, 5), mesh->vertices[5].id);
  for (int i = 3; i + 1 < mesh->nNodes; ++i) {
    Bytes swapped = bytes;
    setId(swapped, i, idAt(bytes, i + 1));
    setId(swapped, i + 1, idAt(bytes, i));
    CMesh into;
    ASSERT_EQ(loadOutcome(swapped, into), "") << "swap " << i;
    // The links of each edge follow the ids: same coordinates as before
    // the swap, where the edge named the ids of the swapped records.
    for (int e = 0; e < mesh->nEdges; ++e) {
      EXPECT_EQ(into.edges[e].vertexA->id, mesh->edges[e].vertexA->id) << "swap " << i << " edge " << e;
      EXPECT_EQ(into.edges[e].vertexB->id, mesh->edges[e].vertexB->id) << "swap " << i << " edge " << e;
    }
    Bytes repeated = bytes;
    setId(repeated, i + 1, idAt(bytes, i));
    CMesh again;
    const std::string outcome = loadOutcome(repeated, again);
    EXPECT_NE(outcome, "") << "repeat " << i;  // the lost id is named by some edge
  }
}

namespace {

// A random star-shaped polygon of n points about (cx, cy) of radius scale.
Pts randomPolygon(std::mt19937_64& rng, int n, double cx, double cy, double scale) {
  std::uniform_real_distribution<double> radius(0.4, 1.0);
  Pts p;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * kMesherPi * i / n;
    const double r = scale * radius(rng);
    p.push_back(P(cx + r * std::cos(a), cy + r * std::sin(a)));
  }
  return p;
}

// The circumcentre of a triangle, where refinement would insert a vertex.
CVertex circumcentre(const CTriangle& t) {
  const double ax = t.vertex0->x, ay = t.vertex0->y;
  const double bx = t.vertex1->x - ax, by = t.vertex1->y - ay;
  const double cx = t.vertex2->x - ax, cy = t.vertex2->y - ay;
  const double d = 2 * (bx * cy - by * cx);
  CVertex v;
  v.x = ax + (cy * (bx * bx + by * by) - by * (cx * cx + cy * cy)) / d;
  v.y = ay + (bx * (cx * cx + cy * cy) - cx * (bx * bx + by * by)) / d;
  return v;
}

}  // namespace

// The short walk from each triangle to its own circumcentre (the use in
// refinement) and to random points finds what the full walk finds, with
// the same last located triangle, on random outlines with holes, far from
// the origin, small and large. (Points closer than 0.001 are merged before
// meshing, so outlines much smaller cannot be meshed at all.)
TEST(MeshOfAwkwardOutlines, ShortWalkMatchesTheFullWalkOnRandomOutlines) {
  std::mt19937_64 rng(77);
  const double places[][3] = {{0, 0, 1}, {1e6, -3e6, 1}, {1e8, 1e8, 1}, {0, 0, 0.1}, {1e3, -1e3, 0.1}, {0, 0, 1e4}};
  for (const auto& place : places) {
    for (int shape = 0; shape < 3; ++shape) {
      const double cx = place[0], cy = place[1], s = place[2];
      Outline o{polygonCurve(randomPolygon(rng, 40, cx, cy, s)), {}};
      o.holes.push_back(polygonCurve(randomPolygon(rng, 12, cx + 0.1 * s, cy, 0.15 * s)));
      std::unique_ptr<CMesh> m;
      ASSERT_EQ(failure([&] { m = meshOutline(o, 400, 0.01 * s); }), "") << cx << " " << s;
      std::uniform_real_distribution<double> u(-1.2, 1.2);
      int compared = 0;
      for (int i = 0; i < m->nTriangles; ++i) {
        CTriangle* near = &m->triangles[i];
        if (!near->alive) continue;
        CVertex probes[2] = {circumcentre(*near), CVertex()};
        probes[1].x = cx + s * u(rng);
        probes[1].y = cy + s * u(rng);
        for (CVertex& p : probes) {
          CTriangle* start = &m->triangles[(i * 7919) % m->nTriangles];
          m->lastLocated = start;
          CTriangle* full = nullptr;
          const std::string fullFailure = failure([&] { full = m->locateNode(&p); });
          CTriangle* fullLast = m->lastLocated;
          m->lastLocated = start;
          CTriangle* hinted = nullptr;
          const std::string hintedFailure = failure([&] { hinted = m->locateNode(&p, near); });
          EXPECT_EQ(hintedFailure, fullFailure);
          if (!fullFailure.empty()) continue;
          ++compared;
          EXPECT_EQ(hinted, full) << "triangle " << i << " at (" << p.x << ", " << p.y << ")";
          EXPECT_EQ(m->lastLocated, fullLast) << "triangle " << i;
        }
      }
      EXPECT_GT(compared, 200);
    }
  }
}

// The header's array limits are only numbers in the file: a file of a few
// kilobytes whose seven limits are 20 million loads with arrays for its
// records (at most twice their counts), keeps the limits it states, and
// hands out records only within what its arrays hold.
TEST_F(SmallStoredMesh, HeaderLimitsOfAFewKilobytesMakeNoHugeArrays) {
  Bytes damaged = bytes;
  for (int limit = 0; limit < 7; ++limit) {
    const int value = 20'000'000;
    std::memcpy(damaged.data() + kFirstLimit + 4 * limit, &value, 4);
  }
  CMesh into;
  ASSERT_EQ(loadOutcome(damaged, into), "");
  const double megabytes =
      (sizeof(CVertex) * double(into.capacity.nodes) + sizeof(CEdge) * double(into.capacity.edges) +
       sizeof(CSegment) * double(into.capacity.segments) + sizeof(CTriangle) * double(into.capacity.triangles)) /
      1e6;
  EXPECT_LT(megabytes, 1.0) << megabytes << " MB of arrays from " << bytes.size() << " bytes";
  EXPECT_EQ(into.ultEdges, 20'000'000);
  EXPECT_EQ(test_support::stored([&](CArchive& ar) { into.Serialize(ar); }), damaged);

  // As smoothing does: every limit raised to its ultimate value. The
  // hand-outs stop where the arrays end (AddressSanitizer sees any overrun).
  into.maxNodes = into.ultNodes;
  into.maxEdges = into.ultEdges;
  into.maxSegments = into.ultSegments;
  into.maxTriangles = into.ultTriangles;
  int nodes = 0, edges = 0;
  while (into.newNode()) ++nodes;
  EXPECT_EQ(nodes, mesh->nNodes);
  EXPECT_EQ(mesh_test::logicText([&] {
              for (;;) {
                into.newEdge()->id = -1;
                ++edges;
              }
            }),
            "exceeded the max bound for edges");
  EXPECT_EQ(edges, mesh->nEdges);
  EXPECT_EQ(mesh_test::logicText([&] {
              for (;;) into.newTriangle()->alive = false;
            }),
            "exceeded max bound of triangles");
  EXPECT_EQ(into.nTriangles, 2 * mesh->nTriangles);
}
// A loaded mesh refined again, as the mesher refines (limits raised to
// their ultimate values, size controls, worst triangles): with the limits
// its file states (here all in use), and with limits of 20 million over
// arrays of twice its counts, it grows until its arrays or limits are full
// and never past them (AddressSanitizer); running out is a limit message
// or a quiet stop.
TEST_F(SmallStoredMesh, ALoadedMeshRefinesAgainWithinItsArrays) {
  Bytes huge = bytes;
  for (int limit = 0; limit < 7; ++limit) {
    const int value = 20'000'000;
    std::memcpy(huge.data() + kFirstLimit + 4 * limit, &value, 4);
  }
  for (const Bytes* file : {&bytes, &huge}) {
    CMesh into;
    ASSERT_EQ(loadOutcome(*file, into), "");
    const int nodes = into.nNodes;
    into.maxRemoves = INT_MAX;
    const std::string outcome = failure([&] {
      into.smooth();
      CPoint2d centre(1.0, 0.5);
      into.localResizeTriangles(centre, 0.5, 0.01);
      into.removeBadTriangles();
    });
    EXPECT_TRUE(outcome == "" || outcome == "exceeded the max bound for edges" ||
                outcome == "exceeded max bound of triangles" || outcome == "exceed maximum number of segments")
        << outcome;
    if (file == &huge) {  // the stored limits leave the legitimate file no room
      EXPECT_GT(into.nNodes, nodes) << outcome;
    }
    EXPECT_LE(into.nNodes, into.capacity.nodes);
    EXPECT_LE(into.nEdges, into.capacity.edges);
    EXPECT_LE(into.nTriangles, into.capacity.triangles);
    EXPECT_LE(into.nSegments, into.capacity.segments);
  }
}

// Documents a limit of getInteriorPoint: a closed square of side 1e-6
// "encloses no region" to it, so a hole that small cannot be seeded; 3e-6
// works. Kept disabled and run alone as a CTest entry expected to fail
// (drevoline_tests.limit.*), so that lifting the limit shows.
TEST(MeshOfAwkwardOutlines, DISABLED_ASquareOfSideOneMicronHasAnInteriorPoint) {
  for (double cx : {0.0, 5e-3}) {
    auto square = polygonCurve(rectangle(cx, 0, cx + 1e-6, 1e-6));
    Point<double> p;
    ASSERT_EQ(failure([&] { p = square->getInteriorPoint(0.5); }), "") << cx;
    EXPECT_TRUE(p.x > cx && p.x < cx + 1e-6 && p.y > 0 && p.y < 1e-6) << cx;
  }
}

// Documents a limit of a tight vertex budget (30 extra vertices for an
// outline of 60 points and three holes): segment recovery splits present
// encroached segments while others are still missing, so the scarce
// vertices run out before the missing ones are made; recovering the
// missing segments first would mesh this outline, but would change every
// mesh with a missing segment. Kept disabled and run alone as a CTest
// entry expected to fail (drevoline_tests.limit.*), so that a change shows.
TEST(MeshOfAwkwardOutlines, DISABLED_FewVerticesGoToMissingSegmentsFirst) {
  std::mt19937_64 seeds(4242);
  for (int i = 0; i < 9; ++i) seeds();
  std::mt19937_64 rng(seeds());
  Outline o{polygonCurve(randomPolygon(rng, 60, 0, 0, 1)), {}};
  for (int h = 0; h < 3; ++h) o.holes.push_back(polygonCurve(randomPolygon(rng, 10, (h - 1) * 0.22, 0, 0.1)));
  std::unique_ptr<CMesh> m;
  ASSERT_EQ(failure([&] { m = meshOutline(o, 30, 0.01); }), "");
  // Nearly collinear outline points are dropped before meshing, so the
  // mesh's area matches the polygons' only closely.
  double area = 0.0;
  for (int i = 0; i < m->nTriangles; ++i) area += m->triangles[i].alive ? orientation(m->triangles[i]) / 2 : 0.0;
  EXPECT_NEAR(area, o.polygonArea(), 1e-4 * o.polygonArea());
}

namespace {

class CurveResolver : public CCurveResolver {
 public:
  CCompositeCurve* findCompositeCurve(double, double, const CString&) override { return curve; }
  CCompositeCurve* curve = nullptr;
};

// Runs fn; how it failed: "end of file" for the archive's end-of-file
// exception, else a description of what it threw ("" when nothing).
template <class F>
std::string archiveFailure(F fn) {
  try {
    fn();
  } catch (const CArchiveException& e) {
    return e.m_cause == CArchiveException::endOfFile ? "end of file" : "archive cause " + std::to_string(e.m_cause);
  } catch (const std::exception& e) {
    return std::string("exception: ") + e.what();
  } catch (...) {
    return "something else";
  }
  return "";
}

}  // namespace

TEST(MeshHostileInput, EveryTruncatedFileFailsCleanly) {
  mesher_test::Outline o{mesher_test::polygonCurve({P(0, 0), P(2, 0), P(2, 0.5), P(0.5, 0.5), P(0.5, 2), P(0, 2)}), {}};
  auto m = mesher_test::meshOutline(o, 20);
  m->create2DFEM(1.0);
  m->updateName(CString("sq"));
  auto steel = mesh_test::metal("Steel");
  mesh_test::ScopedModel model(steel);
  m->setMaterial(steel);
  m->addLocalSizeControl(0.5, 0.5, 0.25, 0.1);
  CurveResolver resolver;
  resolver.curve = o.outer.get();
  const Bytes bytes = test_support::stored([&](CArchive& ar) { m->Serialize(ar); });

  // Every cut in the header, the first records and the finite-element part,
  // and every 13th in between (loading is slow under the sanitizer).
  const std::size_t size = bytes.size();
  ASSERT_GT(size, 1200u);
  for (std::size_t n = 1; n < size; n += (n < 400 || n > size - 800) ? 1 : 13) {
    Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    CMesh back;
    back.model = &resolver;
    // A file cut anywhere ends inside a value, which the archive
    // refuses, or after a count of records that the rest cannot hold,
    // which the mesh refuses first: nothing else.
    const std::string outcome = archiveFailure([&] {
      test_support::loaded(cut, [&](CArchive& ar) { back.Serialize(ar); });
      back.resolveReferences();
    });
    EXPECT_TRUE(outcome == "end of file" || outcome == "exception: Bad file") << n << ": " << outcome;
  }
}

// A control whose circle over its size is beyond any array the mesh could
// hold is refused like any other oversized mesh; it must not wrap around.
TEST(MeshHostileInput, UnmeetableSizeControlsAreRefused) {
  const double nan = std::nan("");
  const double inf = std::numeric_limits<double>::infinity();
  const double cases[][2] = {{1.0, 1e-12}, {1.0, 1e-200}, {1e30, 0.1}, {nan, 0.1}, {inf, 0.1}};
  for (const auto& c : cases) {
    CMesh m;
    m.addLocalSizeControl(0.5, 0.5, c[0], c[1]);
    EXPECT_EQ(mesh_test::logicText([&] { m.alloc(10, 0); }), "Invalid mesh size") << c[0] << " " << c[1];
  }
  // A control of size 0 asks for no allowance: alloc(10, 0) keeps its 26.
  CMesh m;
  m.addLocalSizeControl(0.5, 0.5, 1.0, 0.0);
  m.alloc(10, 0);
  EXPECT_EQ(m.ultNodes, 26);
}

// Outlines far from the unit scale, with a re-entrant notch, or that cannot
// be meshed: each meshes soundly or is refused with its own message. The
// bow tie's two crossing sides cannot both be edges without a node where
// they cross, which the mesher does not make; the strip thinner than the
// merge distance collapses into spikes.
TEST(MeshHostileInput, ExtremeOutlinesMeshSoundlyOrAreRefused) {
  struct Case {
    const char* what;
    mesher_test::Pts pts;
    double spacing;
    const char* refusal;  // "" for a sound mesh
  };
  Case cases[] = {
      {"huge", mesher_test::rectangle(1e8, 1e8, 1e8 + 2e6, 1e8 + 1e6), 1e4, ""},
      {"tiny", mesher_test::rectangle(0, 0, 2e-2, 1e-2), 1e-4, ""},
      {"notch", {P(0, 0), P(2, 0), P(2, 2), P(1, 1), P(1, 2), P(0, 2)}, 0.05, ""},
      {"bow tie", {P(0, 0), P(1, 1), P(1, 0), P(0, 1)}, 0.05, mesher_test::kNoRoom},
      {"as thin as the merge distance", {P(0, 0), P(10, 0), P(10, 1e-3), P(0, 1e-3)}, 0.05, ""},
      {"thinner than the merge distance", {P(0, 0), P(10, 0), P(10, 5e-4), P(0, 5e-4)}, 0.05, mesher_test::kTooSharp},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    mesher_test::Outline o{mesher_test::polygonCurve(c.pts), {}};
    std::unique_ptr<CMesh> m;
    const std::string msg = mesher_test::failure([&] { m = mesher_test::meshOutline(o, 200, c.spacing); });
    EXPECT_EQ(msg, c.refusal);
    if (msg.empty()) mesher_test::expectSoundMesh(*m, o.polygonArea(), 0);
  }
}

// A hole that lies along the outline's side or crosses it: sides that
// overlap or cross cannot all be edges without nodes where they meet, so
// each is refused as such, never a crash.
TEST(MeshHostileInput, HolesTouchingOrCrossingTheOutline) {
  const std::pair<double, const char*> cases[] = {{0.0, mesher_test::kNoRoom}, {3.0, mesher_test::kNoRoom}};
  for (const auto& [x0, refusal] : cases) {
    SCOPED_TRACE(x0);
    mesher_test::Outline o{mesher_test::polygonCurve(mesher_test::rectangle(0, 0, 4, 4)), {}};
    o.holes.push_back(mesher_test::polygonCurve(mesher_test::rectangle(x0, 1, x0 + 2, 3, true)));
    std::unique_ptr<CMesh> m;
    const std::string msg = mesher_test::failure([&] { m = mesher_test::meshOutline(o, 200); });
    EXPECT_EQ(msg, refusal);
    if (msg.empty()) mesher_test::expectSoundMesh(*m, o.polygonArea(), 1);
  }
}
