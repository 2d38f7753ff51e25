// A mesh in the OpenGL view: the element picture, the contour picture with
// its zero line, the line plot of a sub-section, and the result extremes
// that scale them.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "analysis/model/CLoadCondition.h"
#include "analysis/model/CMetal.h"
#include "analysis/model/CSectionForces.h"
#include "analysis/tests/test_view_support.h"
#include "drevoline/mesh/CFENodeAnalysis.h"
#include "drevoline/mesh/CFEQuad4.h"
#include "drevoline/mesh/CFETrng3.h"
#include "drevoline/section/CSubSection.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "drevoline/tests/test_mesher_support.h"
#include "test_union_support.h"

using namespace mesher_test;

namespace {

using Field = std::function<double(double x, double y)>;

// A triangle (or quadrilateral) mesh of the square (x0, y0)-(x1, y1) in
// metal's colour, its elements built.
std::unique_ptr<CMesh> squareMesh(const CMetal* metal, double x0, double y0, double x1, double y1, double spacing,
                                  ELEMENT_TYPE type = TRNG3) {
  auto curve = polygonCurve(rectangle(x0, y0, x1, y1));
  auto m = std::make_unique<CMesh>();
  m->maxRemoves = INT_MAX;
  m->elementType = type;
  m->create(20, curve.get(), 0, nullptr, nullptr, spacing, metal);
  m->create2DFEM(1.0);
  return m;
}

// Gives every node the stress f at its position.
void setStress(CMesh& m, const Field& f) {
  for (auto& n : m.nodes) n->setResult(STRESS_ZZ, f(n->position.x, n->position.y));
}

Rgba8 at(const SizedView& v, int x, int y) { return v.view.buffer()->pixel(x, y); }

bool isBlack(const Rgba8& p) { return p.red < 8 && p.green < 8 && p.blue < 8; }

// The root sub-section of a model, its applied load condition carrying
// section forces.
struct Loaded {
  CXSectionAnalysis model;
  CSubSection& s = *model.rootSubSection();
  std::shared_ptr<CLoadCondition> lc = std::make_shared<CLoadCondition>();
  Loaded() {
    lc->ScnLoadCondition(L"lc");
    s.curAppLC(lc);
  }
  CSectionForces* sf() { return lc->scnForcesMutable(); }
  // The sub-section takes the mesh; returned for the test's use.
  CMesh* own(std::unique_ptr<CMesh> m) {
    s.meshes.push_back(m.release());
    return s.meshes.back();
  }
  // A union of the square (x0, y0)-(x1, y1) in metal.
  void square(double x0, double y0, double x1, double y1, std::shared_ptr<CMetal> metal) {
    CList<CCompositeCurve*> curves;
    curves.AddTail(union_test::signedCurve(union_test::polylineRectangle(x0, y0, x1, y1), 1));
    s.createUnion(&curves, std::move(metal));
  }
};

TEST(MeshDisplay, ElementPictureFillsTheMeshWithDarkOutlines) {
  SizedView v(64, 64);  // model window -5..5
  CMetal metal;
  metal.setColour(1.0, 0.0, 0.0);
  auto m = squareMesh(&metal, -4, -4, 4, 4, 1.0);
  m->material = std::make_shared<CMetal>(metal);
  DspRecord* r = m->display();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->name, L"Mesh2D::display");
  EXPECT_EQ(r->type, 0x60000000u);
  EXPECT_EQ(r->drawPriority, 6);
  EXPECT_EQ(r->object, static_cast<void*>(m.get()));
  EXPECT_NE(r->listId, 0);
  v.view.m_displayList.AddTail(r);
  v.view.resetCameraPostDisplayList(0, 1, 0);

  // Inside: the material's red as the lighting shades it, never the
  // background (a culled face would leave it). Row 32 crosses the heavy
  // boundary at x = -4 (column 6.4): the darkest pixel there is black.
  int reddish = 0;
  for (int x = 12; x <= 52; x += 4) {
    const Rgba8 p = at(v, x, 30);
    EXPECT_NE(p, kBackground) << x;
    reddish += p.red > p.green && p.red > p.blue;
  }
  EXPECT_GT(reddish, 5);
  bool blackBoundary = false;
  for (int x = 4; x <= 9; ++x) blackBoundary = blackBoundary || isBlack(at(v, x, 30));
  EXPECT_TRUE(blackBoundary);
  EXPECT_EQ(at(v, 1, 1), kBackground);
}

// An outline's pixel: black, or near it as the lighting shades the black of
// a contour picture's outlines.
bool isOutline(const Rgba8& p) { return std::max({p.red, p.green, p.blue}) < 64; }

// Pixels of the drawn picture that an outline takes only when every element
// is drawn over it again as a black outlined polygon: none, or a stray
// pixel at a node, when the picture outlines every edge of every element.
int pixelsOutlinedPolygonsAdd(SizedView& v, const CMesh& m) {
  const COffscreenContext& b = *v.view.buffer();
  std::vector<Rgba8> drawn;
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x) drawn.push_back(b.pixel(x, y));
  EXPECT_TRUE(v.view.makeCurrent());
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_CULL_FACE);
  glColor3f(0.0f, 0.0f, 0.0f);
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  glBegin(GL_TRIANGLES);
  for (const auto& e : m.trng3Elements)
    for (const auto& n : e->nodes) glVertex3d(n->position.x, n->position.y, 0.0);
  glEnd();
  glBegin(GL_QUADS);
  for (const auto& e : m.quad4Elements)
    for (int i = 0; i < 4; ++i) glVertex3d(e->node(i)->position.x, e->node(i)->position.y, 0.0);
  glEnd();
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glFinish();
  int changed = 0;
  std::size_t i = 0;
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x) changed += !isOutline(drawn[i++]) && isOutline(b.pixel(x, y));
  return changed;
}

// Each edge that two elements share is drawn once; the picture still
// outlines every element, in the element and the contour pictures, of
// triangles and of quadrilaterals, mirrored (clockwise) or not.
TEST(MeshDisplay, EveryElementEdgeIsOutlined) {
  struct Case {
    ELEMENT_TYPE type;
    bool contour;
    bool mirrored;
  };
  for (const Case c : {Case{TRNG3, false, false}, Case{QUAD4, false, false}, Case{TRNG3, true, false},
                       Case{QUAD4, true, false}, Case{TRNG3, false, true}}) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " contour " << c.contour << " mirrored " << c.mirrored);
    SizedView v(160, 160);
    Loaded l;
    CMesh* m = l.own(squareMesh(nullptr, -4.5, -4, 4, 4.5, 0.8, c.type));
    if (c.mirrored) {
      Point<double> a(0, -1, 0), b(0, 1, 0);
      m->mirror(a, b);
    }
    // Positive everywhere: no zero line over the outlines.
    setStress(*m, [](double x, double y) { return 20.0 + x + 0.5 * y; });
    l.s.maxmin(l.sf(), STRESS_ZZ);
    DspRecord* r = c.contour ? m->displaySmooth(&l.s) : m->display();
    ASSERT_NE(r, nullptr);
    v.view.m_displayList.AddTail(r);
    v.view.resetCameraPostDisplayList(0, 1, 0);
    EXPECT_LE(pixelsOutlinedPolygonsAdd(v, *m), 2);
  }
}

// The pixels of the view with record alone in its list, the record then
// deleted.
std::vector<Rgba8> pictureOf(SizedView& v, DspRecord* record) {
  v.view.m_displayList.AddTail(record);
  v.view.resetCameraPostDisplayList(0, 1, 0);
  std::vector<Rgba8> out;
  const COffscreenContext& b = *v.view.buffer();
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x) out.push_back(b.pixel(x, y));
  v.view.clearDisplay();
  return out;
}

// A record of the mesh's faces drawn one element at a time, lit as the
// mesh's own record draws them, in each element's material colour.
DspRecord* elementByElementFaces(SizedView& v, const CMesh& m) {
  const GLuint list = v.view.GetNewDisplayListIDs(1);
  glNewList(list, GL_COMPILE);
  glFrontFace(GL_CCW);
  glEnable(GL_CULL_FACE);
  glEnable(GL_LIGHTING);
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  glEnable(GL_COLOR_MATERIAL);
  glShadeModel(GL_FLAT);
  glEnable(GL_DEPTH_TEST);
  const auto face = [](const CMetal* metal, std::vector<Point<double>> corners) {
    double twiceArea = 0.0;
    for (std::size_t i = 0; i < corners.size(); ++i) {
      const Point<double>& a = corners[i];
      const Point<double>& b = corners[(i + 1) % corners.size()];
      twiceArea += a.x * b.y - b.x * a.y;
    }
    if (twiceArea < 0.0) std::reverse(corners.begin(), corners.end());
    const RGBAf& c = metal->colour->diffuse;
    glColor3f(c.red, c.green, c.blue);
    glBegin(GL_POLYGON);
    for (const Point<double>& p : corners) glVertex3d(p.x, p.y, p.z);
    glEnd();
  };
  for (const auto& e : m.trng3Elements)
    face(e->material, {e->nodes[0]->position, e->nodes[1]->position, e->nodes[2]->position});
  for (const auto& e : m.quad4Elements)
    face(e->material, {e->node(0)->position, e->node(1)->position, e->node(2)->position, e->node(3)->position});
  glDisable(GL_COLOR_MATERIAL);
  glEndList();
  return new DspRecord(L"faces", nullptr, nullptr, 1, static_cast<int>(list), nullptr, 1);
}

// The element picture fills each colour's elements as one region: every
// pixel shows what the elements drawn one by one show there, or the black
// of an outline, and no region's colour goes missing -- with two materials
// meeting along element edges, a hole through the mesh, clockwise
// (mirrored) elements and quadrilaterals.
TEST(MeshDisplay, FacesCoverTheSamePixelsAsTheElementsOneByOne) {
  struct Case {
    const char* what;
    ELEMENT_TYPE type;
    bool mirrored;
    bool hole;
  } cases[] = {
      {"triangles", TRNG3, false, false},
      {"mirrored, with a hole", TRNG3, true, true},
      {"quadrilaterals with a hole", QUAD4, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SizedView v(160, 160);  // model window -5..5: 16 pixels a unit
    CMetal red, blue;
    red.setColour(1.0, 0.0, 0.0);
    blue.setColour(0.0, 0.0, 1.0);
    auto m = squareMesh(&red, -4.3, -4, 4, 4.2, 0.9, c.type);
    m->material = std::make_shared<CMetal>(red);
    for (auto& e : m->trng3Elements) {
      const Point<double> p = (e->nodes[0]->position + e->nodes[1]->position + e->nodes[2]->position) * (1.0 / 3);
      if (p.x + 0.3 * p.y < 0.5) e->material = &blue;
    }
    for (auto& e : m->quad4Elements) {
      const Point<double> p = (e->node(0)->position + e->node(2)->position) * 0.5;
      if (p.x + 0.3 * p.y < 0.5) e->material = &blue;
    }
    if (c.hole) {
      const auto inHole = [](const Point<double>& p) { return std::fabs(p.x - 2.0) < 0.7 && std::fabs(p.y) < 1.4; };
      std::erase_if(m->trng3Elements, [&](const auto& e) { return inHole(e->nodes[0]->position); });
      std::erase_if(m->quad4Elements, [&](const auto& e) { return inHole(e->node(0)->position); });
    }
    if (c.mirrored) {
      Point<double> a(0.1, -1, 0), b(0.1, 1, 0);
      m->mirror(a, b);
    }
    const std::vector<Rgba8> drawn = pictureOf(v, m->display());
    const std::vector<Rgba8> faces = pictureOf(v, elementByElementFaces(v, *m));
    const auto at = [&](const std::vector<Rgba8>& p, int x, int y) {
      return x < 0 || y < 0 || x >= 160 || y >= 160 ? kBackground : p[static_cast<std::size_t>(y * 160 + x)];
    };
    int differ = 0, shown = 0, covered = 0, open = 0;
    for (int y = 0; y < 160; ++y)
      for (int x = 0; x < 160; ++x) {
        const Rgba8 d = at(drawn, x, y), f = at(faces, x, y);
        covered += f != kBackground;
        shown += f != kBackground && d == f;
        // The middle of the mesh, where only a hole leaves the background.
        open += std::abs(x - 80) < 48 && std::abs(y - 80) < 48 && f == kBackground;
        differ += d != f && !isBlack(d);
      }
    // A region's triangles are not its elements': where the renderer,
    // rounding corners to its sub-pixel grid, decides a pixel on the line
    // between two regions (or beside nodes in line on an outline) the other
    // way, that pixel differs. A stray pixel at most.
    EXPECT_LE(differ, 2);
    // Outlines take about two pixels of each 14-pixel element side.
    EXPECT_GT(shown, covered * 6 / 10);
    EXPECT_EQ(open > 100, c.hole);
  }
}

// A record of the outlines the element picture draws, each edge a line of
// its own in the order of the elements: every edge once, run as the first
// element that has it runs it counter-clockwise, black and unlit, and the
// mesh's boundary segments three pixels wide over them.
DspRecord* edgeByEdgeOutlines(SizedView& v, const CMesh& m) {
  std::vector<std::vector<const CFENodeAnalysis*>> elements;
  for (const auto& e : m.trng3Elements) elements.push_back({e->nodes[0].get(), e->nodes[1].get(), e->nodes[2].get()});
  for (const auto& e : m.quad4Elements)
    elements.push_back({e->node(0).get(), e->node(1).get(), e->node(2).get(), e->node(3).get()});
  const GLuint list = v.view.GetNewDisplayListIDs(1);
  glNewList(list, GL_COMPILE);
  glDisable(GL_LIGHTING);
  glColor3f(0.0f, 0.0f, 0.0f);
  glLineWidth(1.0f);
  glBegin(GL_LINES);
  std::set<std::pair<const void*, const void*>> drawn;
  for (std::vector<const CFENodeAnalysis*>& corners : elements) {
    double twiceArea = 0.0;
    for (std::size_t i = 0; i < corners.size(); ++i) {
      const Point<double>& a = corners[i]->position;
      const Point<double>& b = corners[(i + 1) % corners.size()]->position;
      twiceArea += a.x * b.y - b.x * a.y;
    }
    if (twiceArea < 0.0) std::reverse(corners.begin(), corners.end());
    for (std::size_t i = 0; i < corners.size(); ++i) {
      const CFENodeAnalysis* a = corners[i];
      const CFENodeAnalysis* b = corners[(i + 1) % corners.size()];
      if (!drawn.insert({std::min<const void*>(a, b), std::max<const void*>(a, b)}).second) continue;
      glVertex3d(a->position.x, a->position.y, a->position.z);
      glVertex3d(b->position.x, b->position.y, b->position.z);
    }
  }
  glEnd();
  glLineWidth(3.0f);
  glBegin(GL_LINES);
  for (int i = 0; i < m.nEdges; ++i) {
    const CSegment* s = m.edges[i].segment;
    if (!s || !s->vertexA || !s->vertexB) continue;
    glVertex2d(s->vertexA->x, s->vertexA->y);
    glVertex2d(s->vertexB->x, s->vertexB->y);
  }
  glEnd();
  glLineWidth(1.0f);
  glEnable(GL_LIGHTING);
  glEndList();
  return new DspRecord(L"outlines", nullptr, nullptr, 1, static_cast<int>(list), nullptr, 1);
}

// The element picture draws its outlines in an order of its own (joined
// into strips, nearby edges together): the black pixels are exactly those
// of each edge drawn alone in the order of the elements, for triangles and
// quadrilaterals, mirrored (clockwise) or not, at a size where an edge
// spans a few pixels.
TEST(MeshDisplay, OutlinesTakeThePixelsOfEachEdgeDrawnAlone) {
  struct Case {
    const char* what;
    ELEMENT_TYPE type;
    bool mirrored;
  } cases[] = {{"triangles", TRNG3, false}, {"quadrilaterals", QUAD4, false}, {"mirrored triangles", TRNG3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SizedView v(160, 160);  // model window -5..5: 16 pixels a unit
    CMetal red;
    red.setColour(1.0, 0.0, 0.0);
    auto m = squareMesh(&red, -4.3, -4, 4, 4.2, 0.45, c.type);
    m->material = std::make_shared<CMetal>(red);
    if (c.mirrored) {
      Point<double> a(0.1, -1, 0), b(0.1, 1, 0);
      m->mirror(a, b);
    }
    // As the section view draws: what lies at the depth of what is under
    // it passes.
    ASSERT_TRUE(v.view.makeCurrent());
    glDepthFunc(GL_LEQUAL);
    const std::vector<Rgba8> drawn = pictureOf(v, m->display());
    const std::vector<Rgba8> alone = pictureOf(v, edgeByEdgeOutlines(v, *m));
    int black = 0, differ = 0;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      black += isBlack(alone[i]);
      differ += isBlack(drawn[i]) != isBlack(alone[i]);
    }
    EXPECT_GT(black, 1500);
    EXPECT_EQ(differ, 0);
  }
}

TEST(MeshDisplay, MirroredMeshIsStillFilled) {
  // Mirroring turns the elements clockwise; they must not be culled.
  SizedView v(64, 64);
  auto m = squareMesh(nullptr, -4, -4, 4, 4, 1.0);
  Point<double> a(0, -1, 0), b(0, 1, 0);
  m->mirror(a, b);
  DspRecord* r = m->display();
  ASSERT_NE(r, nullptr);
  EXPECT_NE(m->material, nullptr);  // a default metal was given
  v.view.m_displayList.AddTail(r);
  v.view.resetCameraPostDisplayList(0, 1, 0);
  for (int x = 14; x <= 50; x += 6) EXPECT_NE(at(v, x, 34), kBackground) << x;
}

TEST(MeshDisplay, NothingIsRecordedWithoutElementsOrWithoutContext) {
  Loaded l;
  CMesh empty;
  {
    SizedView v(8, 8);
    EXPECT_EQ(empty.display(), nullptr);
    EXPECT_EQ(empty.displaySmooth(&l.s), nullptr);
  }
  CMesh* m = l.own(squareMesh(nullptr, 0, 0, 1, 1, 0.25));
  setStress(*m, [](double x, double) { return x - 0.5; });
  l.s.maxmin(l.sf(), STRESS_ZZ);
  COffscreenContext::releaseCurrent();
  EXPECT_EQ(m->display(), nullptr);
  EXPECT_EQ(m->displaySmooth(&l.s), nullptr);
  Point<double> p1(0, 0.5, 0), p2(1, 0.5, 0);
  EXPECT_EQ(l.s.displayLinePlot(p1, p2, STRESS_ZZ), nullptr);
}

// The zero line of a linear field on the unit square: its length is the
// chord of the square on the line, its angle the line's.
TEST(MeshDisplay, ZeroLineLengthAndAngleOfLinearFields) {
  struct Case {
    const char* what;
    Field f;
    double length;
    double angle;
  } cases[] = {
      // x - y + 0.05 = 0: from (0, 0.05) to (0.95, 1).
      {"diagonal", [](double x, double y) { return x - y + 0.05; }, 0.95 * std::sqrt(2.0), 45.0},
      {"vertical", [](double x, double) { return x - 0.3; }, 1.0, 90.0},
      {"horizontal", [](double, double y) { return 0.7 - y; }, 1.0, 0.0},
      // No zero inside: nothing measured, the angle untouched.
      {"none", [](double x, double y) { return x + y + 1.0; }, 0.0, -123.0},
  };
  SizedView v(16, 16);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Loaded l;
    l.s.zeroLineLength = 99.0;
    l.sf()->neutralAxisAngle = -123.0;
    CMesh* m = l.own(squareMesh(nullptr, 0, 0, 1, 1, 0.1));
    setStress(*m, c.f);
    l.s.maxmin(l.sf(), STRESS_ZZ);
    std::unique_ptr<DspRecord> r(m->displaySmooth(&l.s));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->name, L"Mesh2D::displayTrng3");
    EXPECT_EQ(r->type, 0x60000000u);
    EXPECT_EQ(r->drawPriority, 6);
    EXPECT_EQ(r->material, nullptr);
    EXPECT_NEAR(l.s.zeroLineLength, c.length, 1e-9);
    EXPECT_NEAR(l.sf()->neutralAxisAngle, c.angle, 1e-9);
  }
}

TEST(MeshDisplay, ZeroLineThroughOneElementTakesThatElementsDirection) {
  // One triangle away from the origin: the angle comes from the piece's own
  // two ends, not from the origin.
  SizedView v(16, 16);
  Loaded l;
  auto m = std::make_unique<CMesh>();
  CMetal metal;
  auto n1 = std::make_shared<CFENodeAnalysis>(), n2 = std::make_shared<CFENodeAnalysis>(),
       n3 = std::make_shared<CFENodeAnalysis>();
  n1->position = Point<double>(2, 2, 0);
  n2->position = Point<double>(3, 2, 0);
  n3->position = Point<double>(2, 3, 0);
  m->nodes = {n1, n2, n3};
  m->trng3Elements.push_back(std::make_unique<CFETrng3>(n1, n2, n3, &metal, 1.0));
  CMesh* mesh = l.own(std::move(m));
  // x - y + 0.1 = 0 crosses the triangle from (2, 2.1) to (2.45, 2.55).
  setStress(*mesh, [](double x, double y) { return x - y + 0.1; });
  l.s.maxmin(l.sf(), STRESS_ZZ);
  std::unique_ptr<DspRecord> r(mesh->displaySmooth(&l.s));
  ASSERT_NE(r, nullptr);
  EXPECT_NEAR(l.s.zeroLineLength, 0.45 * std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(l.sf()->neutralAxisAngle, 45.0, 1e-9);
}

TEST(MeshDisplay, QuadrilateralMeshTakesTheQuadrilateralContour) {
  SizedView v(64, 64);
  Loaded l;
  CMesh* m = l.own(squareMesh(nullptr, -4, -4, 4, 4, 1.0, QUAD4));
  ASSERT_TRUE(m->trng3Elements.empty());
  setStress(*m, [](double x, double) { return x; });
  l.s.maxmin(l.sf(), STRESS_ZZ);
  DspRecord* r = m->displaySmooth(&l.s);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->name, L"Mesh2D::displayQuad4");
  v.view.m_displayList.AddTail(r);
  v.view.resetCameraPostDisplayList(0, 1, 0);
  // The zero-green scale: blue on the negative side, red on the positive.
  const Rgba8 left = at(v, 12, 30), right = at(v, 52, 30);

  EXPECT_GT(left.blue, left.red);
  EXPECT_GT(right.red, right.blue);
}

TEST(MeshDisplay, ExtremesOverTheMeshNodes) {
  Loaded l;
  CMetal a, b;
  CMesh* m = l.own(squareMesh(&a, 0, 0, 1, 1, 0.1));
  // 2x + y: 0 at the corner (0, 0), 3 at (1, 1).
  setStress(*m, [](double x, double y) { return 2 * x + y; });
  for (auto& n : m->nodes) n->setResult(STRAIN_ZZ, -(2 * n->position.x + n->position.y));

  l.s.maxmin(l.sf(), STRESS_ZZ);
  EXPECT_EQ(l.s.resultMin, 0.0);
  EXPECT_EQ(l.s.resultMax, 3.0);
  EXPECT_EQ(l.sf()->minStress, 0.0);
  EXPECT_EQ(l.sf()->maxStress, 3.0);
  EXPECT_EQ(l.sf()->minStressPoint, Point<double>(0, 0, 0));
  EXPECT_EQ(l.sf()->maxStressPoint, Point<double>(1, 1, 0));
  ASSERT_NE(l.sf()->maxNode, nullptr);
  EXPECT_EQ(l.sf()->maxNode->position, Point<double>(1, 1, 0));
  EXPECT_EQ(l.sf()->minStrain, 0.0);  // strain untouched

  l.s.maxmin(l.sf(), STRAIN_ZZ);
  EXPECT_EQ(l.sf()->minStrain, -3.0);
  EXPECT_EQ(l.sf()->minStrainPoint, Point<double>(1, 1, 0));
  EXPECT_EQ(l.sf()->maxStrainPoint, Point<double>(0, 0, 0));
  EXPECT_EQ(l.sf()->maxStress, 3.0);

  // A node where two materials meet counts once per element result; its
  // own value is not one of them.
  std::shared_ptr<CFENodeAnalysis> mid;
  for (auto& n : m->nodes)
    if (!mid ||
        std::hypot(n->position.x - 0.5, n->position.y - 0.5) < std::hypot(mid->position.x - 0.5, mid->position.y - 0.5))
      mid = n;
  ASSERT_GE(mid->elements.size(), 2u);
  mid->elements[0]->material = &b;
  ASSERT_TRUE(mid->isSplitMaterial());
  mid->setResult(STRESS_ZZ, 100.0);
  mid->setElementResult(mid->elements[0], STRESS_ZZ, -7.0);
  mid->setElementResult(mid->elements[1], STRESS_ZZ, 9.0);
  l.s.maxmin(l.sf(), STRESS_ZZ);
  EXPECT_EQ(l.s.resultMin, -7.0);
  EXPECT_EQ(l.s.resultMax, 9.0);
  EXPECT_EQ(l.sf()->minNode, mid);
  EXPECT_EQ(l.sf()->maxNode, mid);
}

TEST(MeshDisplay, ExtremesWithoutNodesKeepTheRecordsValues) {
  Loaded l;
  l.sf()->minStress = -1.0;
  l.sf()->maxStress = 2.0;
  l.sf()->minNode = std::make_shared<CFENodeAnalysis>();
  l.s.maxmin(l.sf(), STRESS_ZZ);
  EXPECT_EQ(l.s.resultMin, 1e20);
  EXPECT_EQ(l.s.resultMax, -1e20);
  EXPECT_EQ(l.sf()->minStress, -1.0);
  EXPECT_EQ(l.sf()->maxStress, 2.0);
  EXPECT_EQ(l.sf()->minNode, nullptr);
  l.s.maxmin(nullptr, STRESS_ZZ);  // no forces: only the sub-section's range
}

TEST(MeshDisplay, LinePlotBarsRiseForPositiveAndFallForNegativeValues) {
  SizedView v(64, 64);
  Loaded l;
  auto metal = std::make_shared<CMetal>();
  l.square(-4, -4, 4, 4, metal);
  CMesh* m = l.own(squareMesh(metal.get(), -4, -4, 4, 4, 1.0));
  setStress(*m, [](double x, double) { return x; });

  Point<double> p1(-6, 0.3, 0), p2(6, 0.3, 0);
  DspRecord* r = l.s.displayLinePlot(p1, p2, STRESS_ZZ);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->name, L"CSubSection::displayLinePlot");
  EXPECT_EQ(r->object, static_cast<void*>(&l.s));
  EXPECT_EQ(r->type, 0x40000000u);
  EXPECT_EQ(r->flags, 0x20000000);
  EXPECT_EQ(r->material, nullptr);
  EXPECT_NE(r->listId, 0);
  EXPECT_EQ(l.s.resultMin, -4.0);  // the range came from maxmin
  EXPECT_EQ(l.s.resultMax, 4.0);
  v.view.m_displayList.AddTail(r);
  v.view.resetCameraPostDisplayList(0, 1, 0);

  // Height at x = 3: 3 / 8 x 0.6 x 8 sqrt 2 = 2.55 above the line at 0.3
  // (model y 1.5 is row 41.6); at x = -3 as far below (model y -1 is row 25.6).
  EXPECT_EQ(at(v, 51, 41), kRed);
  EXPECT_EQ(at(v, 12, 25), kBlue);
  EXPECT_EQ(at(v, 51, 25), kBackground);
  EXPECT_EQ(at(v, 12, 41), kBackground);
  EXPECT_EQ(at(v, 51, 60), kBackground);  // above the bar's top (y 2.85)
}

}  // namespace
