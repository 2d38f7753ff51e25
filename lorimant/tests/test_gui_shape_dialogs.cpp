// The windows of the shape dialogs on the screen: each is built as the
// program builds it (the transformation dialogs by the section view's
// dialog factory), filled and its buttons pressed; the model, the journal
// and the messages are checked and a picture of each is written.
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "analysis/model/CLog.h"
#include "drevoline/section/CShapeAnalysis.h"
#include "drevoline/section/CSubSection.h"
#include "lorimant/tests/test_gui_section_view_support.h"
#include "lorimant/tests/test_view_handle.h"
#include "lorimant/tests/test_view_probe.h"
#include "lorimant/ui/MeshDialogWindows.h"
#include "lorimant/ui/SectionCanvas.h"
#include "lorimant/ui/ShapeDialogWindows.h"
#include "lorimant/view/services/ServiceParts.h"
#include "lorimant/view/services/ViewCommands.h"
#include "lorimant/view/services/ViewPicking.h"
#include "platform/tests/DialogTestSupport.h"

namespace {

using namespace gui_lorimant_test;
using dialog_test::Click;
using dialog_test::Type;
namespace C = SectionCommand;

// Each test starts from a new document in unit system 0 holding one shape named "a", drawn and
// shown in a frame; the transformation dialogs are taken from the view, so they reach the model
// through its services.
class GuiShapeDialogs : public GuiSectionViewTest {
 protected:
  void SetUp() override {
    GuiSectionViewTest::SetUp();
    // A fatal failure in the base set-up leaves no frame to build on, so nothing more is made.
    if (HasFatalFailure()) return;
    openDocument(0);
    // The sector is made in the root sub-section and drawn, so the tests that pick it, move it and
    // read its extents all start from the same shape.
    auto* s = new CShapeAnalysis(doc->model());
    CString name(L"a");
    s->sector(doc->model()->rootSubSection(), doc->model(), name, 1, 0, 2, 1, 0, 90, 90, qhtShapeRectangle, 0, 1, 0.0,
              false);
    shape = s;
    // The view is rebuilt before the frame is shown, so the first paint already includes the
    // shape.
    view_test::ActiveOf(*view).RebuildAndRedraw();
    showInFrame();
  }

  // Each test compares this newest journal line with the command that its dialog's OK is expected
  // to write.
  std::string lastLine() const { return lines(doc->journal()->path()).back(); }
  // The modeless dialog's logic is kept apart from its window; Type and Click reach the controls
  // through this window.
  static CQHTDialogEx& windowOf(ModelessDialogLogic& dialog) {
    auto* w = dynamic_cast<CQHTDialogEx*>(dialog.window());
    EXPECT_NE(w, nullptr);
    return *w;
  }
  // The view's own record of the shape is added to the pick, so the dialogs that act on picked
  // shapes act on "a".
  void pickShape() { view_test::AddPick(*view, view_test::RecordOf(*view, static_cast<const void*>(shape))); }

  CShapeAnalysis* shape = nullptr;
};

TEST_F(GuiShapeDialogs, TheViewsMirrorDialogMirrorsThePickedShape) {
  auto* mirror = dynamic_cast<CMirrorDlg*>(view_test::HeldDialogOf(*view, view_test::HeldDialog::Mirror));
  ASSERT_NE(mirror, nullptr);  // made by the view's dialog factory
  pickShape();
  mirror->setOpening(false, 0, 1, 0, CString());
  mirror->show();
  CQHTDialogEx& w = windowOf(*mirror);
  EXPECT_EQ(w.GetTitle(), "Mirror");
  EXPECT_EQ(w.GetDlgItemText(CMirrorDlg::IDC_DIR_X), CString(L"1"));
  Type(w, CMirrorDlg::IDC_POINT_X, "0");
  Type(w, CMirrorDlg::IDC_POINT_Y, "0");
  gui_test::SaveWindowPng(w, "mirror_dialog");
  Click(w, IDOK);
  // The journal names the picked shape, then gives the point typed and the direction the dialog
  // opened with.
  EXPECT_EQ(lastLine(), "xscn.MirrorShape \"a\", 0,0,0,1");
  // OK drops the window and the document stops counting the dialog as open; the dialog object
  // itself stays in the view for the next show().
  EXPECT_EQ(mirror->window(), nullptr);
  EXPECT_FALSE(doc->IsModelessDialogOpen(mirror));
  // Opened again, it has a new window.
  mirror->show();
  EXPECT_NE(mirror->window(), nullptr);
  Click(windowOf(*mirror), IDCANCEL);
  EXPECT_FALSE(doc->IsModelessDialogOpen(mirror));
}

TEST_F(GuiShapeDialogs, TheViewsRotationDialogRotatesAll) {
  auto* rotate = dynamic_cast<CRotateDlg*>(view_test::HeldDialogOf(*view, view_test::HeldDialog::Rotate));
  ASSERT_NE(rotate, nullptr);
  // Nothing is picked here, and the dialog writes a rotation of the whole section rather than of a
  // shape.
  rotate->setOpening(false, true, CString());
  rotate->show();
  CQHTDialogEx& w = windowOf(*rotate);
  Type(w, CRotateDlg::IDC_ANGLE, "30");
  Type(w, CRotateDlg::IDC_CENTER_X, "1");
  Type(w, CRotateDlg::IDC_CENTER_Y, "2");
  gui_test::SaveWindowPng(w, "rotation_dialog");
  Click(w, IDOK);
  // The centre comes before the angle in the journal line, in the opposite order from the one the
  // fields were typed in.
  EXPECT_EQ(lastLine(), "xscn.RotateAll 1,2,30");
  EXPECT_FALSE(doc->IsModelessDialogOpen(rotate));
}

TEST_F(GuiShapeDialogs, TheViewsTranslationDialogTranslatesThePickedShape) {
  auto* trans = dynamic_cast<CTransDlg*>(view_test::HeldDialogOf(*view, view_test::HeldDialog::Translate));
  ASSERT_NE(trans, nullptr);
  pickShape();
  trans->setOpening(false, false);
  trans->show();
  CQHTDialogEx& w = windowOf(*trans);
  Type(w, CTransDlg::IDC_HORIZONTAL, "2.5");
  Type(w, CTransDlg::IDC_VERTICAL, "-1");
  gui_test::SaveWindowPng(w, "translation_dialog");
  Click(w, IDOK);
  EXPECT_EQ(lastLine(), "xscn.TranslateShape \"a\",2.5,-1");
  Point<double> lo, hi;
  // Before the move the shape's lower corner is at (1, 0); moving it by (2.5, -1) puts the corner
  // at (3.5, -1).
  shape->extents(&lo, &hi, 1);
  EXPECT_NEAR(lo.x, 3.5, 1e-9);
  EXPECT_NEAR(lo.y, -1, 1e-9);
}

TEST_F(GuiShapeDialogs, RelativePointCommandCalculatesAndApplies) {
  ASSERT_TRUE(view_test::CommandsOf(*view).RunCommand(C::RelativePoint));
  auto* relative = dynamic_cast<CRelativePoint*>(view_test::HeldDialogOf(*view, view_test::HeldDialog::RelativePoint));
  ASSERT_NE(relative, nullptr);
  CQHTDialogEx& w = windowOf(*relative);
  Type(w, CRelativePoint::IDC_BASE_X, "1");
  Type(w, CRelativePoint::IDC_BASE_Y, "1");
  Type(w, CRelativePoint::IDC_DELTA_X, "2");
  Type(w, CRelativePoint::IDC_DELTA_Y, "3");
  // Calculate only fills the result fields, here the base plus the offset: (1 + 2, 1 + 3) = (3,
  // 4).
  Click(w, CRelativePoint::IDC_CALCULATE);
  EXPECT_EQ(w.GetDlgItemText(CRelativePoint::IDC_RESULT_X), CString(L"3"));
  EXPECT_EQ(w.GetDlgItemText(CRelativePoint::IDC_RESULT_Y), CString(L"4"));
  gui_test::SaveWindowPng(w, "relative_point_dialog");
  Click(w, IDOK);
  EXPECT_EQ(lastLine(), "xscn.AddPoint \"root\",3,4");
  EXPECT_EQ(doc->model()->rootSubSection()->constructionPoints.size(), 1u);
  // OK adds the point but leaves the dialog open for further points; only Cancel closes it.
  EXPECT_TRUE(doc->IsModelessDialogOpen(relative));
  Click(w, IDCANCEL);
  EXPECT_FALSE(doc->IsModelessDialogOpen(relative));
  EXPECT_TRUE(Hooks::messageBoxes().empty());
}

TEST_F(GuiShapeDialogs, CriticalPointRefusesNoStrainAndAddsTheOther) {
  CSubSection* root = doc->model()->rootSubSection();
  // This dialog is built straight on the view's services and the root sub-section, not taken from
  // the view, so this test gives it a window itself.
  CAddCriticalPoint critical(services(), root);
  GiveWindow(critical);
  critical.show();
  CQHTDialogEx& w = windowOf(critical);
  EXPECT_EQ(w.GetTitle(), "Add Critical Point");
  Type(w, CAddCriticalPoint::IDC_X, "1");
  Type(w, CAddCriticalPoint::IDC_Y, "2");
  // A strain this small is refused as zero: a message is shown and the window stays up until a
  // usable value is typed.
  Type(w, CAddCriticalPoint::IDC_STRAIN, "1e-21");
  Click(w, IDOK);
  ASSERT_EQ(Hooks::messageBoxes().size(), 1u);
  EXPECT_EQ(Hooks::messageBoxes()[0].text, CString(L"Critical strain value may not be zero"));
  EXPECT_TRUE(w.IsShown());
  Type(w, CAddCriticalPoint::IDC_STRAIN, "-0.002");
  gui_test::SaveWindowPng(w, "critical_point_dialog");
  Click(w, IDOK);
  ASSERT_EQ(root->criticalPoints.size(), 1u);
  EXPECT_EQ(lastLine(), "xscn.AddCriticalPoint \"root\",1,2,-0.002");
  // Adding the point leaves no shape selection dialog behind in the view's picking.
  EXPECT_EQ(PickingOf(view_test::ServicesOf(*view)).shapeSelectionDialog(), nullptr);
}

TEST_F(GuiShapeDialogs, MeshDialogRefusesMoreThan4000Nodes) {
  int shown = 0;
  // The script runs when the modal dialog opens: it checks the fields, tries one node too many,
  // then enters the largest count that is allowed.
  dialog_test::ModalScript script([&](CDialog& dialog) {
    EXPECT_EQ(dialog.GetTitle(), "2D Meshing");
    EXPECT_FALSE(dialog.GetDlgItem(CShapeAnalysisMeshDlg::IDC_LAST_VALUE)->IsShown());
    // The element type shows its whole name, not cut short: the choice is as
    // wide as the toolkit says the name needs (its extent, margins, arrow).
    auto* type = dynamic_cast<wxChoice*>(dialog.FindWindow(CShapeAnalysisMeshDlg::IDC_ELEMENT_TYPE));
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->GetStringSelection(), "3 Point Triangle");
    EXPECT_GE(type->GetSize().x, type->GetSizeFromText("3 Point Triangle").x);
    Type(dialog, CShapeAnalysisMeshDlg::IDC_NODES, "4001");
    Click(dialog, IDOK);
    // The count is taken inside the script, between the two OK presses, so it holds only the
    // refusal of 4001.
    shown = static_cast<int>(Hooks::messageBoxes().size());
    EXPECT_TRUE(dialog.IsShown());
    Type(dialog, CShapeAnalysisMeshDlg::IDC_NODES, "4000");
    gui_test::SaveWindowPng(dialog, "mesh_dialog");
    Click(dialog, IDOK);
  });
  MeshParameters parameters;
  // With OK pressed, the call returns true and fills the parameters with what the dialog ended on.
  ASSERT_TRUE(RunMeshDialog(nullptr, parameters));
  ASSERT_EQ(shown, 1);
  EXPECT_EQ(Hooks::messageBoxes()[0].text, CString(L"Number of nodes may not exceed 4000"));
  EXPECT_EQ(Hooks::messageBoxes()[0].caption, CString(L"Mesh Creation"));
  EXPECT_EQ(parameters.nodes, 4000);
  EXPECT_EQ(parameters.elementType, 0);
  EXPECT_EQ(parameters.tolerance, 0.001);
}

TEST_F(GuiShapeDialogs, LocalControlDialogWantsARadius) {
  dialog_test::ModalScript script([&](CDialog& dialog) {
    EXPECT_EQ(dialog.GetTitle(), "Apply Local Control");
    // A zero radius is refused with a range message, and the dialog stays open.
    Click(dialog, IDOK);  // the radius is still 0
    EXPECT_TRUE(dialog.IsShown());
    Type(dialog, CLocalControlDlg::IDC_RADIUS, "0.5");
    gui_test::SaveWindowPng(dialog, "local_control_dialog");
    Click(dialog, IDOK);
  });
  double size = 0, radius = 0;
  ASSERT_TRUE(RunLocalControlDialog(nullptr, size, radius));
  ASSERT_EQ(Hooks::messageBoxes().size(), 1u);
  EXPECT_EQ(Hooks::messageBoxes()[0].text, CString(L"Please enter a number between 0.001 and 1000."));
  // The size went in as 0 and comes back as 0.2, so the dialog sets its own size value when it is
  // not typed.
  EXPECT_EQ(size, 0.2);
  EXPECT_EQ(radius, 0.5);
}

}  // namespace
