// The element model comes out the same as before its build was reworked
// for speed: every node and element, their order and every node's element
// list and element's node list, built once and built again without
// clearing (when the second build's elements go into the first build's
// nodes, found first by number). The digests in
// tests/data/element_model_identity.txt were made by the earlier build;
// their counts follow from the meshes of tests/data/mesh_identity.txt.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "analysis/model/CMetal.h"
#include "drevoline/tests/element_model_digest.h"
#include "drevoline/tests/mesh_identity_support.h"

namespace {

namespace meshid = mesh_identity;

const std::string kElementDigestFile = std::string(LORIMANT_TEST_DATA) + "/element_model_identity.txt";
const std::string kMeshDigestFile = std::string(LORIMANT_TEST_DATA) + "/mesh_identity.txt";

// The I-beam meshed with `extra` nodes and smoothed as the benchmark does,
// its model built once and then again.
std::string modelsOf(int type, int extra) {
  static CMetal metal;
  auto curves = meshid::curvesOf(meshid::kInputs[meshid::kIBeam].make());
  CMesh mesh;
  mesh.elementType = type;
  meshid::meshCurves(mesh, curves, extra, &metal);
  mesh.smooth();
  mesh.create2DFEM(1.0);
  const std::string once = element_model_digest::digest(mesh);
  mesh.create2DFEM(1.0);
  return once + " ; again " + element_model_digest::digest(mesh);
}

// The counts a triangle model of the smoothed mesh described by meshLine
// must have ("n.. t.. q0 l.. ; again n.. t.. q0 l.."), derived by hand: the
// mesher's vertex list holds the three corners of its bounding triangle
// beside the n nodes; a triangulation of a region without holes whose
// boundary has s segments has 2n - s - 2 triangles (Euler's formula, with
// 3t + s = 2e for its e edges); each triangle lists its three nodes; built
// again without clearing, the model has its nodes twice. Empty when meshLine
// cannot be read.
std::string trianglesModelCounts(const std::string& meshLine) {
  const auto smoothed = meshLine.find("smoothed ");
  int v = 0, e = 0, t = 0, s = 0;
  if (smoothed == std::string::npos ||
      std::sscanf(meshLine.c_str() + smoothed, "smoothed v%d e%d t%d s%d", &v, &e, &t, &s) != 4)
    return {};
  const long n = v - 3, triangles = 2 * n - s - 2;
  return "n" + std::to_string(n) + " t" + std::to_string(triangles) + " q0 l" + std::to_string(3 * triangles) +
         " ; again n" + std::to_string(2 * n) + " t" + std::to_string(triangles) + " q0 l" +
         std::to_string(3 * triangles);
}

// A digest line without its two hashes: the counts alone.
std::string countsOf(const std::string& digestLine) {
  std::string out;
  std::size_t from = 0;
  while (from < digestLine.size()) {
    const std::size_t end = std::min(digestLine.find(' ', from), digestLine.size());
    const std::string word = digestLine.substr(from, end - from);
    const bool hash = word.size() == 16 && word.find_first_not_of("0123456789abcdef") == std::string::npos;
    if (!hash) out += (out.empty() ? "" : " ") + word;
    from = end + 1;
  }
  return out;
}

}  // namespace

// The fixture's triangle models have the counts their meshes give, the
// 64,000-vertex one among them.
TEST(ElementModelIdentity, FixtureCountsFollowFromTheMeshes) {
  const auto models = meshid::readDigests(kElementDigestFile);
  const auto meshes = meshid::readDigests(kMeshDigestFile);
  for (const int extra : {4000, 64000}) {
    const std::string mesh = meshid::caseName(meshid::kInputs[meshid::kIBeam].name, extra);
    const auto m = meshes.find(mesh);
    const auto model = models.find(mesh + " trng3");
    ASSERT_NE(m, meshes.end()) << mesh;
    ASSERT_NE(model, models.end()) << mesh;
    const std::string derived = trianglesModelCounts(m->second);
    ASSERT_FALSE(derived.empty()) << m->second;
    EXPECT_EQ(countsOf(model->second), derived) << mesh;
  }
}

// The 64,000-vertex I-beam's triangle model, built once and again, is the
// one of the fixture file: the earlier build's digest, with counts that
// follow from the mesh (above).
TEST(ElementModelIdentity, LargeModelIsThatOfTheFixtureFile) {
  const auto expected = meshid::readDigests(kElementDigestFile);
  const std::string name = "I-fillets extra 64000 trng3";
  const auto it = expected.find(name);
  ASSERT_NE(it, expected.end()) << name;
  EXPECT_EQ(modelsOf(TRNG3, 64000), it->second);
}

TEST(ElementModelIdentity, ModelsAreThoseOfTheFixtureFile) {
  const auto expected = meshid::readDigests(kElementDigestFile);
  const struct {
    const char* name;
    int type;
  } cases[] = {{"I-fillets extra 4000 trng3", TRNG3}, {"I-fillets extra 4000 quad4", QUAD4}};
  for (const auto& c : cases) {
    const auto it = expected.find(c.name);
    ASSERT_NE(it, expected.end()) << c.name;
    EXPECT_EQ(modelsOf(c.type, 4000), it->second) << c.name;
  }
}

TEST(ElementModelIdentity, DigestSeesListsOrderAndPositions) {
  static CMetal metal;
  auto curves = meshid::curvesOf(meshid::kInputs[meshid::kIBeam].make());
  CMesh mesh;
  meshid::meshCurves(mesh, curves, 200, &metal);
  mesh.create2DFEM(1.0);
  const std::string base = element_model_digest::digest(mesh);
  // Two entries of a node's element list swapped.
  auto& list = mesh.nodes[5]->elements;
  ASSERT_GE(list.size(), 2u);
  std::swap(list[0], list[1]);
  EXPECT_NE(element_model_digest::digest(mesh), base);
  std::swap(list[0], list[1]);
  // Two corners of an element swapped.
  auto& corners = mesh.trng3Elements[3]->nodes;
  std::swap(corners[0], corners[1]);
  EXPECT_NE(element_model_digest::digest(mesh), base);
  std::swap(corners[0], corners[1]);
  // A node moved by one unit in the last place.
  mesh.nodes[7]->position.x = std::nextafter(mesh.nodes[7]->position.x, 1e9);
  EXPECT_NE(element_model_digest::digest(mesh), base);
}
