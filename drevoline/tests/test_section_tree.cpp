// The sub-section tree: shape lists, traversal, dots and construction
// points, and the shape copy constructor.
#include <gtest/gtest.h>

#include <vector>

#include "analysis/geometry/Bspline.h"
#include "analysis/geometry/CCompositeCurve.h"
#include "analysis/geometry/GeometryEdits.h"
#include "analysis/model/CDot.h"
#include "analysis/tests/TestSupport.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "drevoline/tests/test_section_support.h"

namespace {

using section_test::child;

// A shape of that kind with a unit square outline and its corners as defining points.
CShapeAnalysis* squareShape(const wchar_t* n, double x = 0.0, double y = 0.0, ShapeType kind = qhtShapeRectangle) {
  CShapeAnalysis* s = section_test::unitSquare(n, x, y, true);
  s->kind = kind;
  return s;
}

std::vector<std::wstring> names(const ShapeList& list) {
  std::vector<std::wstring> out;
  POSITION pos = list.GetHeadPosition();
  while (pos) out.push_back(list.GetNext(pos)->name().str());
  return out;
}

// A model with root → {a → {b}, c}, each holding named shapes.
struct Tree : ::testing::Test {
  CXSectionAnalysis m;
  CSubSection* root = m.rootSubSection();
  CSubSection* a = child(m, root, L"a");
  CSubSection* b = child(m, a, L"b");
  CSubSection* c = child(m, root, L"c");

  void SetUp() override {
    m.addShapeToLists(root, squareShape(L"r1"));
    m.addShapeToLists(a, squareShape(L"a1"));
    m.addShapeToLists(b, squareShape(L"b1"));
    m.addShapeToLists(c, squareShape(L"c1"));
    m.addShapeToLists(root, squareShape(L"r2"));
  }
};

}  // namespace

TEST_F(Tree, RecursiveOrderIsOwnShapesThenChildrenDepthFirst) {
  EXPECT_EQ(names(*root->getShapesRecursive()), (std::vector<std::wstring>{L"r1", L"r2", L"a1", L"b1", L"c1"}));
  EXPECT_EQ(root->nShapes(), 5);
  EXPECT_EQ(root->nRectangles(), 5);
  EXPECT_EQ(root->nDisks(), 0);
  EXPECT_EQ(root->searchShape(L"b1"), b->shapeList.GetHead());
  EXPECT_EQ(root->findShape(L"b1"), nullptr);  // own list only
  EXPECT_TRUE(root->isCurrentShape(c->shapeList.GetHead()));
  EXPECT_FALSE(c->isCurrentShape(b->shapeList.GetHead()));
}

TEST_F(Tree, UnionHidesOwnShapesAndChildrenButHasShapeStillSearchesChildren) {
  CShapeAnalysis* u = squareShape(L"union_1");
  a->unionShapes = new ShapeList(10);
  EXPECT_EQ(a->getShapes()->GetCount(), 0);  // an empty union list still counts
  a->unionShapes->AddTail(u);
  EXPECT_EQ(names(*a->getShapesRecursive()), std::vector<std::wstring>{L"union_1"});
  EXPECT_TRUE(a->hasShape(b->shapeList.GetHead()));
  EXPECT_FALSE(a->hasShape(a->shapeList.GetHead()));
  a->unionShapes->RemoveAll();
  delete a->unionShapes;
  a->unionShapes = nullptr;
  delete u;
}

TEST_F(Tree, GetShapesIsNullWithoutShapesWhileRecursiveIsEmpty) {
  CSubSection* empty = child(m, c, L"empty");
  EXPECT_EQ(empty->getShapes(), nullptr);
  ASSERT_NE(empty->getShapesRecursive(), nullptr);
  EXPECT_TRUE(empty->getShapesRecursive()->IsEmpty());
  EXPECT_EQ(names(*root->getShapes()), (std::vector<std::wstring>{L"r1", L"r2"}));
}

TEST_F(Tree, AddChildShapeIgnoresDuplicateName) {
  CShapeAnalysis* dup = squareShape(L"r1");
  root->addChildShape(dup);
  EXPECT_EQ(root->shapeList.GetCount(), 2);
  EXPECT_EQ(dup->parent, nullptr);
  delete dup;
  CShapeAnalysis* fresh = squareShape(L"r3");
  root->addChildShape(fresh);
  EXPECT_EQ(fresh->parent, root);
  m.shapes.AddTail(fresh);
  root->shapeAttributeBits = 0x5;
  CShapeAnalysis* r1 = root->shapeList.GetHead();
  root->addShape(r1);  // already there: no bits, no second entry
  EXPECT_EQ(r1->flagBits, 0);
  EXPECT_EQ(root->shapeList.GetCount(), 3);
}

TEST_F(Tree, AddDotDeduplicatesPerShape) {
  CShapeAnalysis* s1 = root->shapeList.GetHead();
  CShapeAnalysis* s2 = root->shapeList.GetTail();
  CDot* first = root->addDot(3.0, 4.0, s1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->style, 32);
  EXPECT_EQ(first->client, s1);
  EXPECT_EQ(first->owner, root);
  EXPECT_EQ(root->addDot(3.0 + 9e-6, 4.0, s1), first);
  CDot* far = root->addDot(3.0 + 2e-5, 4.0, s1);
  EXPECT_NE(far, first);
  CDot* other = root->addDot(3.0, 4.0, s2);
  EXPECT_NE(other, first);
  EXPECT_NE(root->addDot(3.0, 4.0, nullptr), root->addDot(3.0, 4.0, nullptr));
  EXPECT_EQ(root->getShapeDots(s1)->size(), 2u);
  root->removeShapeDots(s1);
  EXPECT_TRUE(root->getShapeDots(s1)->empty());
  EXPECT_EQ(root->getShapeDots(s2)->size(), 1u);

  root->addConstructionPoint(1.0, 1.0);
  root->addConstructionPoint(1.0 + 5e-6, 1.0);
  EXPECT_EQ(root->constructionPoints.size(), 1u);
  EXPECT_EQ(root->constructionPoints[0]->client, nullptr);
  Point<double> p(1, 2, 0);
  root->addCriticalPoint(p, 0.5);
  ASSERT_EQ(root->criticalPoints.size(), 1u);
  EXPECT_EQ(root->criticalPoints[0]->actual, 999.0);
  EXPECT_EQ(root->criticalPoints[0]->allowable, 0.5);
}

TEST_F(Tree, RefreshDotsPutsDefiningPointsBack) {
  root->refreshDots();
  EXPECT_EQ(root->dots.size(), 5u * 4u);
  CShapeAnalysis* s = root->shapeList.GetHead();
  Point<double> d(1.0, 2.0, 0.0);
  root->translateShapeDots(s, &d);
  EXPECT_EQ((*root->getShapeDots(s))[1]->location, Point<double>(2.0, 2.0, 0.0));
  Point<double> centre(0, 0, 0);
  root->rotateShapeDots(s, &centre, 90.0);
  EXPECT_NEAR((*root->getShapeDots(s))[1]->location.x, -2.0, 1e-12);
  EXPECT_NEAR((*root->getShapeDots(s))[1]->location.y, 2.0, 1e-12);
  Point<double> a(0, 0, 0), n(2, 0, 0);  // mirror in the y axis
  root->mirrorShapeDots(s, &a, &n);
  EXPECT_NEAR((*root->getShapeDots(s))[1]->location.x, 2.0, 1e-12);
}

TEST_F(Tree, RenameChildAndSequenceNumbers) {
  CString from(L"a"), to(L"b2");
  root->renameChild(from, to);
  ASSERT_EQ(root->children.size(), 2u);
  EXPECT_EQ(root->children[0]->name(), L"b2");
  EXPECT_EQ(root->children[1]->name(), L"c");
  CString cName(L"c"), rootName(L"root"), none(L"zz");
  EXPECT_EQ(root->sequenceNumber(cName), 2);
  EXPECT_EQ(root->sequenceNumber(rootName), 0);  // the current sub-section
  EXPECT_EQ(root->sequenceNumber(none), -1);
  root->bringForwardChildSubSection(c);
  EXPECT_EQ(root->children[0], c);
  root->bringForwardChildSubSection(c);
  EXPECT_EQ(root->children[0], c);
}

TEST_F(Tree, ShapeExistComparesOriginWithin1e5) {
  CShapeAnalysis* disk = squareShape(L"d", 10.0, 10.0, qhtShapeDisk);
  m.addShapeToLists(b, disk);
  Point<double> near(10.0 + 5e-6, 10.0, 0.0), far(10.0 + 2e-5, 10.0, 0.0);
  EXPECT_TRUE(root->shapeExist(qhtShapeDisk, &near));
  EXPECT_FALSE(root->shapeExist(qhtShapeDisk, &far));
  EXPECT_FALSE(root->shapeExist(qhtShapeSector, &near));
  // A polygon has no defining points and is skipped, not an error.
  CShapeAnalysis* poly = new CShapeAnalysis();
  poly->name(L"poly");
  poly->kind = qhtShapePolygon;
  m.addShapeToLists(c, poly);
  Point<double> o(0, 0, 0);
  EXPECT_FALSE(root->shapeExist(qhtShapePolygon, &o));
}

TEST_F(Tree, NextUntraversedShapeClearsMarksOnTheWay) {
  std::unique_ptr<ShapeList> all = root->getShapesRecursive();
  POSITION pos = all->GetHeadPosition();
  all->GetNext(pos)->traversed = true;
  CShapeAnalysis* second = all->GetNext(pos);
  EXPECT_EQ(root->nextUntraversedShape(), second);
  EXPECT_FALSE(all->GetHead()->traversed);
  pos = all->GetHeadPosition();
  while (pos) all->GetNext(pos)->traversed = true;
  EXPECT_EQ(root->nextUntraversedShape(), nullptr);
  pos = all->GetHeadPosition();
  while (pos) EXPECT_FALSE(all->GetNext(pos)->traversed);
}

TEST_F(Tree, MoveBackAndFrontAndRemoveFromLists) {
  CShapeAnalysis* r2 = root->shapeList.GetTail();
  root->moveBack(r2);
  EXPECT_EQ(names(root->shapeList), (std::vector<std::wstring>{L"r2", L"r1"}));
  root->moveFront(r2);
  EXPECT_EQ(names(root->shapeList), (std::vector<std::wstring>{L"r1", L"r2"}));
  CShapeAnalysis* b1 = b->shapeList.GetHead();
  root->removeShapeFromLists(b1);
  EXPECT_TRUE(b->shapeList.IsEmpty());
  EXPECT_EQ(root->contains(r2), 1);
  EXPECT_EQ(root->contains(b1), 0);
  b->shapeList.AddTail(b1);
}

TEST_F(Tree, DuplicatesAreFoundAndRemoved) {
  EXPECT_TRUE(root->duplicatesExist());  // every square sits at the origin
  root->removeDuplicates();
  EXPECT_EQ(root->nShapes(), 1);
  EXPECT_EQ(m.shapes.GetCount(), 1);
  EXPECT_FALSE(root->duplicatesExist());
}

TEST_F(Tree, DeletingASubSectionDeletesItsSubtreeButNotItsShapes) {
  CShapeAnalysis* a1 = a->shapeList.GetHead();
  CShapeAnalysis* b1 = b->shapeList.GetHead();
  root->removeChildSubSection(a);
  delete a;  // its child b asks the model to drop "b" while a walks its children
  EXPECT_EQ(root->children.size(), 1u);
  EXPECT_EQ(m.subSections.size(), 2u);
  EXPECT_EQ(m.findSubSection(L"b"), nullptr);
  EXPECT_EQ(a1->parent, nullptr);
  EXPECT_EQ(b1->parent, nullptr);
  m.deleteOrphanShapes();
  EXPECT_EQ(m.shapes.GetCount(), 3);
}

TEST(ShapeCopy, CopiesOutlineAndAddsDots) {
  CXSectionAnalysis m;
  CSubSection* root = m.rootSubSection();
  CShapeAnalysis* s = squareShape(L"src", 2.0, 3.0);
  s->sectorArgs = new ShapeSectorArgs();
  s->sectorArgs->dim1 = 7.0;
  s->sectorArgs->isHole = 1;
  s->sectorArgs->rotationDeg = 30.0;
  m.addShapeToLists(root, s);
  CShapeAnalysis copy(s);
  EXPECT_NE(copy.name(), s->name());
  EXPECT_NE(copy.boundary, s->boundary);
  EXPECT_TRUE(*copy.boundary == *s->boundary);
  EXPECT_EQ(copy.parent, root);
  EXPECT_EQ(copy.definingPoints.size(), 4u);
  ASSERT_NE(copy.sectorArgs, nullptr);
  EXPECT_EQ(copy.sectorArgs->dim1, 7.0);
  EXPECT_EQ(copy.sectorArgs->isHole, 1);
  EXPECT_EQ(copy.sectorArgs->rotationDeg, 0.0);  // not copied
  EXPECT_EQ(root->getShapeDots(&copy)->size(), 4u);
  root->removeShapeDots(&copy);
  copy.parent = nullptr;
}

TEST(ShapeCopy, WorksWithoutCurrentModelOrOwner) {
  CShapeAnalysis* s = squareShape(L"free");
  {
    CXSectionAnalysis m;
    m.FullSection();  // no current sub-section
    CShapeAnalysis copy(s);
    EXPECT_EQ(copy.parent, nullptr);
  }
  ASSERT_EQ(vAveVAvezeze, nullptr);
  CShapeAnalysis copy(s);
  EXPECT_EQ(copy.boundary->nArcs(), 4);
  delete s;
}

namespace {

// The first shape of list named n, found by walking the list.
CShapeAnalysis* walkFor(const ShapeList& list, const wchar_t* n) {
  POSITION pos = list.GetHeadPosition();
  while (pos) {
    CShapeAnalysis* s = list.GetNext(pos);
    if (s->name() == CString(n)) return s;
  }
  return nullptr;
}

// Every lookup by name, in the model and in each sub-section, finds what a
// walk of the list finds.
void expectLookupsMatchWalks(const CXSectionAnalysis& m) {
  for (const wchar_t* n : {L"r1", L"r2", L"a1", L"b1", L"c1", L"x", L"dup", L"gone"}) {
    EXPECT_EQ(m.findShape(CString(n)), walkFor(m.shapes, n)) << CString(n).ToUtf8();
    for (const CSubSection* s : m.subSections)
      EXPECT_EQ(s->findShape(n), walkFor(s->shapeList, n)) << CString(n).ToUtf8() << " in " << s->name().ToUtf8();
  }
}

}  // namespace

// Lookups by name answer from an index of each list: every rename, removal,
// reordering and reload must reach it, and of two shapes of one name the
// first listed is found.
TEST_F(Tree, NameLookupsFollowEveryChangeOfTheLists) {
  CShapeAnalysis* r1 = root->findShape(L"r1");
  CShapeAnalysis* r2 = root->findShape(L"r2");
  ASSERT_NE(r1, nullptr);
  ASSERT_NE(r2, nullptr);
  expectLookupsMatchWalks(m);

  CString x(L"x");
  m.renameShape(r1, x);
  EXPECT_EQ(root->findShape(L"r1"), nullptr);
  EXPECT_EQ(m.findShape(x), r1);
  CShapeAnalysis* first = c->findShape(L"c1");
  first->name(L"dup");  // the shape's own setter
  EXPECT_EQ(c->findShape(L"c1"), nullptr);
  expectLookupsMatchWalks(m);

  CShapeAnalysis* second = squareShape(L"dup");
  m.addShapeToLists(a, second);
  EXPECT_EQ(m.findShape(CString(L"dup")), first);
  EXPECT_EQ(a->findShape(L"dup"), second);
  m.deleteShape(L"dup");
  EXPECT_EQ(m.findShape(CString(L"dup")), second);
  expectLookupsMatchWalks(m);

  root->removeChildShape(r2);
  EXPECT_EQ(root->findShape(L"r2"), nullptr);
  EXPECT_EQ(root->contains(r2), 0);
  root->addShape(r2);
  EXPECT_EQ(root->findShape(L"r2"), r2);
  a->moveBack(second);
  expectLookupsMatchWalks(m);

  // Loaded again into the same model: the loaded shapes are found, none of
  // the replaced ones.
  const test_support::Bytes bytes = test_support::stored([&](CArchive& ar) { m.write(ar); });
  CString gone(L"gone");
  m.renameShape(second, gone);
  ASSERT_EQ(m.findShape(gone), second);
  test_support::loaded(bytes, [&](CArchive& ar) { m.read(ar); });
  EXPECT_EQ(m.findShape(gone), nullptr);
  ASSERT_NE(m.findShape(CString(L"dup")), nullptr);
  EXPECT_EQ(m.findShape(CString(L"dup"))->name(), CString(L"dup"));
  expectLookupsMatchWalks(m);
}

// Lookups by name answer as a walk of the list would after every kind of
// change: appends, renames by either route, deletion (a new sub-section may
// then take the freed address), a name taken twice, and a read of the list.
TEST_F(Tree, SubSectionLookupsFollowEveryChangeOfTheList) {
  auto walk = [&](const wchar_t* n) -> CSubSection* {
    for (CSubSection* s : m.subSections)
      if (s->name() == n) return s;
    return nullptr;
  };
  auto expectAsWalk = [&](const char* after) {
    for (const wchar_t* n : {L"root", L"a", L"b", L"c", L"d", L"a2", L"e", L"x"})
      EXPECT_EQ(m.findSubSection(n), walk(n)) << after << ": " << CString(n).ToUtf8();
  };
  expectAsWalk("the tree");
  CSubSection* d = child(m, root, L"d");
  expectAsWalk("an append");
  EXPECT_EQ(m.findSubSection(L"d"), d);
  a->name(L"a2");
  expectAsWalk("a rename");
  EXPECT_EQ(m.findSubSection(L"a"), nullptr);
  CString old(L"c"), renamed(L"e");
  root->renameChild(old, renamed);
  expectAsWalk("a rename through the parent");
  EXPECT_EQ(m.findSubSection(L"e"), c);
  delete d;  // leaves the model's list
  CSubSection* x = child(m, root, L"x");
  expectAsWalk("a deletion and an append");
  EXPECT_EQ(m.findSubSection(L"x"), x);
  child(m, root, L"b");  // a second "b": the first in list order answers
  expectAsWalk("a name taken twice");
  EXPECT_EQ(m.findSubSection(L"b"), b);
}

// The fit of a sub-section's shapes follows a shape moved, one added and one
// removed: the kept boxes of unchanged shapes answer, a changed one is
// measured again.
TEST_F(Tree, ExtentsFollowEveryShapeThatChanged) {
  auto box = [&](const CSubSection* s) {
    Point<double> lo, hi;
    s->extents(&lo, &hi);
    return std::vector<double>{lo.x, lo.y, hi.x, hi.y};
  };
  // The unit squares all sit at the origin.
  EXPECT_EQ(box(root), (std::vector<double>{0, 0, 1, 1}));
  Point<double> v(2.5, -3, 0);
  b->shapeList.GetHead()->translate(&v);
  EXPECT_EQ(box(root), (std::vector<double>{0, -3, 3.5, 1}));
  EXPECT_EQ(box(a), (std::vector<double>{0, -3, 3.5, 1}));
  EXPECT_EQ(box(c), (std::vector<double>{0, 0, 1, 1}));
  m.addShapeToLists(c, squareShape(L"c2", -4, 6));
  EXPECT_EQ(box(root), (std::vector<double>{-4, -3, 3.5, 7}));
  Point<double> back(-2.5, 3, 0);
  b->shapeList.GetHead()->translate(&back);
  EXPECT_EQ(box(root), (std::vector<double>{-4, 0, 1, 7}));
}

// The box kept for a tree grows by the shapes appended to its last list
// while every curve edited since was theirs (as a shape built afresh says);
// a move before such a build, a removal, an append to an earlier list and
// an unvouched edit are measured again. Checked builds also measure every
// shape beside the kept box and refuse a difference.
TEST_F(Tree, KeptExtentsGrowOnlyByVouchedAppendsAndShrinkAfterAnyOtherChange) {
  auto box = [&](const CSubSection* s) {
    Point<double> lo, hi;
    s->extents(&lo, &hi);
    return std::vector<double>{lo.x, lo.y, hi.x, hi.y};
  };
  // A new unit square at (x, y) appended to s, as a command that builds a
  // shape does: the edits since before were the new shape's own.
  auto build = [&](CSubSection* s, const wchar_t* n, double x, double y) {
    const unsigned long long before = geometry_edits::count();
    CShapeAnalysis* shape = squareShape(n, x, y);
    m.addShapeToLists(s, shape);
    geometry_edits::noteOnlyNewSince(before);
    return shape;
  };
  // Lists walked: root, a, b, c; c's is the last.
  EXPECT_EQ(box(root), (std::vector<double>{0, 0, 1, 1}));
  build(c, L"c2", -4, 6);
  EXPECT_EQ(box(root), (std::vector<double>{-4, 0, 1, 7}));
  CShapeAnalysis* far = build(c, L"c3", 9, -2);
  EXPECT_EQ(box(root), (std::vector<double>{-4, -2, 10, 7}));
  // A kept shape moved, then a shape built: the vouch starts after the move.
  Point<double> v(0, -5, 0);
  a->shapeList.GetHead()->translate(&v);
  build(c, L"c4", 0, 0);
  EXPECT_EQ(box(root), (std::vector<double>{-4, -5, 10, 7}));
  // The far shape removed: the box shrinks.
  c->removeChildShape(far);
  EXPECT_EQ(box(root), (std::vector<double>{-4, -5, 1, 7}));
  // Appended to an earlier list than the last.
  build(root, L"r3", 20, 0);
  EXPECT_EQ(box(root), (std::vector<double>{-4, -5, 21, 7}));
  // Moved back with no build after it.
  Point<double> up(0, 5, 0);
  a->shapeList.GetHead()->translate(&up);
  EXPECT_EQ(box(root), (std::vector<double>{-4, 0, 21, 7}));
  // A child's box is kept apart from its parent's.
  build(c, L"c5", -10, 0);
  EXPECT_EQ(box(c), (std::vector<double>{-10, 0, 1, 7}));
  EXPECT_EQ(box(root), (std::vector<double>{-10, 0, 21, 7}));
}
