// Meshes read back from a file and then edited as the sub-section edits
// them: merged, welded, stored again. A loaded mesh's arrays hold its
// records and some room above them, not the limits its file states, so
// these edits must still fit (AddressSanitizer sees any overrun).
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analysis/tests/TestSupport.h"
#include "drevoline/mesh/CCurveResolver.h"
#include "drevoline/mesh/CFETrng3.h"
#include "drevoline/mesh/CWeld.h"
#include "drevoline/tests/test_mesher_support.h"
#include "test_mesh_support.h"

using namespace mesher_test;
using test_support::Bytes;

namespace {

// Two rectangles side by side, A = (0,0)-(1,2) and B = (1,0)-(2,2), in steel
// with their element models, and a weld box over the shared side. A's side
// on the seam has a vertex at (1,1) inside B's one edge there, so the weld
// splits B's triangle behind it: the merged mesh grows.
class TwoStoredSquares : public ::testing::Test {
 protected:
  TwoStoredSquares() : steel(mesh_test::metal("Steel")), model(steel) {
    curves.byName = {{"A", curveA.get()}, {"B", curveB.get()}};
  }

  std::unique_ptr<CMesh> square(const char* name, CCompositeCurve* curve) {
    const bool a = name[0] == 'A';
    auto m = unrefined(a ? rectangle(0, 0, 1, 2) : rectangle(1, 0, 2, 2));
    m->name = CString(name);
    m->setModel(&curves);
    for (int i = 0; i < m->nSegments; ++i) {
      m->segments[i].curve = curve;
      m->segments[i].curveName = m->name;
    }
    if (a) {
      for (int i = 0; i < m->nSegments; ++i) {
        CSegment* s = &m->segments[i];
        if (s->vertexA->x == 1.0 && s->vertexB->x == 1.0) {
          ++m->maxNodes;
          m->splitSegment(s);
          m->assignEdgeSegments();
          break;
        }
      }
    }
    for (int i = 0; i < m->nTriangles; ++i) m->triangles[i].material = steel.get();
    m->create2DFEM(1.0);
    return m;
  }

  // The mesh stored and read back into a new mesh, links resolved.
  std::unique_ptr<CMesh> reloaded(CMesh& m) {
    const Bytes bytes = test_support::stored([&](CArchive& ar) { m.Serialize(ar); });
    auto back = std::make_unique<CMesh>();
    back->setModel(&curves);
    test_support::loaded(bytes, [&](CArchive& ar) { back->Serialize(ar); });
    back->resolveReferences();
    return back;
  }

  // A and B merged with the sub-section's spare room for one weld.
  static std::unique_ptr<CMesh> merged(std::unique_ptr<CMesh> a, std::unique_ptr<CMesh> b) {
    const int extraEdges = static_cast<int>(std::ceil(0.3 * (a->nEdges + b->nEdges)));
    const int extraTriangles = static_cast<int>(std::ceil(0.2 * (a->nTriangles + b->nTriangles)));
    auto m = std::make_unique<CMesh>();
    m->merge(std::move(a), std::move(b), extraEdges, extraTriangles, 4);
    return m;
  }

  std::unique_ptr<CWeld> seamWeld() {
    auto w = std::make_unique<CWeld>(CString("w"));
    w->pt1 = P(0.9, -0.1);
    w->pt2 = P(1.1, 2.1);
    w->limits();
    w->mesh1 = CString("A");
    w->mesh2 = CString("B");
    w->curve1 = curveA.get();
    w->curve2 = curveB.get();
    return w;
  }

  // The weld sequence of the sub-section on one merged mesh.
  static void weldAndRebuild(CMesh& m, CWeld& w) {
    m.clearFEM();
    m.weld(&w);
    m.verifyEdges();
    m.create2DFEM(1.0);
  }

  std::unique_ptr<CCompositeCurve> curveA = polygonCurve(rectangle(0, 0, 1, 2));
  std::unique_ptr<CCompositeCurve> curveB = polygonCurve(rectangle(1, 0, 2, 2));
  Curves curves;
  std::shared_ptr<CMetal> steel;
  mesh_test::ScopedModel model;
};

double elementArea(const CMesh& m) {
  double area = 0.0;
  for (const auto& e : m.trng3Elements) area += e->area();
  return area;
}

}  // namespace

// Two meshes read from a file merge, and the merged mesh read from a file
// welds, to the same records as the meshes that never left memory; the
// welded mesh stores, loads and stores the same bytes.
TEST_F(TwoStoredSquares, LoadedMeshesMergeAndWeldAsMeshesInMemory) {
  auto w1 = seamWeld();
  auto inMemory = merged(square("A", curveA.get()), square("B", curveB.get()));
  weldAndRebuild(*inMemory, *w1);
  ASSERT_TRUE(w1->applied);

  auto a = square("A", curveA.get());
  auto b = square("B", curveB.get());
  auto fromFile = reloaded(*merged(reloaded(*a), reloaded(*b)));
  auto w2 = seamWeld();
  weldAndRebuild(*fromFile, *w2);
  ASSERT_TRUE(w2->applied);

  ASSERT_EQ(fromFile->nNodes, inMemory->nNodes);
  ASSERT_EQ(fromFile->nTriangles, inMemory->nTriangles);
  ASSERT_EQ(fromFile->nEdges, inMemory->nEdges);
  ASSERT_EQ(fromFile->nSegments, inMemory->nSegments);
  EXPECT_GT(fromFile->nTriangles, a->nTriangles + b->nTriangles);  // the weld split triangles
  for (int i = 0; i < inMemory->nTriangles; ++i) {
    const CTriangle& s = inMemory->triangles[i];
    const CTriangle& t = fromFile->triangles[i];
    EXPECT_EQ(t.alive, s.alive) << "triangle " << i;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(t.vertex(k)->id, s.vertex(k)->id) << "triangle " << i;
  }
  EXPECT_EQ(fromFile->trng3Elements.size(), inMemory->trng3Elements.size());
  EXPECT_NEAR(elementArea(*fromFile), 4.0, 1e-12);

  const Bytes bytes = test_support::stored([&](CArchive& ar) { fromFile->Serialize(ar); });
  auto again = reloaded(*fromFile);
  EXPECT_EQ(test_support::stored([&](CArchive& ar) { again->Serialize(ar); }), bytes);
}

// A loaded mesh resolves once: a second resolveReferences, after a weld
// has added records the file never held, leaves every link as it is.
TEST_F(TwoStoredSquares, ASecondResolveAfterAWeldChangesNothing) {
  auto fromFile = reloaded(*merged(reloaded(*square("A", curveA.get())), reloaded(*square("B", curveB.get()))));
  auto w = seamWeld();
  weldAndRebuild(*fromFile, *w);
  ASSERT_TRUE(w->applied);
  const Bytes bytes = test_support::stored([&](CArchive& ar) { fromFile->Serialize(ar); });
  fromFile->resolveReferences();
  fromFile->verifyEdges();
  EXPECT_EQ(test_support::stored([&](CArchive& ar) { fromFile->Serialize(ar); }), bytes);
}

TEST_F(TwoStoredSquares, RecordsAddedBeforeTheResolveAreRefused) {
  // A mesh read from a file is resolved before anything is added to it;
  // a record added first has no stored links and is refused, not read
  // past the stored ones.
  auto a = square("A", curveA.get());
  const Bytes bytes = test_support::stored([&](CArchive& ar) { a->Serialize(ar); });
  for (int added = 0; added < 3; ++added) {
    auto back = std::make_unique<CMesh>();
    back->setModel(&curves);
    test_support::loaded(bytes, [&](CArchive& ar) { back->Serialize(ar); });
    if (added == 0) {
      ASSERT_NE(back->newEdge(), nullptr);
    }
    if (added == 1) {
      ASSERT_NE(back->newTriangle(), nullptr);
    }
    if (added == 2) {
      ASSERT_NE(back->newSegment(), nullptr);
    }
    EXPECT_THROW(back->resolveReferences(), std::logic_error) << added;
  }
}

namespace {

// Sets the check of kept ids (off: a store writes what the kept ids say)
// for a scope.
struct KeptIdsChecked : test_support::ScopedValue<bool> {
  explicit KeptIdsChecked(bool on) : ScopedValue(CMesh::verifyKeptIds, on) {}
};

}  // namespace

// A store after each edit of a mesh, from the ids it kept at the store
// before, gives the bytes of a whole write: every edit that renumbers or
// relinks records, or remakes the element model, makes the next store
// collect them again; moves, smoothing and a new material do not. The
// whole writes come from a twin that takes the same edits and forgets its
// kept ids before each store (a store numbers the records by their places,
// so the twin must also take every store).
TEST_F(TwoStoredSquares, EachEditStoresTheBytesOfAWholeWrite) {
  KeptIdsChecked unchecked(false);
  const Bytes bytesOfA = test_support::stored([&](CArchive& ar) { square("A", curveA.get())->Serialize(ar); });
  const auto alloy = mesh_test::metal("Alloy");
  struct Twin {
    std::unique_ptr<CMesh> m;
    std::unique_ptr<CWeld> w;
  };
  Twin twins[2];
  for (Twin& t : twins) {
    t.m = merged(square("A", curveA.get()), square("B", curveB.get()));
    t.m->setModel(&curves);
    t.w = seamWeld();
  }
  const std::vector<std::pair<const char*, std::function<void(Twin&)>>> edits = {
      {"merge", [](Twin&) {}},
      {"stored again", [](Twin&) {}},
      {"translate", [](Twin& t) { t.m->translate(0.25, -0.5); }},
      {"smooth", [](Twin& t) { t.m->smooth(); }},
      {"material", [&](Twin& t) { t.m->setMaterial(alloy); }},
      {"weld", [](Twin& t) { weldAndRebuild(*t.m, *t.w); }},
      {"quadrilaterals",
       [](Twin& t) {
         t.m->clearFEM();
         t.m->elementType = QUAD4;
         t.m->create2DFEM(1.0);
       }},
      {"load",
       [&](Twin& t) {
         test_support::loaded(bytesOfA, [&](CArchive& ar) { t.m->Serialize(ar); });
         t.m->resolveReferences();
       }},
      {"renumber triangles", [](Twin& t) { t.m->renumberTriangles(7); }},
      {"stored after the renumbering", [](Twin&) {}},
      {"renumber vertices", [](Twin& t) { t.m->renumberVertices(5); }},
      {"renumber edges and segments",
       [](Twin& t) {
         t.m->renumberEdges(3);
         t.m->renumberSegments(2);
       }},
  };
  for (const auto& [route, edit] : edits) {
    edit(twins[0]);
    edit(twins[1]);
    // The twin takes the unique ids (of the mesh, of nodes made apart
    // from a vertex) that the other was given: they only name records.
    CMesh& twin = *twins[1].m;
    twin.id = twins[0].m->id;
    ASSERT_EQ(twin.nodes.size(), twins[0].m->nodes.size()) << route;
    for (std::size_t i = 0; i < twin.nodes.size(); ++i) twin.nodes[i]->uniqueId = twins[0].m->nodes[i]->uniqueId;
    const Bytes kept = test_support::stored([&](CArchive& ar) { twins[0].m->Serialize(ar); });
    twin.forgetKeptIds();
    const Bytes whole = test_support::stored([&](CArchive& ar) { twin.Serialize(ar); });
    EXPECT_EQ(kept, whole) << route;
  }
  EXPECT_TRUE(twins[0].w->applied);
  EXPECT_EQ(twins[0].m->elementType, TRNG3);  // the load read A's element model back
}

// The ids are kept indeed: an edge relinked behind the mesh's back (no new
// stamp) stores what the kept ids say, and the check of checked builds
// refuses the store.
TEST_F(TwoStoredSquares, AnEdgeRelinkedWithoutANewStampIsCaught) {
  auto m = square("A", curveA.get());
  const Bytes before = test_support::stored([&](CArchive& ar) { m->Serialize(ar); });
  CEdge& e = m->edges[m->nEdges - 1];
  std::swap(e.vertexA, e.vertexB);
  {
    KeptIdsChecked unchecked(false);
    const Bytes kept = test_support::stored([&](CArchive& ar) { m->Serialize(ar); });
    EXPECT_EQ(kept, before);
  }
  KeptIdsChecked checked(true);
  EXPECT_EQ(mesh_test::logicText([&] { test_support::stored([&](CArchive& ar) { m->Serialize(ar); }); }),
            "mesh records changed without a new topology stamp");
  m->topologyChanged();
  EXPECT_NE(test_support::stored([&](CArchive& ar) { m->Serialize(ar); }), before);
}
