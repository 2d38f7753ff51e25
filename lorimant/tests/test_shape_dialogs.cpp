// The rules of the modeless shape dialogs (mirror, rotation, translation,
// relative point, critical point) on a real document and view with their
// controls in memory, their registration with the document they were
// opened from, the number conversions of the modeless dialogs, and the
// rules of the mesh parameter and local size control dialogs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/model/CDot.h"
#include "lorimant/shapes/CAddCriticalPoint.h"
#include "lorimant/shapes/CLocalControlDlg.h"
#include "lorimant/shapes/CMirrorDlg.h"
#include "lorimant/shapes/CRelativePoint.h"
#include "lorimant/shapes/CRotateDlg.h"
#include "lorimant/shapes/CShapeAnalysisMeshDlg.h"
#include "lorimant/shapes/CTransDlg.h"
#include "lorimant/tests/test_view_internals.h"
#include "lorimant/view/CThickSectionView.h"
#include "lorimant/view/HeadlessRun.h"
#include "lorimant/view/SectionViewHandle.h"
#include "platform/core/Hooks.h"
#include "test_shape_dialogs_support.h"

using shape_dialog_test::MemoryWindow;
using shape_dialog_test::MemoryWindows;
using view_test::SectionHost;
using view_test::SectionViewTest;

namespace {

namespace C = SectionCommand;

// The control ids each dialog's memory window is given, so its data exchange finds every box it
// reads or writes.
const std::vector<int> kMirrorIds = {CMirrorDlg::IDC_DIR_X, CMirrorDlg::IDC_DIR_Y, CMirrorDlg::IDC_POINT_X,
                                     CMirrorDlg::IDC_POINT_Y};
const std::vector<int> kRotateIds = {CRotateDlg::IDC_ANGLE, CRotateDlg::IDC_CENTER_X, CRotateDlg::IDC_CENTER_Y};
const std::vector<int> kTransIds = {CTransDlg::IDC_HORIZONTAL, CTransDlg::IDC_VERTICAL};
const std::vector<int> kRelativeIds = {CRelativePoint::IDC_BASE_X,       CRelativePoint::IDC_BASE_Y,
                                       CRelativePoint::IDC_X_AXIS_ANGLE, CRelativePoint::IDC_Y_AXIS_ANGLE,
                                       CRelativePoint::IDC_DELTA_X,      CRelativePoint::IDC_DELTA_Y,
                                       CRelativePoint::IDC_RESULT_X,     CRelativePoint::IDC_RESULT_Y};
const std::vector<int> kCriticalIds = {CAddCriticalPoint::IDC_X, CAddCriticalPoint::IDC_Y,
                                       CAddCriticalPoint::IDC_STRAIN};

// Sets LC_ALL for the life of the object.
class LocaleScope {
 public:
  explicit LocaleScope(const char* name) {
    // The old value is saved only if LC_ALL was set, so the destructor can tell whether to restore
    // it or to unset it.
    if (const char* old = std::getenv("LC_ALL")) m_saved = old, m_had = true;
    // The last argument 1 overwrites any value already set.
    setenv("LC_ALL", name, 1);
  }
  ~LocaleScope() {
    // The test's locale does not leak into later tests.
    if (m_had)
      setenv("LC_ALL", m_saved.c_str(), 1);
    else
      unsetenv("LC_ALL");
  }

 private:
  std::string m_saved;
  bool m_had = false;
};

// A dialog that stands for the plastic bending dialog: it only counts the points it is given.
class StandInDialog : public ModelessDialog, public PickReceiver {
 public:
  // Does nothing, so the fixture's memory windows never see this dialog.
  void DestroyWindow() override {}
  // The count shows whether a pick reached the opener or was taken by a dialog ahead of it.
  void pointPicked(Point<double>) override { ++points; }
  int points = 0;
};

class ShapeDialogs : public SectionViewTest {
 protected:
  // Hooks are reset before and after each test, so message boxes recorded in one test never count
  // in another.
  void SetUp() override {
    SectionViewTest::SetUp();
    Hooks::reset();
  }
  void TearDown() override {
    Hooks::reset();
    SectionViewTest::TearDown();
  }
  // The last line of the newest journal. journalLength is compared before and after a refused
  // action to show that nothing was journalled.
  std::string lastJournalLine() const { return lines(journals().back()).back(); }
  std::size_t journalLength() const { return lines(journals().back()).size(); }
  void pickShape(CShapeAnalysis* s) { PickRecordOf(*view, s); }
  // A construction point picked as a click picks it: the dialogs are told, then it joins the picks.
  void clickDot(double x, double y) {
    // Matches the dot within 1e-9 on both axes and stops at the first match. The test fails if no
    // dot matches.
    for (DspRecord* r : records(SectionRecord::kDot)) {
      const auto* dot = static_cast<const CDot*>(r->object);
      if (std::fabs(dot->location.x - x) < 1e-9 && std::fabs(dot->location.y - y) < 1e-9) {
        view->dotPicked(r);
        view->addPickList(r);
        return;
      }
    }
    ADD_FAILURE() << "no construction point at " << x << "," << y;
  }
  // Read through the COpenGLView base, where the view keeps its pick list.
  int picks() const { return view->COpenGLView::m_pickList.GetCount(); }
  static void expectBox(const CShapeAnalysis* s, double x0, double y0, double x1, double y1) {
    // An ASSERT in this void helper ends only the helper, not the calling test.
    ASSERT_NE(s, nullptr);
    Point<double> lo, hi;
    // Shape extents as opposite corners, checked to within 1e-9.
    s->extents(&lo, &hi, 1);
    EXPECT_NEAR(lo.x, x0, 1e-9);
    EXPECT_NEAR(lo.y, y0, 1e-9);
    EXPECT_NEAR(hi.x, x1, 1e-9);
    EXPECT_NEAR(hi.y, y1, 1e-9);
  }
  static std::vector<std::wstring> messages() {
    std::vector<std::wstring> out;
    for (const MessageBoxCall& m : Hooks::messageBoxes()) out.push_back(m.text.GetString());
    return out;
  }

  // Holds a memory window for each dialog given one; last() is the most recently given.
  MemoryWindows windows;
};

// ---- the number conversions ----

TEST(ModelessDialogNumbers, RoundedAndFormattedDoublesUnderUsEnglish) {
  // Set first, so every conversion below runs under the US English locale.
  LocaleScope locale("en_US.UTF-8");
  Hooks::reset();
  CMemoryControls c;
  c.Add(1);
  double value = 0;
  bool allowEmpty = false;
  // allowEmpty is captured by reference, so setting it later changes how this same exchange reads.
  const auto rounded = [&](CDataExchange* pDX) { ModelessDialogLogic::DDX_RoundedDouble(pDX, 1, value, allowEmpty); };
  const struct {
    double value;
    const wchar_t* shown;
  } shows[] = {{-99999, L"undef"}, {2.6, L"3"}, {1234567, L"1,234,567"}, {-99999.3, L"undef"}, {0, L"0"}};
  for (const auto& s : shows) {
    value = s.value;
    // FALSE writes the value into the control.
    ASSERT_TRUE(RunDataExchange(c, FALSE, rounded));
    EXPECT_EQ(c.GetText(1), CString(s.shown)) << s.value;
  }
  // What the box showed reads back.
  value = 0;
  // "undef" reads back as -99999.
  c.SetText(1, L"undef");
  ASSERT_TRUE(RunDataExchange(c, TRUE, rounded));
  EXPECT_EQ(value, -99999.0);
  c.SetText(1, L"1,234,567");
  ASSERT_TRUE(RunDataExchange(c, TRUE, rounded));
  EXPECT_EQ(value, 1234567.0);
  // After a read, the box is rewritten without its separators.
  EXPECT_EQ(c.GetText(1), CString(L"1234567"));
  // An empty box keeps the value unless it must be read.
  c.SetText(1, L"");
  ASSERT_TRUE(RunDataExchange(c, TRUE, rounded));
  EXPECT_EQ(value, 1234567.0);
  // With allowEmpty true, the same empty box fails the read with one message and leaves the value
  // alone.
  allowEmpty = true;
  EXPECT_FALSE(RunDataExchange(c, TRUE, rounded));
  EXPECT_EQ(value, 1234567.0);
  ASSERT_EQ(Hooks::messageBoxes().size(), 1u);
  EXPECT_EQ(Hooks::messageBoxes()[0].text, CString(L"Please enter a number."));

  // Through a format.
  value = 1.5;
  const auto formatted = [&](CDataExchange* pDX) {
    // Written through "%.4f", 1.5 shows as "1.5000". With false, an empty box keeps the value, as
    // in the rounded case.
    ModelessDialogLogic::DDX_FormattedDouble(pDX, 1, value, false, CString(L"%.4f"));
  };
  ASSERT_TRUE(RunDataExchange(c, FALSE, formatted));
  EXPECT_EQ(c.GetText(1), CString(L"1.5000"));
  c.SetText(1, L"");
  ASSERT_TRUE(RunDataExchange(c, TRUE, formatted));
  EXPECT_EQ(value, 1.5);
  c.SetText(1, L"-2.25");
  ASSERT_TRUE(RunDataExchange(c, TRUE, formatted));
  EXPECT_EQ(value, -2.25);
  // Clears the message recorded above before the next test.
  Hooks::reset();
}

// ---- registration with the document the dialog was opened from ----

TEST_F(ShapeDialogs, ADialogClosesThroughItsOwnDocumentWhicheverIsActive) {
  openView();
  // A second document, B, with its own frame, host and view, sized and made active like the
  // fixture's.
  HeadlessSectionFrame frameB;
  SectionHost hostB;
  auto docB = std::make_unique<CXSectionAnalysisDoc>(&frameB);
  docB->OnNewDocument();
  auto viewB = std::make_unique<CThickSectionView>();
  viewB->setHost(&hostB);
  viewB->setDocument(docB.get());
  viewB->OnCreate();
  viewB->OnSize(0, 100, 100);
  docB->setActiveView(viewB.get());

  // Each dialog is built from the services of its own view, so on show it registers with that
  // view's document.
  auto mirrorA = std::make_unique<CMirrorDlg>(ServicesOf(*view));
  auto mirrorB = std::make_unique<CMirrorDlg>(ServicesOf(*viewB));
  windows.give(*mirrorA, kMirrorIds);
  windows.give(*mirrorB, kMirrorIds);
  mirrorA->show();
  mirrorB->show();
  // Makes B current, so closing A's dialog cannot rely on the current document.
  docB->MakeCurrent();  // B is the active document now
  ASSERT_TRUE(doc->IsModelessDialogOpen(mirrorA.get()));
  ASSERT_TRUE(docB->IsModelessDialogOpen(mirrorB.get()));

  // Cancelling A unregisters it from A while B stays untouched; one window is destroyed.
  EXPECT_NO_THROW(mirrorA->OnCancel());
  EXPECT_FALSE(doc->IsModelessDialogOpen(mirrorA.get()));
  EXPECT_TRUE(docB->IsModelessDialogOpen(mirrorB.get()));
  EXPECT_FALSE(docB->IsModelessDialogOpen(mirrorA.get()));
  EXPECT_EQ(windows.destroyed(), 1);

  // Document A closing all its dialogs destroys the open one once; the
  // dialog going later does not destroy or unregister it again.
  mirrorA->show();
  // Closing all of A's dialogs destroys the reopened dialog, raising the count from 1 to 2.
  doc->CloseAllModelessDialogs();
  EXPECT_EQ(windows.destroyed(), 2);
  EXPECT_FALSE(doc->IsModelessDialogOpen(mirrorA.get()));
  EXPECT_NO_THROW(mirrorA->OnCancel());
  mirrorA.reset();
  // Neither the later cancel nor the destruction destroys a second time; the count stays 2.
  EXPECT_EQ(windows.destroyed(), 2);
  EXPECT_TRUE(docB->IsModelessDialogOpen(mirrorB.get()));

  // The pointer is kept only for comparison after the dialog is deleted. The const_cast fits
  // IsModelessDialogOpen's non-const parameter.
  const ModelessDialog* gone = mirrorB.get();
  mirrorB.reset();  // unregistered on its way out
  EXPECT_EQ(windows.destroyed(), 3);
  EXPECT_FALSE(docB->IsModelessDialogOpen(const_cast<ModelessDialog*>(gone)));
  // View B goes before its document. A is then made current again because B no longer exists.
  viewB.reset();
  docB.reset();
  doc->MakeCurrent();
}

// ---- mirror ----

TEST_F(ShapeDialogs, MirrorHandsTheViewTheNormalOfTheAxisAsOneUndoStep) {
  // The rectangle spans (1,0)-(3,1), the box the undo must bring back.
  rectangle(L"a", 1, 0, 2, 1);
  openView();
  doc->ModelChanged();  // the state to go back to
  const struct {
    double dx, dy;
    const char* line;
    double box[4];
  } cases[] = {
      {1, 0, "xscn.MirrorShape \"a\", 0,0,0,1", {1, -1, 3, 0}},
      {0, 1, "xscn.MirrorShape \"a\", 0,0,-1,0", {-3, 0, -1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    CMirrorDlg mirror(ServicesOf(*view));
    windows.give(mirror, kMirrorIds);
    // Seeds the dialog's direction from the case; the next check confirms it shows in the
    // direction box.
    mirror.setOpening(false, 0, c.dx, c.dy, CString(L"unused"));
    mirror.show();
    EXPECT_EQ(windows.last().c.GetText(CMirrorDlg::IDC_DIR_X), CString(c.dx == 1 ? L"1" : L"0"));
    // The shape must be picked before OK, so the mirror acts on rectangle a.
    pickShape(model()->findShape(L"a"));
    windows.last().c.SetText(CMirrorDlg::IDC_POINT_X, L"0");
    windows.last().c.SetText(CMirrorDlg::IDC_POINT_Y, L"0");
    mirror.OnOK();
    EXPECT_EQ(lastJournalLine(), c.line);
    expectBox(model()->findShape(L"a"), c.box[0], c.box[1], c.box[2], c.box[3]);
    EXPECT_FALSE(mirror.isRegistered());
    // One undo step brings the rectangle back.
    doc->Undo();
    expectBox(model()->findShape(L"a"), 1, 0, 3, 1);
    // Redraws the restored model before the next case picks from the view.
    view->RebuildAndRedraw();
  }
}

// ---- rotation ----

TEST_F(ShapeDialogs, RotateAllJournalsTheCentreBeforeTheAngle) {
  rectangle(L"a", 0, 0, 2, 1);
  openView();
  CRotateDlg rotate(ServicesOf(*view));
  windows.give(rotate, kRotateIds);
  // Opened for the whole section, as the RotateAll line checked below confirms.
  rotate.setOpening(true, true, CString());
  rotate.show();
  MemoryWindow& w = windows.last();
  w.c.SetText(CRotateDlg::IDC_CENTER_X, L"1");
  w.c.SetText(CRotateDlg::IDC_CENTER_Y, L"2");
  w.c.SetText(CRotateDlg::IDC_ANGLE, L"30");
  rotate.OnOK();
  EXPECT_EQ(lastJournalLine(), "xscn.RotateAll 1,2,30");
  EXPECT_FALSE(rotate.isRegistered());
  // The corner (0, 0) turned 30 degrees about (1, 2).
  const double a = 30 * M_PI / 180;
  const double x = 1 + (-1) * std::cos(a) - (-2) * std::sin(a);
  const double y = 2 + (-1) * std::sin(a) + (-2) * std::cos(a);
  Point<double> lo, hi;
  model()->findShape(L"a")->extents(&lo, &hi, 1);
  EXPECT_NEAR(lo.y, y, 1e-9);
  EXPECT_LE(lo.x, x + 1e-9);
}

TEST_F(ShapeDialogs, RotateSelectedIsRefusedWhileTheUnionIsOn) {
  rectangle(L"a", 0, 0, 2, 1);
  rectangle(L"b", 1, 0, 2, 1);
  openView();
  // Union is switched on over both overlapping rectangles before the dialog opens.
  root()->Union(-1);
  view->RebuildAndRedraw();
  const std::size_t before = journalLength();
  CRotateDlg rotate(ServicesOf(*view));
  windows.give(rotate, kRotateIds);
  rotate.setOpening(false, false, CString());
  rotate.show();
  windows.last().c.SetText(CRotateDlg::IDC_ANGLE, L"45");
  rotate.OnOK();
  ASSERT_EQ(Hooks::messageBoxes().size(), 1u);
  EXPECT_EQ(Hooks::messageBoxes()[0].text, CString(L"Turn off union before performing rotation"));
  EXPECT_EQ(Hooks::messageBoxes()[0].caption, CString(L"Transformations"));
  // A refused rotation leaves the dialog registered and shown, with nothing journalled.
  EXPECT_TRUE(rotate.isRegistered());
  EXPECT_TRUE(windows.last().shown);
  EXPECT_EQ(journalLength(), before);
}

// ---- translation ----

// A point-taking dialog that goes leaves the view's list: a later pick
// never reaches it.
TEST_F(ShapeDialogs, ADialogThatGoesIsNoLongerToldOfPicks) {
  root()->addConstructionPoint(1, 1);
  openView();
  // Built and destroyed at once; its removal must empty the view's list of point dialogs.
  std::make_unique<CTransDlg>(ServicesOf(*view)).reset();
  EXPECT_TRUE(view_test::In(*view).pointDialogs.empty());
  // The click must not reach the deleted dialog.
  clickDot(1, 1);
}

TEST_F(ShapeDialogs, TranslationTakesTwoPicksAndTakesThemBackOff) {
  CShapeAnalysis* a = rectangle(L"a", 0, 0, 2, 1);
  root()->addConstructionPoint(1, 1);
  root()->addConstructionPoint(4, 5);
  openView();
  CTransDlg trans(ServicesOf(*view));
  windows.give(trans, kTransIds);
  trans.setOpening(false, false);
  trans.show();
  MemoryWindow& w = windows.last();
  pickShape(a);
  clickDot(1, 1);
  w.runPosted();
  // One pick changes no field.
  EXPECT_EQ(w.c.GetText(CTransDlg::IDC_HORIZONTAL), CString(L"0"));
  EXPECT_EQ(w.c.GetText(CTransDlg::IDC_VERTICAL), CString(L"0"));
  // The shape and the first dot make two picks.
  EXPECT_EQ(picks(), 2);
  clickDot(4, 5);
  EXPECT_EQ(picks(), 3);
  w.runPosted();
  // The second dot gives the offset (4-1, 5-1) = (3, 4). Both dots then leave the pick list and
  // the stored first pick is cleared.
  EXPECT_EQ(w.c.GetText(CTransDlg::IDC_HORIZONTAL), CString(L"3"));
  EXPECT_EQ(w.c.GetText(CTransDlg::IDC_VERTICAL), CString(L"4"));
  EXPECT_EQ(picks(), 1);  // the shape stays picked
  EXPECT_FALSE(trans.firstPick().has_value());

  trans.OnOK();
  EXPECT_EQ(lastJournalLine(), "xscn.TranslateShape \"a\",3,4");
  // The box (0,0)-(2,1) moved by (3,4).
  expectBox(model()->findShape(L"a"), 3, 4, 5, 5);
  EXPECT_FALSE(trans.isRegistered());
  // OK also empties the pick list.
  EXPECT_EQ(picks(), 0);
}

TEST_F(ShapeDialogs, TranslationOfTwoViewsKeepsTheirFirstPicksApart) {
  root()->addConstructionPoint(1, 1);
  openView();
  CTransDlg mine(ServicesOf(*view));
  windows.give(mine, kTransIds);
  mine.show();
  clickDot(1, 1);
  ASSERT_TRUE(mine.firstPick().has_value());
  HeadlessSectionFrame frameB;
  SectionHost hostB;
  // A second document and view. Its dialog keeps its own first pick, apart from this view's.
  CXSectionAnalysisDoc docB(&frameB);
  docB.OnNewDocument();
  auto viewB = std::make_unique<CThickSectionView>();
  viewB->setHost(&hostB);
  viewB->setDocument(&docB);
  CTransDlg other(ServicesOf(*viewB));
  EXPECT_FALSE(other.firstPick().has_value());
  // A point given to B's dialog must not pair with the (1,1) held by A's dialog.
  other.pointPicked(Point<double>(7, 7, 0));
  EXPECT_EQ(mine.firstPick()->x, 1.0);  // not paired with the other view's pick
  // Makes A current again after B was created.
  doc->MakeCurrent();
}

TEST_F(ShapeDialogs, TypedTranslationNeedsNoPickAndAMeshStopsIt) {
  CShapeAnalysis* a = rectangle(L"a", 0, 0, 2, 1);
  openView();
  CTransDlg trans(ServicesOf(*view));
  windows.give(trans, kTransIds);
  trans.setOpening(false, false);
  trans.show();
  windows.last().c.SetText(CTransDlg::IDC_HORIZONTAL, L"-1.5");
  windows.last().c.SetText(CTransDlg::IDC_VERTICAL, L"2");
  mesh(a);
  view->RebuildAndRedraw();
  pickShape(a);
  const std::size_t before = journalLength();
  trans.OnOK();
  // A mesh on the picked shape refuses the move with a captionless message. The dialog stays open
  // and nothing is journalled.
  EXPECT_EQ(messages(), std::vector<std::wstring>{L"Mesh must be deleted before a shape may be translated"});
  EXPECT_TRUE(Hooks::messageBoxes()[0].caption.IsEmpty());
  EXPECT_TRUE(trans.isRegistered());
  EXPECT_EQ(journalLength(), before);

  doc->DeleteMeshes();
  // A new 1 by 1 rectangle at (5,5). The typed offsets still in the boxes apply to it with no dot
  // picked.
  CShapeAnalysis* b = rectangle(L"b", 5, 5, 1, 1);
  view->RebuildAndRedraw();
  pickShape(b);
  trans.OnOK();
  EXPECT_EQ(lastJournalLine(), "xscn.TranslateShape \"b\",-1.5,2");
}

TEST_F(ShapeDialogs, TranslateAllJournalsThroughTheAutomationMethod) {
  rectangle(L"a", 0, 0, 2, 1);
  openView();
  CTransDlg trans(ServicesOf(*view));
  windows.give(trans, kTransIds);
  // Opened for the whole section, as the TranslateAll line confirms; no shape is picked.
  trans.setOpening(false, true);
  trans.show();
  windows.last().c.SetText(CTransDlg::IDC_HORIZONTAL, L"2");
  windows.last().c.SetText(CTransDlg::IDC_VERTICAL, L"-1");
  trans.OnOK();
  EXPECT_EQ(lastJournalLine(), "xscn.TranslateAll 2,-1");
  // The box (0,0)-(2,1) moved by (2,-1).
  expectBox(model()->findShape(L"a"), 2, -1, 4, 0);
}

// ---- relative point ----

TEST_F(ShapeDialogs, RelativePointAlongTurnedAxesIsAddedAndJournalled) {
  openView();
  // The point is added to the root sub-section, named "root" in the journal line.
  view->EnsureRootSubSection();
  CRelativePoint relative(ServicesOf(*view));
  windows.give(relative, kRelativeIds);
  relative.presetPoint(1, 1);
  relative.show();
  EXPECT_TRUE(relative.isRegistered());
  MemoryWindow& w = windows.last();
  EXPECT_EQ(w.c.GetText(CRelativePoint::IDC_BASE_X), CString(L"1"));
  w.c.SetText(CRelativePoint::IDC_DELTA_X, L"2");
  w.c.SetText(CRelativePoint::IDC_DELTA_Y, L"3");
  // Untouched axes give base (1,1) plus (2,3), that is (3,4).
  relative.OnCommand(CRelativePoint::IDC_CALCULATE);
  EXPECT_EQ(w.c.GetText(CRelativePoint::IDC_RESULT_X), CString(L"3"));
  EXPECT_EQ(w.c.GetText(CRelativePoint::IDC_RESULT_Y), CString(L"4"));

  relative.OnOK();
  EXPECT_EQ(lastJournalLine(), "xscn.AddPoint \"root\",3,4");
  ASSERT_EQ(root()->constructionPoints.size(), 1u);
  EXPECT_EQ(root()->constructionPoints[0]->location.x, 3.0);
  EXPECT_EQ(root()->constructionPoints[0]->location.y, 4.0);
  // One dot record right after OK shows the point was drawn without a separate redraw.
  EXPECT_EQ(records(SectionRecord::kDot).size(), 1u);  // drawn at once
  EXPECT_TRUE(relative.isRegistered());                // Apply keeps it open

  w.c.SetText(CRelativePoint::IDC_X_AXIS_ANGLE, L"90");
  w.c.SetText(CRelativePoint::IDC_Y_AXIS_ANGLE, L"90");
  relative.OnCommand(CRelativePoint::IDC_CALCULATE);
  // With both angles at 90, the result (-2,3) is the base (1,1) plus 2 along +y and 3 along -x.
  EXPECT_NEAR(relative.m_resultX, -2.0, 1e-12);
  EXPECT_NEAR(relative.m_resultY, 3.0, 1e-12);

  EXPECT_NO_THROW(relative.OnCancel());
  EXPECT_FALSE(relative.isRegistered());
  EXPECT_TRUE(Hooks::messageBoxes().empty());
}

// A point applied over a meshed shape shows at once (green over the
// mesh), and Full View takes in one applied far from the shapes: with the
// rectangle (0,0)-(2,1) and the points (1, 0.5) and (6, 4) the fit spans
// x -0.6..6.6 and y -1.6..5.6, 27.8 pixels a unit.
TEST_F(ShapeDialogs, RelativePointsShowOverAMeshAndFullViewFitsThem) {
  CShapeAnalysis* shape = rectangle(L"R", 0, 0, 2, 1);
  openView();
  view->EnsureRootSubSection();
  mesh(shape);
  // The material is coloured orange and the grid hidden, so any green pixel can only come from an
  // applied point.
  shape->material()->setColour(0.8, 0.4, 0.2);
  view->SetGridPosition(GridPosition::NoShow);
  CRelativePoint relative(ServicesOf(*view));
  windows.give(relative, kRelativeIds);
  relative.show();
  MemoryWindow& w = windows.last();
  // With no preset base, the deltas give the points (1,0.5) and (6,4) named above.
  for (const wchar_t* x : {L"1", L"6"}) {
    w.c.SetText(CRelativePoint::IDC_DELTA_X, x);
    w.c.SetText(CRelativePoint::IDC_DELTA_Y, CString(x) == L"1" ? L"0.5" : L"4");
    relative.OnOK();
  }
  view->fullView();
  const auto green = [](const Rgba8& p) { return p.green > 150 && p.red < 80 && p.blue < 80; };
  // Each fitted position comes from the fit above, with rows counted up from the bottom:
  // (1+0.6)×27.8 ≈ 44 and (0.5+1.6)×27.8 ≈ 58. Likewise (6+0.6)×27.8 ≈ 183 and (4+1.6)×27.8 ≈ 156.
  const struct { int x, y; } at[] = {{44, 58}, {183, 156}};
  for (const auto& a : at) EXPECT_GT(countPixels(a.x - 5, a.y - 5, a.x + 5, a.y + 5, green), 10) << a.x;
  // Nothing green elsewhere inside the rectangle.
  EXPECT_EQ(countPixels(60, 50, 70, 60, green), 0);
  EXPECT_NO_THROW(relative.OnCancel());
}

TEST_F(ShapeDialogs, RelativePointCommandOpensItPresetWithTheLastPickedPoint) {
  root()->addConstructionPoint(1, 1);
  root()->addConstructionPoint(-2, 5);
  openView();
  SectionDialogFactory factory;
  CRelativePoint* made = nullptr;
  // The maker gives each built dialog its memory window. made points at whichever dialog the
  // factory built last.
  factory.registerMaker(SectionDialogKind::RelativePoint, [&](SectionViewServices& v) {
    auto d = std::make_unique<CRelativePoint>(v);
    windows.give(*d, kRelativeIds);
    made = d.get();
    return d;
  });
  view->setDialogFactory(&factory);
  // The picked dot at (1,1) becomes the base when the command opens the dialog.
  clickDot(1, 1);
  ASSERT_TRUE(view->RunCommand(C::RelativePoint));
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->isRegistered());
  EXPECT_EQ(made->m_baseX, 1.0);
  EXPECT_EQ(made->m_baseY, 1.0);
  // A picked point fills the base point while it is open.
  clickDot(-2, 5);
  EXPECT_EQ(windows.last().c.GetText(CRelativePoint::IDC_BASE_X), CString(L"-2"));
  made->OnCancel();
  view->ClearPicks();
  // Nothing picked: the point the sub-section got last.
  ASSERT_TRUE(view->RunCommand(C::RelativePoint));
  EXPECT_EQ(made->m_baseX, -2.0);
  EXPECT_EQ(made->m_baseY, 5.0);
}

// ---- critical point ----

TEST_F(ShapeDialogs, CriticalPointTakesPicksAheadOfItsOpenerAndGivesTheSlotBack) {
  root()->addConstructionPoint(1, 2);
  openView();
  StandInDialog plastic;
  doc->RegisterModelessDialog(&plastic);
  view->setPlasticDialog(&plastic);
  // Whatever held the slot before; it must hold it again after OK.
  ModelessDialog* heldBefore = view->shapeSelectionDialog();
  int refills = 0;
  CAddCriticalPoint critical(ServicesOf(*view), root(), [&] { ++refills; });
  windows.give(critical, kCriticalIds);
  critical.show();
  EXPECT_EQ(view->shapeSelectionDialog(), &critical);
  MemoryWindow& w = windows.last();

  clickDot(1, 2);
  EXPECT_EQ(w.c.GetText(CAddCriticalPoint::IDC_X), CString(L"1"));
  EXPECT_EQ(w.c.GetText(CAddCriticalPoint::IDC_Y), CString(L"2"));
  EXPECT_EQ(plastic.points, 0);

  const std::size_t before = journalLength();
  // 1e-21 is refused as zero. Nothing is added or journalled and the dialog stays open.
  w.c.SetText(CAddCriticalPoint::IDC_STRAIN, L"1e-21");
  critical.OnOK();
  ASSERT_EQ(Hooks::messageBoxes().size(), 1u);
  EXPECT_EQ(Hooks::messageBoxes()[0].text, CString(L"Critical strain value may not be zero"));
  EXPECT_EQ(Hooks::messageBoxes()[0].caption, CString(L"Critical Points"));
  EXPECT_TRUE(root()->criticalPoints.empty());
  EXPECT_EQ(journalLength(), before);
  EXPECT_TRUE(critical.isRegistered());

  w.c.SetText(CAddCriticalPoint::IDC_STRAIN, L"-0.002");
  critical.OnOK();
  ASSERT_EQ(root()->criticalPoints.size(), 1u);
  const CriticalPoint* p = root()->criticalPoints[0];
  EXPECT_EQ(p->location.x, 1.0);
  EXPECT_EQ(p->location.y, 2.0);
  EXPECT_EQ(p->allowable, -0.002);
  // A new critical point carries 999 as its actual value.
  EXPECT_EQ(p->actual, 999.0);
  EXPECT_EQ(lastJournalLine(), "xscn.AddCriticalPoint \"root\",1,2,-0.002");
  // The callback given at construction ran once, on the accepted OK.
  EXPECT_EQ(refills, 1);
  EXPECT_EQ(view->shapeSelectionDialog(), heldBefore);
  EXPECT_FALSE(critical.isRegistered());
  // The opener has the points again.
  view->ClearPicks();
  clickDot(1, 2);
  EXPECT_EQ(plastic.points, 1);
  view->setPlasticDialog(nullptr);
  doc->UnregisterModelessDialog(&plastic);
}

TEST_F(ShapeDialogs, CriticalPointCancelGivesTheSlotBack) {
  openView();
  CAddCriticalPoint critical(ServicesOf(*view), root());
  windows.give(critical, kCriticalIds);
  critical.show();
  critical.OnCancel();
  // Nothing held the slot before, so it returns to null.
  EXPECT_EQ(view->shapeSelectionDialog(), nullptr);
  EXPECT_FALSE(critical.isRegistered());
}

// ---- mesh parameters and local size control ----

TEST(MeshParameterRules, NodeCountToleranceAndElementType) {
  Hooks::reset();
  CShapeAnalysisMeshDlg mesh;
  CMemoryControls c;
  for (int id : {int(CShapeAnalysisMeshDlg::IDC_NODES), int(CShapeAnalysisMeshDlg::IDC_THICKNESS),
                 int(CShapeAnalysisMeshDlg::IDC_TOLERANCE), int(CShapeAnalysisMeshDlg::IDC_LAST_VALUE)})
    c.Add(id);
  c.AddCombo(CShapeAnalysisMeshDlg::IDC_ELEMENT_TYPE, {CString(L"3 Point Triangle")}, false);
  const auto exchange = [&](CDataExchange* pDX) { mesh.DoDataExchange(pDX); };
  // Writing first shows the defaults: 100 nodes, tolerance 0.001, the first element type.
  ASSERT_TRUE(RunDataExchange(c, FALSE, exchange));
  EXPECT_EQ(c.GetText(CShapeAnalysisMeshDlg::IDC_NODES), CString(L"100"));
  EXPECT_EQ(c.GetText(CShapeAnalysisMeshDlg::IDC_TOLERANCE), CString(L"0.001"));
  EXPECT_EQ(c.GetCurSel(CShapeAnalysisMeshDlg::IDC_ELEMENT_TYPE), 0);

  const struct {
    const wchar_t* nodes;
    const wchar_t* tolerance;
    bool read;
    bool accepted;
    const wchar_t* message;
  } cases[] = {
      {L"4000", L"0.001", true, true, nullptr},
      {L"4001", L"0.001", true, false, L"Number of nodes may not exceed 4000"},
      {L"3", L"0.001", false, false, L"Please enter an integer between 4 and 100000."},
      {L"4", L"0.001", true, true, nullptr},
      {L"100", L"0.00001", false, false, L"Please enter a number between 0.0001 and 100."},
      {L"100", L"0.0001", true, true, nullptr},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::wstring(k.nodes) + L" " + k.tolerance);
    // Clears earlier records, so each case sees only its own message.
    Hooks::clearRecords();
    c.SetText(CShapeAnalysisMeshDlg::IDC_NODES, k.nodes);
    c.SetText(CShapeAnalysisMeshDlg::IDC_TOLERANCE, k.tolerance);
    const bool read = RunDataExchange(c, TRUE, exchange) != FALSE;
    EXPECT_EQ(read, k.read);
    // AcceptNodeCount runs only after a successful read.
    EXPECT_EQ(read && mesh.AcceptNodeCount(), k.accepted);
    if (k.message == nullptr) {
      EXPECT_TRUE(Hooks::messageBoxes().empty());
      continue;
    }
    ASSERT_EQ(Hooks::messageBoxes().size(), 1u);
    EXPECT_EQ(Hooks::messageBoxes()[0].text, CString(k.message));
    // Caption and stop icon are checked only for messages from AcceptNodeCount; range messages
    // come from the exchange itself.
    if (k.read) {
      EXPECT_EQ(Hooks::messageBoxes()[0].caption, CString(L"Mesh Creation"));
      EXPECT_EQ(Hooks::messageBoxes()[0].type & MB_ICONMASK, MB_ICONSTOP);
    }
  }
  // No case changes the element type or the last value.
  EXPECT_EQ(mesh.m_elementType, 0);
  EXPECT_EQ(mesh.m_lastValue, -1);
  Hooks::reset();
}

TEST(LocalControlRules, TheRadiusMustBeEnteredBeforeOk) {
  Hooks::reset();
  CLocalControlDlg local;
  CMemoryControls c;
  c.Add(CLocalControlDlg::IDC_SIZE);
  c.Add(CLocalControlDlg::IDC_RADIUS);
  const auto exchange = [&](CDataExchange* pDX) { local.DoDataExchange(pDX); };
  ASSERT_TRUE(RunDataExchange(c, FALSE, exchange));
  EXPECT_EQ(c.GetText(CLocalControlDlg::IDC_SIZE), CString(L"0.2"));
  // Reading straight back what was just written fails on the radius with a range message.
  EXPECT_FALSE(RunDataExchange(c, TRUE, exchange));
  ASSERT_EQ(Hooks::messageBoxes().size(), 1u);
  EXPECT_EQ(Hooks::messageBoxes()[0].text, CString(L"Please enter a number between 0.001 and 1000."));
  // The failed read leaves focus on the radius box.
  EXPECT_EQ(c.Focused(), CLocalControlDlg::IDC_RADIUS);
  c.SetText(CLocalControlDlg::IDC_RADIUS, L"0.5");
  ASSERT_TRUE(RunDataExchange(c, TRUE, exchange));
  EXPECT_EQ(local.m_radius, 0.5);
  // The size keeps the 0.2 written above.
  EXPECT_EQ(local.m_size, 0.2);
  Hooks::reset();
}

// ---- replay ----

TEST_F(ShapeDialogs, WhatTheDialogsJournalReplaysToTheSameSection) {
  openView();
  view->EnsureRootSubSection();
  CRelativePoint relative(ServicesOf(*view));
  windows.give(relative, kRelativeIds);
  relative.presetPoint(1, 1);
  relative.show();
  windows.last().c.SetText(CRelativePoint::IDC_DELTA_X, L"2");
  windows.last().c.SetText(CRelativePoint::IDC_DELTA_Y, L"3");
  // Adds the point (3,4), which the critical point below reuses.
  relative.OnOK();
  CAddCriticalPoint critical(ServicesOf(*view), root());
  windows.give(critical, kCriticalIds);
  critical.show();
  windows.last().c.SetText(CAddCriticalPoint::IDC_X, L"3");
  windows.last().c.SetText(CAddCriticalPoint::IDC_Y, L"4");
  windows.last().c.SetText(CAddCriticalPoint::IDC_STRAIN, L"0.004");
  critical.OnOK();
  CRotateDlg rotate(ServicesOf(*view));
  windows.give(rotate, kRotateIds);
  rotate.setOpening(false, true, CString());
  rotate.show();
  windows.last().c.SetText(CRotateDlg::IDC_ANGLE, L"90");
  // A 90 degree rotation of the whole section also moves the construction point. The point is
  // therefore read after the rotation.
  rotate.OnOK();
  ASSERT_EQ(root()->constructionPoints.size(), 1u);
  const Point<double> point = root()->constructionPoints[0]->location;

  std::ostringstream macro;
  for (const std::string& line : lines(journals().back())) macro << line << "\n";
  // The whole journal is replayed as one macro into a fresh headless document. The callback reads
  // the result from that document's root.
  std::istringstream replay(macro.str());
  std::ostringstream out;
  std::size_t dots = 0, criticals = 0;
  Point<double> replayed;
  const JournalRunResult result = RunMacroHeadless(replay, out, nullptr, [&](CXSectionAnalysisDoc& d) {
    CSubSection* r = d.model()->rootSubSection();
    // Without a root sub-section the counts stay 0, and the checks below fail.
    if (r == nullptr) return;
    dots = r->constructionPoints.size();
    criticals = r->criticalPoints.size();
    if (dots > 0) replayed = r->constructionPoints[0]->location;
  });
  ASSERT_TRUE(result.ok) << result.lineNumber << ": " << result.line << ": " << result.description;
  EXPECT_EQ(dots, 1u);
  EXPECT_EQ(criticals, 1u);
  // The replayed point must land where the rotation left the live one.
  EXPECT_NEAR(replayed.x, point.x, 1e-9);
  EXPECT_NEAR(replayed.y, point.y, 1e-9);
  // Makes the fixture's document current again after the replay.
  doc->MakeCurrent();
}

}  // namespace
