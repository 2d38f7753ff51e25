// Undoing an edit of a computed section gives back the first computation's
// values: the restored shapes are new, and nothing kept from the edited
// ones may reach them.
#include "test_automation_analyses_support.h"

using analysis_methods_test::alloy;
using analysis_methods_test::AnalysisMethodsTest;

namespace {

// A value of the computation with the power of the section's size (10) it
// scales with.
struct UndoReading {
  const char* what;
  double value;
  int dimension;
};

class PropertiesUndo : public AnalysisMethodsTest {
 protected:
  // A disk of the alloy in sub.
  CShapeAnalysis* disk(CSubSection* sub, const wchar_t* name, double x, double y, double r) {
    auto* s = new CShapeAnalysis(model());
    CString n(name);
    s->sector(sub, model(), n, x, y, r, 0, 0, 0, 90, qhtShapeDisk, 0, 1, 0.0, false);
    s->material(metal);
    return s;
  }
  std::vector<UndoReading> computed() {
    CSubSection* r = model()->rootSubSection();
    EXPECT_TRUE(r->forceRecalcProperties());
    return {{"area", r->getValue(17), 2},
            {"centroid x", r->getValue(132), 1},
            {"centroid y", r->getValue(133), 1},
            {"Ixx", r->getValue(60), 4},
            {"Ixy", r->getValue(61), 4},
            {"Iyy", r->getValue(62), 4},
            {"principal angle", r->getValue(39), 0},
            {"principal I1", r->getValue(145), 4},
            {"principal I2", r->getValue(146), 4},
            {"elastic modulus x", r->elasticModulusX, 3},
            {"principal elastic modulus y", r->elasticModulusYp, 3},
            {"plastic Zx", r->plasticZx, 3},
            {"plastic Zy", r->plasticZy, 3},
            {"plastic axis x", r->plasticCentroid.x, 1},
            {"plastic axis y", r->plasticCentroid.y, 1},
            {"principal plastic Zx", r->getValue(128), 3},
            {"principal plastic Zy", r->getValue(129), 3}};
  }
};

}  // namespace

TEST_F(PropertiesUndo, UndoneMoveGivesTheFirstComputationBack) {
  openView();
  doc->ModelChanged();
  solid(root(), L"flange", 0, 0, 10, 2);
  disk(root(), L"bulb", 6.5, 9, 1.5);
  CShapeAnalysis* web = solid(root(), L"web", 4, 2, 2, 8);
  doc->ModelChanged();
  const std::vector<UndoReading> before = computed();

  Point<double> v(1.5, 0.3, 0);
  web->translate(&v);
  model()->findShape(L"bulb")->translate(&v);
  doc->ModelChanged();
  const std::vector<UndoReading> moved = computed();
  EXPECT_GT(std::fabs(moved[1].value - before[1].value), 0.1) << "the move shifts the centroid";

  ASSERT_EQ(invoke(L"Undo", {}), S_OK) << CString(excep.bstrDescription).ToUtf8();
  const std::vector<UndoReading> after = computed();
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i)
    EXPECT_NEAR(after[i].value, before[i].value,
                1e-12 * std::max(std::fabs(before[i].value), std::pow(10.0, before[i].dimension)))
        << after[i].what;
}
