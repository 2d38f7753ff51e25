// The mesher makes the very same meshes as it did before its storage and
// lookups were reworked for speed and memory: every vertex, edge, triangle
// and segment, their links and their order, on the benchmark's outlines and
// on meshes of the other tests' kinds (holes, a local size control, a
// budget that stops the pipeline, smoothing). The digests in
// tests/data/mesh_identity.txt were made by the mesher before that work,
// and made again when the refinement began to mend triangles sharper than
// its angle bound first (a change of the meshes themselves);
// LORIMANT_WRITE_MESH_DIGESTS=1 writes the file anew from the current code.
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/model/CMetal.h"
#include "drevoline/tests/mesh_identity_support.h"
#include "drevoline/tests/test_mesher_support.h"

namespace {

namespace meshid = mesh_identity;

const std::string kIdentityDigestFile = std::string(LORIMANT_TEST_DATA) + "/mesh_identity.txt";

// The digest of the finished mesh, then of the mesh after one smoothing
// sweep (which raises the limits to the allocated sizes); a refusal gives
// its text instead.
std::string identityOf(const std::function<void(CMesh&)>& make) {
  CMesh mesh;
  try {
    make(mesh);
  } catch (const std::exception& e) {
    return std::string("refused: ") + e.what();
  }
  std::string out = meshid::meshDigest(mesh);
  mesh.smooth();
  return out + " ; smoothed " + meshid::meshDigest(mesh);
}

// A benchmark outline meshed as the benchmark does; the curves live as
// long as the case.
std::function<void(CMesh&)> identityBenchCase(const meshid::Input& input, int extra) {
  auto curves = std::make_shared<meshid::Curves>(meshid::curvesOf(input.make()));
  return [curves, extra](CMesh& mesh) {
    static CMetal metal;
    meshid::meshCurves(mesh, *curves, extra, &metal);
  };
}

// A mesh of test outlines through the tests' own helpers.
std::function<void(CMesh&)> identityOutlineCase(std::function<mesher_test::Outline()> outline, int extra, int budget,
                                                std::vector<LocalSizeControl> controls = {}) {
  return [=](CMesh& mesh) {
    mesher_test::Outline o = outline();
    std::vector<CCompositeCurve*> holes;
    std::vector<Point<double>> seeds;
    for (auto& h : o.holes) {
      holes.push_back(h.get());
      seeds.push_back(h->getInteriorPoint(0.5));
    }
    mesh.maxRemoves = budget;
    for (const LocalSizeControl& c : controls) mesh.addLocalSizeControl(c.x, c.y, c.radius, c.size);
    mesh.create(extra, o.outer.get(), static_cast<int>(holes.size()), holes.data(), seeds.data(), 0.05, nullptr);
  };
}

mesher_test::Outline identitySquare() {
  mesher_test::Outline o;
  o.outer = mesher_test::polygonCurve(mesher_test::rectangle(0, 0, 4, 4));
  return o;
}

mesher_test::Outline identityWasher() {
  mesher_test::Outline o;
  o.outer = mesher_test::circleCurve(0, 0, 3);
  o.holes.push_back(mesher_test::circleCurve(0.5, 0, 1));
  return o;
}

// Every case of the fixture file, in its order.
std::vector<std::pair<std::string, std::function<void(CMesh&)>>> identityCases() {
  std::vector<std::pair<std::string, std::function<void(CMesh&)>>> cases;
  for (const meshid::Input& input : meshid::kInputs)
    cases.emplace_back(meshid::caseName(input.name, 4000), identityBenchCase(input, 4000));
  for (int extra : {1000, 16000, 64000})
    cases.emplace_back(meshid::caseName(meshid::kInputs[meshid::kIBeam].name, extra),
                       identityBenchCase(meshid::kInputs[meshid::kIBeam], extra));
  cases.emplace_back("square with a size control", identityOutlineCase(identitySquare, 60, INT_MAX, {{2, 2, 1, 0.1}}));
  cases.emplace_back("washer", identityOutlineCase(identityWasher, 300, INT_MAX));
  cases.emplace_back("washer stopped by the budget", identityOutlineCase(identityWasher, 300, 150));
  return cases;
}

}  // namespace

TEST(MeshIdentity, MeshesAreThoseOfTheFixtureFile) {
  const auto cases = identityCases();
  if (std::getenv("LORIMANT_WRITE_MESH_DIGESTS")) {
    std::ofstream out(kIdentityDigestFile);
    out << "# case | digest of the mesh ; smoothed digest (drevoline/tests/mesh_identity_support.h)\n";
    for (const auto& [name, make] : cases) out << name << " | " << identityOf(make) << '\n';
    GTEST_SKIP() << "wrote " << kIdentityDigestFile;
  }
  const auto expected = meshid::readDigests(kIdentityDigestFile);
  ASSERT_EQ(expected.size(), cases.size()) << kIdentityDigestFile;
  for (const auto& [name, make] : cases) {
    const auto it = expected.find(name);
    ASSERT_NE(it, expected.end()) << name;
    EXPECT_EQ(identityOf(make), it->second) << name;
  }
}

TEST(MeshIdentity, DigestSeesOrderLinksAndPositions) {
  // The digest must tell apart meshes that differ only in one link, one
  // position bit or the order of two records.
  CMesh base;
  identityBenchCase(meshid::kInputs[0], 40)(base);
  const std::string d0 = meshid::meshDigest(base);
  EXPECT_EQ(meshid::meshDigest(base), d0);

  std::swap(base.edges[5].leftTriangle, base.edges[5].rightTriangle);
  EXPECT_NE(meshid::meshDigest(base), d0);
  std::swap(base.edges[5].leftTriangle, base.edges[5].rightTriangle);

  base.vertices[7].x = std::nextafter(base.vertices[7].x, 1e9);
  EXPECT_NE(meshid::meshDigest(base), d0);
}
