// Values asked for before they exist are refused with what to run; the
// numbers a run writes share one unit system; IGES lengths are converted
// into the section's unit; journal numbers replay to the same doubles.
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "analysis/geometry/Bspline.h"
#include "analysis/geometry/CCompositeCurve.h"
#include "drevoline/section/CShapeAnalysis.h"
#include "lorimant/automation/AutomationFrame.h"
#include "lorimant/automation/LorimantTypeLibrary.h"
#include "lorimant/automation/MaterialAssignment.h"
#include "lorimant/automation/MaterialRecord.h"
#include "platform/sqldb/CSQLDatabase.h"
#include "test_automation_analyses_support.h"
#include "test_journal_replay.h"

using analysis_methods_test::alloy;
using analysis_methods_test::AnalysisMethodsTest;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace values_up_to_date_test {

namespace fs = std::filesystem;

std::string readWhole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every control point of every outline of sub, in order.
std::vector<Point<double>> controlPoints(const CSubSection& sub) {
  std::vector<Point<double>> out;
  const std::unique_ptr<ShapeList> shapes = sub.getShapesRecursive();
  for (POSITION pos = shapes->GetHeadPosition(); pos != nullptr;) {
    const CList<Bspline*>& arcs = shapes->GetNext(pos)->boundary->arcs();
    for (POSITION a = arcs.GetHeadPosition(); a != nullptr;) {
      const Bspline* arc = arcs.GetNext(a);
      for (int i = 0; i < arc->nPts(); ++i) out.push_back(arc->cpts(i));
    }
  }
  return out;
}

class UpToDate : public AnalysisMethodsTest {
 protected:
  // The text of a call that must be refused with code 1.
  std::string refusal(const wchar_t* name, std::vector<COleVariant> args) {
    COleVariant result;
    EXPECT_EQ(invoke(name, std::move(args), &result), DISP_E_EXCEPTION) << CString(name).ToUtf8();
    EXPECT_EQ(excep.wCode, 1);
    return CString(excep.bstrDescription).ToUtf8();
  }
  void ok(const wchar_t* name, std::vector<COleVariant> args) {
    ASSERT_EQ(invoke(name, std::move(args)), S_OK) << CString(excep.bstrDescription).ToUtf8();
  }
  // A 4 x 2 alloy plate meshed in root.
  void meshedPlate() {
    solid(root(), L"plate", 0, 0, 4, 2);
    ok(L"MeshShape", {COleVariant(L"plate"), I2(TRIANGLE_3NODES), I4(5), COleVariant(0.01), COleVariant(0.5)});
  }
  static std::vector<COleVariant> rectangleArgs(const wchar_t* name, double w, double h, double x = 0.0) {
    return {COleVariant(L"root"),
            COleVariant(name),
            COleVariant(w),
            COleVariant(h),
            COleVariant(x),
            COleVariant(0.0),
            I2(0),
            I2(1),
            COleVariant(0.0),
            I2(1)};
  }
};

TEST_F(UpToDate, GeometricValuesAreRefusedUntilComputedAndAgainAfterAnEdit) {
  bare(root(), L"R", 0, 0, 10, 5);
  for (int id : {SA_Area, SA_AreaCGx, SA_ElasticArea, SA_AreaElasticSectionModulusX})
    EXPECT_EQ(refusal(L"GetValue", {I2(id)}),
              "The section properties of \"root\" have not been computed: run ComputeGeomSectionProperties first.")
        << id;
  ok(L"ComputeGeomSectionProperties", {});
  EXPECT_DOUBLE_EQ(value(L"GetValue", {I2(SA_Area)}), 50.0);
  EXPECT_DOUBLE_EQ(value(L"GetValue", {I2(SA_AreaCGx)}), 5.0);

  ok(L"AddRectangle", rectangleArgs(L"more", 2, 1, 20));
  EXPECT_EQ(refusal(L"GetValue", {I2(SA_Area)}),
            "The section properties of \"root\" are out of date (the section changed since they were computed): "
            "run ComputeGeomSectionProperties again.");
  ok(L"ComputeGeomSectionProperties", {});
  EXPECT_DOUBLE_EQ(value(L"GetValue", {I2(SA_Area)}), 52.0);
  // Identifiers that are no section property keep their own refusal.
  COleVariant r;
  expectRefused(invoke(L"GetValue", {I2(99)}, &r), 1, L"GetValue has unrecognized valueID");
}

TEST_F(UpToDate, UndoRedoAndOpenNeverHandBackTheOtherGeometrysArea) {
  // 10 x 5, computed; then 2 x 1 more, computed: undo and redo swap the
  // geometry, so the area asked for is either refused or that of the
  // geometry now in place, never the one computed for the other.
  ok(L"AddRectangle", rectangleArgs(L"R", 10, 5));
  ok(L"ComputeGeomSectionProperties", {});
  ok(L"AddRectangle", rectangleArgs(L"more", 2, 1, 20));
  ok(L"ComputeGeomSectionProperties", {});
  ASSERT_DOUBLE_EQ(value(L"GetValue", {I2(SA_Area)}), 52.0);
  auto areaOrRefused = [&](double expected, const char* when) {
    COleVariant r;
    const HRESULT hr = invoke(L"GetValue", {I2(SA_Area)}, &r);
    if (hr == S_OK)
      EXPECT_DOUBLE_EQ(r.dblVal, expected) << when;
    else
      EXPECT_EQ(excep.wCode, 1) << when;
  };
  ok(L"Undo", {});
  areaOrRefused(50.0, "after undo");
  ok(L"Redo", {});
  areaOrRefused(52.0, "after redo");
  ok(L"ComputeGeomSectionProperties", {});
  const fs::path file = root_ / "two.lor";
  ok(L"FileSave", {COleVariant(CString(file.c_str()))});
  ok(L"ClearAll", {});
  ok(L"AddRectangle", rectangleArgs(L"R", 1, 1));
  ok(L"ComputeGeomSectionProperties", {});
  ok(L"FileOpen", {COleVariant(CString(file.c_str()))});
  areaOrRefused(52.0, "after open");
}

TEST_F(UpToDate, AnotherMaterialMakesTheModulusWeightedValuesOutOfDate) {
  // Two 4 x 2 plates side by side (x, y, width, height); the right one made
  // twice as stiff moves the modulus-weighted centroid from x = 4 to
  // (1 * 2 + 2 * 6) / 3 = 14/3.
  solid(root(), L"left", 0, 0, 4, 2);
  solid(root(), L"right", 4, 0, 4, 2);
  ok(L"ComputeAllSectionProperties", {COleVariant(L"root")});
  EXPECT_NEAR(value(L"GetValue", {I2(SA_ElasticCGx)}), 4.0, 1e-12);
  std::shared_ptr<CMetal> stiffer = alloy();
  stiffer->name = L"stiffer";
  stiffer->E(20000);
  GiveMaterialToShape(*model(), *ResolveShape(*model(), L"right"), stiffer);
  EXPECT_EQ(refusal(L"GetValue", {I2(SA_ElasticCGx)}),
            "The section properties of \"root\" are out of date (the section changed since they were computed): "
            "run ComputeGeomSectionProperties again.");
  ok(L"ComputeAllSectionProperties", {COleVariant(L"root")});
  EXPECT_NEAR(value(L"GetValue", {I2(SA_ElasticCGx)}), 14.0 / 3.0, 1e-12);
}

// A material given to a sub-section reaches its shapes by several routes;
// each leaves the modulus-weighted values out of date. Plate "left" (4 x 2
// at x 0..4) in root and plate "right" (4 x 2 at x 4..8) in sub-section R:
// R made three times as stiff moves the modulus-weighted centroid from
// x = 4 to (1 * 2 + 3 * 6) / 4 = 5.
TEST_F(UpToDate, AMaterialGivenToASubSectionMakesTheValuesOutOfDateByEveryRoute) {
  const struct {
    const wchar_t* method;
    bool objectBeforeMaterial;  // SetMaterial names the sub-section as its object
  } routes[] = {{L"SetMaterialOnSubSection", false}, {L"ApplyMaterialToSubSection", false}, {L"SetMaterial", true}};
  // The routes take the material from the connected database.
  const fs::path database = root_ / "materials.sqldb";
  ok(L"CreateDatabase", {COleVariant(CString(database.c_str()))});
  {
    MaterialRecord stiffer;
    stiffer.metal = *alloy();
    stiffer.metal.name = L"stiffer";
    stiffer.metal.E(3 * metal->E());
    CSQLDatabase db(database.wstring());
    db.connect();
    ASSERT_TRUE(stiffer.write(db, false));
  }
  for (const auto& route : routes) {
    SCOPED_TRACE(CString(route.method).ToUtf8());
    ok(L"ClearAll", {});
    ok(L"CreateSubSection", {COleVariant(L"R"), COleVariant(L"root")});
    solid(root(), L"left", 0, 0, 4, 2);
    solid(model()->findSubSectionMutable(L"R"), L"right", 4, 0, 4, 2);
    ok(L"ComputeAllSectionProperties", {COleVariant(L"root")});
    ASSERT_NEAR(value(L"GetValue", {I2(SA_ElasticCGx)}), 4.0, 1e-12);

    std::vector<COleVariant> args = {COleVariant(L"R"), COleVariant(L"stiffer")};
    if (route.objectBeforeMaterial) args = {COleVariant(L"root"), COleVariant(L"R"), COleVariant(L"stiffer")};
    ok(route.method, args);
    EXPECT_EQ(refusal(L"GetValue", {I2(SA_ElasticCGx)}),
              "The section properties of \"root\" are out of date (the section changed since they were computed): "
              "run ComputeGeomSectionProperties again.");
    ok(L"ComputeAllSectionProperties", {COleVariant(L"root")});
    EXPECT_NEAR(value(L"GetValue", {I2(SA_ElasticCGx)}), (1.0 * 2.0 + 3.0 * 6.0) / 4.0, 1e-12);
  }
}

TEST_F(UpToDate, PlasticValuesWithoutAMeshNameTheMesh) {
  solid(root(), L"plate", 0, 0, 4, 2);
  ok(L"ComputeAllSectionProperties", {COleVariant(L"root")});
  EXPECT_DOUBLE_EQ(value(L"GetValue", {I2(SA_Area)}), 8.0);
  const std::string noMesh =
      "Plastic values need a mesh: sub-section \"root\" has no mesh. Mesh it (MeshSubSection or MeshShape), then "
      "run ComputeAllSectionProperties.";
  for (int id : {34, 38, 45, 49, 64, 67, 69, 72}) EXPECT_EQ(refusal(L"GetValue", {I2(id)}), noMesh) << id;
}

TEST_F(UpToDate, YieldBelowOneStopsOnlyThePlasticWork) {
  metal->Fcy_L = 0.5;
  meshedPlate();
  ok(L"ComputeAllSectionProperties", {COleVariant(L"root")});
  const std::string noYield =
      "Material \"alloy\" has no usable yield strength: Fcy (compressive yield) is below 1. Plastic values need "
      "Fcy and Fty of at least 1.";
  EXPECT_EQ(refusal(L"GetValue", {I2(SA_PlasticSectionModulusAboutPlasticCentroidalX_Zx)}), noYield);
  // The elastic analysis needs the moduli only: 8 over the 4 x 2 plate.
  ok(L"ApplyUnrestrainedBendingForces",
     {COleVariant(L"root"), COleVariant(L"axial"), COleVariant(8.0), COleVariant(0.0), COleVariant(0.0), I4(1)});
  EXPECT_NEAR(value(L"GetValueAtLocation", {I2(QHT_STRESSZZ), COleVariant(1.3), COleVariant(0.7)}), 1.0, 1e-9);
  // The analysis leaves the properties it computed up to date.
  EXPECT_DOUBLE_EQ(value(L"GetValue", {I2(SA_Area)}), 8.0);
  EXPECT_EQ(refusal(L"BruhnPlasticBendingAnalysis", {COleVariant(L"root"), COleVariant(L"axial"), COleVariant(0.0)}),
            noYield);
  metal->Fty_L = -99999;
  EXPECT_NE(refusal(L"BruhnPlasticBendingAnalysis", {COleVariant(L"root"), COleVariant(L"axial"), COleVariant(0.0)})
                .find("Fcy (compressive yield) and Fty (tensile yield) are below 1."),
            std::string::npos);
}

TEST_F(UpToDate, ResultsBeforeTheirAnalysisAreRefused) {
  meshedPlate();
  ok(L"ComputeAllSectionProperties", {COleVariant(L"root")});
  EXPECT_EQ(refusal(L"GetValueAtLocation", {I2(QHT_STRESSZZ), COleVariant(1.3), COleVariant(0.7)}),
            "No analysis has been applied to sub-section \"root\": run ApplyUnrestrainedBendingForces, "
            "ApplyRestrainedBendingForces or SetCurrentLoad first.");
  for (int id : {BA_COZZONE_RUPTUREMODULUSABOUTXP, BA_COZZONE_Q})
    EXPECT_EQ(refusal(L"BendingAnalysisResult", {COleVariant(L""), I2(id)}),
              "The Cozzone method has not been run on sub-section \"root\" (a document read from a file keeps no "
              "Cozzone results): run ComputeCozzonePlasticMomentsGivenFo or ComputeCozzoneUnsymmetricMethod first.");
  // The margins of safety come from the dialog's allowables only.
  for (int id : {BA_COZZONE_MSBENDING, BA_COZZONE_MSSHEAR})
    EXPECT_EQ(refusal(L"BendingAnalysisResult", {COleVariant(L""), I2(id)}),
              "The Cozzone margins of safety are computed by the Cozzone Method dialog from its allowables; no "
              "macro method computes them.");
  ok(L"ComputeCozzonePlasticMomentsGivenFo", {COleVariant(60.0), COleVariant(60.0)});
  EXPECT_GT(value(L"BendingAnalysisResult", {COleVariant(L""), I2(BA_COZZONE_RUPTUREMODULUSABOUTXP)}), 0.0);
  // Analyses and recomputations that change nothing keep them current.
  const double fb = value(L"BendingAnalysisResult", {COleVariant(L""), I2(BA_COZZONE_RUPTUREMODULUSABOUTXP)});
  ok(L"ComputeAllSectionProperties", {COleVariant(L"root")});
  ok(L"ApplyUnrestrainedBendingForces",
     {COleVariant(L"root"), COleVariant(L"axial"), COleVariant(8.0), COleVariant(0.0), COleVariant(0.0), I4(1)});
  EXPECT_EQ(value(L"BendingAnalysisResult", {COleVariant(L""), I2(BA_COZZONE_RUPTUREMODULUSABOUTXP)}), fb);
  // An edit leaves them standing for a section that is no longer there,
  // and fresh section properties do not make them current again.
  const std::string stale =
      "The Cozzone results of sub-section \"root\" are out of date (the section changed since they were "
      "computed): run ComputeCozzonePlasticMomentsGivenFo again.";
  ok(L"AddRectangle", rectangleArgs(L"more", 1, 1, 10));
  EXPECT_EQ(refusal(L"BendingAnalysisResult", {COleVariant(L""), I2(BA_COZZONE_RUPTUREMODULUSABOUTXP)}), stale);
  ok(L"ComputeAllSectionProperties", {COleVariant(L"root")});
  for (int id : {BA_COZZONE_RUPTUREMODULUSABOUTXP, BA_COZZONE_RUPTUREMOMENTABOUTXP, BA_COZZONE_Q})
    EXPECT_EQ(refusal(L"BendingAnalysisResult", {COleVariant(L""), I2(id)}), stale);
}

// Bending results are read while the section is the one analysed; an
// edit, or a document opened from a file (which keeps no node results),
// makes them refused with the analysis to run.
TEST_F(UpToDate, BendingResultsAreRefusedAfterAnEditAndAfterOpening) {
  meshedPlate();
  const std::vector<COleVariant> axial = {COleVariant(L"root"), COleVariant(L"axial"), COleVariant(8.0),
                                          COleVariant(0.0),     COleVariant(0.0),      I4(1)};
  ok(L"ApplyUnrestrainedBendingForces", axial);
  // 8 over the 4 x 2 plate everywhere.
  for (int id : {BA_MinStress, BA_MaxStress})
    EXPECT_NEAR(value(L"BendingAnalysisResult", {COleVariant(L"axial"), I2(id)}), 1.0, 1e-9) << id;
  EXPECT_EQ(value(L"BendingAnalysisResult", {COleVariant(L"axial"), I2(BA_MomentAboutXAxis)}), 0.0);
  const std::string stale =
      "The bending results of load condition \"axial\" are not current (the section changed since they were "
      "computed, or the document was opened from a file, which keeps no results): run "
      "ApplyUnrestrainedBendingForces again.";
  const fs::path file = root_ / "bent.lor";
  ok(L"FileSave", {COleVariant(CString(file.c_str()))});
  ok(L"FileOpen", {COleVariant(CString(file.c_str()))});
  ok(L"ComputeAllSectionProperties", {COleVariant(L"root")});
  for (int id : {BA_MinStress, BA_MaxStress, BA_ResultantantMoment, BA_MaxStressLocationX})
    EXPECT_EQ(refusal(L"BendingAnalysisResult", {COleVariant(L"axial"), I2(id)}), stale) << id;
  // The applied moments are the load's own: still read.
  EXPECT_EQ(value(L"BendingAnalysisResult", {COleVariant(L"axial"), I2(BA_MomentAboutYAxis)}), 0.0);
  for (int id : {30, 31, 58, 59, 60, 61})
    EXPECT_EQ(refusal(L"GetValue", {I2(id)}),
              "GetValue(" + std::to_string(id) +
                  ") is a result of a plastic bending analysis, and sub-section \"root\" has none applied: run "
                  "BruhnPlasticBendingAnalysis first.");
  ok(L"ApplyUnrestrainedBendingForces", axial);
  EXPECT_NEAR(value(L"BendingAnalysisResult", {COleVariant(L"axial"), I2(BA_MaxStress)}), 1.0, 1e-9);
  // The resultant of the stress field is the applied force: no moment.
  EXPECT_NEAR(value(L"BendingAnalysisResult", {COleVariant(L"axial"), I2(BA_ResultantantMoment)}), 0.0, 1e-9);
  ok(L"AddRectangle", rectangleArgs(L"more", 1, 1, 10));
  EXPECT_EQ(refusal(L"BendingAnalysisResult", {COleVariant(L"axial"), I2(BA_MaxStress)}), stale);
  ok(L"ComputeAllSectionProperties", {COleVariant(L"root")});
  EXPECT_EQ(refusal(L"BendingAnalysisResult", {COleVariant(L"axial"), I2(BA_MaxStress)}), stale);
}

// In SI the plastic and yield moments are in N cm: a macro that applies the
// yield moment it reads finds Fy (50 kPa) at the extreme fibre. The 4 x 2 cm
// plate: Sx = b h² / 6 = 8/3 cm³, Zx = b h² / 4 = 4 cm³, 1 kPa cm³ = 0.1 N cm.
TEST_F(UpToDate, SiYieldMomentReadAndAppliedGivesTheYieldStress) {
  doc->setUnitSystem(SI);
  meshedPlate();
  ok(L"ComputeAllSectionProperties", {COleVariant(L"root")});
  const double Mx = value(L"GetValue", {I2(SA_PlasticYieldMomentAboutPlasticCentroidalX_MxYield)});
  EXPECT_NEAR(Mx, 0.1 * 50 * 8.0 / 3, 1e-9);
  EXPECT_NEAR(value(L"GetValue", {I2(SA_PlasticMomentAboutPlasticCentroidalX_MxCapacity)}), 0.1 * 50 * 4.0, 1e-6);
  EXPECT_NEAR(value(L"GetValue", {I2(SA_AreaElasticSectionModulusX)}), 8.0 / 3, 1e-12);
  ok(L"ApplyUnrestrainedBendingForces",
     {COleVariant(L"root"), COleVariant(L"yield"), COleVariant(0.0), COleVariant(Mx), COleVariant(0.0), I4(1)});
  EXPECT_NEAR(value(L"BendingAnalysisResult", {COleVariant(L"yield"), I2(BA_MaxStress)}), 50.0, 1e-9);
  EXPECT_NEAR(value(L"BendingAnalysisResult", {COleVariant(L"yield"), I2(BA_MinStress)}), -50.0, 1e-9);
  // The peak lies on the fibre farthest from the x axis, y = 0 or 2.
  const double y = value(L"BendingAnalysisResult", {COleVariant(L"yield"), I2(BA_MaxStressLocationY)});
  EXPECT_TRUE(y == 0.0 || y == 2.0) << y;
}

// Two materials: the values that need one material are refused, saying so.
TEST_F(UpToDate, CompositePlasticModuliNameTheSecondMaterial) {
  meshedPlate();
  solid(root(), L"other", 4, 0, 4, 2);
  std::shared_ptr<CMetal> stiffer = alloy();
  stiffer->name = L"stiffer";
  stiffer->E(20000);
  GiveMaterialToShape(*model(), *ResolveShape(*model(), L"other"), stiffer);
  ok(L"MeshShape", {COleVariant(L"other"), I2(TRIANGLE_3NODES), I4(5), COleVariant(0.01), COleVariant(0.5)});
  ok(L"ComputeAllSectionProperties", {COleVariant(L"root")});
  for (int id : {SA_PlasticSectionModulusAboutPlasticCentroidalX_Zx, SA_PlasticSectionModulusAboutPlasticCentroidalY_Zy,
                 SA_PlasticShapeFactorAboutPlasticCentroidalX_Kx, SA_PlasticYieldMomentAboutPlasticCentroidalX_MxYield,
                 SA_PlasticMaximumSectionModulus_Zmax})
    EXPECT_EQ(refusal(L"GetValue", {I2(id)}),
              "Plastic values are not computed for sub-section \"root\": it uses more than one material.")
        << id;
}

TEST_F(UpToDate, JournalledTranslationsReplayBitForBit) {
  ok(L"AddRectangle", rectangleArgs(L"R", 10, 5));
  ok(L"TranslateAll", {COleVariant(1234.5678), COleVariant(1.0 / 3.0)});
  ok(L"TranslateAll", {COleVariant(2.5), COleVariant(0.0)});
  std::vector<std::string> moves;
  for (const std::string& line : journalLines())
    if (line.rfind("xscn.TranslateAll", 0) == 0) moves.push_back(line);
  // The typed 2.5 keeps its short form; 1/3 needs all its digits.
  EXPECT_EQ(moves,
            (std::vector<std::string>{"xscn.TranslateAll 1234.5678,0.3333333333333333", "xscn.TranslateAll 2.5,0"}));
  const std::vector<Point<double>> session = controlPoints(*root());
  ASSERT_FALSE(session.empty());

  std::vector<std::string> replayed = {"xscn.SetUnitSystem QHT_USCS",
                                       "xscn.AddRectangle \"root\",\"R\",10,5,0,0,0,1,0,1"};
  replayed.insert(replayed.end(), moves.begin(), moves.end());
  std::vector<Point<double>> again;
  const JournalRunResult r = ReplayJournalLines(
      replayed, [&](CXSectionAnalysisDoc& d) { again = controlPoints(*d.model()->rootSubSection()); });
  ASSERT_TRUE(r.ok) << r.line << ": " << r.description;
  ASSERT_EQ(again.size(), session.size());
  for (std::size_t i = 0; i < session.size(); ++i) {
    EXPECT_EQ(std::memcmp(&again[i].x, &session[i].x, sizeof(double)), 0) << i;
    EXPECT_EQ(std::memcmp(&again[i].y, &session[i].y, sizeof(double)), 0) << i;
  }
}

// A copy of an IGES file with its Global unit fields replaced, the
// record kept at 72 columns.
void copyWithUnit(const fs::path& from, const fs::path& to, const std::string& oldUnit, const std::string& newUnit) {
  std::istringstream in(readWhole(from));
  std::ofstream out(to, std::ios::binary);
  bool replaced = false;
  for (std::string line; std::getline(in, line);) {
    const std::size_t at = line.find(oldUnit);
    if (!replaced && at != std::string::npos && at < 72) {
      std::string body = line.substr(0, 72).replace(at, oldUnit.size(), newUnit);
      body.resize(72, ' ');
      line = body + line.substr(72);
      replaced = true;
    }
    out << line << '\n';
  }
  ASSERT_TRUE(replaced) << oldUnit;
}

TEST_F(UpToDate, IgesLengthsAreReadInTheSectionsUnit) {
  const fs::path cm = root_ / "r_cm.igs", mm = root_ / "r_mm.igs", in = root_ / "r_in.igs";
  // A 100 x 200 rectangle written by an SI section: its own file in cm.
  doc->setUnitSystem(0);
  ok(L"AddRectangle", rectangleArgs(L"R", 100, 200));
  ok(L"WriteIGES", {COleVariant(CString(cm.c_str()))});
  EXPECT_NE(readWhole(cm).find(",10,2HCM,"), std::string::npos);
  copyWithUnit(cm, mm, ",10,2HCM,", ",2,2HMM,");
  // A 10 x 20 rectangle written in inches.
  ok(L"ClearAll", {});
  doc->setUnitSystem(1);
  ok(L"AddRectangle", rectangleArgs(L"R", 10, 20));
  ok(L"WriteIGES", {COleVariant(CString(in.c_str()))});
  EXPECT_NE(readWhole(in).find(",1,2HIN,"), std::string::npos);

  const struct {
    fs::path file;
    double area;  // cm^2
    const char* said;
  } cases[] = {
      {cm, 20000.0, ""},
      {mm, 200.0, "IGES lengths converted from MM to CM\n"},
      {in, 200.0 * 2.54 * 2.54, "IGES lengths converted from IN to CM\n"},
  };
  doc->setUnitSystem(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.filename().string());
    ok(L"ClearAll", {});
    CaptureStderr();
    ok(L"ReadIGES", {COleVariant(CString(c.file.c_str()))});
    EXPECT_EQ(GetCapturedStderr(), c.said);
    ok(L"ComputeGeomSectionProperties", {});
    EXPECT_NEAR(value(L"GetValue", {I2(SA_Area)}), c.area, 1e-9 * c.area);
  }
}

// Runs macro headless in folder; the XML and IGES it writes there.
struct WrittenPair {
  std::string xml, iges, out;
};
WrittenPair runAndRead(const fs::path& folder, const std::string& unitLine) {
  const std::string xml = (folder / "r.xml").string(), iges = (folder / "r.igs").string();
  std::istringstream macro(unitLine +
                           "xscn.AddRectangle \"root\",\"R\",10,20,0,0,0,1,0,1\n"
                           "xscn.ComputeGeomSectionProperties\n"
                           "xscn.WriteSectionProperties \"" +
                           xml +
                           "\",\"r\"\n"
                           "xscn.WriteIGES \"" +
                           iges + "\"\n");
  std::ostringstream out;
  const JournalRunResult r = RunMacroHeadless(macro, out, nullptr);
  EXPECT_TRUE(r.ok) << r.line << ": " << r.description;
  return {readWhole(xml), readWhole(iges), out.str()};
}

TEST_F(UpToDate, XmlAndIgesOfOneRunAgreeOnTheUnit) {
  const struct {
    const char* unitLine;
    const char* area;      // the XML's area element's value and dimension
    const char* igesUnit;  // the Global section's unit flag and name
  } cases[] = {
      {"", "Value=\"200\" Dimension=\"in^2\"", ",1,2HIN,"},  // no unit system chosen: inches
      {"xscn.SetUnitSystem QHT_USCS\n", "Value=\"200\" Dimension=\"in^2\"", ",1,2HIN,"},
      {"xscn.SetUnitSystem QHT_SI\n", "Value=\"200\" Dimension=\"cm^2\"", ",10,2HCM,"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unitLine);
    const WrittenPair w = runAndRead(root_, c.unitLine);
    EXPECT_NE(w.xml.find(c.area), std::string::npos) << w.xml;
    EXPECT_NE(w.iges.find(c.igesUnit), std::string::npos) << w.iges;
  }
}

}  // namespace values_up_to_date_test
