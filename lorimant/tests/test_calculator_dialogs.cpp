// The three calculators: the force rotation and projection against their
// closed forms, their dialogs' rules over controls in memory, and the
// Ramberg-Osgood stress on the rectangle of one complete metal.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "analysis/model/CMetal.h"
#include "analysis/model/Globals.h"
#include "lorimant/analyses/CalculatorLogic.h"
#include "lorimant/view/services/ServiceParts.h"
#include "lorimant/view/services/ViewContext.h"
#include "test_cozzone_support.h"

namespace calculator_dialogs_test {

using bending_dialog_test::MemoryDialogWindow;
using cozzone_test::addRectangle;
using cozzone_test::buildRectangle;
using cozzone_test::completeMetal;

TEST(ForceCalculators, RotateAndProjectByTheirClosedForms) {
  const double r3 = std::sqrt(3.0);
  const struct {
    double fx, fy, deg, x, y;
  } rotations[] = {
      {1, 0, 90, 0, 1},
      {3, 4, 30, 3 * r3 / 2 - 2, 1.5 + 2 * r3},  // (0.598076, 4.964102)
      {2, -1, 0, 2, -1},
      {1, 1, -45, std::sqrt(2.0), 0},
  };
  for (const auto& r : rotations) {
    const ForceComponents f = ForceRotation(r.fx, r.fy, r.deg);
    EXPECT_NEAR(f.x, r.x, 1e-12) << r.deg;
    EXPECT_NEAR(f.y, r.y, 1e-12) << r.deg;
  }
  const struct {
    double magnitude, deg, x, y;
  } projections[] = {{10, 180, -10, 0}, {10, 90, 0, 10}, {2, 60, 1, r3}, {-4, 0, -4, 0}};
  for (const auto& p : projections) {
    const ForceComponents f = ForceProjection(p.magnitude, p.deg);
    EXPECT_NEAR(f.x, p.x, 1e-12) << p.deg;
    EXPECT_NEAR(f.y, p.y, 1e-12) << p.deg;
  }
}

class CalculatorDialogs : public cozzone_test::CozzoneViewTest {
 protected:
  // Shows d in a window of controls in memory with the ids given.
  CMemoryControls& open(ModelessDialogLogic& d, std::initializer_list<int> ids) {
    d.setWindowMaker([this, ids](ModelessDialogLogic& logic) -> DialogWindow* {
      windows.push_back(std::make_unique<MemoryDialogWindow>(logic, ids));
      return windows.back().get();
    });
    d.show();
    return static_cast<MemoryDialogWindow*>(d.window())->c;
  }
  CMemoryControls& openStress(RambergOsgoodStressLogic& d) {
    return open(d, {RambergOsgoodStressLogic::IDC_STRAIN, RambergOsgoodStressLogic::IDC_STRESS});
  }
  static double shown(const CMemoryControls& c, int id) { return std::stod(c.GetText(id).str()); }

  std::vector<std::unique_ptr<MemoryDialogWindow>> windows;
};

TEST_F(CalculatorDialogs, ConvertAndProjectThroughTheirBoxes) {
  using F = ForceConversionLogic;
  F convert(ContextOf(services()));
  CMemoryControls& c = open(convert, {F::IDC_FX, F::IDC_FY, F::IDC_ANGLE, F::IDC_FX_OUT, F::IDC_FY_OUT});
  EXPECT_EQ(c.GetText(F::IDC_FX_OUT), CString(L"0"));
  // Results show 6 significant digits; rounding noise at the inputs'
  // scale shows as 0.
  c.SetText(F::IDC_FX, CString(L"3"));
  c.SetText(F::IDC_FY, CString(L"4"));
  c.SetText(F::IDC_ANGLE, CString(L"30"));
  convert.OnCommand(F::IDC_CONVERT);
  EXPECT_EQ(c.GetText(F::IDC_FX_OUT), CString(L"0.598076"));  // 3 sqrt(3) / 2 - 2
  EXPECT_EQ(c.GetText(F::IDC_FY_OUT), CString(L"4.9641"));    // 1.5 + 2 sqrt(3)
  EXPECT_NEAR(convert.m_fxOut, 3 * std::sqrt(3.0) / 2 - 2, 1e-12);

  using P = ProjectForceLogic;
  P project(ContextOf(services()));
  CMemoryControls& p = open(project, {P::IDC_MAGNITUDE, P::IDC_ANGLE, P::IDC_FX, P::IDC_FY});
  p.SetText(P::IDC_MAGNITUDE, CString(L"10"));
  p.SetText(P::IDC_ANGLE, CString(L"180"));
  project.OnCommand(P::IDC_PROJECT);
  EXPECT_EQ(p.GetText(P::IDC_FX), CString(L"-10"));
  EXPECT_EQ(p.GetText(P::IDC_FY), CString(L"0"));  // 10 sin(pi) is 1.2e-15, not a force
  // A small force is not noise at its own scale.
  p.SetText(P::IDC_MAGNITUDE, CString(L"1e-9"));
  p.SetText(P::IDC_ANGLE, CString(L"30"));
  project.OnCommand(P::IDC_PROJECT);
  EXPECT_EQ(p.GetText(P::IDC_FX), CString(L"8.66025e-10"));
  EXPECT_EQ(p.GetText(P::IDC_FY), CString(L"5e-10"));
  // Neither touches the model nor writes a line.
  EXPECT_FALSE(doc->IsModified());
}

TEST_F(CalculatorDialogs, RambergOsgoodStressOfTheSingleMetal) {
  buildRectangle(*doc);
  RambergOsgoodStressLogic d(ContextOf(services()));
  CMemoryControls& c = openStress(d);
  // At Fty the strain is Fty / E + 0.002 (the 0.2 % offset).
  c.SetText(RambergOsgoodStressLogic::IDC_STRAIN, CString(L"0.007714286"));
  Hooks::clearRecords();
  d.OnCommand(RambergOsgoodStressLogic::IDC_SOLVE);
  EXPECT_TRUE(Hooks::messageBoxes().empty());
  EXPECT_NEAR(shown(c, RambergOsgoodStressLogic::IDC_STRESS), 60000.0, 0.1);
}

// A strain past the curve's end (the strain at Ftu, Ftu / E + alpha
// (Ftu / Fty)^n, or at Fcu in compression) is said to be so; the stress
// box keeps what it had. Just inside the end the stress is found.
TEST_F(CalculatorDialogs, RambergOsgoodStrainPastTheCurvesEnd) {
  buildRectangle(*doc);
  const double end = 70000.0 / 10.5e6 + 0.002 * std::pow(7.0 / 6.0, 10);
  RambergOsgoodStressLogic d(ContextOf(services()));
  CMemoryControls& c = openStress(d);
  for (const double strain : {end * 1.01, -end * 1.01}) {
    c.SetText(RambergOsgoodStressLogic::IDC_STRESS, CString(L"0"));
    c.SetText(RambergOsgoodStressLogic::IDC_STRAIN, CString(std::to_string(strain).c_str()));
    Hooks::clearRecords();
    d.OnCommand(RambergOsgoodStressLogic::IDC_SOLVE);
    ASSERT_EQ(Hooks::messageBoxes().size(), 1u) << strain;
    EXPECT_NE(Hooks::messageBoxes()[0].text.Find(L"past the end"), -1);
    EXPECT_NE(Hooks::messageBoxes()[0].text.Find(strain > 0 ? L"Ftu" : L"Fcu"), -1);
    EXPECT_EQ(shown(c, RambergOsgoodStressLogic::IDC_STRESS), 0.0);
  }
  c.SetText(RambergOsgoodStressLogic::IDC_STRAIN, CString(std::to_string(end * 0.99).c_str()));
  Hooks::clearRecords();
  d.OnCommand(RambergOsgoodStressLogic::IDC_SOLVE);
  EXPECT_TRUE(Hooks::messageBoxes().empty());
  EXPECT_GT(shown(c, RambergOsgoodStressLogic::IDC_STRESS), 60000.0);
  EXPECT_LT(shown(c, RambergOsgoodStressLogic::IDC_STRESS), 70000.0);
}

TEST_F(CalculatorDialogs, RambergOsgoodStressMessages) {
  using R = RambergOsgoodStressLogic;
  const CString noCurve(L"The Ramberg-Osgood parameters are not defined for the material used in this section");
  const CString noValues(
      L"Yield and Ultimate values for tension and compression must be defined for the material used in this section");
  const CString failed(L"More than one material used, or material not fully defined");
  const struct Case {
    const char* what;
    void (*section)(CXSectionAnalysisDoc& doc);
    CString text, caption;
    bool stressKept;  // the previous stress stays in its box
  } cases[] = {
      {"two complete metals",
       [](CXSectionAnalysisDoc& doc) {
         addRectangle(doc, L"a", 0, 0, 2, 2, completeMetal(L"A"));
         addRectangle(doc, L"b", 2, 0, 2, 2, completeMetal(L"B"));
       },
       failed, CString(L"Ramberg Osgood Stress"), true},
      {"no Fcu", [](CXSectionAnalysisDoc& doc) { buildRectangle(doc)->Fcu_L = -99999; }, noValues,
       CString(L"Plastic Stress"), false},
      {"no Ramberg-Osgood exponent", [](CXSectionAnalysisDoc& doc) { buildRectangle(doc)->nYield[0] = 0; }, noCurve,
       CString(L"Plastic Stress"), true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TearDown();
    SetUp();
    k.section(*doc);
    R d(ContextOf(services()));
    CMemoryControls& c = openStress(d);
    c.SetText(R::IDC_STRAIN, CString(L"0.007714286"));
    c.SetText(R::IDC_STRESS, CString(L"123"));
    Hooks::clearRecords();
    d.OnCommand(R::IDC_SOLVE);
    ASSERT_EQ(Hooks::messageBoxes().size(), 1u);
    EXPECT_EQ(Hooks::messageBoxes()[0].text, k.text);
    EXPECT_EQ(Hooks::messageBoxes()[0].caption, k.caption);
    if (k.text == failed) {
      EXPECT_EQ(Hooks::messageBoxes()[0].type & MB_ICONERROR, UINT(MB_ICONERROR));
    }
    if (k.stressKept)
      EXPECT_EQ(c.GetText(R::IDC_STRESS), CString(L"123"));
    else  // a tension strain needs no compression values
      EXPECT_NEAR(shown(c, R::IDC_STRESS), 60000.0, 0.1);
  }
}

}  // namespace calculator_dialogs_test
