// The element model comes out the same as before its build was reworked
// for speed: every node and element, their order and every node's element
// list and element's node list, built once and built again without
// clearing (when the second build's elements go into the first build's
// nodes, found first by number). The digests in
// tests/data/element_model_identity.txt were made by the earlier build
// (the 64,000-vertex case as well, too slow for this build to check here).
#include <cmath>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "analysis/model/CMetal.h"
#include "drevoline/tests/element_model_digest.h"
#include "drevoline/tests/mesh_identity_support.h"

namespace {

namespace meshid = mesh_identity;

const std::string kElementDigestFile = std::string(LORIMANT_TEST_DATA) + "/element_model_identity.txt";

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

}  // namespace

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
