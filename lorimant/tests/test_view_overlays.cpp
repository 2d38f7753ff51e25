// What the section view draws over its records, without a window: the hover
// tooltip that ends with any change of the model and stays wholly inside
// the picture, and the grid labels at steps of 1, 2 or 5 x 10^k that never
// overlap and never stand empty.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "analysis/model/CMetal.h"
#include "lorimant/automation/ILorimant.h"
#include "lorimant/view/SectionViewInput.h"
#include "test_view_png.h"
#include "test_view_support.h"

using view_test::SaveViewPng;
using view_test::SectionViewTest;

namespace {

namespace C = SectionCommand;

constexpr Rgba8 kWhite{255, 255, 255, 255};
constexpr Rgba8 kBlack{0, 0, 0, 255};

// The box of the pixels of one colour in a picture.
struct Box {
  int left = 1 << 30, bottom = 1 << 30, right = -1, top = -1;
  int count = 0;
  void add(int x, int y) {
    left = std::min(left, x);
    right = std::max(right, x);
    bottom = std::min(bottom, y);
    top = std::max(top, y);
    ++count;
  }
};

// A section view of 800 x 600 pixels with its input: rectangle "a"
// [0,4]x[0,2] of "steel" and rectangle "b" [6,8]x[0,2] without a
// material; no grid.
class Tooltip : public SectionViewTest {
 protected:
  void SetUp() override {
    SectionViewTest::SetUp();
    a = rectangle(L"a", 0, 0, 4, 2);
    auto steel = std::make_shared<CMetal>();
    steel->name = L"steel";
    a->material(steel);
    rectangle(L"b", 6, 0, 2, 2);
    openView(800, 600);
    view->SetGridPosition(GridPosition::NoShow);
    input = std::make_unique<SectionViewInput>(*view, host);
  }
  void TearDown() override {
    input.reset();
    SectionViewTest::TearDown();
  }
  // The client pixel (y downwards) of a model point.
  CPoint at(double x, double y) const {
    const double left = view->m_center.x + view->m_windowMin.x;
    const double bottom = view->m_center.y + view->m_windowMin.y;
    const double w = view->m_windowMax.x - view->m_windowMin.x;
    const double h = view->m_windowMax.y - view->m_windowMin.y;
    return CPoint(static_cast<int>(std::lround((x - left) / w * 800)),
                  static_cast<int>(std::lround(600 - (y - bottom) / h * 600)));
  }
  // The white pixels of the picture: only a tooltip is white here.
  Box white() const {
    Box box;
    view->renderPixels();
    view->makeCurrent();
    glFinish();
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x)
        if (view->buffer()->pixel(x, y) == kWhite) box.add(x, y);
    return box;
  }

  CShapeAnalysis* a = nullptr;
  std::unique_ptr<SectionViewInput> input;
};

TEST(TooltipPlace, StaysInsideTheViewMovingOnlyAsFarAsNeeded) {
  // Text 30 x 8 in a view of 200 x 100: its box reaches 1 pixel left,
  // 5 below, 1 right and 1 above the text.
  const struct {
    CPoint anchor;
    CSize text;
    CPoint expected;
  } cases[] = {
      {{10, 10}, {30, 8}, {10, 10}},    // fits where it is
      {{169, 91}, {30, 8}, {169, 91}},  // just fits: box to 199 and 99
      {{190, 10}, {30, 8}, {169, 10}},  // past the right edge: in to 169
      {{10, 95}, {30, 8}, {10, 91}},    // past the top
      {{199, 99}, {30, 8}, {169, 91}},  // past both
      {{-5, 2}, {30, 8}, {1, 5}},       // past the left and the bottom
      {{50, 50}, {300, 8}, {1, 50}},    // wider than the view: its left edge in
  };
  for (const auto& c : cases) {
    const CPoint p = tooltipInside(c.anchor, c.text, 200, 100);
    EXPECT_EQ(p.x, c.expected.x) << c.anchor.x << "," << c.anchor.y;
    EXPECT_EQ(p.y, c.expected.y) << c.anchor.x << "," << c.anchor.y;
  }
}

TEST_F(Tooltip, GoesWithEveryChangeOfTheModelAndNeverShowsWhatIsGone) {
  doc->CheckPoint();
  // Rests on (x, y) and finds the tooltip of the shape named there.
  const auto shown = [&](double x, double y, const char* name) {
    input->mouseMove(at(x, y));
    input->hover(at(x, y));
    ASSERT_TRUE(view->tooltipShown());
    ASSERT_EQ(std::string(view->tooltipText().GetString()).rfind(std::string("id:") + name, 0), 0u)
        << view->tooltipText().GetString();
    ASSERT_GT(white().count, 0);
  };
  const auto gone = [&](const char* change) {
    SCOPED_TRACE(change);
    EXPECT_FALSE(view->tooltipShown());
    // The next picture shows no tooltip at all.
    EXPECT_EQ(white().count, 0);
  };

  // Renamed: the records stay, the name changes.
  input->leftUp(at(2, 1));
  shown(2, 1, "a");
  host.textAnswer = CString(L"c");
  view->RunCommand(C::Rename);
  ASSERT_NE(model()->findShape(CString(L"c")), nullptr);
  gone("renamed");

  // Given a material without any rebuild of the records.
  shown(7, 1, "b");
  ASSERT_EQ(std::string(view->tooltipText().GetString()), "id:b");
  auto alloy = std::make_shared<CMetal>();
  alloy->name = L"alloy";
  model()->findShape(CString(L"b"))->material(alloy);
  view->RefreshScene();
  gone("new material");

  // Moved up by 3.
  shown(7, 1, "b");
  input->leftUp(at(7, 1));
  view->translatePicked(Point<double>(0, 3, 0), false);
  gone("moved");

  // Deleted.
  shown(2, 1, "c");
  input->leftUp(at(2, 1));
  input->keyDown(ViewKey{ViewKeyCode::Delete});
  ASSERT_EQ(model()->findShape(CString(L"c")), nullptr);
  gone("deleted");

  // Undone: the model is another one.
  shown(7, 4, "b");
  input->keyDown(ViewKey{'Z', true});
  ASSERT_NE(model()->findShape(CString(L"c")), nullptr);
  gone("undone");

  // Another document takes over the window, and the pointer leaves.
  shown(2, 1, "c");
  view->OnActivateView(FALSE, nullptr, view.get());
  gone("deactivated");
  shown(2, 1, "c");
  input->mouseLeft();
  gone("pointer left");
}

TEST_F(Tooltip, StaysWhollyInsideThePictureAtItsEdges) {
  // "b" reaches the view's top-right corner.
  const float halfW = (view->m_windowMax.x - view->m_windowMin.x) / 2;
  const float halfH = (view->m_windowMax.y - view->m_windowMin.y) / 2;
  view->m_center.x = view->m_eye.x = 8.02f - halfW;
  view->m_center.y = view->m_eye.y = 2.02f - halfH;
  view->RefreshScene();
  // Resting on "b" by the right edge, then by the top edge (away from its
  // corners, whose points have tooltips of their own).
  for (const auto& [x, y, name] : {std::tuple{7.99, 1.0, "right"}, std::tuple{7.0, 1.99, "top"}}) {
    SCOPED_TRACE(name);
    const CPoint p = at(x, y);
    ASSERT_TRUE(p.x > 795 || p.y < 4) << p.x << "," << p.y;
    input->mouseMove(p);
    input->hover(p);
    ASSERT_TRUE(view->tooltipShown());
    EXPECT_EQ(std::string(view->tooltipText().GetString()), "id:b");
    SaveViewPng(*view, std::string("tooltip_at_") + name + "_edge");
    // The whole box: the text's size and its margins, inside the picture.
    const CSize text = view->textExtent(view->tooltipText(), -1);
    const Box box = white();
    EXPECT_EQ(box.right - box.left + 1, text.cx + COpenGLView::kLabelBoxLeft + COpenGLView::kLabelBoxRight);
    EXPECT_EQ(box.top - box.bottom + 1, text.cy + COpenGLView::kLabelBoxBelow + COpenGLView::kLabelBoxAbove);
    EXPECT_LE(box.right, 799);
    EXPECT_LE(box.top, 599);
    // And its text is there.
    EXPECT_GT(countPixels(box.left, box.bottom, box.right, box.top, [](const Rgba8& p) { return p == kBlack; }), 0);
  }
}

TEST_F(Tooltip, ALabelReachingPastTheLeftEdgeIsCutThereNotDropped) {
  // A boxed label whose text starts 4 pixels left of the picture: what is
  // inside shows, its box and its letters both.
  view->renderPixels();
  view->makeCurrent();
  view->projection();
  view->cameraPosition();
  const double perPixel = (view->m_windowMax.x - view->m_windowMin.x) / 800;
  const double left = view->m_center.x + view->m_windowMin.x;
  const double bottom = view->m_center.y + view->m_windowMin.y;
  view->text3DwithBackground(left - 4 * perPixel, bottom + 300.5 * perPixel, 0, 0, 0, 0, "lb", CStringA("WWWW"), 1, 1,
                             1, -1);
  glFinish();
  const int height = view->textExtent(CStringA("WWWW"), -1).cy;
  int white = 0, black = 0;
  for (int y = 300; y < 300 + height; ++y)
    for (int x = 0; x < 12; ++x) {
      const Rgba8 p = view->buffer()->pixel(x, y);
      white += p == kWhite ? 1 : 0;
      black += p == kBlack ? 1 : 0;
    }
  EXPECT_GT(white, 0);
  EXPECT_GT(black, 0);
}

// ---- grid labels ----

TEST(AxisLabelStep, OneTwoOrFiveTimesAPowerOfTenThatFits) {
  // The least step: the pitch in model units (minPitch x span / pixels), or
  // the grid's line spacing when larger; then the next 1, 2 or 5 x 10^k.
  const struct {
    double span, pixels, minPitch, lines, step;
  } cases[] = {
      {10, 1000, 50, 0, 0.5},        // least 0.5
      {10, 1000, 60, 0, 1},          // 0.6
      {10, 1000, 150, 0, 2},         // 1.5
      {10, 1000, 250, 0, 5},         // 2.5
      {10, 1000, 100, 0, 1},         // exactly 1
      {1000, 500, 40, 0, 100},       // 80
      {0.01, 800, 50, 0, 0.001},     // 0.000625
      {37, 740, 45, 0, 5},           // 2.25
      {250000, 1000, 30, 0, 10000},  // 7500
      {10, 1000, 10, 0.25, 0.5},     // the lines' 0.25 is larger than 0.1
      {10, 1000, 100, 0.5, 1},       // 1 stands on every second line
      // Lines 0.625 apart (a grid step of 2.5): 1 and 2 would fall between
      // them, 5 falls on every eighth.
      {20, 800, 40, 0.625, 5},
      // Lines 1.25 apart: 2 falls between, 5 on every fourth.
      {40, 800, 40, 1.25, 5},
      // Lines 0.625 apart over a span of 10: 5 would leave room for two
      // labels only; the smallest step that fits stays.
      {10, 530, 25, 0.625, 1},
      // Lines 1/320 apart (a deep zoom): none of 0.005, 0.01, 0.02 falls
      // on them; the smallest that fits stays.
      {0.05, 800, 40, 0.003125, 0.005},
      {0, 800, 40, 0, 0},  // no span
      {10, 0, 40, 0, 0},   // no pixels
      {-10, 800, 40, 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(axisLabelStep(c.span, c.pixels, c.minPitch, c.lines), c.step, c.step * 1e-9)
        << c.span << " " << c.pixels << " " << c.minPitch << " " << c.lines;
}

// True when d is 1, 2 or 5 x 10^k.
bool oneTwoFive(double d) {
  const double m = d / std::pow(10.0, std::floor(std::log10(d) + 1e-9));
  return std::fabs(m - 1) < 1e-6 || std::fabs(m - 2) < 1e-6 || std::fabs(m - 5) < 1e-6;
}

// A triangle with its base from x 20 to 23 at y 0 and its apex at (21, 2),
// with the grid behind it.
class GridLabels : public SectionViewTest {
 protected:
  void open(int width, int height) {
    openView(width, height);
    ILorimant::AddTriangle(*doc, L"root", L"T", 3, 1, 2, 20, 0, 0, 1, 0, 1);
    view->SetGridPosition(GridPosition::Behind);
    view->fullView();
    view->renderPixels();
  }
  // Every label inside the picture, none overlapping another, the values
  // of each axis a step of 1, 2 or 5 x 10^k apart, and every box showing
  // black text.
  void check(const std::string& where) {
    SCOPED_TRACE(where);
    // The picture lays the grid over what it shows; its labels follow.
    view->renderPixels();
    const std::vector<CThickSectionView::GridLabel> labels = view->gridLabels();
    const int w = view->width(), h = view->height();
    int xs = 0, ys = 0;
    for (std::size_t i = 0; i < labels.size(); ++i) {
      const auto& l = labels[i];
      (l.xAxis ? xs : ys) += 1;
      EXPECT_TRUE(l.left >= 0 && l.bottom >= 0 && l.right < w && l.top < h) << l.text.GetString();
      for (std::size_t k = i + 1; k < labels.size(); ++k) {
        const auto& o = labels[k];
        EXPECT_TRUE(l.right < o.left || o.right < l.left || l.top < o.bottom || o.top < l.bottom)
            << l.text.GetString() << " overlaps " << o.text.GetString();
      }
      const int ink = countPixels(l.left, l.bottom, l.right, l.top, [](const Rgba8& p) { return p == kBlack; });
      EXPECT_GT(ink, 0) << "empty box " << l.text.GetString();
    }
    EXPECT_GE(xs, 2);
    EXPECT_GE(ys, 2);
    for (const bool xAxis : {true, false}) {
      std::vector<double> values;
      for (const auto& l : labels)
        if (l.xAxis == xAxis) values.push_back(l.value);
      for (std::size_t i = 1; i < values.size(); ++i) {
        const double d = values[i] - values[i - 1];
        EXPECT_TRUE(oneTwoFive(d)) << d;
        EXPECT_NEAR(d, values[1] - values[0], 1e-9 * std::fabs(d));
      }
    }
  }
};

TEST_F(GridLabels, StepsOfOneTwoOrFiveNeverOverlappingNeverEmpty) {
  for (const auto& [w, hgt] : {std::pair{800, 600}, std::pair{400, 700}, std::pair{1000, 300}}) {
    open(w, hgt);
    const std::string size = std::to_string(w) + "x" + std::to_string(hgt);
    check(size + " fitted");
    if (w == 800) SaveViewPng(*view, "grid_labels_triangle");
    // Zoomed in and out about a point of the triangle, and panned.
    const CPoint apex(w / 2, hgt / 2);
    int zoomed = 0;
    for (int steps : {5, 20, 40}) {
      for (int i = 0; i < steps; ++i) view->zoomStepAt(ZoomIn, apex.x, apex.y);
      zoomed += steps;
      view->RefreshScene();
      check(size + " in " + std::to_string(zoomed));
    }
    for (int i = 0; i < 140; ++i) view->zoomStepAt(ZoomOut, apex.x, apex.y);
    view->RefreshScene();
    check(size + " out");
    Point<float> delta(137, -59, 0);
    view->pan(&delta, 1);
    view->RefreshScene();
    check(size + " panned");
    view.reset();
    doc = std::make_unique<CXSectionAnalysisDoc>(&frame);
    doc->OnNewDocument();
  }
}

}  // namespace
