// Results of meshed sections against their closed forms: a section whose
// meshes lie in more than one sub-section (the extremes, the bending
// results and the values at points cover every mesh whose shapes the
// section properties count), and values asked at the corners of a mesh.
#include <algorithm>
#include <cmath>

#include "lorimant/automation/LorimantTypeLibrary.h"
#include "test_automation_analyses_support.h"

using analysis_methods_test::alloy;
using analysis_methods_test::AnalysisMethodsTest;

namespace child_meshes_test {

// An axis-parallel rectangle of a material with modulus ratio n.
struct Block {
  double x0, y0, w, h, n;
};

// The elastic stress of the composite section (x-named moment: integral of
// x^2 dA) at (x, y) in a block of ratio n, under P, Mx and My.
struct Composite {
  double EA = 0, cx = 0, cy = 0, Ixx = 0, Iyy = 0, Ixy = 0;

  explicit Composite(const std::vector<Block>& blocks) {
    double sx = 0, sy = 0;
    for (const Block& b : blocks) {
      const double A = b.w * b.h;
      EA += b.n * A;
      sx += b.n * A * (b.x0 + b.w / 2);
      sy += b.n * A * (b.y0 + b.h / 2);
    }
    cx = sx / EA;
    cy = sy / EA;
    for (const Block& b : blocks) {
      const double A = b.w * b.h, dx = b.x0 + b.w / 2 - cx, dy = b.y0 + b.h / 2 - cy;
      Ixx += b.n * (b.h * b.w * b.w * b.w / 12 + A * dx * dx);
      Iyy += b.n * (b.w * b.h * b.h * b.h / 12 + A * dy * dy);
      Ixy += b.n * A * dx * dy;
    }
  }
  double stress(double n, double x, double y, double P, double Mx, double My) const {
    const double D = Iyy * Ixx - Ixy * Ixy, dx = x - cx, dy = y - cy;
    return n * (dy * (My * Ixy + Mx * Ixx) / D - dx * (Mx * Ixy + My * Iyy) / D + P / EA);
  }
};

class ResultsOfChildMeshes : public AnalysisMethodsTest {
 protected:
  // A steel three times as stiff as the alloy.
  std::shared_ptr<CMetal> steel() {
    if (!steel_) {
      steel_ = alloy();
      steel_->name = L"steel";
      steel_->E(30000);
      steel_->Gshear(30000 / 2.6);
      model()->materials.AddTail(steel_);
    }
    return steel_;
  }
  CSubSection* child(const wchar_t* name) {
    EXPECT_EQ(invoke(L"CreateSubSection", {COleVariant(name), COleVariant(L"root")}), S_OK)
        << CString(excep.bstrDescription).ToUtf8();
    return model()->findSubSectionMutable(name);
  }
  void current(const wchar_t* name) {
    ASSERT_EQ(invoke(L"SetCurrentSubSection", {COleVariant(name)}), S_OK) << CString(excep.bstrDescription).ToUtf8();
  }
  HRESULT mesh(const wchar_t* method, const wchar_t* name) {
    return invoke(method, {COleVariant(name), I2(TRIANGLE_3NODES), I4(30), COleVariant(0.01), COleVariant(0.5)});
  }
  // Meshes, loads and reads the composite below.
  void checkComposite(bool united);
  std::shared_ptr<CMetal> steel_;
};

// The alloy plate 10 x 1 is meshed in root; the steel bar 2 x 3 standing on
// it is meshed in a child, either as a shape of its own or as the union of
// two halves (the child's union standing in for its shapes, as a profile's).
void ResultsOfChildMeshes::checkComposite(bool united) {
  solid(root(), L"plate", 0, 0, 10, 1);
  CSubSection* bar = child(L"bar");
  ASSERT_NE(bar, nullptr);
  if (united) {
    bare(bar, L"left", 4, 1, 1, 3)->material(steel());
    bare(bar, L"right", 5, 1, 1, 3)->material(steel());
    current(L"bar");
    ASSERT_EQ(invoke(L"Union", {}), S_OK) << CString(excep.bstrDescription).ToUtf8();
    ASSERT_EQ(mesh(L"MeshSubSection", L"bar"), S_OK) << CString(excep.bstrDescription).ToUtf8();
  } else {
    bare(bar, L"steelBar", 4, 1, 2, 3)->material(steel());
    current(L"bar");
    ASSERT_EQ(mesh(L"MeshShape", L"steelBar"), S_OK) << CString(excep.bstrDescription).ToUtf8();
  }
  current(L"root");
  ASSERT_EQ(mesh(L"MeshShape", L"plate"), S_OK) << CString(excep.bstrDescription).ToUtf8();
  ASSERT_EQ(root()->meshes.size(), 1u);
  ASSERT_EQ(bar->meshes.size(), 1u);

  const Composite s({{0, 0, 10, 1, 1.0}, {4, 1, 2, 3, 3.0}});
  const double P = 40, Mx = -600, My = 150;
  ASSERT_EQ(invoke(L"ApplyUnrestrainedBendingForces",
                   {COleVariant(L"root"), COleVariant(L"LC"), COleVariant(P), COleVariant(Mx), COleVariant(My), I4(1)}),
            S_OK)
      << CString(excep.bstrDescription).ToUtf8();
  // A linear field takes its extremes at the blocks' corners.
  struct Corner {
    double x, y, n;
  };
  std::vector<Corner> corners;
  for (const Block& b : {Block{0, 0, 10, 1, 1.0}, Block{4, 1, 2, 3, 3.0}})
    for (double x : {b.x0, b.x0 + b.w})
      for (double y : {b.y0, b.y0 + b.h}) corners.push_back({x, y, b.n});
  const auto by = [&](const Corner& a, const Corner& b) {
    return s.stress(a.n, a.x, a.y, P, Mx, My) < s.stress(b.n, b.x, b.y, P, Mx, My);
  };
  const Corner lo = *std::min_element(corners.begin(), corners.end(), by);
  const Corner hi = *std::max_element(corners.begin(), corners.end(), by);
  const double minStress = s.stress(lo.n, lo.x, lo.y, P, Mx, My), maxStress = s.stress(hi.n, hi.x, hi.y, P, Mx, My);
  // The fixture puts the smallest stress in the child's steel.
  ASSERT_EQ(lo.n, 3.0);
  const double tol = 1e-9 * std::max(std::fabs(minStress), std::fabs(maxStress));

  EXPECT_NEAR(value(L"BendingAnalysisResult", {COleVariant(L"LC"), I2(BA_MinStress)}), minStress, tol);
  EXPECT_NEAR(value(L"BendingAnalysisResult", {COleVariant(L"LC"), I2(BA_MaxStress)}), maxStress, tol);
  EXPECT_NEAR(value(L"BendingAnalysisResult", {COleVariant(L"LC"), I2(BA_MinStressLocationX)}), lo.x, 1e-12);
  EXPECT_NEAR(value(L"BendingAnalysisResult", {COleVariant(L"LC"), I2(BA_MinStressLocationY)}), lo.y, 1e-12);
  double mx = 0, mn = 0;
  ASSERT_EQ(invoke(L"ExtremeValues", {I2(QHT_STRESSZZ), COleVariant::ByRef(&mx), COleVariant::ByRef(&mn)}), S_OK)
      << CString(excep.bstrDescription).ToUtf8();
  EXPECT_NEAR(mn, minStress, tol);
  EXPECT_NEAR(mx, maxStress, tol);
  double x = 0, y = 0, v = 0;
  ASSERT_EQ(invoke(L"GetExtremeValue",
                   {I2(QHT_MINSTRESS), COleVariant::ByRef(&x), COleVariant::ByRef(&y), COleVariant::ByRef(&v)}),
            S_OK)
      << CString(excep.bstrDescription).ToUtf8();
  EXPECT_NEAR(v, minStress, tol);
  EXPECT_NEAR(x, lo.x, 1e-12);
  EXPECT_NEAR(y, lo.y, 1e-12);
  // Inside the steel, on its corner and inside the plate: the linear field,
  // which three-node elements hold exactly.
  for (const Corner& p : {Corner{5.3, 2.7, 3.0}, Corner{6, 4, 3.0}, Corner{1.2, 0.4, 1.0}})
    EXPECT_NEAR(value(L"GetValueAtLocation", {I2(QHT_STRESSZZ), COleVariant(p.x), COleVariant(p.y)}),
                s.stress(p.n, p.x, p.y, P, Mx, My), tol)
        << p.x << "," << p.y;
}

TEST_F(ResultsOfChildMeshes, StressesCoverTheMeshOfAChildShape) { checkComposite(false); }

TEST_F(ResultsOfChildMeshes, StressesCoverTheMeshOfAChildUnion) { checkComposite(true); }

// A 5 x 31 rectangle laid along y by a rotation of 90 degrees about its
// first corner (2.5, 0): its corners, computed through the rotation, lie
// within rounding of (2.5, 0), (2.5, 31), (-2.5, 31) and (-2.5, 0). Each
// corner, as typed, belongs to its element and reads the closed form
// P / A + Mx (y - 15.5) / Ix; a point a millionth outside is refused.
TEST_F(ResultsOfChildMeshes, EveryCornerOfARotatedMeshAnswers) {
  const double b = 5, h = 31, P = 50, Mx = 400;
  ASSERT_EQ(invoke(L"AddRectangle", {COleVariant(L"root"), COleVariant(L"R"), COleVariant(h), COleVariant(b),
                                     COleVariant(2.5), COleVariant(0.0), I2(0), I2(1), COleVariant(90.0), I2(1)}),
            S_OK)
      << CString(excep.bstrDescription).ToUtf8();
  CShapeAnalysis* r = model()->findShape(L"R");
  ASSERT_NE(r, nullptr);
  r->material(metal);
  model()->materials.AddTail(metal);
  ASSERT_EQ(mesh(L"MeshShape", L"R"), S_OK) << CString(excep.bstrDescription).ToUtf8();
  ASSERT_EQ(invoke(L"ApplyUnrestrainedBendingForces", {COleVariant(L"root"), COleVariant(L"LC"), COleVariant(P),
                                                       COleVariant(Mx), COleVariant(0.0), I4(1)}),
            S_OK)
      << CString(excep.bstrDescription).ToUtf8();
  const double A = b * h, Ix = b * h * h * h / 12;
  const auto expected = [&](double y) { return P / A + Mx * (y - h / 2) / Ix; };
  for (const auto& [x, y] : {std::pair{2.5, 0.0}, std::pair{2.5, 31.0}, std::pair{-2.5, 31.0}, std::pair{-2.5, 0.0},
                             std::pair{0.0, 31.0}, std::pair{-2.5, 10.0}}) {
    COleVariant v;
    ASSERT_EQ(invoke(L"GetValueAtLocation", {I2(QHT_STRESSZZ), COleVariant(x), COleVariant(y)}, &v), S_OK)
        << x << "," << y << " " << CString(excep.bstrDescription).ToUtf8();
    EXPECT_NEAR(v.dblVal, expected(y), 1e-12 * std::fabs(expected(h))) << x << "," << y;
  }
  for (const auto& [x, y] : {std::pair{-2.5 - 1e-6, 31.0}, std::pair{-2.5, 31.0 + 1e-6}, std::pair{2.5 + 1e-6, 0.0}}) {
    COleVariant v;
    expectRefused(invoke(L"GetValueAtLocation", {I2(QHT_STRESSZZ), COleVariant(x), COleVariant(y)}, &v), 1002,
                  L"Location does not lie inside of any triangle");
  }
}

}  // namespace child_meshes_test
