// The Cozzone dialogs and the three calculators as real windows, opened by
// the section view's commands on the meshed 4 x 2 rectangle (US units):
// boxes typed, buttons pressed through their events, results, journal and
// enabled controls checked, and a picture of each written.
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cmath>
#include <memory>
#include <string>

#include "analysis/model/CLog.h"
#include "analysis/model/CMetal.h"
#include "analysis/model/Globals.h"
#include "drevoline/section/CSubSection.h"
#include "lorimant/tests/test_cozzone_support.h"
#include "lorimant/tests/test_gui_section_view_support.h"
#include "lorimant/ui/CCozzoneDlg.h"
#include "lorimant/ui/CalculatorDialogs.h"
#include "lorimant/view/SectionViewCommands.h"
#include "platform/core/DigitGrouping.h"
#include "platform/tests/DialogTestSupport.h"

namespace gui_cozzone_dialogs_test {

using namespace gui_lorimant_test;
using dialog_test::Choose;
using dialog_test::Click;
using dialog_test::Press;
using dialog_test::Type;
namespace C = SectionCommand;
using S = CozzoneLogic;
using U = CozzoneUnsymmetricLogic;

bool enabledIn(CDialog& dialog, int id) { return dialog.GetDlgItem(id)->IsEnabled(); }

// The number a box shows, grouped or not.
double boxNumber(CDialog& dialog, int id) {
  double value = std::nan("");
  EXPECT_TRUE(ReadGroupedNumber(dialog.GetDlgItemText(id), value)) << dialog.GetDlgItemText(id).str();
  return value;
}

// Whether window shows a static text reading text.
bool hasLabel(const wxWindow& window, const wxString& text) {
  for (const wxWindow* child : window.GetChildren())
    if (dynamic_cast<const wxStaticText*>(child) != nullptr && child->GetLabel() == text) return true;
  return false;
}

class GuiCozzoneDialogs : public GuiSectionViewTest {
 protected:
  void SetUp() override {
    GuiSectionViewTest::SetUp();
    if (HasFatalFailure()) return;
    openBuiltSection([](CXSectionAnalysisDoc& d) { cozzone_test::buildRectangle(d); });
  }
  void TearDown() override {
    CDialog::SetModalHook(nullptr);
    GuiSectionViewTest::TearDown();
  }
  std::string lastLine() const { return lines(doc->journal()->path()).back(); }
  // The window of the calculator that the command opened.
  template <class Window>
  Window* openCalculator(UINT command) {
    commands().RunCommand(command);
    gui_test::Flush();
    auto* logic = dynamic_cast<ModelessDialogLogic*>(doc->activeView()->currentDialog());
    return logic != nullptr ? dynamic_cast<Window*>(logic->window()) : nullptr;
  }
};

TEST_F(GuiCozzoneDialogs, SymmetricSolvesThroughItsWindow) {
  bool ran = false;
  CDialog::SetModalHook([&](CDialog& dialog) {
    ran = true;
    auto* w = dynamic_cast<CCozzoneDlg*>(&dialog);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetTitle(), "Cozzone Plastic Bending Analysis");
    EXPECT_EQ(w->GetDlgItemText(S::IDC_FM_SOURCE), CString(L"User Defined"));
    EXPECT_FALSE(enabledIn(*w, S::IDC_FO));
    EXPECT_FALSE(enabledIn(*w, S::IDC_MAX_SHEAR));
    Choose(*w, S::IDC_FM_SOURCE, S::kFmFty);
    EXPECT_EQ(w->GetDlgItemText(S::IDC_FM), CString(L"60000.0000"));
    EXPECT_FALSE(enabledIn(*w, S::IDC_FM));
    Choose(*w, S::IDC_FO_SOURCE, S::kFoGiven);
    ASSERT_TRUE(enabledIn(*w, S::IDC_FO));
    Type(*w, S::IDC_FO, "40000");

    // Enter and Escape neither solve nor close.
    Press(*w, WXK_RETURN, S::IDC_FO);
    Press(*w, WXK_ESCAPE);
    EXPECT_TRUE(w->IsShown());
    EXPECT_EQ(w->GetDlgItemText(S::IDC_MOMENT), CString());

    Click(*w, S::IDC_SOLVE);
    EXPECT_EQ(lastLine(), "xscn.ComputeCozzonePlasticMomentsGivenFo 60000,40000");
    // fb b h^2 / 6, exact on the mesh but for the box's whole units.
    const double expected = 80000.0 * 4.0 * 2.0 * 2.0 / 6.0;
    EXPECT_NEAR(boxNumber(*w, S::IDC_MOMENT), expected, 0.5);
    EXPECT_TRUE(enabledIn(*w, S::IDC_MAX_SHEAR));
    Type(*w, S::IDC_V, "1000");
    Type(*w, S::IDC_B, "0.5");
    Click(*w, S::IDC_MAX_SHEAR);
    EXPECT_EQ(lastLine(), "maxShear = xscn.CozzoneMaxShear(1000,0.5,1)");
    // Over the upper half the trapezoid fo + (fm - fo) y of the stress
    // carries 50000 b where fb y carries 40000 b: ratio 1.25, and with
    // Q = 4 x 1 x 0.5, I = 8/3, V Q ratio / (I b) = 1875. The stress steps
    // from +fo to -fo at the axis, and the elements across it average both
    // sides: on this mesh of about 200 nodes the shear is 8.9 % high, hence
    // 12 % (no ratio, 1500, or a ratio of the whole depth fail it).
    EXPECT_NEAR(boxNumber(*w, S::IDC_SHEAR), 1875.0, 0.12 * 1875.0);
    gui_test::SaveWindowPng(*w, "cozzone_dialog");
    Click(*w, S::IDC_CLOSE);
    EXPECT_FALSE(w->IsShown());
  });
  ASSERT_TRUE(commands().RunCommand(C::CozzoneMethod));
  EXPECT_TRUE(ran);
  EXPECT_EQ(doc->model()->rootSubSection()->resultKind, 0);
}

// The dialog names the units of the section's own system.
TEST_F(GuiCozzoneDialogs, ShowsTheUnitsOfTheSectionsSystem) {
  struct Case {
    int system;
    const char* stress;
    const char* moment;
  };
  for (const Case& c : {Case{0, "kPa", "N-cm"}, Case{1, "psi", "in-lbs"}}) {
    doc->setUnitSystem(c.system);
    bool ran = false;
    CDialog::SetModalHook([&](CDialog& dialog) {
      ran = true;
      EXPECT_TRUE(hasLabel(dialog, c.stress)) << c.system;
      EXPECT_TRUE(hasLabel(dialog, c.moment)) << c.system;
      Click(dialog, S::IDC_CLOSE);
    });
    ASSERT_TRUE(commands().RunCommand(C::CozzoneMethod));
    EXPECT_TRUE(ran) << c.system;
  }
}

TEST_F(GuiCozzoneDialogs, UnsymmetricSolvesWithItsStartValues) {
  bool ran = false;
  CDialog::SetModalHook([&](CDialog& dialog) {
    ran = true;
    auto* w = dynamic_cast<CCozzoneGivenCmpStrain*>(&dialog);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetTitle(), "Cozzone Plastic Bending Analysis for Unsymmetric Sections");
    EXPECT_EQ(w->GetDlgItemText(U::IDC_Y), CString(L"1.0000"));
    // The strain at Ftu: 70000 / E + 0.002 (70 / 60)^10.
    EXPECT_NEAR(boxNumber(*w, U::IDC_STRAIN), 70000.0 / 10.5e6 + 0.002 * std::pow(7.0 / 6.0, 10), 1e-12);
    // The strain shows all its digits: the box is as wide as the toolkit
    // says its text needs (the text's extent and the box's own margins).
    auto* strain = dynamic_cast<wxTextCtrl*>(w->FindWindow(U::IDC_STRAIN));
    ASSERT_NE(strain, nullptr);
    EXPECT_GE(strain->GetValue().length(), 15u);
    EXPECT_GE(strain->GetSize().x, strain->GetSizeFromText(strain->GetValue()).x) << strain->GetValue();
    EXPECT_FALSE(enabledIn(*w, U::IDC_MOMENT));
    Hooks::clearRecords();
    Click(*w, U::IDC_SOLVE);
    EXPECT_TRUE(Hooks::messageBoxes().empty());
    const std::string prefix = "xscn.ComputeCozzoneUnsymmetricMethod 1,";
    ASSERT_EQ(lastLine().rfind(prefix, 0), 0u) << lastLine();
    EXPECT_NEAR(std::stod(lastLine().substr(prefix.size())), 70000.0 / 10.5e6 + 0.002 * std::pow(7.0 / 6.0, 10), 1e-15);
    // The metal's compression limit, 0.012, governs; the axis halves the
    // rectangle, so the tension side strains as much.
    EXPECT_EQ(w->GetDlgItemText(U::IDC_COMPRESSIVE), CString(L"0.012"));
    EXPECT_EQ(w->GetDlgItemText(U::IDC_TENSILE), CString(L"0.012"));
    EXPECT_TRUE(enabledIn(*w, U::IDC_MOMENT));
    // Both sides strained 0.012 at their extreme fibres, k = Q / (I / c)
    // = 2 / (4/3) = 1.5 on each: M = 2 (s + 0.5 fo) x 4/3 at s = s(0.012).
    const double s = bending_dialog_test::testMetalStress(0.012);
    const double moment = 2 * (s + 0.5 * cozzone_test::tanabeFo(s)) * 4.0 / 3.0;
    EXPECT_NEAR(boxNumber(*w, U::IDC_MOMENT), moment, 0.5);  // the box's whole units
    gui_test::SaveWindowPng(*w, "cozzone_unsymmetric_dialog");
    Click(*w, U::IDC_CLOSE);
  });
  ASSERT_TRUE(commands().RunCommand(C::UnsymmetricSection));
  EXPECT_TRUE(ran);
  EXPECT_EQ(doc->model()->rootSubSection()->resultKind, 3);
}

TEST_F(GuiCozzoneDialogs, CalculatorsComputeThroughTheirWindows) {
  auto* rotate = openCalculator<CForceConversion>(C::ConvertForces);
  ASSERT_NE(rotate, nullptr);
  EXPECT_EQ(rotate->GetTitle(), "Change Forces Axis System");
  Type(*rotate, ForceConversionLogic::IDC_FX, "3");
  Type(*rotate, ForceConversionLogic::IDC_FY, "4");
  Type(*rotate, ForceConversionLogic::IDC_ANGLE, "30");
  Click(*rotate, ForceConversionLogic::IDC_CONVERT);
  // 3 sqrt(3) / 2 - 2 and 1.5 + 2 sqrt(3) to 6 significant digits.
  EXPECT_EQ(rotate->GetDlgItemText(ForceConversionLogic::IDC_FX_OUT), CString(L"0.598076"));
  EXPECT_EQ(rotate->GetDlgItemText(ForceConversionLogic::IDC_FY_OUT), CString(L"4.9641"));
  gui_test::SaveWindowPng(*rotate, "force_conversion_dialog");

  auto* project = openCalculator<CProjectDlg>(C::ProjectForces);
  ASSERT_NE(project, nullptr);
  EXPECT_EQ(project->GetTitle(), "Project Force or Moment Onto Axes");
  Type(*project, ProjectForceLogic::IDC_MAGNITUDE, "10");
  Type(*project, ProjectForceLogic::IDC_ANGLE, "180");
  Click(*project, ProjectForceLogic::IDC_PROJECT);
  EXPECT_NEAR(boxNumber(*project, ProjectForceLogic::IDC_FX), -10.0, 1e-12);
  // 10 sin 180 deg is 1.2e-15 in doubles: noise beside 10, shown as 0.
  EXPECT_EQ(project->GetDlgItemText(ProjectForceLogic::IDC_FY), CString(L"0"));
  gui_test::SaveWindowPng(*project, "project_force_dialog");

  auto* stress = openCalculator<CRambergOsgoodStressDlg>(C::RambergOsgood);
  ASSERT_NE(stress, nullptr);
  EXPECT_EQ(stress->GetTitle(), "Ramberg Osgood Stress Given Strain");
  Type(*stress, RambergOsgoodStressLogic::IDC_STRAIN, "0.007714286");
  Click(*stress, RambergOsgoodStressLogic::IDC_SOLVE);
  // Fty at the strain Fty / E + 0.002, to six significant digits.
  EXPECT_EQ(stress->GetDlgItemText(RambergOsgoodStressLogic::IDC_STRESS), CString(L"60000"));
  // The stress is labelled with its unit, the section's being US customary.
  EXPECT_TRUE(hasLabel(*stress, "psi"));
  gui_test::SaveWindowPng(*stress, "ramberg_osgood_stress_dialog");

  // Close: the window goes, the dialog is no longer registered.
  auto* logic = stress->logic();
  Click(*stress, IDCANCEL);
  ASSERT_NE(logic, nullptr);
  EXPECT_FALSE(logic->isRegistered());
  EXPECT_EQ(logic->window(), nullptr);
}

}  // namespace gui_cozzone_dialogs_test
