// The smallest angle of finished meshes: the refinement mends every
// triangle sharper than its angle bound before it refines by size, so on
// the benchmark's outlines no triangle is sharper than the bound except
// near a corner of the outline that is itself sharper.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/model/CMetal.h"
#include "drevoline/tests/mesh_identity_support.h"

namespace {

namespace meshid = mesh_identity;
using meshid::P2;
using meshid::Ring;

// The smallest angle every mesh reaches, in degrees (the figure docs/performance.md
// gives).
constexpr double kAngleBound = 28.0;
constexpr double kDegree = meshid::kOutlinePi / 180.0;

double cross(P2 u, P2 v) { return u[0] * v[1] - u[1] * v[0]; }

P2 minus(P2 a, P2 b) { return {a[0] - b[0], a[1] - b[1]}; }

double distance2(P2 a, P2 b) { return (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]); }

// The angle at b between the directions to a and c, in degrees.
double angleAt(P2 a, P2 b, P2 c) {
  const P2 u = minus(a, b), v = minus(c, b);
  return std::atan2(std::fabs(cross(u, v)), u[0] * v[0] + u[1] * v[1]) / kDegree;
}

double signedArea(const Ring& r) {
  double s = 0.0;
  for (std::size_t i = 0; i < r.size(); ++i) s += cross(r[i], r[(i + 1) % r.size()]);
  return s / 2.0;
}

// A corner of the outline sharper than the bound, with the square of the
// distance to the nearest other outline point: triangles with a vertex that
// near are exempt.
struct SharpCorner {
  P2 at;
  double reach2;
};

std::vector<SharpCorner> sharpCorners(const meshid::Outline& o) {
  std::vector<Ring> rings = {o.outer};
  rings.insert(rings.end(), o.holes.begin(), o.holes.end());
  std::vector<P2> all;
  for (const Ring& r : rings) all.insert(all.end(), r.begin(), r.end());
  std::vector<SharpCorner> out;
  for (std::size_t k = 0; k < rings.size(); ++k) {
    // The domain lies left of the outer ring run counter-clockwise and
    // of each hole run clockwise.
    Ring r = rings[k];
    if ((signedArea(r) > 0.0) != (k == 0)) std::reverse(r.begin(), r.end());
    for (std::size_t i = 0; i < r.size(); ++i) {
      const P2 p = r[i];
      const P2 toNext = minus(r[(i + 1) % r.size()], p);
      const P2 toPrev = minus(r[(i + r.size() - 1) % r.size()], p);
      double inside = std::atan2(cross(toNext, toPrev), toNext[0] * toPrev[0] + toNext[1] * toPrev[1]);
      if (inside < 0.0) inside += 2.0 * meshid::kOutlinePi;
      if (inside / kDegree >= kAngleBound) continue;
      double reach2 = 1e300;
      for (const P2& q : all)
        if (distance2(p, q) > 0.0) reach2 = std::min(reach2, distance2(p, q));
      out.push_back({p, reach2});
    }
  }
  return out;
}

struct AngleCase {
  int input;  // in meshid::kInputs
  int extra;
};

std::string caseName(const AngleCase& c) { return meshid::caseName(meshid::kInputs[c.input].name, c.extra); }

class MeshAngles : public ::testing::TestWithParam<AngleCase> {};

TEST_P(MeshAngles, NoTriangleIsSharperThanTheBoundAwayFromSharpCorners) {
  const meshid::Input& input = meshid::kInputs[GetParam().input];
  const meshid::Outline outline = input.make();
  const std::vector<SharpCorner> corners = sharpCorners(outline);
  meshid::Curves curves = meshid::curvesOf(outline);
  CMetal metal;
  CMesh mesh;
  meshid::meshCurves(mesh, curves, GetParam().extra, &metal);
  ASSERT_FALSE(mesh.incomplete);
  // The whole vertex allowance went into the mesh.
  EXPECT_EQ(mesh.nNodes, mesh.maxNodes);

  double smallest = 180.0;
  int exempt = 0;
  for (int i = 0; i < mesh.nTriangles; ++i) {
    const CTriangle& t = mesh.triangles[i];
    if (!t.alive) continue;
    const P2 p[3] = {{t.vertex0->x, t.vertex0->y}, {t.vertex1->x, t.vertex1->y}, {t.vertex2->x, t.vertex2->y}};
    const bool nearCorner = std::any_of(corners.begin(), corners.end(), [&](const SharpCorner& c) {
      return std::any_of(std::begin(p), std::end(p), [&](P2 v) { return distance2(v, c.at) <= c.reach2; });
    });
    if (nearCorner) {
      ++exempt;
      continue;
    }
    for (int k = 0; k < 3; ++k) smallest = std::min(smallest, angleAt(p[(k + 2) % 3], p[k], p[(k + 1) % 3]));
  }
  EXPECT_GE(smallest, kAngleBound) << exempt << " triangles near sharp corners left out";
  // Only the outline with sharp corners leaves triangles out.
  EXPECT_EQ(exempt > 0, !corners.empty());
}

INSTANTIATE_TEST_SUITE_P(BenchmarkOutlines, MeshAngles,
                         ::testing::Values(AngleCase{meshid::kIBeam, 1000}, AngleCase{meshid::kIBeam, 4000},
                                           AngleCase{meshid::kIBeam, 16000}, AngleCase{0, 4000}, AngleCase{1, 4000},
                                           AngleCase{3, 4000}, AngleCase{5, 4000}),
                         [](const ::testing::TestParamInfo<AngleCase>& info) {
                           std::string name = caseName(info.param);
                           std::replace_if(
                               name.begin(), name.end(),
                               [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                           return name;
                         });

}  // namespace
