// Meshes follow their curved edges to the chord-height tolerance asked: the
// meshed area of a disk and of a plate with a hole, and the plastic modulus
// of a rolled I-beam with its root fillets, converge to the closed forms as
// the tolerance shrinks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>

#include "analysis/geometry/Bspline.h"
#include "analysis/geometry/CCompositeCurve.h"
#include "analysis/model/Globals.h"
#include "drevoline/mesh/CFETrng3.h"
#include "drevoline/mesh/CMesh.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "drevoline/tests/test_plastic_support.h"
#include "platform/core/Hooks.h"

namespace chord_height_test {

constexpr double kPi = std::numbers::pi;

double meshedArea(const CSubSection& s) {
  double a = 0.0;
  for (const CMesh* m : s.meshes)
    for (const auto& e : m->trng3Elements) a += e->area();
  return a;
}

// The most area a polygon inscribed in a circle of radius r can miss when
// none of its chords sags by more than h: every chord sagging by h, each
// cutting off a segment r^2 (t - sin t) / 2 of angle t = 2 acos(1 - h / r).
double inscribedDeficit(double r, double h) {
  const double t = 2.0 * std::acos(1.0 - h / r);
  return kPi * r * r * (1.0 - std::sin(t) / t);
}

// A section model of its own for each case, with a uniform steel.
struct Section {
  CXSectionAnalysis model;
  CSubSection* root = model.rootSubSection();
  std::shared_ptr<CMetal> steel = plastic_test::uniformMetal(29000, 50, 60, 0.002, 10);
  int count = 0;

  CString nextName() { return CString(("s" + std::to_string(++count)).c_str()); }
  CShapeAnalysis* disk(double x, double y, double r, bool hole) {
    auto* s = new CShapeAnalysis(&model);
    CString name = nextName();
    s->sector(root, &model, name, x, y, r, 0, 0, 0, 0, qhtShapeDisk, 0, 1, 0, hole);
    if (!hole) s->material(steel);
    return s;
  }
  CShapeAnalysis* box(double x0, double y0, double x1, double y1) {
    auto* s = new CShapeAnalysis(&model);
    Point<double> pts[4] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
    s->polygon(root, nextName(), pts, 4, 0, nullptr);
    s->material(steel);
    return s;
  }
  // A shape of the given outline, with the metal, listed under root.
  CShapeAnalysis* outline(CCompositeCurve* c) {
    auto* s = new CShapeAnalysis(c);
    s->name(nextName());
    s->material(steel);
    model.addShapeToLists(root, s);
    return s;
  }
};

struct ChordHeight : plastic_test::UscsTest {};

}  // namespace chord_height_test

using namespace chord_height_test;

TEST_F(ChordHeight, MeshedAreaOfCurvedOutlinesConvergesWithTheTolerance) {
  // A disk of radius 0.5 and a 2 x 1.5 plate with a hole of radius 0.5: the
  // disk's polygon misses area, the hole's polygon leaves too much, each by
  // no more than the chord-height geometry allows.
  const double r = 0.5;
  struct Case {
    const char* what;
    bool plate;
  } cases[] = {{"disk", false}, {"plate with a hole", true}};
  for (const Case& c : cases) {
    for (double h : {1e-3, 1e-5, 1e-7}) {
      SCOPED_TRACE(std::string(c.what) + " at chord height " + std::to_string(h));
      auto sec = std::make_unique<Section>();
      CSubSection* root = sec->root;
      double exact = 0.0, error = 0.0;
      if (c.plate) {
        sec->box(0, 0, 2, 1.5);
        sec->disk(1, 0.75, r, true);
        root->Union(-1);
        root->meshSubSection(TRNG3, 50, 0, h, 100000000, 0);
        exact = 3.0 - kPi * r * r;
        error = meshedArea(*root) - exact;
      } else {
        CShapeAnalysis* d = sec->disk(0, 0, r, false);
        root->meshShape(d, TRNG3, 50, 0, h, 100000000, 0);
        exact = kPi * r * r;
        error = exact - meshedArea(*root);
      }
      std::printf("[ chord height ] %s, tolerance %g: meshed area %.10f, closed form %.10f, error %+.3e\n", c.what, h,
                  meshedArea(*root), exact, c.plate ? error : -error);
      EXPECT_GT(error, 0.0);
      EXPECT_LE(error, inscribedDeficit(r, h) + 1e-12);
    }
  }
}

namespace chord_height_test {

// An IPE 300 (cm): depth 30, flange 15 x 1.07, web 0.71, root fillets of
// radius 1.5, centred on the origin, as one counter-clockwise outline.
struct Ipe300 {
  static constexpr double h = 30.0, b = 15.0, tw = 0.71, tf = 1.07, r = 1.5;

  // The plastic modulus about the strong axis in closed form: flanges, web,
  // and the four fillets (area (1 - pi / 4) r^2 each, centroid r (10 - 3 pi)
  // / (12 - 3 pi) from the flange).
  static double plasticModulus() {
    const double web = h / 2.0 - tf;
    const double fillet = (1.0 - kPi / 4.0) * r * r;
    const double filletArm = web - r * (10.0 - 3.0 * kPi) / (12.0 - 3.0 * kPi);
    return 2.0 * (b * tf * (h - tf) / 2.0 + tw * web * web / 2.0 + 2.0 * fillet * filletArm);
  }

  static CCompositeCurve* curve() {
    using P = Point<double>;
    auto* c = new CCompositeCurve();
    P last;
    auto lineTo = [&](double x, double y) {
      P next(x, y, 0);
      c->addArc(new Bspline(&last, &next, false));
      last = next;
    };
    // A root fillet from the current point to (x, y) about its centre,
    // turning clockwise (the outline runs counter-clockwise round the
    // material, the fillet is hollow towards its centre).
    auto filletTo = [&](double x, double y, double cx, double cy) {
      P centre(cx, cy, 0), end(x, y, 0), normal(0, 0, 1);
      auto* arc = new Bspline(&centre, &end, &last, &normal);
      arc->reverse();
      c->addArc(arc);
      last = end;
    };
    const double xb = b / 2, yh = h / 2, yf = yh - tf, xw = tw / 2, xf = xw + r, yr = yf - r;
    last = P(-xb, -yh, 0);
    lineTo(xb, -yh);
    lineTo(xb, -yf);
    lineTo(xf, -yf);
    filletTo(xw, -yr, xf, -yr);
    lineTo(xw, yr);
    filletTo(xf, yf, xf, yr);
    lineTo(xb, yf);
    lineTo(xb, yh);
    lineTo(-xb, yh);
    lineTo(-xb, yf);
    lineTo(-xf, yf);
    filletTo(-xw, yr, -xf, yr);
    lineTo(-xw, -yr);
    filletTo(-xf, -yf, -xf, -yr);
    lineTo(-xb, -yf);
    lineTo(-xb, -yh);
    return c;
  }
};

}  // namespace chord_height_test

TEST_F(ChordHeight, RolledBeamPlasticModulusConvergesToTheClosedForm) {
  // The fillets' chords add at most a quarter of the inscribed deficit each,
  // at no more than half the depth from the axis.
  const double Z = Ipe300::plasticModulus();
  ASSERT_NEAR(Z, 628.356, 5e-4);  // the tabulated 628.4 cm^3
  for (double h : {1e-2, 1e-3, 1e-4, 1e-5}) {
    SCOPED_TRACE("chord height " + std::to_string(h));
    Section sec;
    CShapeAnalysis* beam = sec.outline(Ipe300::curve());
    sec.root->meshShape(beam, TRNG3, 400, 0, h, 100000000, 0);
    ASSERT_TRUE(sec.root->forceRecalcProperties());
    sec.root->solvePlasticValues(false, false);
    const double z = sec.root->plasticValues[0][0].plasticModulus / 50.0;
    std::printf("[ chord height ] IPE 300 at tolerance %g: Wpl %.6f cm^3, closed form %.6f, error %+.3e\n", h, z, Z,
                z - Z);
    const double bound = 4.0 * inscribedDeficit(Ipe300::r, h) / 4.0 * Ipe300::h / 2.0;
    EXPECT_GT(z - Z, -1e-6);
    EXPECT_LE(z - Z, bound + 1e-6);
  }
}
