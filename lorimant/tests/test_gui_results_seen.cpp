// Results as the screen shows them, reached through the windows a user
// uses (the view's commands as its menu sends them, the dialogs' own
// buttons and lists) on the meshed 4 x 2 rectangle (corners (0,0) and
// (4,2), US units): the contour of PlotResult, the plastic and Cozzone
// arrows, the plastic location list after a second Solve, a strain contour
// from the bending dialog, and a point from the Relative Point dialog. The
// canvas is read back from the screen.
#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "analysis/model/CLoadCondition.h"
#include "analysis/model/CLog.h"
#include "analysis/model/CMetal.h"
#include "analysis/model/CResultLocation.h"
#include "analysis/model/CSectionForces.h"
#include "analysis/model/Utilities.h"
#include "drevoline/section/CSubSection.h"
#include "lorimant/analyses/BendingDialogLogic.h"
#include "lorimant/analyses/CozzoneLogic.h"
#include "lorimant/analyses/PlasticBendingLogic.h"
#include "lorimant/shapes/CRelativePoint.h"
#include "lorimant/tests/test_bending_dialog_support.h"
#include "lorimant/tests/test_cozzone_support.h"
#include "lorimant/tests/test_gui_section_view_support.h"
#include "lorimant/tests/test_view_handle.h"
#include "lorimant/tests/test_view_probe.h"
#include "lorimant/ui/CCozzoneDlg.h"
#include "lorimant/ui/CPlasticBendingAboutNADlg.h"
#include "lorimant/ui/CUnrestrainedBendingDlg.h"
#include "lorimant/ui/CommandIds.h"
#include "lorimant/view/SectionViewCommands.h"
#include "lorimant/view/services/ServiceParts.h"
#include "lorimant/view/services/ViewResults.h"
#include "platform/tests/DialogTestSupport.h"
#include "platform/ui/CListCtrlEx.h"

namespace gui_results_seen_test {

using namespace gui_lorimant_test;
using dialog_test::Choose;
using dialog_test::Click;
using dialog_test::Type;
namespace C = SectionCommand;
using Plastic = PlasticBendingLogic;
using B = BendingDialogLogic;
using S = CozzoneLogic;

bool near(const wxColour& c, double r, double g, double b) {
  return std::abs(c.Red() - r * 255) <= 24 && std::abs(c.Green() - g * 255) <= 24 && std::abs(c.Blue() - b * 255) <= 24;
}
bool blue(const wxColour& c) { return c.Blue() > 200 && c.Red() < 40 && c.Green() < 40; }

class GuiResultsSeen : public GuiSectionViewTest {
 protected:
  void SetUp() override {
    GuiSectionViewTest::SetUp();
    if (HasFatalFailure()) return;
    openBuiltSection([this](CXSectionAnalysisDoc& d) { build(d); });
  }
  void TearDown() override {
    CDialog::SetModalHook(nullptr);
    GuiSectionViewTest::TearDown();
  }

  // The rectangle, of a metal with yields, ultimates and strain limits.
  virtual void build(CXSectionAnalysisDoc& d) {
    bending_dialog_test::buildSection(d);
    auto metal = d.model()->materials.GetHead();
    metal->maxTensileStrain = metal->maxCompressionStrain = 0.01;
  }
  CSubSection* root() const { return doc->model()->rootSubSection(); }
  std::string lastLine() const { return lines(doc->journal()->path()).back(); }
  // The canvas as the screen shows it once it has painted, its frame on
  // top.
  wxImage screen() {
    // Over the dialogs, which the screen would show instead.
    frame->Raise();
    gui_test::WaitForPaint(*canvas);
    wxBitmap bitmap(canvas->GetSize(), 24);
    {
      wxMemoryDC memory(bitmap);
      gui_test::CopyWindowInto(memory, *canvas, canvas->GetScreenPosition());
    }
    return bitmap.ConvertToImage();
  }
  // Pixels of the image from (x0, y0) to (x1, y1) (y downwards, both
  // included) for which test holds.
  static int count(const wxImage& image, int x0, int y0, int x1, int y1,
                   const std::function<bool(const wxColour&)>& test) {
    int n = 0;
    for (int y = std::max(0, y0); y <= std::min(y1, image.GetHeight() - 1); ++y)
      for (int x = std::max(0, x0); x <= std::min(x1, image.GetWidth() - 1); ++x)
        n += test(wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y))) ? 1 : 0;
    return n;
  }
  // The blue run from the centroid (2, 1) along x, to whichever side the
  // arrow points: 12 % of the canvas's width long, its shaft checked from
  // 8 pixels past the start to 14 before the tip (the head is wider).
  int arrowColumns(const wxImage& image) const {
    const wxPoint c = at(2, 1);
    const int length = canvas->GetClientSize().x * 12 / 100;
    int best = 0;
    for (int side : {-1, 1}) {
      int columns = 0;
      for (int d = 8; d <= length - 14; ++d)
        columns += count(image, c.x + side * d, c.y - 2, c.x + side * d, c.y + 2, blue) > 0;
      best = std::max(best, columns);
    }
    return best;
  }
  int shaftColumns() const { return canvas->GetClientSize().x * 12 / 100 - 21; }
  // The pixels of the two ends of the scale in the upper and lower halves
  // of the rectangle (a margin of 4 pixels kept from its edges and the
  // axis).
  struct Halves {
    int hiAbove, loAbove, hiBelow, loBelow;
  };
  Halves endColours(const wxImage& image) const {
    const CSubSection* sub = root();
    double r[2], g[2], b[2];
    getColorZeroGreen(sub->resultMax, sub->resultMin, sub->resultMax, &r[0], &g[0], &b[0]);
    getColorZeroGreen(sub->resultMin, sub->resultMin, sub->resultMax, &r[1], &g[1], &b[1]);
    const wxPoint lo = at(0, 0), mid = at(4, 1), hi = at(4, 2);
    const auto end = [&](int i) { return [&, i](const wxColour& c) { return near(c, r[i], g[i], b[i]); }; };
    return {count(image, lo.x + 4, hi.y + 4, mid.x - 4, mid.y - 4, end(0)),
            count(image, lo.x + 4, hi.y + 4, mid.x - 4, mid.y - 4, end(1)),
            count(image, lo.x + 4, mid.y + 4, mid.x - 4, lo.y - 4, end(0)),
            count(image, lo.x + 4, mid.y + 4, mid.x - 4, lo.y - 4, end(1))};
  }

  // Bending about x: the scale's two end colours each show along one long
  // edge (a quarter of a percent of a half at least), never in the other
  // half.
  void expectEndsInTheirHalves(const wxImage& image) const {
    const Halves h = endColours(image);
    const int half = (at(4, 1).x - at(0, 1).x - 8) * (at(0, 1).y - at(0, 2).y - 8);
    ASSERT_GT(half, 1000);
    const bool topHigh = h.hiAbove > h.loAbove;
    EXPECT_GT(topHigh ? h.hiAbove : h.loAbove, half / 400);
    EXPECT_GT(topHigh ? h.loBelow : h.hiBelow, half / 400);
    EXPECT_EQ(topHigh ? h.loAbove + h.hiBelow : h.hiAbove + h.loBelow, 0);
  }

  // The colour scale stands at the right edge over the middle half of the
  // height (16 pixels wide, 8 from the edge): its top shows the highest
  // value's colour, its bottom the lowest's.
  void expectScaleBar(const wxImage& image) const {
    double r[2], g[2], b[2];
    const CSubSection* sub = root();
    getColorZeroGreen(sub->resultMax, sub->resultMin, sub->resultMax, &r[0], &g[0], &b[0]);
    getColorZeroGreen(sub->resultMin, sub->resultMin, sub->resultMax, &r[1], &g[1], &b[1]);
    const wxSize size = canvas->GetClientSize();
    const int x = size.x - 16, top = size.y / 4 + 1, bottom = size.y * 3 / 4 - 2;
    const wxColour atTop(image.GetRed(x, top), image.GetGreen(x, top), image.GetBlue(x, top));
    const wxColour atBottom(image.GetRed(x, bottom), image.GetGreen(x, bottom), image.GetBlue(x, bottom));
    EXPECT_TRUE(near(atTop, r[0], g[0], b[0])) << atTop.GetAsString().ToStdString();
    EXPECT_TRUE(near(atBottom, r[1], g[1], b[1])) << atBottom.GetAsString().ToStdString();
  }
};

// The rectangle of the Cozzone dialogs' tests (a metal complete for
// Cozzone's method).
class GuiCozzoneSeen : public GuiResultsSeen {
 protected:
  void build(CXSectionAnalysisDoc& d) override { cozzone_test::buildRectangle(d); }
};

// The plastic dialog through its window: Solve draws the two arrows at
// once; Stress chosen in its plot list journals PlotResult and shows the
// contour, each end colour of its scale in one half only, the arrows
// still over it; a second Solve at another angle refills the location
// list at once.
TEST_F(GuiResultsSeen, PlasticSolveAndPlotResultShowArrowsContourAndNewLocations) {
  menu(C::PlasticAnalysis);
  auto* logic = dynamic_cast<Plastic*>(ResultsOf(view_test::ServicesOf(*view)).plasticDialog());
  ASSERT_NE(logic, nullptr);
  auto* w = dynamic_cast<CPlasticBendingAboutNADlg*>(logic->window());
  ASSERT_NE(w, nullptr);
  Type(*w, Plastic::IDC_LOAD_NAME, "LC1");
  Type(*w, Plastic::IDC_ANGLE, "0");
  Click(*w, Plastic::IDC_SOLVE);
  gui_test::Flush();
  EXPECT_GE(arrowColumns(screen()), shaftColumns());

  Choose(*w, Plastic::IDC_PLOT, 1);
  EXPECT_EQ(lastLine(), "xscn.PlotResult QHT_STRESSZZ");
  const wxImage contour = screen();
  gui_test::SaveWindowPng(*frame, "gui_results_plastic_contour");
  expectEndsInTheirHalves(contour);
  expectScaleBar(contour);
  EXPECT_GE(arrowColumns(contour), shaftColumns());

  const std::size_t before = root()->resultLocations.size();
  ASSERT_GT(before, 0u);
  const double firstBefore = root()->resultLocations.front()->value;
  Type(*w, Plastic::IDC_LOAD_NAME, "LC2");
  Type(*w, Plastic::IDC_ANGLE, "90");
  Click(*w, Plastic::IDC_SOLVE);
  gui_test::Flush();
  const auto& locations = root()->resultLocations;
  ASSERT_FALSE(locations.empty());
  EXPECT_NE(locations.front()->value, firstBefore);
  ASSERT_EQ(w->locationList()->GetItemCount(), static_cast<int>(locations.size()));
  for (std::size_t i = 0; i < locations.size(); ++i)
    EXPECT_EQ(w->locationList()->GetItemText(static_cast<long>(i), Plastic::kStress),
              WholeNumberText(locations[i]->value))
        << i;
  Click(*w, IDCANCEL);
}

// Cozzone's dialog (modal) through its window: after Solve the screen
// shows the resisting moment's arrow along the principal x axis.
TEST_F(GuiCozzoneSeen, SolveShowsItsArrow) {
  bool ran = false;
  CDialog::SetModalHook([&](CDialog& dialog) {
    ran = true;
    auto* w = dynamic_cast<CCozzoneDlg*>(&dialog);
    ASSERT_NE(w, nullptr);
    EXPECT_LT(arrowColumns(screen()), shaftColumns() / 2);
    Choose(*w, S::IDC_FM_SOURCE, S::kFmFty);
    Choose(*w, S::IDC_FO_SOURCE, S::kFoGiven);
    Type(*w, S::IDC_FO, "40000");
    Click(*w, S::IDC_SOLVE);
    gui_test::Flush();
    EXPECT_EQ(lastLine(), "xscn.ComputeCozzonePlasticMomentsGivenFo 60000,40000");
    EXPECT_GE(arrowColumns(screen()), shaftColumns());
    gui_test::SaveWindowPng(*frame, "gui_results_cozzone");
    Click(*w, S::IDC_CLOSE);
  });
  menu(C::CozzoneMethod);
  EXPECT_TRUE(ran);
}

// The bending dialog with Strain chosen after APPLY: a strain contour, its
// colour scale drawn beside it and running over the strains,
// -+ M c / (E I) = 1000 x 1 / (10.5e6 x 8/3), not over the stresses (375 psi).
TEST_F(GuiResultsSeen, BendingWithStrainChosenShowsAStrainContour) {
  menu(C::UnrestrainedBending);
  auto* logic = dynamic_cast<B*>(ResultsOf(view_test::ServicesOf(*view)).bendingDialog());
  ASSERT_NE(logic, nullptr);
  auto* w = dynamic_cast<CUnrestrainedBendingDlg*>(logic->window());
  ASSERT_NE(w, nullptr);
  Type(*w, B::IDC_LOAD_NAME, "LC1");
  Type(*w, B::IDC_INPUT1, "0");
  Type(*w, B::IDC_INPUT2, "1000");
  Type(*w, B::IDC_INPUT3, "0");
  Click(*w, B::IDC_APPLY);
  gui_test::Flush();
  Choose(*w, B::IDC_PLOT, 1);
  const double strain = 1000.0 * 1.0 / (10.5e6 * 8.0 / 3.0);
  EXPECT_EQ(root()->resultKind, STRAIN_ZZ);
  EXPECT_NEAR(root()->resultMax, strain, 0.01 * strain);
  EXPECT_NEAR(root()->resultMin, -strain, 0.01 * strain);
  const wxImage image = screen();
  gui_test::SaveWindowPng(*frame, "gui_results_strain_contour");
  expectEndsInTheirHalves(image);
  expectScaleBar(image);
  Click(*w, IDCANCEL);
}

// A point from the Relative Point dialog's Apply shows at once, and Full
// View from the menu takes it into the picture.
TEST_F(GuiResultsSeen, RelativePointShowsAtOnceAndFullViewFitsIt) {
  menu(C::RelativePoint);
  auto* relative = dynamic_cast<CRelativePoint*>(view_test::HeldDialogOf(*view, view_test::HeldDialog::RelativePoint));
  ASSERT_NE(relative, nullptr);
  auto* w = dynamic_cast<CQHTDialogEx*>(relative->window());
  ASSERT_NE(w, nullptr);
  Type(*w, CRelativePoint::IDC_BASE_X, "4");
  Type(*w, CRelativePoint::IDC_BASE_Y, "2");
  Type(*w, CRelativePoint::IDC_DELTA_X, "-1");
  Type(*w, CRelativePoint::IDC_DELTA_Y, "-1");
  const wxImage before = screen();
  Click(*w, IDOK);
  EXPECT_EQ(lastLine(), "xscn.AddPoint \"root\",3,1");
  const wxPoint p = at(3, 1);
  const wxImage inside = screen();
  int changed = 0;
  for (int y = p.y - 3; y <= p.y + 3; ++y)
    for (int x = p.x - 3; x <= p.x + 3; ++x)
      changed += before.GetRed(x, y) != inside.GetRed(x, y) || before.GetGreen(x, y) != inside.GetGreen(x, y) ||
                 before.GetBlue(x, y) != inside.GetBlue(x, y);
  EXPECT_GT(changed, 4);

  // Far outside the rectangle: Full View fits the point too.
  Type(*w, CRelativePoint::IDC_BASE_X, "20");
  Type(*w, CRelativePoint::IDC_BASE_Y, "15");
  Type(*w, CRelativePoint::IDC_DELTA_X, "0");
  Type(*w, CRelativePoint::IDC_DELTA_Y, "0");
  Click(*w, IDOK);
  Click(*w, IDCANCEL);
  menu(C::FullView);
  const view_test::ShownBox shown = view_test::ShownBoxOf(*view);
  EXPECT_LT(shown.left, 0.0);
  EXPECT_GT(shown.right, 20.0);
  EXPECT_LT(shown.bottom, 0.0);
  EXPECT_GT(shown.top, 15.0);
  const wxPoint far = at(20, 15);
  const wxImage fitted = screen();
  gui_test::SaveWindowPng(*frame, "gui_results_relative_point");
  const wxColour background(fitted.GetRed(5, 5), fitted.GetGreen(5, 5), fitted.GetBlue(5, 5));
  EXPECT_GT(
      count(fitted, far.x - 3, far.y - 3, far.x + 3, far.y + 3, [&](const wxColour& c) { return c != background; }), 4);
}

}  // namespace gui_results_seen_test
