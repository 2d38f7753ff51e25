// Holes as the user drew them: a hole that crosses the outline of the
// material counts only where it cuts material (through the union) or is
// refused by name, in the properties and in the IGES export; a hole made of
// touching pieces meshes and gives the plastic values of the hollow section.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>

#include "analysis/model/Globals.h"
#include "drevoline/mesh/CFETrng3.h"
#include "drevoline/mesh/CMesh.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "drevoline/tests/test_plastic_support.h"
#include "platform/core/Hooks.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace section_holes_test {

constexpr double kPi = std::numbers::pi;

struct SectionHoles : plastic_test::UscsTest {
  CXSectionAnalysis model;
  CSubSection* root = model.rootSubSection();
  std::shared_ptr<CMetal> steel = plastic_test::uniformMetal(29000, 50, 60, 0.002, 10);
  int count = 0;

  CString nextName(const char* prefix) { return CString((prefix + std::to_string(++count)).c_str()); }
  CShapeAnalysis* box(double x0, double y0, double x1, double y1, bool hole = false) {
    auto* s = new CShapeAnalysis(&model);
    Point<double> pts[4] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
    s->polygon(root, nextName(hole ? "hole" : "plate"), pts, 4, hole ? 1 : 0, nullptr);
    if (!hole) s->material(steel);
    return s;
  }
  CShapeAnalysis* disk(double x, double y, double r, bool hole) {
    auto* s = new CShapeAnalysis(&model);
    CString name = nextName(hole ? "hole" : "disk");
    s->sector(root, &model, name, x, y, r, 0, 0, 0, 0, qhtShapeDisk, 0, 1, 0, hole);
    if (!hole) s->material(steel);
    return s;
  }
  double meshedArea() const {
    double a = 0.0;
    for (const CMesh* m : root->meshes)
      for (const auto& e : m->trng3Elements) a += e->area();
    return a;
  }
};

// The part of a disk of radius r about (0, c) that lies in the strip
// 0 <= y <= t: the integral of 2 sqrt(r^2 - (y - c)^2).
double diskInStrip(double r, double c, double t) {
  auto F = [r](double u) {
    u = std::clamp(u, -r, r);
    return u * std::sqrt(r * r - u * u) + r * r * std::asin(u / r);
  };
  return F(t - c) - F(-c);
}

}  // namespace section_holes_test

using namespace section_holes_test;

// ---- a hole across the outline ----

TEST_F(SectionHoles, HoleAcrossTheOutlineCountsOnlyWhereItCutsMaterial) {
  // A 10 x 1 plate and a disk hole of diameter 2 at (0, 0.5): the user sees
  // the plate less the part of the disk inside it (8.0868), not less the
  // whole disk (10 - pi).
  box(-5, 0, 5, 1);
  CShapeAnalysis* hole = disk(0, 0.5, 1, true);
  const double expected = 10.0 - diskInStrip(1, 0.5, 1);
  ASSERT_NEAR(expected, 8.0868, 5e-5);

  // Without a union the sum of the shapes would count the whole disk: the
  // properties are refused, naming the hole.
  EXPECT_FALSE(root->forceRecalcProperties());
  ASSERT_EQ(Hooks::messageBoxes().size(), 1u);
  EXPECT_NE(Hooks::messageBoxes()[0].text.Find(static_cast<const wchar_t*>(hole->name())), -1)
      << Hooks::messageBoxes()[0].text.ToUtf8();

  // The union cuts the plate at the hole: two pieces, the region drawn.
  root->Union(-1);
  ASSERT_TRUE(root->forceRecalcProperties());
  EXPECT_NEAR(root->getValue(17), expected, 1e-9);
  // Meshed, it gives the same region.
  root->meshSubSection(TRNG3, 200, 0, 1e-5, 100000000, 0);
  EXPECT_NEAR(meshedArea(), expected, 1e-4);
}

TEST_F(SectionHoles, IgesExportWritesTheRegionTheDocumentCounts) {
  namespace fs = std::filesystem;
  const fs::path file = fs::temp_directory_path() / ("section_holes_" + std::to_string(getpid()) + ".igs");
  CString path = CString::FromUtf8(file.string());
  CStringA version("2.0.4");
  box(-5, 0, 5, 1);
  CShapeAnalysis* hole = disk(0, 0.5, 1, true);
  const double expected = 10.0 - diskInStrip(1, 0.5, 1);

  // Without a union the document counts nothing it could write: the export
  // is refused naming the hole, and no file is left.
  std::wstring refusal;
  try {
    model.writeIGES(path, version);
  } catch (const wchar_t* text) {
    refusal = text;
  }
  EXPECT_NE(refusal.find(static_cast<const wchar_t*>(hole->name())), std::wstring::npos)
      << CString(refusal.c_str()).ToUtf8();
  EXPECT_FALSE(fs::exists(file));

  // With the union the file holds the two notched pieces.
  root->Union(-1);
  model.writeIGES(path, version);
  CXSectionAnalysis target;
  CaptureStderr();
  target.readIGES(path, true);
  GetCapturedStderr();
  fs::remove(file);
  CSubSection* current = target.currentSubSectionMutable();
  ASSERT_NE(current, nullptr);
  ASSERT_TRUE(current->forceRecalcProperties());
  // The writer keeps six significant digits.
  EXPECT_NEAR(current->getValue(17), expected, 1e-4);
}

TEST_F(SectionHoles, HolesWithinTheMaterialNeedNoUnion) {
  // A hole inside the plate, and one across the joint of two plates that
  // touch: each lies wholly in material and counts whole.
  box(0, 0, 4, 2);
  box(4, 0, 8, 2);
  disk(2, 1, 0.5, true);
  disk(4, 1, 0.5, true);
  ASSERT_TRUE(root->forceRecalcProperties());
  EXPECT_TRUE(Hooks::messageBoxes().empty());
  EXPECT_NEAR(root->getValue(17), 16.0 - 2 * kPi * 0.25, 1e-9);
}

// ---- a hole of touching pieces ----

TEST_F(SectionHoles, HollowSectionWithAHoleOfTouchingPiecesMeshes) {
  // A 6 x 4 box section with walls 0.5 thick, its hole drawn as two pieces
  // that meet along x = 3: A = 6 x 4 - 5 x 3 and, about the middle,
  // Zx = (6 x 4^2 - 5 x 3^2) / 4, Zy = (4 x 6^2 - 3 x 5^2) / 4.
  box(0, 0, 6, 4);
  box(0.5, 0.5, 3, 3.5, true);
  box(3, 0.5, 5.5, 3.5, true);
  root->Union(-1);
  root->meshSubSection(TRNG3, 400, 0, 0.01, 100000000, 0);
  ASSERT_TRUE(root->forceRecalcProperties());
  EXPECT_NEAR(root->getValue(17), 9.0, 1e-9);
  EXPECT_NEAR(meshedArea(), 9.0, 1e-9);
  root->solvePlasticValues(false, false);
  EXPECT_NEAR(root->plasticValues[0][0].axis, 2.0, 1e-6);
  EXPECT_NEAR(root->plasticValues[0][0].plasticModulus / 50.0, (6 * 16 - 5 * 9) / 4.0, 1e-6);
  root->solvePlasticValues(true, false);
  EXPECT_NEAR(root->plasticValues[1][0].axis, 3.0, 1e-6);
  EXPECT_NEAR(root->plasticValues[1][0].plasticModulus / 50.0, (4 * 36 - 3 * 25) / 4.0, 1e-6);
}
