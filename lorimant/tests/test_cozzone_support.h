// The section of the Cozzone and calculator dialogs' tests: the 4 x 2
// rectangle with its corners at (0,0) and (4,2) (turned about the origin
// when asked), of one complete US metal, meshed in "root".
#pragma once

#include <cmath>
#include <memory>

#include "analysis/model/CMetal.h"
#include "analysis/model/Globals.h"
#include "drevoline/section/CShapeAnalysis.h"
#include "drevoline/section/CSubSection.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "lorimant/document/CXSectionAnalysisDoc.h"
#include "lorimant/tests/test_bending_dialog_support.h"
#include "lorimant/tests/test_view_support.h"

namespace cozzone_test {

// The bending tests' metal (E 10.5e6, yield 60000, ultimate 70000,
// alpha 0.002) with everything Cozzone's method also reads: Ec, the shear
// ultimate and the extreme strains.
inline std::shared_ptr<CMetal> completeMetal(const wchar_t* name = L"metal") {
  auto m = bending_dialog_test::testMetal();
  m->name = name;
  m->Ec = 10.5e6;
  m->Fsu_L = m->Fsu_LT = 40000;
  // About the strain of the curve at Ftu (70000 / E + 0.002 (70 / 60)^10),
  // and a compression limit below it.
  m->maxTensileStrain = 0.016;
  m->maxCompressionStrain = 0.012;
  return m;
}

// Tanabe's fictitious stress fo of the complete metal (n 10 about its
// yield) at a stress F on its curve, with em the strain there:
// (6 F / em^2) [(n+1)/(n+2) p F/E + (F/E)^2 / 3 + n/(2n+1) p^2 - em^2 / 3],
// p = 0.002 (F / Fy)^n.
inline double tanabeFo(double F) {
  const double E = 10.5e6, Fy = 60000.0, n = 10.0;
  const double p = 0.002 * std::pow(F / Fy, n), elastic = F / E, em = elastic + p;
  return 6 * F / (em * em) *
         ((n + 1) / (n + 2) * p * elastic + elastic * elastic / 3 + n / (2 * n + 1) * p * p - em * em / 3);
}

// A rectangle of w x h from (x, y) turned by deg about the origin, of
// metal, in doc's root (not meshed).
inline CShapeAnalysis* addRectangle(CXSectionAnalysisDoc& doc, const wchar_t* name, double x, double y, double w,
                                    double h, const std::shared_ptr<CMetal>& metal, double deg = 0.0) {
  CXSectionAnalysis* model = doc.model();
  auto* s = new CShapeAnalysis(model);
  CString n(name);
  s->sector(model->rootSubSection(), model, n, x, y, w, h, 0, 90, 90, qhtShapeRectangle, 0, 1, deg, false);
  s->material(metal);
  model->materials.AddTail(metal);
  return s;
}

// Meshes every shape of doc's root.
inline void meshRoot(CXSectionAnalysisDoc& doc) {
  CSubSection* root = doc.model()->rootSubSection();
  std::unique_ptr<ShapeList> shapes = root->getShapesRecursive();
  for (POSITION p = shapes->GetHeadPosition(); p != nullptr;)
    root->meshShape(shapes->GetNext(p), TRNG3, 200, 0, 0.1, 100000, 0);
}

// The meshed rectangle (0,0)-(4,2) of one complete metal, turned by deg.
inline std::shared_ptr<CMetal> buildRectangle(CXSectionAnalysisDoc& doc, double deg = 0.0, bool meshed = true) {
  doc.setUnitSystem(1);
  auto metal = completeMetal();
  addRectangle(doc, L"plate", 0, 0, 4, 2, metal, deg);
  if (meshed) meshRoot(doc);
  return metal;
}

using CozzoneViewTest = view_test::RootViewTest;

}  // namespace cozzone_test
