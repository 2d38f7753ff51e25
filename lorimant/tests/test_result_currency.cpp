// One rule for every result read through the automation: a result is given
// while the section is the one it was computed from, and refused, naming
// what to run, when it was never computed or the section changed since.
// Work that changes no section (the current sub-section, a new load
// condition, another analysis) leaves every result current.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drevoline/section/CShapeAnalysis.h"
#include "lorimant/automation/AutomationFrame.h"
#include "lorimant/automation/LorimantTypeLibrary.h"
#include "lorimant/automation/MaterialAssignment.h"
#include "test_automation_analyses_support.h"

using analysis_methods_test::alloy;
using analysis_methods_test::AnalysisMethodsTest;

namespace result_currency_test {

namespace fs = std::filesystem;

class ResultCurrency : public AnalysisMethodsTest {
 protected:
  void ok(const wchar_t* name, std::vector<COleVariant> args) {
    ASSERT_EQ(invoke(name, std::move(args)), S_OK)
        << CString(name).ToUtf8() << ": " << CString(excep.bstrDescription).ToUtf8();
  }
  // The text of a refusal (code 1) of a call; empty when it is given.
  std::string refusal(const wchar_t* name, std::vector<COleVariant> args) {
    COleVariant result;
    if (invoke(name, std::move(args), &result) == S_OK) return std::string();
    EXPECT_EQ(excep.wCode, 1) << CString(name).ToUtf8();
    return CString(excep.bstrDescription).ToUtf8();
  }
  static std::vector<COleVariant> rectangleArgs(const wchar_t* name, double w, double h, double x) {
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
  std::vector<COleVariant> axial() const {
    return {COleVariant(L"root"), COleVariant(L"axial"), COleVariant(8.0), COleVariant(0.0), COleVariant(0.0), I4(1)};
  }
  void meshedPlate() {
    solid(root(), L"plate", 0, 0, 4, 2);
    ok(L"MeshShape", {COleVariant(L"plate"), I2(TRIANGLE_3NODES), I4(5), COleVariant(0.01), COleVariant(0.5)});
  }
  // A 4 x 2 alloy plate, meshed, with its properties, an elastic analysis
  // of 8 axial ("axial", 1 everywhere) and a Cozzone solution; beside it an
  // empty sub-section S1.
  void analysedPlate() {
    ok(L"CreateSubSection", {COleVariant(L"S1"), COleVariant(L"root")});
    ok(L"SetCurrentSubSection", {COleVariant(L"root")});
    meshedPlate();
    ok(L"ComputeAllSectionProperties", {COleVariant(L"root")});
    ok(L"ApplyUnrestrainedBendingForces", axial());
    ok(L"ComputeCozzonePlasticMomentsGivenFo", {COleVariant(60.0), COleVariant(60.0)});
  }

  // The results analysedPlate makes, each read as a macro reads it.
  struct Probe {
    const char* what;
    std::function<std::string(ResultCurrency&)> refusalOf;
    std::string stale;  // the refusal once the section changed
  };
  static std::vector<Probe> probes() {
    const std::string cozzone =
        "The Cozzone results of sub-section \"root\" are out of date (the section changed since they were computed): "
        "run ComputeCozzonePlasticMomentsGivenFo again.";
    const std::string bending =
        "The bending results of load condition \"%s\" are not current (the section changed since they were "
        "computed, or the document was opened from a file, which keeps no results): run %s again.";
    const auto loadStale = [&](const char* lc, const char* run) {
      std::string text = bending;
      text.replace(text.find("%s"), 2, lc);
      text.replace(text.find("%s"), 2, run);
      return text;
    };
    return {
        {"area", [](ResultCurrency& t) { return t.refusal(L"GetValue", {I2(SA_Area)}); },
         "The section properties of \"root\" are out of date (the section changed since they were computed): run "
         "ComputeGeomSectionProperties again."},
        {"Cozzone fb",
         [](ResultCurrency& t) {
           return t.refusal(L"BendingAnalysisResult", {COleVariant(L""), I2(BA_COZZONE_RUPTUREMODULUSABOUTXP)});
         },
         cozzone},
        {"Cozzone max shear",
         [](ResultCurrency& t) {
           return t.refusal(L"CozzoneMaxShear", {COleVariant(100.0), COleVariant(4.0), I2(1)});
         },
         cozzone},
        {"stress of the earlier elastic analysis",
         [](ResultCurrency& t) {
           return t.refusal(L"BendingAnalysisResult", {COleVariant(L"axial"), I2(BA_MaxStress)});
         },
         loadStale("axial", "ApplyUnrestrainedBendingForces")},
        {"box Q of the applied (Cozzone) condition",
         [](ResultCurrency& t) {
           return t.refusal(L"BendingBoxQ", {COleVariant(-1.0), COleVariant(1.0), COleVariant(5.0), COleVariant(3.0)});
         },
         loadStale("Cozzone", "ComputeCozzonePlasticMomentsGivenFo")},
        {"stress at a point",
         [](ResultCurrency& t) {
           return t.refusal(L"GetValueAtLocation", {I2(QHT_STRESSZZ), COleVariant(1.3), COleVariant(0.7)});
         },
         loadStale("Cozzone", "ComputeCozzonePlasticMomentsGivenFo")},
    };
  }
};

// Each step on a freshly analysed plate: whether it changes the section,
// and so whether every result is then refused as out of date or every one
// is still given.
TEST_F(ResultCurrency, EveryResultIsGivenUntilTheSectionChangesAndRefusedAfter) {
  struct Step {
    const char* what;
    bool changes;
    std::function<void()> run;
  };
  const Step steps[] = {
      {"nothing", false, [] {}},
      {"SetCurrentSubSection of the current one", false,
       [this] { ok(L"SetCurrentSubSection", {COleVariant(L"root")}); }},
      {"another sub-section made current and back", false,
       [this] {
         ok(L"SetCurrentSubSection", {COleVariant(L"S1")});
         ok(L"SetCurrentSubSection", {COleVariant(L"root")});
       }},
      {"a new load condition, then the Cozzone one current again", false,
       [this] {
         ok(L"CreateFatSectionLoad", {COleVariant(L"F"), COleVariant(0.0), COleVariant(0.0), COleVariant(1.0),
                                      COleVariant(2.0), COleVariant(3.0), COleVariant(0.0)});
         ok(L"SetCurrentLoad", {COleVariant(L"Cozzone")});
       }},
      {"the properties computed again", false, [this] { ok(L"ComputeAllSectionProperties", {COleVariant(L"root")}); }},
      {"a shape added", true, [this] { ok(L"AddRectangle", rectangleArgs(L"more", 1, 1, 10)); }},
      {"the shape moved", true,
       [this] {
         ok(L"TranslateShape", {COleVariant(L"plate"), COleVariant(1.0), COleVariant(0.0)});
       }},
      {"a stiffer material given to the shape", true,
       [this] {
         std::shared_ptr<CMetal> stiffer = alloy();
         stiffer->name = L"stiffer";
         stiffer->E(20000);
         GiveMaterialToShape(*model(), *ResolveShape(*model(), L"plate"), stiffer);
       }},
      {"the material's values edited", true,
       [this] {
         CMetal edited = *metal;
         edited.Fcy_L = edited.Fcy_LT = 45;
         ASSERT_TRUE(TakeEditedMaterial(*model(), edited));
       }},
      {"the meshes deleted", true, [this] { ok(L"DeleteMeshes", {}); }},
      {"the shapes united", true, [this] { ok(L"Union", {}); }},
      {"the shape meshed again", true,
       [this] {
         ok(L"MeshShape", {COleVariant(L"plate"), I2(TRIANGLE_3NODES), I4(9), COleVariant(0.01), COleVariant(0.5)});
       }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    TearDown();
    SetUp();
    analysedPlate();
    for (const Probe& p : probes()) ASSERT_EQ(p.refusalOf(*this), "") << p.what << " right after the analyses";
    const double fb = value(L"BendingAnalysisResult", {COleVariant(L""), I2(BA_COZZONE_RUPTUREMODULUSABOUTXP)});
    step.run();
    for (const Probe& p : probes()) EXPECT_EQ(p.refusalOf(*this), step.changes ? p.stale : "") << p.what;
    if (!step.changes) {
      EXPECT_EQ(value(L"BendingAnalysisResult", {COleVariant(L""), I2(BA_COZZONE_RUPTUREMODULUSABOUTXP)}), fb);
    }
  }
}

// A result never computed is refused, never given as 0: before its run,
// and in a document opened from a file, which keeps no results.
TEST_F(ResultCurrency, CozzoneShearIsRefusedBeforeItsRunAndAfterOpening) {
  const std::string never =
      "The Cozzone method has not been run on sub-section \"root\" (a document read from a file keeps no Cozzone "
      "results): run ComputeCozzonePlasticMomentsGivenFo or ComputeCozzoneUnsymmetricMethod first.";
  const std::vector<COleVariant> shear = {COleVariant(100.0), COleVariant(4.0), I2(1)};
  meshedPlate();
  EXPECT_EQ(refusal(L"CozzoneMaxShear", shear), never);
  ok(L"ComputeCozzonePlasticMomentsGivenFo", {COleVariant(60.0), COleVariant(60.0)});
  EXPECT_EQ(refusal(L"CozzoneMaxShear", shear), "");
  const fs::path file = root_ / "cozzone.lor";
  ok(L"FileSave", {COleVariant(CString(file.c_str()))});
  ok(L"FileOpen", {COleVariant(CString(file.c_str()))});
  EXPECT_EQ(refusal(L"CozzoneMaxShear", shear), never);
  EXPECT_EQ(refusal(L"BendingAnalysisResult", {COleVariant(L""), I2(BA_COZZONE_Q)}), never);
}

// The unsymmetric solution's results are current right after its run, and
// once out of date the refusal names that solution, not the other one.
TEST_F(ResultCurrency, UnsymmetricCozzoneResultsAreCurrentAndNameTheirOwnMethod) {
  meshedPlate();
  ok(L"ComputeCozzoneUnsymmetricMethod", {COleVariant(1.0), COleVariant(0.004)});
  for (int id : {BA_COZZONE_RUPTUREMODULUSABOUTXP, BA_COZZONE_RUPTUREMOMENTABOUTXP, BA_COZZONE_Q})
    EXPECT_EQ(refusal(L"BendingAnalysisResult", {COleVariant(L""), I2(id)}), "") << id;
  EXPECT_EQ(refusal(L"CozzoneMaxShear", {COleVariant(100.0), COleVariant(4.0), I2(1)}), "");
  ok(L"AddRectangle", rectangleArgs(L"more", 1, 1, 10));
  EXPECT_EQ(refusal(L"BendingAnalysisResult", {COleVariant(L""), I2(BA_COZZONE_RUPTUREMODULUSABOUTXP)}),
            "The Cozzone results of sub-section \"root\" are out of date (the section changed since they were "
            "computed): run ComputeCozzoneUnsymmetricMethod again.");
}

// Each load condition keeps what it was analysed from: one analysed after
// a change is current, one analysed before it is not.
TEST_F(ResultCurrency, ALoadAnalysedAfterAChangeLeavesTheEarlierOneOutOfDate) {
  meshedPlate();
  ok(L"ApplyUnrestrainedBendingForces", axial());
  solid(root(), L"more", 4, 0, 4, 2);
  ok(L"MeshShape", {COleVariant(L"more"), I2(TRIANGLE_3NODES), I4(5), COleVariant(0.01), COleVariant(0.5)});
  ok(L"ApplyUnrestrainedBendingForces",
     {COleVariant(L"root"), COleVariant(L"later"), COleVariant(16.0), COleVariant(0.0), COleVariant(0.0), I4(1)});
  // 16 over the two 4 x 2 plates: 1 everywhere.
  EXPECT_NEAR(value(L"BendingAnalysisResult", {COleVariant(L"later"), I2(BA_MaxStress)}), 1.0, 1e-9);
  EXPECT_EQ(refusal(L"BendingAnalysisResult", {COleVariant(L"axial"), I2(BA_MaxStress)}),
            "The bending results of load condition \"axial\" are not current (the section changed since they were "
            "computed, or the document was opened from a file, which keeps no results): run "
            "ApplyUnrestrainedBendingForces again.");
}

// A profile meshed while another sub-section is current gives its mesh to
// that one: the profile's plastic values are refused saying where its mesh
// went and what to run; meshed while current, it keeps its mesh and gives them.
TEST_F(ResultCurrency, AProfilesMeshThatWentToTheCurrentSubSectionIsNamedInTheRefusal) {
  std::vector<COleVariant> ibeam = {COleVariant(L"root"), COleVariant(L"IB1")};
  for (double v : {10.0, 1.0, 4.0, 1.2, 9.0, 1.2, 0.5, 0.5, 90.0, 4.0, 1.2, 9.0, 1.2, 0.5, 0.5, 90.0})
    ibeam.push_back(COleVariant(v));
  ibeam.insert(ibeam.end(), {I2(0), I2(3), COleVariant(0.0), COleVariant(0.0), COleVariant(0.0), COleVariant(0.2),
                             COleVariant(0.0)});
  ok(L"AddIBeam", ibeam);
  CSubSection* profile = ResolveSubSection(*model(), L"IB1");
  ASSERT_NE(profile, nullptr);
  GiveMaterialToAll(*model(), *profile, metal);
  if (!model()->findMaterial(metal->name)) model()->materials.AddTail(metal);
  const std::vector<COleVariant> mesh = {COleVariant(L"IB1"), I2(TRIANGLE_3NODES), I4(200), COleVariant(0.01),
                                         COleVariant(0.5)};
  ok(L"SetCurrentSubSection", {COleVariant(L"root")});
  ok(L"MeshSubSection", mesh);
  ok(L"ComputeAllSectionProperties", {COleVariant(L"IB1")});
  ok(L"SetCurrentSubSection", {COleVariant(L"IB1")});
  const std::vector<COleVariant> zx = {I2(SA_PlasticSectionModulusAboutPlasticCentroidalX_Zx)};
  EXPECT_EQ(refusal(L"GetValue", zx),
            "Plastic values need a mesh: sub-section \"IB1\" has none of its own; its mesh went to sub-section "
            "\"root\", which was current when it was meshed. Make \"IB1\" current (SetCurrentSubSection) and mesh it "
            "again, then run ComputeAllSectionProperties.");
  ok(L"MeshSubSection", mesh);
  ok(L"ComputeAllSectionProperties", {COleVariant(L"IB1")});
  EXPECT_EQ(refusal(L"GetValue", zx), "");
}

}  // namespace result_currency_test
