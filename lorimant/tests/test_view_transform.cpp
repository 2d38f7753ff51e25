// The section view's transformations of picked shapes with their journal
// lines, point rotation, model readiness and the fit of the view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/model/CDot.h"
#include "lorimant/view/CThickSectionView.h"
#include "test_view_support.h"

using view_test::SectionViewTest;

namespace {

// The transform tests pick shapes by looking up their record directly, then read the journal and
// the model's shape list to check what each transformation did.
class SectionTransform : public SectionViewTest {
 protected:
  // Picks the shape's first record, as a click would.
  void pickShape(CShapeAnalysis* s) { view->addPickList(view->findDspRecord(static_cast<const void*>(s))); }
  // The last call journalled (the comments a replay reads are passed over).
  std::string lastJournalLine() const {
    // Walks the last journal's lines from the end, skipping lines that start with an apostrophe;
    // returns an empty string when every line is skipped.
    const std::vector<std::string> all = lines(journals().back());
    for (auto it = all.rbegin(); it != all.rend(); ++it)
      if (it->rfind("'", 0) != 0) return *it;
    return {};
  }
  // The model's shape other than s.
  CShapeAnalysis* otherThan(const CShapeAnalysis* s) const {
    // Returns the first shape in the model's list that is not s; with exactly two shapes, this is
    // the copy.
    for (POSITION pos = model()->shapes.GetHeadPosition(); pos != nullptr;) {
      CShapeAnalysis* t = model()->shapes.GetNext(pos);
      if (t != s) return t;
    }
    return nullptr;
  }
};

// Compares the shape's extents with the expected box to within 1e-9.
void expectBox(const CShapeAnalysis* s, double x0, double y0, double x1, double y1) {
  Point<double> lo, hi;
  s->extents(&lo, &hi, 1);
  EXPECT_NEAR(lo.x, x0, 1e-9);
  EXPECT_NEAR(lo.y, y0, 1e-9);
  EXPECT_NEAR(hi.x, x1, 1e-9);
  EXPECT_NEAR(hi.y, y1, 1e-9);
}

// For example, (2, 1) turned 180 degrees about (1, 1): the offset (1, 0) becomes (-1, 0), which
// gives (0, 1).
TEST(RotatePoint, TurnsAboutTheCentre) {
  const struct {
    Point<double> p, centre;
    double degrees;
    Point<double> expected;
  } cases[] = {
      {{1, 0, 0}, {0, 0, 0}, 90, {0, 1, 0}},
      {{2, 1, 7}, {1, 1, 0}, 180, {0, 1, 7}},  // z is kept
      {{3, 4, 0}, {0, 0, 0}, -90, {4, -3, 0}},
      {{1, 1, 0}, {1, 1, 0}, 33, {1, 1, 0}},
  };
  for (const auto& c : cases) {
    Point<double> p = c.p;
    CThickSectionView::rotatePoint(p, c.centre, c.degrees);
    EXPECT_NEAR(p.x, c.expected.x, 1e-15) << c.degrees;
    EXPECT_NEAR(p.y, c.expected.y, 1e-15) << c.degrees;
    // z is compared exactly, since the rotation must not touch it.
    EXPECT_EQ(p.z, c.expected.z);
  }
}

TEST_F(SectionTransform, MirrorInPlaceAndDuplicateWithTheirJournalLines) {
  CShapeAnalysis* a = rectangle(L"a", 1, 0, 2, 1);
  openView();
  pickShape(a);
  // With (1, 0) as the last argument, x is negated: the box 1..3 becomes -3..-1, while y stays
  // 0..1.
  view->mirrorPicked(false, Point<double>(0, 0, 0), Point<double>(1, 0, 0));
  EXPECT_EQ(lastJournalLine(), "xscn.MirrorShape \"a\", 0,0,1,0");
  expectBox(a, -3, 0, -1, 1);
  EXPECT_TRUE(a->mark);  // the mirrored flag
  // A finished transformation clears the picks.
  EXPECT_EQ(view->COpenGLView::m_pickList.GetCount(), 0);

  pickShape(a);
  // With (0, 1), y is negated instead: the copy covers -1..0 and a itself is unchanged.
  view->mirrorPicked(true, Point<double>(0, 0, 0), Point<double>(0, 1, 0));
  CShapeAnalysis* b = otherThan(a);
  ASSERT_NE(b, nullptr);
  // The copy's name is read from the model, so the test does not depend on how copies are named.
  EXPECT_EQ(lastJournalLine(), "xscn.MirrorDuplicate \"a\", \"" + std::string(CStringA(b->name())) + "\",0,0,0,1");
  expectBox(b, -3, -1, -1, 0);
  expectBox(a, -3, 0, -1, 1);
  // Each mirror ran the change routine: two snapshots to go back between.
  EXPECT_TRUE(doc->CanUndo());
}

TEST_F(SectionTransform, MirrorStopsAtAPickWithoutRecord) {
  CShapeAnalysis* a = rectangle(L"a", 1, 0, 2, 1);
  openView();
  pickShape(a);
  // A pick with no display record behind it.
  view->COpenGLView::m_pickList.AddTail(987654);
  view->mirrorPicked(false, Point<double>(0, 0, 0), Point<double>(1, 0, 0));
  // The picks stay.
  EXPECT_EQ(view->COpenGLView::m_pickList.GetCount(), 2);
}

TEST_F(SectionTransform, TranslateInPlaceAndDuplicate) {
  CShapeAnalysis* a = rectangle(L"a", 0, 0, 2, 1);
  openView();
  pickShape(a);
  // The box 0..2 by 0..1 moved by (1, 2) becomes 1..3 by 2..3.
  view->translatePicked(Point<double>(1, 2, 0), false);
  EXPECT_EQ(lastJournalLine(), "xscn.TranslateShape \"a\",1,2");
  expectBox(a, 1, 2, 3, 3);
  EXPECT_EQ(view->COpenGLView::m_pickList.GetCount(), 0);

  pickShape(a);
  // The copy is made from the already moved a, so it lands at 2..4 by 4..5.
  view->translatePicked(Point<double>(1, 2, 0), true);
  CShapeAnalysis* b = otherThan(a);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(lastJournalLine(), "xscn.TranslateDuplicateShape \"a\",\"" + std::string(CStringA(b->name())) + "\",1,2");
  expectBox(b, 2, 4, 4, 5);
  // The new copy becomes the root's current shape.
  EXPECT_TRUE(root()->isCurrentShape(b));
}

TEST_F(SectionTransform, TranslateSkipsATargetHeldByAnotherShapeOfItsKind) {
  CShapeAnalysis* a = rectangle(L"a", 0, 0, 2, 1);
  rectangle(L"b", 3, 0, 2, 1);
  openView();
  const auto before = lines(journals().back()).size();
  pickShape(a);
  // This move would put a's origin at (3, 0), where b's lower-left corner already sits, so nothing
  // moves and no journal line is added.
  view->translatePicked(Point<double>(3, 0, 0), false);
  expectBox(a, 0, 0, 2, 1);
  EXPECT_EQ(lines(journals().back()).size(), before);
}

// A polygon has no defining points, so no origin to test the target
// against: it moves, turns and is copied like any other shape.
TEST_F(SectionTransform, PolygonsMoveTurnAndCopy) {
  auto* a = new CShapeAnalysis(model());
  // This right triangle has an area of 3.
  Point<double> corners[] = {{0, 0, 0}, {3, 0, 0}, {0, 2, 0}};
  a->polygon(root(), L"p", corners, 3, 0, nullptr);
  openView();
  ASSERT_TRUE(view->translateShape(a, Point<double>(1, 2, 0), false));
  expectBox(a, 1, 2, 4, 4);
  // Relative to (1, 2), the corners (0, 0), (3, 0), (0, 2) turn to (0, 0), (0, 3), (-2, 0), which
  // gives the box -1..1 by 2..5.
  ASSERT_TRUE(view->rotateShape(a, false, 1, 2, 90));
  expectBox(a, -1, 2, 1, 5);
  ASSERT_TRUE(view->translateShape(a, Point<double>(10, 0, 0), true));
  CShapeAnalysis* copy = otherThan(a);
  ASSERT_NE(copy, nullptr);
  expectBox(copy, 9, 2, 11, 5);
  // Both the copy and the original keep the triangle's area of 3.
  EXPECT_NEAR(copy->area(), 3.0, 1e-12);
  EXPECT_NEAR(a->area(), 3.0, 1e-12);
}

TEST_F(SectionTransform, RotateAboutTheShapesOwnOriginRotatesIt) {
  CShapeAnalysis* a = rectangle(L"a", 0, 0, 2, 1);
  openView();
  const Point<double> o = a->origin();
  ASSERT_EQ(o, Point<double>(0, 0, 0));
  pickShape(a);
  // A turn of 90 degrees about (0, 0) maps (x, y) to (-y, x): 0..2 by 0..1 becomes -1..0 by 0..2.
  view->rotatePicked(false, o.x, o.y, 90);
  EXPECT_EQ(lastJournalLine(), "xscn.RotateShape \"a\", 0,0,90");
  expectBox(a, -1, 0, 0, 2);

  pickShape(a);
  // A turn of 180 degrees negates both coordinates of the turned a, so the copy covers 0..1 by
  // -2..0.
  view->rotatePicked(true, 0, 0, 180);
  CShapeAnalysis* b = otherThan(a);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(lastJournalLine(),
            "xscn.RotateDuplicateShape \"a\", \"" + std::string(CStringA(b->name())) + "\", 0,0,180");
  expectBox(b, 0, -2, 1, 0);
}

TEST_F(SectionTransform, RotationWithAMeshIsRefused) {
  CShapeAnalysis* a = rectangle(L"a", 0, 0, 2, 1);
  mesh(a);
  openView();
  pickShape(a);
  const auto before = lines(journals().back()).size();
  // Refused: one message, the box unchanged, no journal line and the pick still held.
  view->rotatePicked(false, 0, 0, 90);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], CString(L"Mesh must be deleted before a shape may be rotated"));
  EXPECT_EQ(host.captions[0], CString(L"Transformations"));
  expectBox(a, 0, 0, 2, 1);
  EXPECT_EQ(lines(journals().back()).size(), before);
  EXPECT_EQ(view->COpenGLView::m_pickList.GetCount(), 1);
}

TEST_F(SectionTransform, WalksLeaveConstructionPointsAlone) {
  CShapeAnalysis* a = rectangle(L"a", 0, 0, 2, 1);
  root()->addConstructionPoint(5, 5);
  openView();
  pickShape(a);
  DspRecord* dot = nullptr;
  for (DspRecord* r : records(SectionRecord::kDot))
    if (static_cast<CDot*>(r->object)->location == Point<double>(5, 5, 0)) dot = r;
  ASSERT_NE(dot, nullptr);
  view->addPickList(dot);
  // The dot is picked but is not counted as a shape.
  EXPECT_EQ(view->pickedShapeNames(), std::vector<CString>{L"a"});
  view->translatePicked(Point<double>(1, 0, 0), false);
  expectBox(a, 1, 0, 3, 1);
  EXPECT_EQ(root()->constructionPoints[0]->location, Point<double>(5, 5, 0));
}

TEST_F(SectionTransform, EnsureRootSubSectionCreatesRootOnce) {
  openView();
  // The second call must find the root made by the first.
  view->EnsureRootSubSection();
  view->EnsureRootSubSection();
  int roots = 0;
  for (const CSubSection* s : model()->subSections) roots += s->name() == CString(L"root");
  EXPECT_EQ(roots, 1);
  EXPECT_EQ(model()->subSections.size(), 1u);
  EXPECT_EQ(model()->currentSubSection(), root());
}

// The view window after fullView: -half..half in x, -half*ratio.. in y,
// around the centre.
struct Fit {
  const char* what;
  int width, height;
  // The section's box in model units.
  double x, y, w, h;  // the section's box (w = 0: empty)
  // The expected world bounds after fullView.
  double xLo, xHi, yLo, yHi;
};

TEST_F(SectionTransform, FullViewShowsTheWholeSection) {
  const Fit fits[] = {
      {"empty section", 800, 600, 0, 0, 0, 0, -16, 16, -12, 12},
      {"10 x 2 rectangle", 800, 600, -5, -1, 10, 2, -6, 6, -4.5, 4.5},
      // A tall window must not clip the sides (0.6 max(w, h / aspect)).
      {"10 x 10 in a tall window", 400, 800, -5, -5, 10, 10, -6, 6, -12, 12},
      {"2 x 10 in a tall window", 400, 800, -1, -5, 2, 10, -3, 3, -6, 6},
  };
  for (const Fit& f : fits) {
    // Each case gets a fresh document and a new view.
    TearDown();
    SetUp();
    // A zero width leaves the section empty.
    if (f.w > 0) rectangle(L"r", f.x, f.y, f.w, f.h);
    openView(f.width, f.height);
    view->fullView();
    // The bounds are the centre plus the window offsets, as in ShownBoxOf.
    const double cx = view->m_center.x, cy = view->m_center.y;
    EXPECT_NEAR(cx + view->m_windowMin.x, f.xLo, 1e-5) << f.what;
    EXPECT_NEAR(cx + view->m_windowMax.x, f.xHi, 1e-5) << f.what;
    EXPECT_NEAR(cy + view->m_windowMin.y, f.yLo, 1e-5) << f.what;
    EXPECT_NEAR(cy + view->m_windowMax.y, f.yHi, 1e-5) << f.what;
  }
}

}  // namespace
