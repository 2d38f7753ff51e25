// A sub-section in the OpenGL view: shape fill and outline records on fresh
// display lists, the weld record, and the name labels.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "analysis/model/CMetal.h"
#include "analysis/tests/test_view_support.h"
#include "drevoline/mesh/CWeld.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "test_union_support.h"

using namespace union_test;

namespace {

// Records the labels instead of drawing them.
class LabelView : public TestView {
 public:
  // Holds every argument text3D received, so tests can read where, in what colour and with what
  // text each label was drawn.
  struct Label {
    double x, y, z;
    float r, g, b;
    std::string placement;
    CStringA text;
    int font;
  };
  std::vector<Label> labels;
  // Records the label in call order instead of drawing it.
  void text3D(double x, double y, double z, float r, float g, float b, const char* placement, CStringA text,
              int font) override {
    labels.push_back({x, y, z, r, g, b, placement, text, font});
  }
};

// Each test gets a fresh model and one shared metal, which rect gives to positive shapes.
struct SubSectionDisplay : ::testing::Test {
  CXSectionAnalysis model;
  CSubSection* root = model.rootSubSection();
  std::shared_ptr<CMetal> metal = std::make_shared<CMetal>();

  // The sign is set on the curve before the shape wraps it; holes get no material.
  CShapeAnalysis* rect(CSubSection* s, const wchar_t* name, double x0, double y0, double x1, double y1, int sign) {
    auto c = polylineRectangle(x0, y0, x1, y1);
    c->sign(sign);
    auto* shape = new CShapeAnalysis(c.release());
    shape->name(name);
    shape->supportKind = -1;  // neither bulb nor simple support
    if (sign > 0) shape->material(metal);
    model.addShapeToLists(s, shape);
    return shape;
  }
};

// The 8 by 8 solid and the 2 by 2 hole each get two records, fill and outline, each on its own
// list, and the hole is drawn at a higher priority than the solid.
TEST_F(SubSectionDisplay, ShapesGetFillAndOutlineRecordsAndDraw) {
  SizedView v(64, 64);  // model window -5..5 in both directions
  metal->setColour(1.0, 0.0, 0.0);
  CShapeAnalysis* solid = rect(root, L"solid", -4, -4, 4, 4, 1);
  CShapeAnalysis* hole = rect(root, L"hole", -1, -1, 1, 1, -1);
  // Reset to 0 so the check below shows that displayShapes raises it to 5.
  v.view.m_maxPriority = 0;
  root->displayShapes(&v.view.m_displayList, &v.view);

  ASSERT_EQ(v.view.m_displayList.GetCount(), 4);
  struct Expect {
    CShapeAnalysis* shape;
    int priority;
  } expected[] = {{solid, 3}, {solid, 3}, {hole, 4}, {hole, 4}};
  std::set<int> lists;
  POSITION pos = v.view.m_displayList.GetHeadPosition();
  for (const Expect& e : expected) {
    DspRecord* r = v.view.m_displayList.GetNext(pos);
    EXPECT_EQ(r->object, static_cast<void*>(e.shape));
    EXPECT_EQ(r->type, 32u);
    EXPECT_EQ(r->drawPriority, e.priority);
    EXPECT_EQ(r->flags, 0x20);
    EXPECT_NE(r->listId, 0);
    lists.insert(r->listId);
  }
  EXPECT_EQ(lists.size(), 4u);
  EXPECT_EQ(v.view.m_maxPriority, 5);
  // The solid's first list is the one in the head record.
  EXPECT_EQ(solid->displayList1, static_cast<unsigned>(v.view.m_displayList.GetHead()->listId));

  v.view.resetCameraPostDisplayList(0, 1, 0);
  const COffscreenContext* b = v.view.buffer();
  // On the 64 pixel view of -5..5, a pixel spans 10/64 of a unit. Pixel 48 is about 2.5, inside
  // the solid but outside the hole; pixel 32 is the centre, in the hole; pixel 2 is about -4.7,
  // outside the solid.
  EXPECT_EQ(b->pixel(48, 48), kRed);    // inside the solid
  EXPECT_EQ(b->pixel(32, 32), kWhite);  // inside the hole
  EXPECT_EQ(b->pixel(2, 2), kBackground);

  // Displaying again replaces the records on new lists.
  root->displayShapes(&v.view.m_displayList, &v.view);
  // The count stays at 4 because the old records are replaced, not appended.
  EXPECT_EQ(v.view.m_displayList.GetCount(), 4);
}

// Asking to display a shape that has no parent throws a std::logic_error.
TEST_F(SubSectionDisplay, ShapeWithoutOwnerIsRefused) {
  SizedView v(8, 8);
  CShapeAnalysis loose;
  try {
    root->displayShape(&loose, &v.view.m_displayList, &v.view);
    FAIL() << "no error";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "Parent object not defined");
  }
}

// A weld box from (-2,-2) to (2,2) covers the centre pixel 32 but not pixel 4, which is about
// -4.4.
TEST_F(SubSectionDisplay, WeldsShowAsBoxes) {
  SizedView v(64, 64);
  auto* w = new CWeld(L"root");
  w->pt1 = Point<double>(-2, -2, 0);
  w->pt2 = Point<double>(2, 2, 0);
  w->limits();
  root->welds.push_back(w);
  // showWelds returns its record rather than putting it on the view's list, so the test adds it.
  DspRecord* r = root->showWelds();
  EXPECT_EQ(r->name, L"showWelds");
  EXPECT_EQ(r->type, 0x40000000u);
  EXPECT_NE(r->listId, 0);
  v.view.m_displayList.AddTail(r);
  v.view.resetCameraPostDisplayList(0, 1, 0);
  const COffscreenContext* b = v.view.buffer();
  EXPECT_NE(b->pixel(32, 32), kBackground);  // grey over the box
  EXPECT_EQ(b->pixel(4, 4), kBackground);
}

// Expects one label for the shape and then one for the sub-section holding a union. Each is red,
// centred ("cc"), uses font -1, sits at z 0 and lies inside its own 2 by 2 square.
TEST_F(SubSectionDisplay, NamesAreLabelledInRedAtInteriorPoints) {
  LabelView view;
  rect(root, L"a", 0, 0, 2, 2, 1);
  auto* child = new CSubSection(&model, root);
  child->name(L"kid");
  root->addChildSubSection(child);
  model.subSections.push_back(child);
  CList<CCompositeCurve*> curves;
  curves.AddTail(signedCurve(polylineRectangle(10, 0, 12, 2), 1));
  child->createUnion(&curves, metal);

  root->displayIDs(&view);
  ASSERT_EQ(view.labels.size(), 2u);
  const char* texts[] = {"a", "kid"};
  const double xs[] = {0, 10};
  for (int i = 0; i < 2; ++i) {
    const auto& l = view.labels[i];
    EXPECT_EQ(l.text, texts[i]);
    EXPECT_GT(l.x, xs[i]);
    EXPECT_LT(l.x, xs[i] + 2);
    EXPECT_GT(l.y, 0.0);
    EXPECT_LT(l.y, 2.0);
    EXPECT_EQ(l.z, 0.0);
    EXPECT_EQ((std::vector<float>{l.r, l.g, l.b}), (std::vector<float>{1, 0, 0}));
    EXPECT_EQ(l.placement, "cc");
    EXPECT_EQ(l.font, -1);
  }
}

}  // namespace
