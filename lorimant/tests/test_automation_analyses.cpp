// The automation methods that read section properties and bending results,
// manage loads, mesh and weld, and the view's undo, redo and mesh deletion.
#include <cmath>

#include "analysis/model/CSectionForces.h"

#include "lorimant/automation/LorimantTypeLibrary.h"
#include "test_automation_analyses_support.h"

using analysis_methods_test::alloy;
using analysis_methods_test::AnalysisMethodsTest;

namespace {

// An I section of three rectangles: flanges 10 x 1 at the bottom and the
// top, a web 0.5 x 8 between them. Closed forms about the centroid (5, 5):
// A = 24, Ix = 2 (10/12 + 10 x 4.5^2) + 0.5 x 8^3 / 12 = 428,
// Iy = 2 x 10^3 / 12 + 8 x 0.5^3 / 12 = 166.75.
class AutomationAnalyses : public AnalysisMethodsTest {
 protected:
  // Builds the three rectangles in root and computes their geometric properties. Its ASSERT_EQ can
  // only end this helper, not the calling test, so a test that calls it goes on to its own checks
  // even when the computation was refused.
  void iSection() {
    solid(root(), L"bottom", 0, 0, 10, 1);
    solid(root(), L"top", 0, 9, 10, 1);
    solid(root(), L"web", 4.75, 1, 0.5, 8);
    // The failure message carries the refusal's description, turned to UTF-8, so a failed run
    // shows why the method refused.
    ASSERT_EQ(invoke(L"ComputeGeomSectionProperties", {}), S_OK) << CString(excep.bstrDescription).ToUtf8();
  }
  // A 4 x 2 alloy rectangle meshed in root.
  void meshedRectangle() {
    // The plate's area is 4 x 2 = 8 square units, the figure the axial-load tests below divide by.
    solid(root(), L"plate", 0, 0, 4, 2);
    ASSERT_EQ(
        invoke(L"MeshShape", {COleVariant(L"plate"), I2(TRIANGLE_3NODES), I4(5), COleVariant(0.01), COleVariant(0.5)}),
        S_OK)
        << CString(excep.bstrDescription).ToUtf8();
    // Meshing must have added at least one mesh to root; the location, box, plastic and
    // mesh-deletion tests that use this helper read that mesh.
    ASSERT_FALSE(root()->meshes.empty());
  }
};

TEST_F(AutomationAnalyses, GetValueOfAnISectionGivesItsClosedForms) {
  iSection();
  // Worked from the class comment: each flange gives 10 x 1^3 / 12 = 0.833 plus 10 x 4.5^2 =
  // 202.5, so 2 x 203.333 = 406.667, and the web 0.5 x 512 / 12 = 21.333, for Ix = 428; Iy is 2 x
  // 166.667 + 0.083 = 166.75.
  const double A = 24, Ix = 428, Iy = 166.75;
  // The section is symmetric about both centroidal axes, so the product of inertia is 0 and the
  // principal moments are Ix and Iy themselves. The first moments about the axes are 5 x 24 = 120,
  // and the parallel-axis moments add 5^2 x 24 = 600, giving 1028 and 766.75. The elastic moments
  // are expected to equal the area ones.
  const struct {
    int id;
    double expected;
  } cases[] = {
      {SA_Area, A},
      {SA_AreaCGx, 5},
      {SA_AreaCGy, 5},
      {SA_Area2ndMomentOfInertiaAboutXc, Ix},
      {SA_Area2ndMomentOfInertiaAboutYc, Iy},
      {SA_Area2ndMomentOfInertiaAboutXcYc, 0},
      {SA_AreaMaximum2ndMomentOfInertia, Ix},
      {SA_AreaMinumum2ndMomentOfInertia, Iy},
      {SA_AreaRadiusGyrationAboutX, std::sqrt(Ix / A)},
      {SA_AreaRadiusGyrationAboutY, std::sqrt(Iy / A)},
      {SA_AreaRadiusGyrationAboutPrincipalMin, std::sqrt(Iy / A)},
      {SA_AreaRadiusGyrationAboutPrincipalMax, std::sqrt(Ix / A)},
      {SA_AreaPolarMomentOfInertia, Ix + Iy},
      {SA_AreaPolarRadiusGyration, std::sqrt((Ix + Iy) / A)},
      {SA_Area1stMomentOfInertiaAboutX, 5 * A},
      {SA_Area1stMomentOfInertiaAboutY, 5 * A},
      {SA_Area2ndMomentOfInertiaAboutXAxis, Ix + 25 * A},
      {SA_Area2ndMomentOfInertiaAboutYAxis, Iy + 25 * A},
      {SA_Elastic2ndMomentOfInertiaAboutCentroidalX_EIx, Ix},
      {SA_Elastic2ndMomentOfInertiaAboutCentroidalY_EIy, Iy},
  };
  // Each case is checked to 1e-4 and tagged with its id, so one failing value names itself while
  // the others still run.
  for (const auto& c : cases) EXPECT_NEAR(value(L"GetValue", {I2(c.id)}), c.expected, 1e-4) << c.id;
}

TEST_F(AutomationAnalyses, GetValueRefusesUnknownIdsAndLoadValuesWithoutAPlasticAnalysis) {
  iSection();
  // The type library's names without a value say so after the same text.
  for (int id : {12, 13, 26, 27, 28, 32, 33, 62, 63, 0, 73}) {
    COleVariant result;
    EXPECT_EQ(invoke(L"GetValue", {I2(id)}, &result), DISP_E_EXCEPTION) << id;
    // Code 1 is the wCode every one of these refusals is expected to carry.
    EXPECT_EQ(excep.wCode, 1) << id;
    const std::string text = CString(excep.bstrDescription).ToUtf8();
    if (id == 0 || id == 73) {
      EXPECT_EQ(text, "GetValue has unrecognized valueID");
    } else {
      // rfind with a start position of 0 can only match at the front, so a result of 0 is a
      // starts-with test: the name after "(SA_" is left unchecked.
      EXPECT_EQ(text.rfind("GetValue has unrecognized valueID: " + std::to_string(id) + " (SA_", 0), 0u) << text;
    }
  }
  // The neutral-axis values of a plastic analysis name it, with no load
  // applied and with a load that no plastic analysis made.
  const auto plasticRefusal = [](int id) {
    CString text;
    text.Format(
        L"GetValue(%d) is a result of a plastic bending analysis, and sub-section \"root\" has none "
        L"applied: run BruhnPlasticBendingAnalysis first.",
        id);
    return text;
  };
  // These ids are refused before any load exists.
  for (int id : {30, 31, 58, 59, 60, 61}) {
    COleVariant result;
    expectRefused(invoke(L"GetValue", {I2(id)}, &result), 1, plasticRefusal(id));
  }
  // The fifth of the six numbers, 5.0, is the only non-zero one; after this call root has an
  // applied load condition, as the next line asserts, yet no plastic analysis has run on it.
  ASSERT_EQ(invoke(L"CreateFatSectionLoad", {COleVariant(L"LC"), COleVariant(0.0), COleVariant(0.0), COleVariant(0.0),
                                             COleVariant(5.0), COleVariant(0.0), COleVariant(0.0)}),
            S_OK);
  ASSERT_TRUE(root()->curAppLC());
  COleVariant result;
  // So the refusal for Mna still names the plastic analysis, not a missing load.
  expectRefused(invoke(L"GetValue", {I2(SA_PlasticMomentAboutNeutralAxis_Mna)}, &result), 1,
                plasticRefusal(SA_PlasticMomentAboutNeutralAxis_Mna));
}

TEST_F(AutomationAnalyses, BendingAnalysisResultReadsTheNamedSectionForces) {
  iSection();
  // The six numbers 1, 2, 3, 4, 6, 7 are all distinct, so a value read back can only come from one
  // position.
  ASSERT_EQ(invoke(L"CreateFatSectionLoad", {COleVariant(L"LC"), COleVariant(1.0), COleVariant(2.0), COleVariant(3.0),
                                             COleVariant(4.0), COleVariant(6.0), COleVariant(7.0)}),
            S_OK);
  // The fourth and fifth numbers, 4 and 6, come back exactly as the moments about X and Y, with no
  // analysis having run.
  EXPECT_EQ(value(L"BendingAnalysisResult", {COleVariant(L"LC"), I2(BA_MomentAboutXAxis)}), 4.0);
  EXPECT_EQ(value(L"BendingAnalysisResult", {COleVariant(L"LC"), I2(BA_MomentAboutYAxis)}), 6.0);
  COleVariant r;
  // What an analysis computes is refused until one has run.
  for (int id : {BA_MinStress, BA_MinStrainLocationX, BA_ResultantantMoment, BA_NeutralAxisAngle})
    expectRefused(invoke(L"BendingAnalysisResult", {COleVariant(L"LC"), I2(id)}, &r), 1,
                  L"Load condition \"LC\" has not been analysed: run ApplyUnrestrainedBendingForces or "
                  L"ApplyRestrainedBendingForces with it first.");
  // These two Cozzone ids get their own refusal, not the "not analysed" one, although LC exists.
  for (int id : {BA_COZZONE_RUPTUREMODULUSABOUTYP, BA_COZZONE_RUPTUREMOMENTABOUTYP})
    expectRefused(invoke(L"BendingAnalysisResult", {COleVariant(L"LC"), I2(id)}, &r), 1, L"Unsupported result.");
  // A name that is not a load condition of the current sub-section is refused with code 1.
  expectRefused(invoke(L"BendingAnalysisResult", {COleVariant(L"none"), I2(BA_MinStress)}, &r), 1,
                L"Load condition does not exist does not exist. There is no load condition \"none\" in the current "
                L"sub-section \"root\".");
  // Deleting the load makes its name unknown and leaves nothing applied.
  ASSERT_EQ(invoke(L"DeleteLoad", {COleVariant(L"LC")}), S_OK);
  // After the deletion no load condition is applied to root.
  EXPECT_FALSE(root()->curAppLC());
  // A second delete of the same name is refused.
  expectRefused(invoke(L"DeleteLoad", {COleVariant(L"LC")}), 1, L"Load condition does not exist.");
}

// Without a mesh the elastic bending finds no point on its neutral axis:
// the point and the shear stress V Q / (I b), which is taken about it, are
// refused, never given from the marker. Meshed, the top flange's shear is
// V (10 x 1 x 4.5) / (428 x 1).
TEST_F(AutomationAnalyses, NeutralPointAndShapeShearNeedTheMeshedBending) {
  iSection();
  // Unrestrained bending of root under load condition LC: axial force 0 (the first number, as the
  // axial tests below show), 1000 as the second number and 0 as the third.
  const auto bend = [&] {
    return invoke(L"ApplyUnrestrainedBendingForces", {COleVariant(L"root"), COleVariant(L"LC"), COleVariant(0.0),
                                                      COleVariant(1000.0), COleVariant(0.0), I4(1)});
  };
  // The first run has no mesh; it still succeeds, and only the results that need a mesh are
  // refused.
  ASSERT_EQ(bend(), S_OK) << CString(excep.bstrDescription).ToUtf8();
  COleVariant r;
  for (int id : {BA_PointOnNeutralAxisX, BA_PointOnNeutralAxisY})
    expectRefused(invoke(L"BendingAnalysisResult", {COleVariant(L"LC"), I2(id)}, &r), 1,
                  L"No point on the neutral axis was found (no mesh, or no stress changes sign) for \"LC\" in the "
                  L"current sub-section \"root\".");
  // ShapeVQIb on the top flange needs the neutral-axis point, so it is refused as well.
  expectRefused(invoke(L"ShapeVQIb", {COleVariant(L"top"), COleVariant(1000.0), COleVariant(1.0)}, &r), 1,
                L"The load condition has no point on its neutral axis: mesh the section and apply the bending "
                L"again.");
  // Each of the three shapes is meshed on its own, with 50 where the rectangle helper passes 5.
  for (const wchar_t* shape : {L"bottom", L"top", L"web"})
    ASSERT_EQ(
        invoke(L"MeshShape", {COleVariant(shape), I2(TRIANGLE_3NODES), I4(50), COleVariant(0.01), COleVariant(0.5)}),
        S_OK)
        << CString(excep.bstrDescription).ToUtf8();
  // Bending is applied again after meshing, as the refusal above asks; the earlier run's results
  // came from the unmeshed section.
  ASSERT_EQ(bend(), S_OK) << CString(excep.bstrDescription).ToUtf8();
  // With no axial force and the section symmetric about y = 5, the neutral axis passes through the
  // centroid, so the point's y is 5.
  EXPECT_NEAR(value(L"BendingAnalysisResult", {COleVariant(L"LC"), I2(BA_PointOnNeutralAxisY)}), 5.0, 1e-9);
  // Q for the top flange is its area 10 x 1 times the distance 9.5 - 5 = 4.5 of its centre from
  // the neutral axis, 45; with V = 1000, I = 428 and b = 1 that is 45000 / 428, about 105.14.
  EXPECT_NEAR(value(L"ShapeVQIb", {COleVariant(L"top"), COleVariant(1000.0), COleVariant(1.0)}), 1000.0 * 45.0 / 428.0,
              1e-9);
}

TEST_F(AutomationAnalyses, MeshShapeFindsShapesInTheCurrentSubSectionOnly) {
  solid(root(), L"inRoot", 0, 0, 2, 1);
  // The new sub-section is hooked in both ways, as a child of root and in the model's list, before
  // it is made current by name.
  auto* other = new CSubSection(model(), root());
  other->name(L"other");
  root()->addChildSubSection(other);
  model()->subSections.push_back(other);
  CString name = L"other";
  // setSubSection is given the name as a CString variable, hence the named local.
  model()->setSubSection(name);
  // inRoot lives in root, not in the current "other", so MeshShape cannot find it and refuses with
  // code 1001.
  expectRefused(
      invoke(L"MeshShape", {COleVariant(L"inRoot"), I2(TRIANGLE_3NODES), I4(5), COleVariant(0.01), COleVariant(0.5)}),
      1001, L"Object not found");
  // The refusal meshes nothing in either sub-section.
  EXPECT_TRUE(root()->meshes.empty());
  EXPECT_TRUE(other->meshes.empty());
}

TEST_F(AutomationAnalyses, ValuesAtLocationsOfAMeshUnderAxialLoad) {
  meshedRectangle();
  // An axial force of 8 on 8 square units: a stress of 1 everywhere (US units).
  ASSERT_EQ(invoke(L"ApplyUnrestrainedBendingForces", {COleVariant(L"root"), COleVariant(L"axial"), COleVariant(8.0),
                                                       COleVariant(0.0), COleVariant(0.0), I4(1)}),
            S_OK)
      << CString(excep.bstrDescription).ToUtf8();
  // The point (1.3, 0.7) lies inside the 4 x 2 plate, so a triangle holds it and the uniform
  // stress 1 is read there.
  EXPECT_NEAR(value(L"GetValueAtLocation", {I2(QHT_STRESSZZ), COleVariant(1.3), COleVariant(0.7)}), 1.0, 1e-9);
  // A strain of 1e-4 beside a stress of 1 means the alloy's modulus comes to 1 / 1e-4 = 10000 in
  // these units.
  EXPECT_NEAR(value(L"GetValueAtLocation", {I2(QHT_STRAINZZ), COleVariant(1.3), COleVariant(0.7)}), 1e-4, 1e-12);
  COleVariant r;
  // x = 5 is past the plate's right edge at 4, so no triangle holds the point and code 1002 is
  // returned.
  expectRefused(invoke(L"GetValueAtLocation", {I2(QHT_STRESSZZ), COleVariant(5.0), COleVariant(1.0)}, &r), 1002,
                L"Location does not lie inside of any triangle");
  double mx = 0, mn = 0;
  // The extremes come back through by-reference arguments; under a uniform stress both are 1.
  ASSERT_EQ(invoke(L"ExtremeValues", {I2(QHT_STRESSZZ), COleVariant::ByRef(&mx), COleVariant::ByRef(&mn)}), S_OK)
      << CString(excep.bstrDescription).ToUtf8();
  EXPECT_NEAR(mx, 1.0, 1e-9);
  EXPECT_NEAR(mn, 1.0, 1e-9);
}

TEST_F(AutomationAnalyses, BoxSumsAndLinePlotOfAnAxialStress) {
  // A view is opened first: the LinePlot at the end needs one, as the next test shows.
  openView();
  meshedRectangle();
  COleVariant r;
  // Before any load is applied there is no current load condition to sum over.
  expectRefused(
      invoke(L"BendingBoxForce", {COleVariant(-1.0), COleVariant(-1.0), COleVariant(5.0), COleVariant(3.0)}, &r), 1,
      L"There is no current load condition.");
  ASSERT_EQ(invoke(L"ApplyUnrestrainedBendingForces", {COleVariant(L"root"), COleVariant(L"axial"), COleVariant(8.0),
                                                       COleVariant(0.0), COleVariant(0.0), I4(1)}),
            S_OK);
  // Stress 1 over the whole 4 x 2 plate, then over its left half.
  EXPECT_NEAR(value(L"BendingBoxForce", {COleVariant(-1.0), COleVariant(-1.0), COleVariant(5.0), COleVariant(3.0)}),
              8.0, 1e-9);
  // The box from x = -1 to 2 holds the plate's left half, x 0 to 2, so 2 x 2 x 1 = 4.
  EXPECT_NEAR(value(L"BendingBoxForce", {COleVariant(-1.0), COleVariant(-1.0), COleVariant(2.0), COleVariant(3.0)}),
              4.0, 1e-9);
  // In SI the stresses are in kPa (1 N/cm² is 10 kPa) and the box's force is
  // still in N: the axial force of 8 N comes back whole, and half of it.
  doc->setUnitSystem(0);
  // Unit system 0 is SI; a new load condition is applied under it so its results are worked out in
  // SI.
  ASSERT_EQ(invoke(L"ApplyUnrestrainedBendingForces", {COleVariant(L"root"), COleVariant(L"axialSI"), COleVariant(8.0),
                                                       COleVariant(0.0), COleVariant(0.0), I4(1)}),
            S_OK);
  // 8 N over 8 cm² is 1 N/cm², which is 10 kPa.
  EXPECT_NEAR(value(L"BendingAnalysisResult", {COleVariant(L"axialSI"), I2(BA_MaxStress)}), 10.0, 1e-9);
  // The box force stays 8 N although the stress now reads 10.
  EXPECT_NEAR(value(L"BendingBoxForce", {COleVariant(-1.0), COleVariant(-1.0), COleVariant(5.0), COleVariant(3.0)}),
              8.0, 1e-9);
  EXPECT_NEAR(value(L"BendingBoxForce", {COleVariant(-1.0), COleVariant(-1.0), COleVariant(2.0), COleVariant(3.0)}),
              4.0, 1e-9);
  // Unit system 1 is restored before the plot.
  doc->setUnitSystem(1);
  ASSERT_EQ(
      invoke(L"LinePlot", {COleVariant(0.1), COleVariant(1.0), COleVariant(3.9), COleVariant(1.0), I2(QHT_STRESSZZ)}),
      S_OK)
      << CString(excep.bstrDescription).ToUtf8();
  // One LinePlot call leaves exactly one record of the kind this filter selects.
  EXPECT_EQ(records(0x40000000u).size(), 1u);
}

// A document with no section view (a macro run without one) refuses a line
// plot rather than drawing into a view it does not have.
TEST_F(AutomationAnalyses, LinePlotWithoutASectionViewIsRefused) {
  // No openView here, unlike the box test, so the document has no section view.
  meshedRectangle();
  ASSERT_EQ(invoke(L"ApplyUnrestrainedBendingForces", {COleVariant(L"root"), COleVariant(L"axial"), COleVariant(8.0),
                                                       COleVariant(0.0), COleVariant(0.0), I4(1)}),
            S_OK);
  expectRefused(
      invoke(L"LinePlot", {COleVariant(0.1), COleVariant(1.0), COleVariant(3.9), COleVariant(1.0), I2(QHT_STRESSZZ)}),
      1, L"A line plot needs a section view.");
}

TEST_F(AutomationAnalyses, CozzoneNeedsAnFoUltimateOfAtLeastOne) {
  meshedRectangle();
  // Both 0.5, below one, and NaN, which fails any comparison, are refused with the same text.
  for (double fo : {0.5, std::nan("")})
    expectRefused(invoke(L"ComputeCozzonePlasticMomentsGivenFo", {COleVariant(60.0), COleVariant(fo)}), 1,
                  L"At a minimum you must provide a value for fo Ultimate");
  // 1.0 is accepted, so the bound of one is inclusive.
  EXPECT_EQ(invoke(L"ComputeCozzonePlasticMomentsGivenFo", {COleVariant(60.0), COleVariant(1.0)}), S_OK)
      << CString(excep.bstrDescription).ToUtf8();
  // A successful run leaves root displaying the zz stress.
  EXPECT_EQ(root()->displayedResult, STRESS_ZZ);
}

TEST_F(AutomationAnalyses, PlasticAnalysesOfASubSectionReadTheMeshesOfItsChildren) {
  // The 4 x 4 square is meshed in the child "A"; root, current, has no mesh
  // of its own, and its properties count the square: its plastic solutions
  // read the child's mesh.
  ASSERT_EQ(invoke(L"CreateSubSection", {COleVariant(L"A"), COleVariant(L"root")}), S_OK);
  CSubSection* child = model()->findSubSectionMutable(L"A");
  ASSERT_NE(child, nullptr);
  solid(child, L"sq", 0, 0, 4, 4);
  // The child is meshed directly rather than through MeshShape, which finds shapes in the current
  // sub-section only; its one shape is the head of the recursive list.
  child->meshShape(child->getShapesRecursive()->GetHead(), TRNG3, 10, 0, 0.5, 100000, 0);
  ASSERT_FALSE(child->meshes.empty());
  ASSERT_TRUE(root()->meshes.empty());
  // Properties of root, whose own mesh list is empty, are computed with the child's square
  // counted.
  ASSERT_EQ(invoke(L"ComputeAllSectionProperties", {COleVariant(L"root")}), S_OK)
      << CString(excep.bstrDescription).ToUtf8();
  // A square's plastic modulus b h^2 / 4.
  EXPECT_NEAR(value(L"GetValue", {I2(SA_PlasticSectionModulusAboutPlasticCentroidalX_Zx)}), 4 * 4 * 4 / 4.0, 1e-3);
  // Both plastic analyses run on root although it has no mesh of its own.
  EXPECT_EQ(invoke(L"BruhnPlasticBendingAnalysis", {COleVariant(L"root"), COleVariant(L"LC"), COleVariant(0.0)}), S_OK)
      << CString(excep.bstrDescription).ToUtf8();
  EXPECT_EQ(invoke(L"ComputeCozzonePlasticMomentsGivenFo", {COleVariant(60.0), COleVariant(1.5)}), S_OK)
      << CString(excep.bstrDescription).ToUtf8();
  // The child itself, meshed, solves plastic bending.
  EXPECT_EQ(invoke(L"BruhnPlasticBendingAnalysis", {COleVariant(L"A"), COleVariant(L"LC"), COleVariant(0.0)}), S_OK)
      << CString(excep.bstrDescription).ToUtf8();
}

TEST_F(AutomationAnalyses, PlasticValuesOfAMeshedRectangle) {
  meshedRectangle();
  ASSERT_EQ(invoke(L"ComputeAllSectionProperties", {COleVariant(L"root")}), S_OK)
      << CString(excep.bstrDescription).ToUtf8();
  // A rectangle's plastic modulus is 1.5 times its elastic one: b h^2 / 4.
  EXPECT_NEAR(value(L"GetValue", {I2(SA_PlasticShapeFactorAboutPlasticCentroidalX_Kx)}), 1.5, 1e-3);
  // The elastic modulus is b h^2 / 6: about x, 4 x 4 / 6 = 2.667 against a plastic 4; about y, 2 x
  // 16 / 6 = 5.333 against 8; both ratios are 1.5.
  EXPECT_NEAR(value(L"GetValue", {I2(SA_PlasticShapeFactorAboutPlasticCentroidalY_Ky)}), 1.5, 1e-3);
  // Zx = 4 x 2^2 / 4 = 4.
  EXPECT_NEAR(value(L"GetValue", {I2(SA_PlasticSectionModulusAboutPlasticCentroidalX_Zx)}), 4 * 2 * 2 / 4.0, 1e-3);
  // Zy takes the 4 side as depth: 2 x 4^2 / 4 = 8.
  EXPECT_NEAR(value(L"GetValue", {I2(SA_PlasticSectionModulusAboutPlasticCentroidalY_Zy)}), 2 * 4 * 4 / 4.0, 1e-3);
  // An unknown sub-section name is refused with code 1.
  expectRefused(invoke(L"ComputeAllSectionProperties", {COleVariant(L"none")}), 1, L"SubSection doesn't exist");
}

TEST_F(AutomationAnalyses, WeldsAreRefusedWhereNoTwoMeshesMeet) {
  meshedRectangle();
  // The rectangle from (10, 10) to (11, 11) lies clear of the plate at 0..4 by 0..2, so it holds
  // no border element of any mesh, and the weld is refused with code 1001.
  expectRefused(invoke(L"CreateWeld", {COleVariant(10.0), COleVariant(10.0), COleVariant(11.0), COleVariant(11.0)}),
                1001, L"The weld rectangle must contain only border elements of two meshes");
  EXPECT_TRUE(root()->welds.empty());
  // Deleting welds when there are none succeeds.
  EXPECT_EQ(invoke(L"DeleteWelds", {}), S_OK);
}

TEST_F(AutomationAnalyses, ClearAllEmptiesAModelWithShapesAndKeepsRoot) {
  solid(root(), L"a", 0, 0, 1, 1);
  solid(root(), L"b", 2, 0, 1, 1);
  ASSERT_EQ(invoke(L"ClearAll", {}), S_OK) << CString(excep.bstrDescription).ToUtf8();
  EXPECT_TRUE(model()->shapes.IsEmpty());
  ASSERT_NE(model()->rootSubSection(), nullptr);
  // Only root is left in the model's list of sub-sections.
  EXPECT_EQ(model()->subSections.size(), 1u);
}

// A fixture of its own for the undo and mesh-deletion tests; it adds nothing to
// AutomationAnalyses.
class AutomationUndo : public AutomationAnalyses {};

TEST_F(AutomationUndo, UndoRemovesTheRectangleAndRedoBringsItBack) {
  openView();
  doc->ModelChanged();  // the empty section's snapshot
  // The snapshot taken after this rectangle is the state Redo returns to.
  bare(root(), L"r", 0, 0, 2, 1);
  doc->ModelChanged();
  // Undo goes back to the snapshot taken before r existed.
  ASSERT_EQ(invoke(L"Undo", {}), S_OK) << CString(excep.bstrDescription).ToUtf8();
  EXPECT_EQ(model()->findShape(L"r"), nullptr);
  // Root must survive the undo.
  ASSERT_NE(model()->rootSubSection(), nullptr);
  ASSERT_EQ(invoke(L"Redo", {}), S_OK) << CString(excep.bstrDescription).ToUtf8();
  ASSERT_NE(model()->findShape(L"r"), nullptr);
  // Both methods write their own journal lines.
  EXPECT_TRUE(journalled("xscn.Undo"));
  EXPECT_TRUE(journalled("xscn.Redo"));
}

TEST_F(AutomationUndo, NothingToUndoOrRedoLeavesTheSectionAsItIs) {
  openView();
  // No ModelChanged is called here, so there is no snapshot to undo to or redo from.
  bare(root(), L"r", 0, 0, 2, 1);
  ASSERT_FALSE(doc->CanRedo());
  // Redo first, then Undo twice; each call succeeds and r is still there after each, the method's
  // name tagging the failing call.
  for (const wchar_t* name : {L"Redo", L"Undo", L"Undo"}) {
    ASSERT_EQ(invoke(name, {}), S_OK);
    EXPECT_NE(model()->findShape(L"r"), nullptr) << CString(name).ToUtf8();
  }
}

TEST_F(AutomationUndo, DeleteMeshesLeavesNoMeshAndNoMeshRecord) {
  openView();
  meshedRectangle();
  // The view is rebuilt so that the mesh has a drawing record; the next assertion makes sure there
  // is one to remove.
  view_test::ActiveOf(*view).RebuildAndRedraw();
  ASSERT_FALSE(records(SectionRecord::kMesh).empty());
  ASSERT_EQ(invoke(L"DeleteMeshes", {}), S_OK);
  EXPECT_TRUE(root()->meshes.empty());
  // Deleting the meshes also removes their records from the view.
  EXPECT_TRUE(records(SectionRecord::kMesh).empty());
  EXPECT_TRUE(journalled("xscn.DeleteMeshes"));
}

}  // namespace
