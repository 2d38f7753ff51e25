// The plastic bending dialog as a real window, opened by the view's Plastic
// Analysis command on a meshed 4 x 2 rectangle (US units): name and angle
// typed, Solve pressed through its button's event, the result boxes, the
// journal and the critical points checked, and a picture written.
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <cmath>
#include <memory>
#include <string>

#include "analysis/model/CLog.h"
#include "analysis/model/CMetal.h"
#include "analysis/model/Globals.h"
#include "drevoline/section/CSubSection.h"
#include "lorimant/shapes/CAddCriticalPoint.h"
#include "lorimant/tests/test_bending_dialog_support.h"
#include "lorimant/tests/test_gui_section_view_support.h"
#include "lorimant/tests/test_view_handle.h"
#include "lorimant/ui/CPlasticBendingAboutNADlg.h"
#include "lorimant/view/services/ServiceParts.h"
#include "lorimant/view/services/ViewCommands.h"
#include "lorimant/view/services/ViewPicking.h"
#include "lorimant/view/services/ViewResults.h"
#include "platform/tests/DialogTestSupport.h"
#include "platform/ui/CListCtrlEx.h"

namespace gui_plastic_dialog_test {

using namespace gui_lorimant_test;
using dialog_test::Click;
using dialog_test::Type;
using Plastic = PlasticBendingLogic;

class GuiPlasticDialog : public GuiSectionViewTest {
 protected:
  void SetUp() override {
    GuiSectionViewTest::SetUp();
    if (HasFatalFailure()) return;
    openBuiltSection([](CXSectionAnalysisDoc& d) {
      bending_dialog_test::buildSection(d);
      auto metal = d.model()->materials.GetHead();
      metal->maxTensileStrain = metal->maxCompressionStrain = 0.01;
    });
  }
  std::string lastLine() const { return lines(doc->journal()->path()).back(); }
};

TEST_F(GuiPlasticDialog, SolveThroughTheWindowFillsResultsAndJournals) {
  ASSERT_TRUE(commands().RunCommand(SectionCommand::PlasticAnalysis));
  gui_test::Flush();
  auto* logic = dynamic_cast<Plastic*>(ResultsOf(view_test::ServicesOf(*view)).plasticDialog());
  ASSERT_NE(logic, nullptr);
  auto* w = dynamic_cast<CPlasticBendingAboutNADlg*>(logic->window());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->GetTitle(), "Plastic Bending About Given Neutral Axis Angle");
  EXPECT_EQ(PickingOf(view_test::ServicesOf(*view)).pickMode(), 3);
  ASSERT_NE(w->criticalList(), nullptr);
  EXPECT_EQ(w->criticalList()->GetColumnHeading(Plastic::kCpActual), CString(L"Actual Strain"));

  Type(*w, Plastic::IDC_LOAD_NAME, "LC2");
  Type(*w, Plastic::IDC_ANGLE, "0");
  Hooks::clearRecords();
  Click(*w, Plastic::IDC_SOLVE);
  gui_test::Flush();
  EXPECT_EQ(lastLine(), "xscn.BruhnPlasticBendingAnalysis \"root\",\"LC2\",0");
  ASSERT_FALSE(Hooks::messageBoxes().empty());
  EXPECT_EQ(Hooks::messageBoxes().back().caption, CString(L"VERIFICATION"));
  EXPECT_NEAR(std::stod(w->GetDlgItemText(Plastic::IDC_NA_ANGLE).ToUtf8()), 0.0, 0.01);
  EXPECT_NEAR(std::stod(w->GetDlgItemText(Plastic::IDC_NA_Y).ToUtf8()), 1.0, 0.01);
  for (int id :
       {Plastic::IDC_AXIAL, Plastic::IDC_MOMENT_NA, Plastic::IDC_MX, Plastic::IDC_MAX_STRESS, Plastic::IDC_MAX_STRAIN})
    EXPECT_FALSE(w->GetDlgItemText(id).IsEmpty()) << id;
  // The extreme fibres strain as far as the metal's ultimate stress allows
  // (the strain there, not the limit set above): the largest stress is
  // Ftu = 70000 (within 1e-4: the axis moves until the forces balance
  // within 1e-5), and the moment about the axis that of the strain field
  // over the 4 x 2 rectangle. Each element takes the mean of its corners'
  // stresses, below the curve's value at its centre: on this mesh of about
  // 200 nodes the moment is 1.5 % low, hence 2.5 %.
  EXPECT_NEAR(std::stod(w->GetDlgItemText(Plastic::IDC_MAX_STRESS).ToUtf8()), 70000.0, 7.0);
  const double moment =
      bending_dialog_test::testMetalRectangleMoment(4.0, 2.0, bending_dialog_test::testMetalUltimateStrain());
  EXPECT_NEAR(std::fabs(std::stod(w->GetDlgItemText(Plastic::IDC_MOMENT_NA).ToUtf8())), moment, 0.025 * moment);
  // Forces, moments and stresses to six significant digits at most; the
  // balanced axial force is noise beside the moment and shows as 0.
  for (int id : {Plastic::IDC_MOMENT_NA, Plastic::IDC_MX, Plastic::IDC_MAX_STRESS, Plastic::IDC_MIN_STRESS})
    EXPECT_LE(SignificantDigits(w->GetDlgItemText(id).ToUtf8()), 6) << id << ": " << w->GetDlgItemText(id).ToUtf8();
  EXPECT_LT(std::fabs(std::stod(w->GetDlgItemText(Plastic::IDC_AXIAL).ToUtf8())), 0.1);

  // A critical point through its own window; then the result locations.
  Click(*w, Plastic::IDC_ADD_CRITICAL);
  gui_test::Flush();
  CAddCriticalPoint* add = logic->addCriticalPointDialog();
  ASSERT_NE(add, nullptr);
  auto* addWindow = dynamic_cast<CQHTDialogEx*>(add->window());
  ASSERT_NE(addWindow, nullptr);
  Type(*addWindow, CAddCriticalPoint::IDC_X, "3.5");
  Type(*addWindow, CAddCriticalPoint::IDC_Y, "2");
  Type(*addWindow, CAddCriticalPoint::IDC_STRAIN, "0.002");
  Click(*addWindow, IDOK);
  gui_test::Flush();
  ASSERT_EQ(w->criticalList()->GetItemCount(), 1);
  EXPECT_EQ(w->criticalList()->GetItemText(0, Plastic::kCpAllowable), CString(L"0.002000"));
  EXPECT_EQ(w->criticalList()->GetItemText(0, Plastic::kCpActual), CString(L"undefined"));
  Click(*w, Plastic::IDC_REFRESH);
  gui_test::Flush();
  EXPECT_EQ(w->locationList()->GetItemCount(),
            static_cast<int>(doc->model()->rootSubSection()->resultLocations.size()));
  gui_test::SaveWindowPng(*w, "plastic_bending_dialog");

  Click(*w, IDCANCEL);
  gui_test::Flush();
  EXPECT_EQ(ResultsOf(view_test::ServicesOf(*view)).plasticDialog(), nullptr);
  EXPECT_EQ(PickingOf(view_test::ServicesOf(*view)).pickMode(), 1);
}

}  // namespace gui_plastic_dialog_test
