// The boolean union's inputs: ownership, identical and disjoint curves,
// small curves, the inside tests and the bookkeeping of passes.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "analysis/tests/TestSupport.h"
#include "test_union_support.h"

using namespace union_test;

namespace {

// Copies the pointers in list order without changing the list.
std::vector<CCompositeCurve*> listed(const CBooleanSum::CurveList& list) {
  std::vector<CCompositeCurve*> out;
  POSITION pos = list.GetHeadPosition();
  while (pos) out.push_back(list.GetNext(pos));
  return out;
}

}  // namespace

// appendCurve puts solids at the head and holes at the tail, so b, added after a, comes first; the
// second a and the null are skipped.
TEST(UnionInputs, SolidsGoToTheHeadHolesToTheTailEachOnce) {
  CBooleanSum sum;
  CCompositeCurve* a = signedCurve(rectangle(0, 0, 1, 1), 1);
  CCompositeCurve* hole = signedCurve(rectangle(0.2, 0.2, 0.4, 0.4), -1);
  CCompositeCurve* b = signedCurve(rectangle(2, 0, 3, 1), 1);
  sum.appendCurve(a);
  sum.appendCurve(hole);
  sum.appendCurve(b);
  sum.appendCurve(a);
  sum.appendCurve(nullptr);
  EXPECT_EQ(listed(sum.inputs()), (std::vector<CCompositeCurve*>{b, a, hole}));
  // nNegatives counts the holes in the given list and gives 0 for a null list.
  EXPECT_EQ(sum.nNegatives(&sum.inputs()), 1);
  EXPECT_EQ(sum.nNegatives(nullptr), 0);

  // load puts copies into the working list: its head equals b but is a different object.
  sum.load(&sum.inputs());
  ASSERT_EQ(sum.nCurves(), 3);
  EXPECT_NE(sum.working().GetHead(), b);
  EXPECT_TRUE(*sum.working().GetHead() == *b);
  sum.deleteCurvePolygons();
  EXPECT_EQ(sum.nCurves(), 0);
}

// getCurves(true) hands the result list over. The sum keeps an empty list, and the curve outlives
// the sum, so the caller deletes it.
TEST(UnionInputs, HandedOverResultsBelongToTheCaller) {
  std::unique_ptr<CBooleanSum::CurveList> mine;
  {
    CBooleanSum sum;
    sum.results().AddTail(new CCompositeCurve(*rectangle(0, 0, 1, 1)));
    EXPECT_EQ(sum.getCurves(false)->GetCount(), 1);
    mine.reset(sum.getCurves(true));
    EXPECT_TRUE(sum.getCurves(false)->IsEmpty());
  }
  ASSERT_EQ(mine->GetCount(), 1);
  delete mine->RemoveHead();
}

// Two equal curves of the same sign leave one, and a solid and a hole with the same outline cancel
// and leave none. The unrelated curve always stays, hence left + 1.
TEST(UnionInputs, RemoveIdenticalKeepsOneOfAKindAndCancelsASolidWithItsHole) {
  struct Case {
    int first, second;
    int left;
  };
  for (const Case& k : {Case{1, 1, 1}, Case{-1, -1, 1}, Case{1, -1, 0}}) {
    SCOPED_TRACE(testing::Message() << k.first << " " << k.second);
    CBooleanSum sum;
    CCompositeCurve* a = signedCurve(rectangle(0, 0, 1, 1), k.first);
    CCompositeCurve* b = signedCurve(rectangle(0, 0, 1, 1), k.second);
    CCompositeCurve* other = signedCurve(rectangle(5, 5, 6, 6), 1);
    sum.appendCurve(a);
    sum.appendCurve(b);
    sum.appendCurve(other);
    for (CCompositeCurve* c : {a, b}) {
      // Holes are also registered as given holes, so the test can check that removeIdentical
      // prunes that list too.
      if (c->isNegative()) sum.addGivenHole(c);
    }
    sum.removeIdentical();
    EXPECT_EQ(sum.inputs().GetCount(), k.left + 1);
    EXPECT_EQ(sum.givenHoles().GetCount(), k.first + k.second == -2 ? 1 : 0);
    // Reads every given hole: a deleted one must be gone from the list.
    EXPECT_EQ(sum.isInsideNegative(P(0.5, 0.5)), k.first + k.second == -2);
  }
}

// Counts after removeDisjointCurves for each layout. Crossing curves stay among the inputs, and
// two disjoint solids both go to scratch. A solid inside a solid leaves one input, and a hole
// inside a solid leaves one input and one scratch curve. A hole lying in no solid leaves only one
// curve, in scratch, unless negative routing is on, when both go there.
TEST(UnionInputs, RemoveDisjointCurvesKeepsWhatTheUnionNeeds) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::vector<double>, int>> curves;  // rectangle, sign
    bool negativeRouting;
    int inputs;   // left among the inputs
    int scratch;  // kept aside for the results
  };
  const std::vector<Case> cases = {
      {"two disjoint solids", {{{0, 0, 1, 1}, 1}, {{2, 0, 3, 1}, 1}}, false, 0, 2},
      {"a solid inside a solid", {{{0, 0, 4, 4}, 1}, {{1, 1, 2, 2}, 1}}, false, 1, 0},
      {"a hole inside a solid", {{{0, 0, 4, 4}, 1}, {{1, 1, 2, 2}, -1}}, false, 1, 1},
      {"a hole in nothing", {{{0, 0, 1, 1}, 1}, {{2, 0, 3, 1}, -1}}, false, 0, 1},
      {"a hole in nothing, routing holes", {{{0, 0, 1, 1}, 1}, {{2, 0, 3, 1}, -1}}, true, 0, 2},
      {"crossing solids", {{{0, 0, 2, 2}, 1}, {{1, 1, 3, 3}, 1}}, false, 2, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CBooleanSum sum;
    sum.setNegativeRouting(k.negativeRouting);
    for (const auto& [r, sign] : k.curves) sum.appendCurve(signedCurve(rectangle(r[0], r[1], r[2], r[3]), sign));
    sum.removeDisjointCurves();
    EXPECT_EQ(sum.inputs().GetCount(), k.inputs);
    EXPECT_EQ(sum.scratch().GetCount(), k.scratch);
  }
}

TEST(UnionInputs, SmallCurves) {
  CBooleanSum sum;
  // A null curve and a curve whose end parameter is negative each throw their own text.
  EXPECT_EQ(test_support::thrownText([&] { sum.too_small(nullptr); }), "Null Curve");
  auto backwards = rectangle(0, 0, 1, 1);
  backwards->endParameter(-1.0);
  EXPECT_EQ(test_support::thrownText([&] { sum.too_small(backwards.get()); }), " Bad parameterization\n");
  // The span in the notes is the rectangle's perimeter: 2*(0.002+0.001) = 0.006 is too small,
  // while 2*(0.003+0.002) = 0.01 is not.
  EXPECT_TRUE(sum.too_small(rectangle(0, 0, 0.002, 0.001).get()));   // span 0.006
  EXPECT_FALSE(sum.too_small(rectangle(0, 0, 0.003, 0.002).get()));  // span 0.01

  auto tiny = rectangle(0, 0, 0.00002, 0.00002);  // span 8e-5
  auto small = rectangle(0, 0, 0.0001, 0.0001);
  sum.working().AddTail(tiny.get());
  sum.working().AddTail(small.get());
  // removeTiny drops the square with span 8e-5 but keeps the one with span 4e-4.
  sum.removeTiny();
  EXPECT_EQ(listed(sum.working()), (std::vector<CCompositeCurve*>{small.get()}));
  // The curves belong to the unique_ptrs, so the list is emptied without deleting them.
  sum.working().RemoveAll();
}

// Uses outer, a hole inside it, and a marked square that contains island; only outer is in the
// working list, and only hole is a given hole.
TEST(UnionInputs, InsideTests) {
  CBooleanSum sum;
  auto outer = rectangle(0, 0, 4, 4);
  auto hole = rectangle(1, 1, 2, 2);
  hole->sign(-1);
  auto marked = rectangle(2.5, 2.5, 3.5, 3.5);
  marked->mark(true);
  auto island = rectangle(3, 3, 3.2, 3.2);
  CBooleanSum::CurveList list(10);
  for (CCompositeCurve* c : {outer.get(), hole.get(), marked.get()}) list.AddTail(c);
  sum.working().AddTail(outer.get());
  sum.addGivenHole(hole.get());

  EXPECT_TRUE(sum.isContainer(outer.get(), &list));
  EXPECT_FALSE(sum.isContainer(hole.get(), &list));
  EXPECT_TRUE(sum.isInsidePositive(&list, hole.get()));
  EXPECT_FALSE(sum.isInsidePositive(&list, outer.get()));
  EXPECT_FALSE(sum.isInsideNegative(&list, island.get()));
  // These point tests read the working list, skip the curve passed as the second argument, and
  // count a point on an edge as outside.
  EXPECT_TRUE(sum.isInsidePositive(P(3, 1)));
  EXPECT_FALSE(sum.isInsidePositive(P(3, 1), outer.get()));
  EXPECT_FALSE(sum.isInsidePositive(P(4, 1)));  // on the edge is not inside
  EXPECT_TRUE(sum.isInsideNegative(P(1.5, 1.5)));
  EXPECT_EQ(sum.isOnNegative(P(1.5, 1)), hole.get());
  EXPECT_EQ(sum.isOnNegative(P(1.5, 1.5)), nullptr);
  // island lies inside the marked square, which counts as a generated hole; the given hole does
  // not.
  EXPECT_TRUE(sum.isInsideGeneratedNegative(&list, island.get()));
  EXPECT_FALSE(sum.isInsideGeneratedNegative(&list, hole.get()));
  EXPECT_TRUE(sum.isFirstIn(island.get(), &list));
  EXPECT_FALSE(sum.isFirstIn(rectangle(1.2, 1.2, 1.4, 1.4).get(), &list));  // the hole claims it
  EXPECT_FALSE(sum.isFirstIn(island.get(), nullptr));

  const Pt inHole = P(1.5, 1.5);
  // A null or empty list accepts any point. The full list rejects (1.5,1.5) because it lies
  // outside the marked square, while outer and hole alone accept it.
  EXPECT_TRUE(sum.insideOrOnAll(&inHole, nullptr));
  CBooleanSum::CurveList none(10);
  EXPECT_TRUE(sum.insideOrOnAll(&inHole, &none));
  EXPECT_FALSE(sum.insideOrOnAll(&inHole, &list));
  none.AddTail(outer.get());
  none.AddTail(hole.get());
  EXPECT_TRUE(sum.insideOrOnAll(&inHole, &none));
  // A point inside the hole counts for outer but not for the hole itself.
  EXPECT_FALSE(sum.inside_one(hole.get(), &inHole));
  EXPECT_TRUE(sum.inside_one(outer.get(), &inHole));
  // The lists only borrow the curves, which the unique_ptrs delete.
  sum.working().RemoveAll();
  sum.givenHoles().RemoveAll();
}

// An intersection with no curves counts as both all positive and all negative; adding the hole
// ends all positive.
TEST(UnionInputs, IntersectionAndTraversalBookkeeping) {
  CBooleanSum sum;
  CIntersection bare;
  EXPECT_TRUE(sum.isAllPositive(&bare));
  EXPECT_TRUE(sum.isAllNegative(&bare));
  auto solid = rectangle(0, 0, 1, 1);
  auto hole = rectangle(0, 0, 1, 1);
  hole->sign(-1);
  CIntersection mixed;
  mixed.add(solid.get(), 0.0);
  EXPECT_TRUE(sum.isAllPositive(&mixed));
  EXPECT_FALSE(sum.isAllNegative(&mixed));
  mixed.add(hole.get(), 0.0);
  EXPECT_FALSE(sum.isAllPositive(&mixed));

  CCompositeCurve* a = signedCurve(rectangle(0, 0, 1, 1), 1);
  CCompositeCurve* h = signedCurve(rectangle(0.2, 0.2, 0.4, 0.4), -1);
  sum.appendCurve(a);
  sum.appendCurve(h);
  // allPositivesTraversed and allNegativesTraversed read the flags of the appended solids and
  // holes separately.
  a->traversed(true);
  EXPECT_TRUE(sum.allPositivesTraversed());
  EXPECT_FALSE(sum.allNegativesTraversed());
  h->traversed(true);
  EXPECT_TRUE(sum.allNegativesTraversed());
  sum.clearTraverses();
  EXPECT_FALSE(a->isTraversed() || h->isTraversed());

  CIntersection* x = addCrossing(sum, a, 1.0);
  x->visited = true;
  sum.clearIntersectionTraversals();
  EXPECT_FALSE(x->visited);
  // removeIntersection only unlinks x, so the test deletes it.
  sum.removeIntersection(x);
  EXPECT_TRUE(sum.intersections()->IsEmpty());
  delete x;
}
