// The plastic bending dialog's rules and the sub-section's material
// queries, on the meshed 4 x 2 rectangle (corners (0,0) and (4,2), US
// units) of one complete metal. Its windows are held in memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "analysis/geometry/AngleUnits.h"
#include "analysis/geometry/Tolerance.h"
#include "analysis/model/CLoadCondition.h"
#include "analysis/model/CLog.h"
#include "analysis/model/CMetal.h"
#include "analysis/model/CResultLocation.h"
#include "analysis/model/CSectionForces.h"
#include "analysis/model/Globals.h"
#include "drevoline/section/CShapeAnalysis.h"
#include "drevoline/section/CSubSection.h"
#include "lorimant/analyses/BendingDialogLogic.h"
#include "lorimant/analyses/PlasticBendingLogic.h"
#include "lorimant/automation/JournalInterpreter.h"
#include "lorimant/shapes/CAddCriticalPoint.h"
#include "lorimant/tests/test_view_internals.h"
#include "lorimant/view/SectionViewCommands.h"
#include "lorimant/view/SectionViewHandle.h"
#include "test_bending_dialog_support.h"
#include "test_view_png.h"
#include "test_view_support.h"

namespace plastic_dialog_test {

using Plastic = PlasticBendingLogic;
using bending_dialog_test::buildSection;
using bending_dialog_test::MemoryDialogWindow;

constexpr const wchar_t* kPassed =
    L"PASSED.  Verification checks passed: \n Axial forces balance, \n Neutral axis matches input angle \n "
    L"Max strain matches max allowable \n critical points checked";
constexpr const wchar_t* kNoYields =
    L"Yield and/or ultimate values are not defined for all materials used.  Cannot perform analysis";
constexpr const wchar_t* kNoRambergOsgood =
    L"Not all the parameters for the Ramberg-Osgood equations are defined.  Cannot perform analysis";
constexpr const wchar_t* kNoName = L"The name for the load condition is not defined";

class PlasticDialog : public view_test::RootViewTest {
 protected:
  void SetUp() override {
    RootViewTest::SetUp();
    buildModel();
    metal()->maxTensileStrain = metal()->maxCompressionStrain = 0.01;
    view->RebuildAndRedraw();
  }
  void TearDown() override {
    dialogs.clear();
    RootViewTest::TearDown();
  }
  virtual void buildModel() { buildSection(*doc); }
  CSubSection* root() { return doc->model()->rootSubSection(); }
  std::shared_ptr<CMetal> metal() { return doc->model()->materials.GetHead(); }

  Plastic& open() {
    dialogs.push_back(std::make_unique<Plastic>(ServicesOf(*view)));
    Plastic& d = *dialogs.back();
    d.setSubSection(root());
    d.setWindowMaker([this](ModelessDialogLogic& logic) -> DialogWindow* {
      windows.push_back(std::make_unique<MemoryDialogWindow>(logic, std::initializer_list<int>{}));
      auto& c = windows.back()->c;
      for (int id = Plastic::IDC_LOAD_NAME; id <= Plastic::IDC_UNITS; ++id)
        if (id != Plastic::IDC_PLOT) c.Add(id);
      c.AddCombo(Plastic::IDC_PLOT, {CString(L"Strain"), CString(L"Stress")}, false);
      return windows.back().get();
    });
    d.setAddPointPreparer([this](CAddCriticalPoint& add) {
      add.setWindowMaker([this](ModelessDialogLogic& logic) -> DialogWindow* {
        windows.push_back(std::make_unique<MemoryDialogWindow>(
            logic, std::initializer_list<int>{CAddCriticalPoint::IDC_X, CAddCriticalPoint::IDC_Y,
                                              CAddCriticalPoint::IDC_STRAIN}));
        return windows.back().get();
      });
    });
    view->setPlasticDialog(&d);
    d.show();
    return d;
  }
  CMemoryControls& controls(ModelessDialogLogic& d) { return static_cast<MemoryDialogWindow*>(d.window())->c; }
  void solve(Plastic& d, const wchar_t* name, const wchar_t* angle) {
    controls(d).SetText(Plastic::IDC_LOAD_NAME, CString(name));
    controls(d).SetText(Plastic::IDC_ANGLE, CString(angle));
    Hooks::clearRecords();
    d.OnCommand(Plastic::IDC_SOLVE);
  }
  std::vector<std::string> journal() const { return lines(doc->journal()->path()); }
  std::vector<std::string> xscnLines() const {
    std::vector<std::string> out;
    for (const std::string& line : journal())
      if (line.rfind("xscn.", 0) == 0) out.push_back(line);
    return out;
  }
  static std::vector<std::pair<CString, CString>> messages() {
    std::vector<std::pair<CString, CString>> out;
    for (const MessageBoxCall& m : Hooks::messageBoxes()) out.emplace_back(m.text, m.caption);
    return out;
  }

  std::vector<std::unique_ptr<MemoryDialogWindow>> windows;
  std::vector<std::unique_ptr<Plastic>> dialogs;
};

TEST_F(PlasticDialog, MaterialQueriesFollowTheirRules) {
  CSubSection& sub = *root();
  CMetal& m = *metal();
  EXPECT_TRUE(sub.isUltimateDefined());
  EXPECT_TRUE(sub.isRambergOsgoodParametersDefined());
  EXPECT_TRUE(sub.isTensionCompressionYieldsUlimatesDefined());
  // A hole without a material changes neither query (it stays, after the
  // plate, for the checks below).
  auto* hole = new CShapeAnalysis(doc->model());
  CString n(L"hole");
  hole->sector(root(), doc->model(), n, 1, 0.5, 2, 1, 0, 90, 90, qhtShapeRectangle, 0, 1, 0.0, true);
  EXPECT_TRUE(hole->isNegative());
  EXPECT_TRUE(sub.isUltimateDefined());
  EXPECT_TRUE(sub.isRambergOsgoodParametersDefined());

  const double fcu = m.Fcu_L;
  m.Fcu_L = kNoMaterialValue;
  EXPECT_FALSE(sub.isUltimateDefined());
  m.Fcu_L = fcu;
  m.nYield[2] = 0.0;
  EXPECT_FALSE(sub.isRambergOsgoodParametersDefined());
  m.nYield[2] = 10.0;
  m.nYield[1] = 0.0;  // an LT case is not evaluated by the solutions
  EXPECT_TRUE(sub.isRambergOsgoodParametersDefined());
  m.Fty_L = -99999;
  EXPECT_FALSE(sub.isTensionLAllowablesDefined());
  EXPECT_TRUE(sub.isCompressionLAllowablesDefined());
  EXPECT_FALSE(sub.isTensionCompressionYieldsUlimatesDefined());
}

// A picked point fills the line-plot end whose box has the focus; the
// other end keeps what was typed into it.
TEST_F(PlasticDialog, PickedPointsFillOnlyTheFocusedEnd) {
  Plastic& d = open();
  controls(d).SetText(Plastic::IDC_X2, CString(L"2"));
  controls(d).SetText(Plastic::IDC_Y2, CString(L"1.25"));
  d.boxFocused(Plastic::IDC_Y1);
  EXPECT_EQ(controls(d).GetText(Plastic::IDC_Y1), CString());
  d.pointPicked(Point<double>(0.5, 0.75, 0));
  EXPECT_EQ(controls(d).GetText(Plastic::IDC_X1), CString(L"0.5000"));
  EXPECT_EQ(controls(d).GetText(Plastic::IDC_Y1), CString(L"0.7500"));
  EXPECT_EQ(controls(d).GetText(Plastic::IDC_X2), CString(L"2"));
  EXPECT_EQ(controls(d).GetText(Plastic::IDC_Y2), CString(L"1.25"));
  // Not waiting any more: another pick changes nothing.
  d.pointPicked(Point<double>(9, 9, 0));
  EXPECT_EQ(controls(d).GetText(Plastic::IDC_X1), CString(L"0.5000"));
}

TEST_F(PlasticDialog, StartUpSetsPickModePlotAndLists) {
  Point<double> at(1.0, 2.0, 0.0);
  root()->addCriticalPoint(at, 0.002);
  Plastic& d = open();
  EXPECT_EQ(d.caption(), CString(L"Plastic Bending About Given Neutral Axis Angle"));
  EXPECT_EQ(view->pickMode(), 3);
  EXPECT_EQ(controls(d).GetCurSel(Plastic::IDC_PLOT), 0);
  EXPECT_STREQ(Plastic::criticalHeadings()[Plastic::kCpAllowable], L"Strain Allowable");
  EXPECT_EQ(Plastic::criticalWidths()[0], 40);
  // Each number's heading names its unit, the section being US customary.
  const auto headings = Plastic::columnHeadings();
  EXPECT_EQ(headings[Plastic::kStrain], CString(L"Strain (1e-3)"));
  EXPECT_EQ(headings[Plastic::kX], CString(L"X (in)"));
  EXPECT_EQ(headings[Plastic::kStress], CString(L"Stress (psi)"));
  EXPECT_EQ(headings[Plastic::kFtu], CString(L"Ftu_l (psi)"));
  // The results' forces, moments and stresses name their units too.
  EXPECT_EQ(controls(d).GetText(Plastic::IDC_UNITS), CString(L"UNITS: moments lb-in, stress psi, force lb"));
  ASSERT_EQ(d.criticalRows().size(), 1u);
  const Plastic::CriticalRow expected{CString(L"0"), CString(L"1.000"), CString(L"2.000"), CString(L"0.002000"),
                                      CString(L"undefined")};
  EXPECT_EQ(d.criticalRows()[0], expected);
}

TEST_F(PlasticDialog, RefusalsComeInOrderAndLeaveNoTrace) {
  struct Case {
    const char* what;
    std::function<void(CMetal&)> spoil;
    const wchar_t* message;
  };
  const Case cases[] = {
      {"no Fcu",
       [](CMetal& m) {
         m.Fcu_L = kNoMaterialValue;
         m.nYield[0] = 0.0;
       },
       kNoYields},
      {"nYield 0", [](CMetal& m) { m.nYield[0] = 0.0; }, kNoRambergOsgood},
      {"complete", [](CMetal&) {}, kNoName},
  };
  for (const Case& c : cases) {
    c.spoil(*metal());
    Plastic& d = open();
    const size_t before = xscnLines().size();
    solve(d, L"", L"0");
    ASSERT_EQ(messages().size(), 1u) << c.what;
    EXPECT_EQ(messages()[0].first, CString(c.message)) << c.what;
    EXPECT_EQ(messages()[0].second, CString(L"Plastic Bending Analysis")) << c.what;
    EXPECT_EQ(xscnLines().size(), before) << c.what;
    EXPECT_TRUE(root()->loadConditions.empty()) << c.what;
    EXPECT_FALSE(d.solved());
    metal()->Fcu_L = 70000;
    metal()->nYield = {10, 10, 10, 10};
  }
}

TEST_F(PlasticDialog, SolveJournalsShowsResultsAndPasses) {
  Plastic& d = open();
  solve(d, L"LC2", L"0");
  ASSERT_TRUE(d.solved());
  ASSERT_FALSE(messages().empty());
  EXPECT_EQ(messages().back().first, CString(kPassed));
  EXPECT_EQ(messages().back().second, CString(L"VERIFICATION"));
  EXPECT_EQ(xscnLines().back(), "xscn.BruhnPlasticBendingAnalysis \"root\",\"LC2\",0");
  // Symmetric about y = 1: the neutral axis through the centroid, no force,
  // a positive moment about it, equal and opposite extremes.
  const Plastic::Results& r = d.results();
  EXPECT_NEAR(r.naY, 1.0, 0.01);
  EXPECT_LT(angleError(r.naAngle, 0.0), 0.01);
  EXPECT_LT(std::fabs(r.axial), 0.1);
  EXPECT_NE(r.momentNA, 0.0);
  EXPECT_NEAR(r.maxStress, -r.minStress, 1e-3 * std::fabs(r.maxStress));
  // The extreme fibres strain as far as the metal's ultimate stress allows:
  // the largest stress is Ftu = 70000 (within 1e-4, as the axis moves until
  // the forces balance within 1e-5), and the moment that of the strain
  // field over the 4 x 2 rectangle (between the elastic one at yield,
  // Fty b h^2 / 6 = 160000, and the fully plastic one at ultimate,
  // Ftu b h^2 / 4 = 280000). Each element takes the mean of its corners'
  // stresses: on this mesh of about 200 nodes the moment is 1.5 % low.
  const double moment =
      bending_dialog_test::testMetalRectangleMoment(4.0, 2.0, bending_dialog_test::testMetalUltimateStrain());
  EXPECT_NEAR(std::fabs(r.momentNA), moment, 0.025 * moment);
  EXPECT_NEAR(r.maxStress, 70000.0, 7.0);
  CMemoryControls& w = controls(d);
  const std::pair<int, CString> boxes[] = {
      {Plastic::IDC_NA_ANGLE, L"%.4f"}, {Plastic::IDC_NA_Y, L"%.4f"}, {Plastic::IDC_MAX_STRAIN, L"%.4e"}};
  const double values[] = {r.naAngle, r.naY, r.maxStrain};
  for (size_t i = 0; i < 3; ++i) {
    CString text;
    text.Format(boxes[i].second, values[i]);
    EXPECT_EQ(w.GetText(boxes[i].first), text) << boxes[i].first;
  }
  EXPECT_EQ(root()->resultKind, 4);
  // Forces, moments and stresses to six significant digits; an axial force
  // that is noise beside the moments shows as 0.
  {
    auto& shown = const_cast<Plastic::Results&>(r);
    shown.axial = 4.0e-8;
    shown.momentNA = 215432.123456789;
    shown.mx = -215432.98765;
    shown.my = 0.5;
    shown.maxStress = 61234.56789;
    shown.minStress = -1.0e-9;  // noise beside 61234 psi
    d.UpdateData(FALSE);
    const std::pair<int, const wchar_t*> texts[] = {
        {Plastic::IDC_AXIAL, L"0"}, {Plastic::IDC_MOMENT_NA, L"215432"},   {Plastic::IDC_MX, L"-215433"},
        {Plastic::IDC_MY, L"0.5"},  {Plastic::IDC_MAX_STRESS, L"61234.6"}, {Plastic::IDC_MIN_STRESS, L"0"}};
    for (const auto& [id, text] : texts) EXPECT_EQ(w.GetText(id), CString(text)) << id;
  }

  solve(d, L"LC3", L"30");
  EXPECT_EQ(xscnLines().back(), "xscn.BruhnPlasticBendingAnalysis \"root\",\"LC3\",30");
}

// After each solution the view draws, in blue, the resisting-moment arrow
// from the centroid (2, 1) along the moment vector (horizontal for a
// neutral axis at 0 degrees) and the neutral-axis moment's arrow from its
// point along the axis, each 120 pixels long (12 % of the 1000-pixel
// width), the shaft blue along its whole length (its label's black box
// beside it, not over it). The fit shows
// x -0.4..4.4 and y -1.4..3.4, 1000 / 4.8 pixels a unit. The location list
// holds this solution's values.
// Solve is no undo step, but its load condition is part of the section:
// undoing a later change keeps it.
// A load condition opened from the section tree: a new dialog shows its
// name and angle, and solving again writes the first solution's line.
TEST_F(PlasticDialog, ALoadConditionFillsTheDialogWithItsAngle) {
  Plastic& first = open();
  solve(first, L"LP", L"30");
  const auto lc = root()->findLoadCondition(CString(L"LP"));
  ASSERT_TRUE(lc);
  first.DestroyWindow();
  Plastic& d = open();
  d.presetLoadCondition(*lc);
  EXPECT_EQ(controls(d).GetText(Plastic::IDC_LOAD_NAME), CString(L"LP"));
  EXPECT_EQ(d.m_angle, 30.0);
  d.computeInputs();
  EXPECT_TRUE(d.solved());
  const std::vector<std::string> solved = xscnLines();
  EXPECT_EQ(
      std::count(solved.begin(), solved.end(), std::string("xscn.BruhnPlasticBendingAnalysis \"root\",\"LP\",30")), 2);
}

TEST_F(PlasticDialog, SolvedLoadConditionStaysWhenALaterChangeIsUndone) {
  Plastic& d = open();
  solve(d, L"LC2", L"0");
  ASSERT_TRUE(d.solved());
  doc->ModelChanged();
  doc->Undo();
  EXPECT_NE(root()->findLoadCondition(CString(L"LC2")), nullptr);
}

TEST_F(PlasticDialog, SolveDrawsTheMomentArrowsAndRefillsTheLocations) {
  host.client = CRect(0, 0, 1000, 1000);
  view->OnSize(0, 1000, 1000);
  view->SetGridPosition(GridPosition::NoShow);
  view->fullView();
  Plastic& d = open();
  const auto blue = [](const Rgba8& p) { return p.blue > 200 && p.red < 40 && p.green < 40; };
  const auto black = [](const Rgba8& p) { return p.blue < 20 && p.red < 20 && p.green < 20; };
  const auto pixelOf = [](const Point<double>& p) {
    return std::pair<int, int>{static_cast<int>(std::lround((p.x + 0.4) * 1000 / 4.8)),
                               static_cast<int>(std::lround((p.y + 1.4) * 1000 / 4.8))};
  };
  for (const wchar_t* name : {L"LC2", L"LC3"}) {
    solve(d, name, L"0");
    SCOPED_TRACE(CStringA(name).GetString());
    const CSectionForces* sf = root()->curAppLC()->scnForces();
    ASSERT_NE(sf, nullptr);
    ASSERT_GT(std::fabs(sf->resultantMx), 1000 * std::fabs(sf->resultantMy));
    ASSERT_LT(angleError(sf->resultantNeutralAxisAngle, 0.0), 0.01);
    const int mrDirection = sf->resultantMx > 0 ? 1 : -1;
    const struct {
      std::pair<int, int> start;
      int direction;
    } arrows[] = {{pixelOf(Point<double>(2, 1, 0)), mrDirection},
                  {pixelOf(sf->neutralPoint),
                   std::cos(sf->resultantNeutralAxisAngle * angle_units::kDegreesToRadians) > 0 ? 1 : -1}};
    for (const auto& a : arrows) {
      const auto [x, y] = a.start;
      EXPECT_EQ(y, 500);
      const int tip = x + 120 * a.direction, middle = x + 60 * a.direction;
      // The head, and the shaft whole: every column from the start to the
      // head is blue on the arrow's row, none black there; nothing blue 12
      // pixels above or below.
      EXPECT_GT(
          countPixels(std::min(tip, tip - 5 * a.direction), y - 1, std::max(tip, tip - 5 * a.direction), y + 1, blue),
          3)
          << x;
      const int shaft0 = std::min(x, tip) + 8, shaft1 = std::max(x, tip) - 14;
      EXPECT_EQ(countPixels(shaft0, y - 1, shaft1, y, blue), 2 * (shaft1 - shaft0 + 1)) << x;
      EXPECT_EQ(countPixels(middle - 10, y - 1, middle + 10, y, black), 0) << x;
      EXPECT_EQ(countPixels(std::min(x, tip) + 12, y + 10, std::max(x, tip) - 12, y + 14, blue), 0) << x;
      EXPECT_EQ(countPixels(std::min(x, tip) + 12, y - 14, std::max(x, tip) - 12, y - 10, blue), 0) << x;
    }
    const auto& locations = root()->resultLocations;
    ASSERT_EQ(d.rows().size(), locations.size());
    ASSERT_FALSE(locations.empty());
    for (std::size_t i = 0; i < locations.size(); ++i)
      EXPECT_EQ(d.rows()[i].cells[Plastic::kStress], WholeNumberText(locations[i]->value)) << i;
  }
  view_test::SaveViewPng(*view, "view_plastic");
}

// The labels of a plastic picture (the colour scale's values, the arrows'
// moments, the markers' names, the extreme values and the result
// locations) in views of several sizes: every one wholly inside the view,
// none over another, over the bar, an arrow or a marker's cross.
TEST_F(PlasticDialog, LabelsNeitherOverlapNorLeaveTheView) {
  const struct {
    int width, height;
  } sizes[] = {{1000, 1000}, {640, 480}, {480, 640}, {400, 300}, {300, 400}, {1200, 300}};
  Plastic& d = open();
  solve(d, L"LC1", L"0");
  ASSERT_FALSE(root()->resultLocations.empty());
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
    host.client = CRect(0, 0, size.width, size.height);
    view->OnSize(0, size.width, size.height);
    view->fullView();
    view->renderPixels();
    const LabelLayout& layout = view->labelLayout();
    const auto& labels = layout.labels();
    // Three scale values, two moments, three markers, two extremes and
    // the locations.
    EXPECT_GE(labels.size(), 10u + root()->resultLocations.size());
    for (std::size_t i = 0; i < labels.size(); ++i) {
      const PixelBox& a = labels[i];
      EXPECT_TRUE(a.within(PixelBox{0, 0, double(size.width), double(size.height)})) << i;
      for (std::size_t k = i + 1; k < labels.size(); ++k) EXPECT_FALSE(a.intersects(labels[k])) << i << " " << k;
      for (const PixelBox& b : layout.reservedBoxes()) EXPECT_FALSE(a.intersects(b)) << i;
      for (const PixelBand& b : layout.reservedBands()) EXPECT_FALSE(b.touches(a)) << i;
    }
    EXPECT_GE(layout.reservedBands().size(), 4u);  // the two arrows
  }
}

// Node numbers drawn over a contour leave the result labels as they were:
// the pixels of every laid-out label are the same with them and without.
TEST_F(PlasticDialog, NodeNumbersLeaveTheResultLabelsReadable) {
  host.client = CRect(0, 0, 640, 480);
  view->OnSize(0, 640, 480);
  view->SetGridPosition(GridPosition::NoShow);
  view->fullView();
  Plastic& d = open();
  solve(d, L"LC1", L"0");
  view->renderPixels();
  const std::vector<PixelBox> labels = view->labelLayout().labels();
  ASSERT_FALSE(labels.empty());
  std::vector<Rgba8> before;
  const auto pixelsIn = [&](std::vector<Rgba8>& out) {
    view->renderPixels();
    view->makeCurrent();
    glFinish();
    for (const PixelBox& b : labels)
      for (int y = int(b.bottom); y < int(b.top); ++y)
        for (int x = int(b.left); x < int(b.right); ++x) out.push_back(view->buffer()->pixel(x, y));
  };
  pixelsIn(before);
  ASSERT_TRUE(view->RunCommand(SectionCommand::DisplayNodeIds));
  std::vector<Rgba8> after;
  pixelsIn(after);
  ASSERT_EQ(before.size(), after.size());
  int changed = 0;
  for (std::size_t i = 0; i < before.size(); ++i)
    changed += before[i].red != after[i].red || before[i].green != after[i].green || before[i].blue != after[i].blue;
  EXPECT_EQ(changed, 0);
  view_test::SaveViewPng(*view, "view_plastic_node_ids");
}

// The picture a user met: the 10 x 5 rectangle meshed with 1000 nodes,
// solved plastically and contoured, in views of several sizes.
class PlasticPicture : public PlasticDialog {
 protected:
  void buildModel() override { bending_dialog_test::buildRectangle(*doc, 10, 5, 1000); }

  // Solves, then shows the display (3 stress, 4 strain through the plot
  // list; 0 the markers alone) and the node numbers, in a view of w x h.
  void show(int w, int h, int kind, bool nodeIds) {
    if (dialogs.empty()) solve(open(), L"LC1", L"0");
    Plastic& d = *dialogs.back();
    if (kind != 0) {
      controls(d).SetCurSel(Plastic::IDC_PLOT, kind == 3 ? 1 : 0);
      d.OnCommand(Plastic::IDC_PLOT);
    }
    root()->resultKind = kind;
    if ((view_test::In(*view).nodeIds != 0) != nodeIds) {
      ASSERT_TRUE(view->RunCommand(SectionCommand::DisplayNodeIds));
    }
    host.client = CRect(0, 0, w, h);
    view->OnSize(0, w, h);
    view->SetGridPosition(GridPosition::NoShow);
    view->fullView();
    view->renderPixels();
  }
};

// Every label (the scale's values, the moments, the markers' names, the
// extreme values, the location numbers) lies inside the view and keeps at
// least a pixel from every other label and from everything drawn that the
// layout holds (the bar, the arrows, the crosses): touching reads as one.
TEST_F(PlasticPicture, LabelsKeepAPixelFromEachOtherAndFromWhatIsDrawn) {
  const struct {
    int width, height;
  } sizes[] = {{1000, 1000}, {900, 700}, {640, 480}, {480, 640}, {400, 300}, {1200, 300}};
  const struct {
    const char* name;
    int kind;
    bool nodeIds;
    std::size_t fewest;  // labels at least: the scale's three values, two moments, three markers, two extremes
  } displays[] = {{"stress", 3, false, 10},
                  {"strain", 4, false, 10},
                  {"stress, node ids", 3, true, 10},
                  {"markers alone", 0, false, 2}};
  const auto apart = [](const PixelBox& a, const PixelBox& b) { return !a.grown(1.0).intersects(b); };
  for (const auto& display : displays)
    for (const auto& size : sizes) {
      SCOPED_TRACE(std::string(display.name) + " " + std::to_string(size.width) + " x " + std::to_string(size.height));
      show(size.width, size.height, display.kind, display.nodeIds);
      if (display.kind == 3 && !display.nodeIds && size.width == 900)
        view_test::SaveViewPng(*view, "view_plastic_10x5_contour");
      const LabelLayout& layout = view->labelLayout();
      const auto& labels = layout.labels();
      const std::size_t locations = display.kind != 0 ? root()->resultLocations.size() : 0;
      EXPECT_GE(labels.size(), display.fewest + locations);
      for (std::size_t i = 0; i < labels.size(); ++i) {
        const PixelBox& a = labels[i];
        EXPECT_TRUE(a.within(PixelBox{0, 0, double(size.width), double(size.height)})) << i;
        for (std::size_t k = i + 1; k < labels.size(); ++k) EXPECT_TRUE(apart(a, labels[k])) << i << " " << k;
        for (const PixelBox& b : layout.reservedBoxes()) EXPECT_TRUE(apart(a, b)) << i;
        for (const PixelBand& b : layout.reservedBands()) EXPECT_FALSE(b.touches(a.grown(1.0))) << i;
      }
    }
}

// The same picture read back: around each laid-out label, the ring of
// pixels just outside its box shows neither black nor white (a text, a
// label's box, a node number's white box, the bar's frame, a marker's
// disc), only the contour, the arrows' blue and the background. The mesh
// lines are hidden and the rectangle's outline left out, so that the ring
// sees only the overlays.
TEST_F(PlasticPicture, NothingTouchesALabelOnThePicture) {
  ASSERT_TRUE(view->RunCommand(SectionCommand::DisplayMesh));
  for (const bool nodeIds : {false, true}) {
    SCOPED_TRACE(nodeIds ? "node ids" : "no node ids");
    show(900, 700, 3, nodeIds);
    view->makeCurrent();
    glFinish();
    const auto inside = [](const PixelBox& b, int x, int y) {
      return x + 0.5 >= b.left && x + 0.5 < b.right && y + 0.5 >= b.bottom && y + 0.5 < b.top;
    };
    // The rectangle's black outline may pass under a label: its pixels
    // (within 1.5 of its edges' lines) are not asked.
    const double left = view->m_center.x + view->m_windowMin.x, bottom = view->m_center.y + view->m_windowMin.y;
    const double perX = 900 / (view->m_windowMax.x - view->m_windowMin.x);
    const double perY = 700 / (view->m_windowMax.y - view->m_windowMin.y);
    const auto onOutline = [&](int x, int y) {
      const double px = x + 0.5, py = y + 0.5;
      const double x0 = -left * perX, x1 = (10 - left) * perX, y0 = -bottom * perY, y1 = (5 - bottom) * perY;
      const bool alongX = px > x0 - 2 && px<x1 + 2, alongY = py> y0 - 2 && py < y1 + 2;
      return (alongY && (std::fabs(px - x0) < 1.5 || std::fabs(px - x1) < 1.5)) ||
             (alongX && (std::fabs(py - y0) < 1.5 || std::fabs(py - y1) < 1.5));
    };
    const auto& labels = view->labelLayout().labels();
    ASSERT_GE(labels.size(), 10u);
    for (std::size_t i = 0; i < labels.size(); ++i) {
      const PixelBox ring = labels[i].grown(1.0);
      int marks = 0;
      for (int y = int(std::floor(ring.bottom)); y <= int(ring.top); ++y)
        for (int x = int(std::floor(ring.left)); x <= int(ring.right); ++x) {
          if (x < 0 || y < 0 || x >= 900 || y >= 700 || !inside(ring, x, y) || inside(labels[i], x, y)) continue;
          if (onOutline(x, y)) continue;
          const Rgba8 p = view->buffer()->pixel(x, y);
          const bool black = p.red < 40 && p.green < 40 && p.blue < 40;
          const bool white = p.red > 215 && p.green > 215 && p.blue > 215;
          marks += black || white;
        }
      EXPECT_EQ(marks, 0) << i << " at " << labels[i].left << ", " << labels[i].bottom;
    }
    view_test::SaveViewPng(*view, nodeIds ? "view_plastic_10x5_node_ids" : "view_plastic_10x5");
  }
}

TEST_F(PlasticDialog, QuotesInTheNameAreDoubledInTheJournal) {
  Plastic& d = open();
  solve(d, L"say \"hi\"", L"0");
  EXPECT_EQ(xscnLines().back(), "xscn.BruhnPlasticBendingAnalysis \"root\",\"say \"\"hi\"\"\",0");
}

TEST_F(PlasticDialog, CriticalPointsAreAddedShownAndCleared) {
  Plastic& d = open();
  d.OnCommand(Plastic::IDC_ADD_CRITICAL);
  CAddCriticalPoint* add = d.addCriticalPointDialog();
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(view->shapeSelectionDialog(), add);
  CMemoryControls& a = controls(*add);
  a.SetText(CAddCriticalPoint::IDC_X, CString(L"3.5"));
  a.SetText(CAddCriticalPoint::IDC_Y, CString(L"2"));
  a.SetText(CAddCriticalPoint::IDC_STRAIN, CString(L"0.002"));
  add->OnOK();
  ASSERT_EQ(d.criticalRows().size(), 1u);
  EXPECT_EQ(d.criticalRows()[0][Plastic::kCpAllowable], CString(L"0.002000"));
  EXPECT_EQ(d.criticalRows()[0][Plastic::kCpActual], CString(L"undefined"));
  EXPECT_EQ(d.criticalRows()[0][Plastic::kCpX], CString(L"3.500"));

  d.OnCommand(Plastic::IDC_CLEAR);
  EXPECT_EQ(xscnLines().back(), "xscn.ClearCriticalPoints \"root\"");
  EXPECT_TRUE(d.criticalRows().empty());
  EXPECT_TRUE(root()->criticalPoints.empty());
}

TEST_F(PlasticDialog, PlotComboSetsTheDisplayAndJournals) {
  Plastic& d = open();
  solve(d, L"LC2", L"0");
  controls(d).SetCurSel(Plastic::IDC_PLOT, 1);
  d.OnCommand(Plastic::IDC_PLOT);
  EXPECT_EQ(xscnLines().back(), "xscn.PlotResult QHT_STRESSZZ");
  EXPECT_EQ(root()->resultKind, 3);
  controls(d).SetCurSel(Plastic::IDC_PLOT, 0);
  d.OnCommand(Plastic::IDC_PLOT);
  EXPECT_EQ(xscnLines().back(), "xscn.PlotResult QHT_STRAINZZ");
  EXPECT_EQ(root()->resultKind, 4);

  root()->getShapesRecursive()->GetHead()->material(nullptr);
  Hooks::clearRecords();
  const size_t before = xscnLines().size();
  d.OnCommand(Plastic::IDC_PLOT);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].first, CString(L"Materials not defined for all section objects"));
  EXPECT_EQ(xscnLines().size(), before);
}

TEST_F(PlasticDialog, AnOutsideLocationWarnsOncePerRefreshAndStaysListed) {
  Plastic& d = open();
  solve(d, L"LC2", L"0");
  const size_t held = root()->resultLocations.size();
  auto* outside = new CResultLocation;
  outside->location = Point<double>(10.0, 10.0, 0.0);
  outside->label = L"2";
  root()->resultLocations.push_back(outside);
  for (int refresh = 0; refresh < 2; ++refresh) {
    Hooks::clearRecords();
    d.OnCommand(Plastic::IDC_REFRESH);
    const auto said = messages();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].first, CString(L"Warning: 2 at (10,10) is outside of any object of the subsection"));
    EXPECT_EQ(said[0].second, CString(L"Result Locations"));
    ASSERT_EQ(d.rows().size(), held + 1);
    EXPECT_EQ(d.rows().back().cells[Plastic::kX], CString(L"10.000"));
  }
}

// The solution's two extreme locations (named "Min Stress Location" and
// "Max Stress Location" by the model) carry the row mark; a location of
// the user's does not.
TEST_F(PlasticDialog, TheExtremeLocationsCarryTheRowMark) {
  Plastic& d = open();
  solve(d, L"LC2", L"0");
  root()->addResultLocation(1.0, 1.0, true);
  d.OnCommand(Plastic::IDC_REFRESH);
  ASSERT_EQ(d.rows().size(), 3u);
  EXPECT_EQ(d.rows()[0].cells[Plastic::kName], CString(L"Min Stress Location"));
  EXPECT_EQ(d.rows()[1].cells[Plastic::kName], CString(L"Max Stress Location"));
  EXPECT_TRUE(d.rows()[0].marked);
  EXPECT_TRUE(d.rows()[1].marked);
  EXPECT_FALSE(d.rows()[2].marked);
}

TEST_F(PlasticDialog, DeleteSelectedSparesTheFirstTwoRows) {
  Plastic& d = open();
  solve(d, L"LC2", L"0");
  root()->addResultLocation(1.0, 1.0, true);
  d.OnCommand(Plastic::IDC_REFRESH);
  const size_t count = d.rows().size();
  ASSERT_GE(count, 3u);
  CResultLocation* last = d.rows().back().location;
  for (size_t i = 0; i < count; ++i) d.selectRow(static_cast<int>(i), true);
  d.OnCommand(Plastic::IDC_DELETE);
  EXPECT_EQ(d.rows().size(), 2u);
  const auto& held = root()->resultLocations;
  EXPECT_EQ(std::find(held.begin(), held.end(), last), held.end());
}

TEST_F(PlasticDialog, FailedPropertiesStopTheSolveWithoutJournal) {
  // The shape taken out of the sub-section, the mesh left.
  CShapeAnalysis* shape = root()->getShapesRecursive()->GetHead();
  root()->removeShape(shape);
  Plastic& d = open();
  const size_t before = xscnLines().size();
  solve(d, L"LC2", L"0");
  EXPECT_EQ(xscnLines().size(), before);
  EXPECT_TRUE(root()->loadConditions.empty());
  EXPECT_FALSE(d.solved());
  root()->addChildShape(shape);
}

TEST_F(PlasticDialog, ClosingResetsTheViewAndClosesTheAddDialog) {
  Plastic& d = open();
  solve(d, L"LC2", L"0");
  d.OnCommand(Plastic::IDC_ADD_CRITICAL);
  ASSERT_NE(d.addCriticalPointDialog(), nullptr);
  d.OnCancel();
  EXPECT_EQ(root()->resultKind, 0);
  EXPECT_EQ(view->plasticDialog(), nullptr);
  EXPECT_EQ(view->pickMode(), 1);
  EXPECT_EQ(d.addCriticalPointDialog(), nullptr);
}

TEST_F(PlasticDialog, TheJournalReplaysToTheSameMoment) {
  Plastic& d = open();
  solve(d, L"LC1", L"0");
  controls(d).SetCurSel(Plastic::IDC_PLOT, 1);
  d.OnCommand(Plastic::IDC_PLOT);
  d.OnCommand(Plastic::IDC_CLEAR);
  solve(d, L"LC2", L"30");
  const double moment = d.results().momentNA;
  std::ostringstream macro;
  // The dialog's lines; the new document's own start is left out.
  for (const std::string& line : xscnLines())
    if (line != "xscn.ClearAll") macro << line << "\n";

  CXSectionAnalysisDoc other(&frame);
  other.OnNewDocument();
  auto otherView = CThickSectionView::createFor(other);
  otherView->EnsureRootSubSection();
  buildSection(other);
  other.model()->materials.GetHead()->maxTensileStrain = 0.01;
  other.model()->materials.GetHead()->maxCompressionStrain = 0.01;
  std::istringstream in(macro.str());
  std::ostringstream out;
  JournalInterpreter interpreter(DocumentAutomationObject(other), out);
  const JournalRunResult result = interpreter.Run(in);
  ASSERT_TRUE(result.ok) << result.line << ": " << result.description << "\n" << macro.str();
  const auto lc = other.model()->rootSubSection()->curAppLC();
  ASSERT_TRUE(lc && lc->scnForces());
  EXPECT_EQ(lc->name(), CString(L"LC2"));
  EXPECT_DOUBLE_EQ(lc->scnForces()->resultantNeutralAxisMoment, moment);
  otherView.reset();
}

}  // namespace plastic_dialog_test
