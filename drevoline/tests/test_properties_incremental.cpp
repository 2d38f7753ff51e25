// Recomputing after edits (shapes moved, hole flag turned, materials
// changed, shapes added and deleted, a move undone) gives what a fresh
// computation of the same outlines gives, to 1e-12: the values kept per
// shape between computations must never leak into the results.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "analysis/geometry/Bspline.h"
#include "analysis/geometry/CCompositeCurve.h"
#include "analysis/model/CMetal.h"
#include "analysis/model/Globals.h"
#include "drevoline/section/CXSectionAnalysis.h"

namespace {

std::shared_ptr<CMetal> incrementalMetal(const wchar_t* name, double E, double density, double yield) {
  return std::make_shared<CMetal>(CString(name), E, E / 2.6, 0.3, density, -99999.0, yield, yield * 1.1, -99999.0,
                                  yield * 1.4, yield * 1.5, 0.0, 0.0, 0.0, 0.0);
}

// Every value a computation gives, each with the power of the section's
// size it scales with (the tolerance is 1e-12 of that scale).
struct Reading {
  std::string what;
  double value;
  int dimension;
};

// The ids of the value table with their dimensions.
const struct {
  int id;
  int dimension;
} kIncrementalIds[] = {{17, 2},  {18, 2},  {19, 2},  {39, 0},  {40, 0},  {41, 0},  {60, 4},  {61, 4},
                       {62, 4},  {66, 4},  {67, 4},  {68, 4},  {74, 4},  {75, 4},  {76, 4},  {78, 4},
                       {79, 4},  {80, 4},  {83, 1},  {85, 1},  {86, 4},  {87, 4},  {88, 4},  {92, 4},
                       {93, 4},  {94, 4},  {120, 3}, {121, 3}, {122, 3}, {123, 3}, {124, 3}, {125, 3},
                       {128, 3}, {129, 3}, {132, 1}, {133, 1}, {135, 1}, {136, 1}, {138, 1}, {139, 1},
                       {141, 4}, {142, 4}, {145, 4}, {146, 4}, {177, 0}, {178, 4}, {179, 4}, {180, 4}};

std::vector<Reading> readAll(CSubSection* s) {
  std::vector<Reading> out;
  for (const auto& v : kIncrementalIds)
    out.push_back({"value " + std::to_string(v.id), s->getValue(v.id), v.dimension});
  out.push_back({"elastic modulus x", s->elasticModulusX, 3});
  out.push_back({"elastic modulus y", s->elasticModulusY, 3});
  out.push_back({"principal elastic modulus x", s->elasticModulusXp, 3});
  out.push_back({"principal elastic modulus y", s->elasticModulusYp, 3});
  out.push_back({"plastic Zx", s->plasticZx, 3});
  out.push_back({"plastic Zy", s->plasticZy, 3});
  out.push_back({"plastic axis x", s->plasticCentroid.x, 1});
  out.push_back({"plastic axis y", s->plasticCentroid.y, 1});
  out.push_back({"principal plastic centre x", s->principalPlasticCentroid.x, 1});
  out.push_back({"principal plastic centre y", s->principalPlasticCentroid.y, 1});
  return out;
}

struct IncrementalProps : ::testing::Test {
  CXSectionAnalysis model;
  CSubSection* root = model.rootSubSection();
  std::shared_ptr<CMetal> alloy = incrementalMetal(L"alloy", 1.0e7, 0.1, 4.0e4);
  std::shared_ptr<CMetal> steel = incrementalMetal(L"steel", 2.9e7, 0.28, 6.0e4);
  int count = 0;

  CShapeAnalysis* build(ShapeType kind, double x0, double y0, double a3, double a4, double a6, bool hole = false,
                        double rotation = 0) {
    auto* s = new CShapeAnalysis(&model);
    CString n(("i" + std::to_string(++count)).c_str());
    s->sector(root, &model, n, x0, y0, a3, a4, 0, a6, 90, kind, 0, 1, rotation, hole);
    s->material(alloy);
    return s;
  }

  // The readings of a new model holding copies of the outlines (same arcs,
  // signs and materials) computed from scratch.
  std::vector<Reading> fresh() {
    std::vector<Reading> out;
    {
      CXSectionAnalysis other;
      CSubSection* r = other.rootSubSection();
      POSITION pos = root->shapeList.GetHeadPosition();
      while (pos) {
        const CShapeAnalysis* s = root->shapeList.GetNext(pos);
        auto* copy = new CShapeAnalysis(new CCompositeCurve(*s->boundary));
        copy->material(s->material());
        other.addShapeToLists(r, copy);
      }
      EXPECT_TRUE(r->forceRecalcProperties());
      out = readAll(r);
    }
    vAveVAvezeze = &model;
    gModel = &model;
    return out;
  }

  // Recomputes the edited model and compares every reading with a fresh
  // computation; size is the section's scale.
  void expectAsFresh(const char* step, double size = 10.0) {
    SCOPED_TRACE(step);
    ASSERT_TRUE(root->forceRecalcProperties());
    const std::vector<Reading> got = readAll(root);
    const std::vector<Reading> want = fresh();
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      const double scale = std::max(std::fabs(want[i].value), std::pow(size, want[i].dimension));
      EXPECT_NEAR(got[i].value, want[i].value, 1e-12 * scale) << got[i].what;
    }
  }
};

}  // namespace

TEST_F(IncrementalProps, EveryEditGivesWhatAFreshComputationGives) {
  // A flange, a web, a bulb, a hole in the flange, a quarter sector and a
  // lone round bar: no symmetry, so every axis and angle is well defined.
  build(qhtShapeRectangle, 0, 0, 10, 2, 90);
  CShapeAnalysis* web = build(qhtShapeRectangle, 4, 2, 2, 8, 90);
  CShapeAnalysis* bulb = build(qhtShapeDisk, 6.5, 9, 1.5, 0, 0);
  CShapeAnalysis* hole = build(qhtShapeDisk, 7.3, 1.1, 0.5, 0, 0, true);
  build(qhtShapeSector, 1, 2, 3, 0, 90);
  CShapeAnalysis* bar = build(qhtShapeDisk, 1.7, 7.2, 1, 0, 0);
  web->material(steel);
  expectAsFresh("first computation");

  Point<double> v(0.37, -0.21, 0);
  bar->translate(&v);
  expectAsFresh("one shape moved");

  Point<double> w(-0.5, 0.25, 0);
  bulb->translate(&w);
  web->translate(&w);
  hole->translate(&v);
  expectAsFresh("several shapes moved");

  hole->boundary->sign(1);
  expectAsFresh("hole made solid");
  hole->boundary->sign(-1);
  expectAsFresh("solid made a hole again");

  bar->material(steel);
  expectAsFresh("material changed");
  steel->Fcy_L = 7.0e4;  // the plastic weights follow the smaller yield
  expectAsFresh("yield of a material changed");

  CShapeAnalysis* added = build(qhtShapeDisk, 8.6, 4.3, 0.8, 0, 0);
  expectAsFresh("shape added");
  root->removeShapeFromLists(added);
  delete added;
  expectAsFresh("shape deleted");

  Point<double> back(-0.37, 0.21, 0);
  bar->translate(&back);
  expectAsFresh("move undone");
}

TEST_F(IncrementalProps, GridOfDisksWithOneMovedAtATime) {
  // The bench's case, smaller: disks on a staggered grid (no axis of
  // symmetry), moved one by one and back.
  std::vector<CShapeAnalysis*> disks;
  for (int i = 0; i < 24; ++i)
    disks.push_back(build(qhtShapeDisk, (i % 6) * 1.1 + 0.3 * (i / 6), (i / 6) * 0.9, 0.5, 0, 0));
  expectAsFresh("grid", 6.0);
  for (int i : {0, 7, 23, 7}) {
    Point<double> v(0.013 * (i + 1), -0.007, 0);
    disks[static_cast<std::size_t>(i)]->translate(&v);
    expectAsFresh(("disk " + std::to_string(i) + " moved").c_str(), 6.0);
  }
}

TEST_F(IncrementalProps, TurnsMirrorsAndFlipsOfAComputedSection) {
  // Every shape's outline changes under each step while its stamp is kept:
  // a turned sub-section, mirrored shapes (whose outlines run the other way
  // round) and a shape flipped about a line parallel to x.
  build(qhtShapeRectangle, 0, 0, 10, 2, 90);
  CShapeAnalysis* web = build(qhtShapeRectangle, 4, 2, 2, 8, 90);
  CShapeAnalysis* bulb = build(qhtShapeDisk, 6.5, 9, 1.5, 0, 0);
  build(qhtShapeDisk, 7.3, 1.1, 0.5, 0, 0, true);
  CShapeAnalysis* sector = build(qhtShapeSector, 1, 2, 3, 0, 90);
  web->material(steel);
  expectAsFresh("first computation");

  root->rotate(1.5, -2.0, 30.0);
  expectAsFresh("section turned 30 degrees");
  root->rotate(0.0, 0.0, 90.0);
  expectAsFresh("section turned a quarter");

  Point<double> p(3.0, 1.0, 0.0), n(1.0, 0.0, 0.0);
  bulb->mirror(&p, &n);
  sector->mirror(&p, &n);
  expectAsFresh("two shapes mirrored");

  Point<double> axis(0.0, 4.0, 0.0);
  web->rotateX(&axis, 180.0);
  expectAsFresh("web flipped about y = 4");

  Point<double> d(250.0, -125.0, 0.0);
  root->translate(&d);
  expectAsFresh("whole section moved");
}
