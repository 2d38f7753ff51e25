// The bending dialog as a real window over a section view of a meshed
// 4 x 2 rectangle (US units): filled, APPLY pressed through its button's
// event; the result boxes, the point list, the journal and the messages are
// checked and a picture of each kind is written.
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "analysis/model/CLog.h"
#include "analysis/model/CMetal.h"
#include "analysis/model/Globals.h"
#include "drevoline/section/CShapeAnalysis.h"
#include "drevoline/section/CSubSection.h"
#include "lorimant/tests/test_bending_dialog_support.h"
#include "lorimant/tests/test_gui_section_view_support.h"
#include "lorimant/ui/CUnrestrainedBendingDlg.h"
#include "lorimant/ui/SectionCanvas.h"
#include "lorimant/view/SectionViewCommands.h"
#include "lorimant/view/services/ServiceParts.h"
#include "lorimant/view/services/ViewPicking.h"
#include "lorimant/view/services/ViewResults.h"
#include "platform/tests/DialogTestSupport.h"
#include "platform/ui/CListCtrlEx.h"

namespace gui_bending_dialog_test {

using namespace gui_lorimant_test;
using dialog_test::Click;
using dialog_test::Type;
using B = BendingDialogLogic;

// Each test runs over a section view of the document built by bending_dialog_test::buildSection.
class GuiBendingDialog : public GuiSectionViewTest {
 protected:
  void SetUp() override {
    GuiSectionViewTest::SetUp();
    if (HasFatalFailure()) return;
    openBuiltSection(bending_dialog_test::buildSection);
  }
  void TearDown() override {
    // The dialog is destroyed first, before anything the base teardown takes down.
    dialog.reset();
    GuiSectionViewTest::TearDown();
  }

  // restrained 0 gives the Unrestrained Bending window and 1 the Restrained one; the flush lets
  // the shown window settle before it is cast.
  CUnrestrainedBendingDlg& openDialog(int restrained) {
    dialog = CreateUnrestrainedBendingDialog(services(), frame, restrained);
    dialog->show();
    gui_test::Flush();
    auto* w = dynamic_cast<CUnrestrainedBendingDlg*>(dialog->window());
    EXPECT_NE(w, nullptr);
    return *w;
  }
  void applyThrough(CUnrestrainedBendingDlg& w, const char* name, const char* a, const char* b, const char* c) {
    Type(w, B::IDC_LOAD_NAME, name);
    Type(w, B::IDC_INPUT1, a);
    Type(w, B::IDC_INPUT2, b);
    Type(w, B::IDC_INPUT3, c);
    // The records are cleared just before APPLY, so passed() sees only the messages of this apply.
    Hooks::clearRecords();
    Click(w, B::IDC_APPLY);
  }
  std::string lastLine() const { return lines(doc->journal()->path()).back(); }
  // True when any recorded message box has exactly this text and caption.
  static bool passed() {
    for (const MessageBoxCall& m : Hooks::messageBoxes())
      if (m.text == CString(L"PASSED.  Verification checks passed") && m.caption == CString(L"VERIFICATION"))
        return true;
    return false;
  }

  // The fixture owns the dialog logic; its window is reached through window().
  std::unique_ptr<BendingDialogLogic> dialog;
};

TEST_F(GuiBendingDialog, UnrestrainedApplyShowsResultsAndTwoRows) {
  CUnrestrainedBendingDlg& w = openDialog(0);
  EXPECT_EQ(w.GetTitle(), "Unrestrained Bending");
  EXPECT_EQ(w.GetDlgItemText(B::IDC_LABEL2), CString(L"Moment About X (lb-in)"));
  EXPECT_FALSE(w.GetDlgItem(B::IDC_SHEAR)->IsEnabled());
  EXPECT_FALSE(w.GetDlgItem(B::IDC_PLOT)->IsEnabled());
  applyThrough(w, "LC1", "0", "1000", "0");
  EXPECT_TRUE(passed());
  EXPECT_EQ(lastLine(), "xscn.ApplyUnrestrainedBendingForces \"root\",\"LC1\",0,1000,0,1");
  EXPECT_EQ(w.GetDlgItemText(B::IDC_NA_ANGLE), CString(L"0.0000"));
  EXPECT_EQ(w.GetDlgItemText(B::IDC_NA_Y), CString(L"1.0000"));
  // For a 4 wide, 2 high rectangle, I = 4 * 2^3 / 12 = 2.667 in^4 and c = 1 in, so 1000 / 2.667 *
  // 1 = 375 psi; the tolerance is 0.1%.
  EXPECT_NEAR(std::stod(w.GetDlgItemText(B::IDC_MAX_STRESS).ToUtf8()), 375.0, 0.375);
  // The mesh's sums, near the loads, to six significant digits at most.
  for (const auto& [id, near] : {std::pair{B::IDC_MX, 1000.0}, std::pair{B::IDC_RESULTANT, 1000.0},
                                 std::pair{B::IDC_MAX_STRESS, 375.0}, std::pair{B::IDC_MIN_STRESS, -375.0}}) {
    const std::string text = w.GetDlgItemText(id).ToUtf8();
    // Each sum is allowed 1% of its expected value, and the shown text may carry no more than six
    // significant digits.
    EXPECT_NEAR(std::stod(text), near, 0.01 * std::fabs(near)) << id;
    EXPECT_LE(SignificantDigits(text), 6) << id << ": " << text;
  }
  EXPECT_TRUE(w.GetDlgItem(B::IDC_SHEAR)->IsEnabled());
  EXPECT_TRUE(w.GetDlgItem(B::IDC_REFRESH)->IsEnabled());
  CListCtrlEx* list = w.pointList();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetItemCount(), 2);
  EXPECT_EQ(list->GetItemText(0, B::kName), CString(L"Min Stress Location"));
  EXPECT_EQ(list->GetItemText(1, B::kName), CString(L"Max Stress Location"));
  EXPECT_EQ(list->GetColumnHeading(B::kStress), CString(L"Stress (psi)"));

  // A point added by a result pick, its X edited in the list, refreshed.
  doc->model()->rootSubSection()->resultLocation(1, 0.5, true);
  dialog->refreshResults();
  gui_test::Flush();
  ASSERT_EQ(list->GetItemCount(), 3);
  // Setting Y to 1 puts the point on the neutral axis found above (NA Y 1.0000), so after REFRESH
  // its stress reads 0.
  list->SetItemText(2, B::kY, CString(L"1"));
  Click(w, B::IDC_REFRESH);
  EXPECT_EQ(list->GetItemText(2, B::kY), CString(L"1.000"));
  EXPECT_EQ(list->GetItemText(2, B::kStress), CString(L"0"));
  gui_test::SaveWindowPng(w, "unrestrained_bending_dialog");

  // The Delete key in the list takes the selected row's location.
  list->SelectItem(2, true);
  wxKeyEvent del(wxEVT_KEY_DOWN);
  del.m_keyCode = WXK_DELETE;
  del.SetEventObject(list);
  // The Delete key goes to the list with the list as its object; it removes the selected row and
  // its location, leaving 2.
  list->HandleWindowEvent(del);
  gui_test::Flush();
  EXPECT_EQ(list->GetItemCount(), 2);
  EXPECT_EQ(doc->model()->rootSubSection()->resultLocations.size(), 2u);

  Click(w, IDCANCEL);
  // Cancel drops the window, sets the pick mode back to 1 and clears the view's bending dialog
  // slot.
  EXPECT_EQ(dialog->window(), nullptr);
  EXPECT_EQ(PickingOf(services()).pickMode(), 1);
  EXPECT_EQ(ResultsOf(services()).bendingDialog(), nullptr);
}

TEST_F(GuiBendingDialog, RestrainedApplyJournalsItsLine) {
  CUnrestrainedBendingDlg& w = openDialog(1);
  EXPECT_EQ(w.GetTitle(), "Restrained Bending");
  EXPECT_EQ(w.GetDlgItemText(B::IDC_LABEL2), CString(L"Angle (deg)"));
  applyThrough(w, "LC2", "0", "0", "1000");
  EXPECT_TRUE(passed());
  EXPECT_EQ(lastLine(), "xscn.ApplyRestrainedBendingForces \"root\",\"LC2\",0,0,1000,1");
  // The moment about the neutral axis must come within 1% of the 1000 applied.
  EXPECT_NEAR(std::stod(w.GetDlgItemText(B::IDC_MOMENT_NA).ToUtf8()), 1000.0, 10.0);
  EXPECT_EQ(w.pointList()->GetItemCount(), 2);
  gui_test::SaveWindowPng(w, "restrained_bending_dialog");
}

// The view's Unrestrained and Restrained Bending commands open this dialog
// through the window's dialog factory, captioned by the analysis asked for;
// closing it gives the shape commands back.
TEST_F(GuiBendingDialog, TheViewsBendingCommandsOpenThisDialog) {
  const struct {
    UINT command;
    const wchar_t* caption;
  } cases[] = {{SectionCommand::UnrestrainedBending, L"Unrestrained Bending"},
               {SectionCommand::RestrainedBending, L"Restrained Bending"}};
  for (const auto& c : cases) {
    ASSERT_TRUE(commands().RunCommand(c.command));
    gui_test::Flush();
    auto* opened = dynamic_cast<BendingDialogLogic*>(ResultsOf(services()).bendingDialog());
    ASSERT_NE(opened, nullptr) << c.caption;
    EXPECT_EQ(opened->caption(), CString(c.caption));
    EXPECT_NE(dynamic_cast<CUnrestrainedBendingDlg*>(opened->window()), nullptr);
    // OnCancel is called on the logic directly, not through the button, and must still clear the
    // view's slot.
    opened->OnCancel();
    gui_test::Flush();
    EXPECT_EQ(ResultsOf(services()).bendingDialog(), nullptr) << c.caption;
  }
}

}  // namespace gui_bending_dialog_test
