// The elastic bending shear dialog as a real window, opened by the Bending
// Shear button of the real bending dialog over a section view of the meshed
// 4 x 2 rectangle (US units) after Mx 1000: the upper half's box gives
// Q = 4 x 1 x 0.5 = 2, journalled and shown over the view.
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "analysis/model/CLog.h"
#include "analysis/model/Globals.h"
#include "lorimant/analyses/BendingShearLogic.h"
#include "lorimant/tests/test_bending_dialog_support.h"
#include "lorimant/tests/test_gui_section_view_support.h"
#include "lorimant/tests/test_view_handle.h"
#include "lorimant/tests/test_view_probe.h"
#include "lorimant/ui/CElasticBendingShear.h"
#include "lorimant/ui/CUnrestrainedBendingDlg.h"
#include "lorimant/view/services/ServiceParts.h"
#include "lorimant/view/services/ViewPicking.h"
#include "platform/tests/DialogTestSupport.h"

namespace gui_bending_shear_test {

using namespace gui_lorimant_test;
using dialog_test::Click;
using dialog_test::Type;
using B = BendingDialogLogic;
using S = BendingShearLogic;

class GuiBendingShear : public GuiSectionViewTest {
 protected:
  // Runs the base setup first and stops if it failed fatally, so no section is opened without the
  // base fixture in place; otherwise every test starts over the section built by
  // bending_dialog_test::buildSection.
  void SetUp() override {
    GuiSectionViewTest::SetUp();
    if (HasFatalFailure()) return;
    openBuiltSection(bending_dialog_test::buildSection);
  }
  // Releases the bending dialog logic before the base teardown runs, so it goes while everything
  // the base tears down is still there.
  void TearDown() override {
    bending.reset();
    GuiSectionViewTest::TearDown();
  }
  std::vector<std::string> lastLines(size_t n) const {
    const auto all = lines(doc->journal()->path());
    return std::vector<std::string>(all.end() - static_cast<long>(std::min(n, all.size())), all.end());
  }

  // Held by the fixture so TearDown can release it; the shear dialog is reached only through it,
  // by bendingShearDialog().
  std::unique_ptr<BendingDialogLogic> bending;
};

TEST_F(GuiBendingShear, OpenedFromTheBendingDialogComputesTheBox) {
  bending = CreateUnrestrainedBendingDialog(services(), frame, 0);
  bending->show();
  gui_test::Flush();
  auto* bw = dynamic_cast<CUnrestrainedBendingDlg*>(bending->window());
  ASSERT_NE(bw, nullptr);
  Type(*bw, B::IDC_LOAD_NAME, "LC1");
  Type(*bw, B::IDC_INPUT1, "0");
  Type(*bw, B::IDC_INPUT2, "1000");
  Type(*bw, B::IDC_INPUT3, "0");
  // Apply runs before Bending Shear, so the shear dialog opens over the applied Mx 1000 case the
  // header describes.
  Click(*bw, B::IDC_APPLY);
  Click(*bw, B::IDC_SHEAR);
  gui_test::Flush();
  S* shear = bending->bendingShearDialog();
  ASSERT_NE(shear, nullptr);
  auto* w = dynamic_cast<CElasticBendingShear*>(shear->window());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->GetTitle(), "Elastic Bending Shear");
  EXPECT_EQ(w->GetParent(), bw);
  // The section is in US units, so the box stress reads in psi.
  EXPECT_EQ(w->GetDlgItemText(S::IDC_UNIT_BOX_STRESS), CString(L"psi"));

  Type(*w, S::IDC_XMIN, "0");
  Type(*w, S::IDC_YMIN, "1");
  Type(*w, S::IDC_XMAX, "4");
  Type(*w, S::IDC_YMAX, "2");
  Type(*w, S::IDC_V, "1000");
  Type(*w, S::IDC_B, "4");
  Click(*w, S::IDC_COMPUTE);
  EXPECT_EQ(w->GetDlgItemText(S::IDC_BOX_Q), CString(L"2.0000"));
  EXPECT_NEAR(std::stod(w->GetDlgItemText(S::IDC_BOX_STRESS).ToUtf8()), 187.5, 1e-4);  // exact but for the box's places
  // Compute journals a declaration and then one call each for the box force and for Q, each with
  // the box's corners.
  EXPECT_EQ(lastLines(3), (std::vector<std::string>{"Dim boxForce As Double, boxQ As Double",
                                                    "boxForce = xscn.BendingBoxForce( 0,1,4,2)",
                                                    "boxQ = xscn.BendingBoxQ( 0,1,4,2)"}));
  EXPECT_EQ(view_test::BoxOverlayRecordsOf(*view), 1);
  // Computing the box leaves the model untouched: no welds are added to the root sub-section.
  EXPECT_TRUE(doc->model()->rootSubSection()->welds.empty());
  gui_test::SaveWindowPng(*w, "elastic_bending_shear_dialog");
  // The view with the box over the upper half.
  w->Hide();
  bw->Hide();
  gui_test::SaveWindowPng(*frame, "elastic_bending_shear_view");
  // The dialog is shown again so that the typing below reaches a visible window.
  w->Show();

  // Typing V clears the results.
  Type(*w, S::IDC_V, "500");
  // Flushing lets the change handler on V run before the result box is read.
  gui_test::Flush();
  EXPECT_EQ(w->GetDlgItemText(S::IDC_BOX_Q), CString(L"0.0000"));

  // Cancel takes the dialog's window away, and with it the view's box overlay and any shape
  // selection dialog, leaving the picking service in mode 2.
  Click(*w, IDCANCEL);
  gui_test::Flush();
  EXPECT_EQ(shear->window(), nullptr);
  EXPECT_EQ(PickingOf(view_test::ServicesOf(*view)).shapeSelectionDialog(), nullptr);
  EXPECT_EQ(PickingOf(view_test::ServicesOf(*view)).pickMode(), 2);
  EXPECT_FALSE(view_test::HasBoxOverlay(*view));
}

}  // namespace gui_bending_shear_test
