// The boolean union of closed outlines: the sum's lists and the ownership of
// its curves, the clean-up of its inputs and the bookkeeping of passes.
#include "drevoline/section/CBooleanSum.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "analysis/geometry/Bspline.h"
#include "analysis/geometry/CCompositeCurve.h"
#include "analysis/geometry/CIntersection.h"

namespace {

// Removes the first occurrence of c from list; true when it was there.
bool removeFrom(CBooleanSum::CurveList& list, const CCompositeCurve* c) {
  // Find gives the first position from the head, so only one occurrence goes; destroyCurve calls
  // this in a loop to clear repeats.
  POSITION pos = list.Find(const_cast<CCompositeCurve*>(c));
  if (!pos) return false;
  list.RemoveAt(pos);
  return true;
}

}  // namespace

// The union can be no larger than all solids together and no smaller than the largest solid less
// every hole, each bound widened by 1e-5 of the total. Example: solids 10 and 6 and holes 2 give a
// slack of 1.8e-4, so finite areas from 4 - 1.8e-4 to 16 + 1.8e-4 pass.
bool plausibleUnionArea(double unionArea, double solidSum, double largestSolid, double holeSum) {
  const double slack = 1e-5 * (solidSum + holeSum);
  return std::isfinite(unionArea) && unionArea <= solidSum + slack && unionArea >= largestSolid - holeSum - slack;
}

// The results and working lists live on the heap so that getCurves can give the results list away
// and put a new one in its place.
CBooleanSum::CBooleanSum() : m_results(new CurveList(10)), m_working(new CurveList(10)) {}

// Each owned curve is deleted once here, wherever it is still listed; the lists themselves are
// deleted after it.
CBooleanSum::~CBooleanSum() {
  if (m_intersections) {
    deleteIntersections();
    delete m_intersections;
  }
  for (CCompositeCurve* c : m_owned) delete c;
  delete m_results;
  delete m_working;
}

void CBooleanSum::own(CCompositeCurve* c) { m_owned.insert(c); }

// Every occurrence is taken out of all five lists and m_startCurve is cleared before the delete,
// so no list keeps a dangling pointer; a curve that is not owned is only unlisted.
void CBooleanSum::destroyCurve(CCompositeCurve* c) {
  for (CurveList* list : {&m_inputs, m_working, m_results, &m_scratch, &m_givenHoles}) {
    while (removeFrom(*list, c)) {
    }
  }
  if (m_startCurve == c) m_startCurve = nullptr;
  if (m_owned.erase(c)) delete c;
}

// Arcs without control points are skipped, and the last argument is 1 only for the first arc that
// has any; false means no arc had points and lo, hi were not set.
bool CBooleanSum::controlBox(const CCompositeCurve* c, Point<double>& lo, Point<double>& hi) {
  bool any = false;
  POSITION pos = c->arcs().GetHeadPosition();
  while (pos) {
    const Bspline* arc = c->arcs().GetNext(pos);
    if (arc->nPts() == 0) continue;
    arc->extents(&lo, &hi, any ? 0 : 1);
    any = true;
  }
  return any;
}

// A curve without a box is never reported apart, so it still takes part in the snapping and
// intersection tests.
bool CBooleanSum::boxesApart(const CCompositeCurve* a, const CCompositeCurve* b, double margin) {
  Point<double> alo, ahi, blo, bhi;
  if (!controlBox(a, alo, ahi) || !controlBox(b, blo, bhi)) return false;
  return alo.x > bhi.x + margin || blo.x > ahi.x + margin || alo.y > bhi.y + margin || blo.y > ahi.y + margin;
}

// ---------------------------------------------------------------------------
// Set-up and results

void CBooleanSum::appendCurve(CCompositeCurve* c) {
  // Repeats are ignored; solids go to the head and holes to the tail, so walks of m_inputs meet
  // the solids first.
  if (!c || m_inputs.Find(c)) return;
  own(c);
  if (c->isNegative())
    m_inputs.AddTail(c);
  else
    m_inputs.AddHead(c);
}

void CBooleanSum::addGivenHole(CCompositeCurve* c) {
  if (c && !m_givenHoles.Find(c)) m_givenHoles.AddTail(c);
}

// Each curve is deep-copied and owned by the sum; the unique_ptr frees the copy if own throws.
void CBooleanSum::load(const CurveList* list) {
  m_working->RemoveAll();
  if (!list) return;
  POSITION pos = list->GetHeadPosition();
  while (pos) {
    auto copy = std::make_unique<CCompositeCurve>(*list->GetNext(pos));
    own(copy.get());
    m_working->AddTail(copy.release());
  }
}

void CBooleanSum::extents() {
  POSITION pos = m_inputs.GetHeadPosition();
  while (pos) {
    const CCompositeCurve* c = m_inputs.GetNext(pos);
    if (c->nArcs() == 0) continue;
    CMaxMinBox box;
    c->extents(box.min, box.max);
    if (m_haveBounds) {
      m_bounds.add(box);
    } else {
      m_bounds = box;
      m_haveBounds = true;
    }
  }
}

// With handOver the results leave m_owned, so the destructor will not delete them, and the caller
// owns both the list and its curves; without it the sum still owns them.
CBooleanSum::CurveList* CBooleanSum::getCurves(bool handOver) {
  CurveList* list = m_results;
  if (handOver) {
    POSITION pos = list->GetHeadPosition();
    while (pos) m_owned.erase(list->GetNext(pos));
    m_results = new CurveList(10);
  }
  return list;
}

int CBooleanSum::nCurves() const { return static_cast<int>(m_working->GetCount()); }

int CBooleanSum::nNegatives(const CurveList* list) const {
  int n = 0;
  if (!list) return n;
  POSITION pos = list->GetHeadPosition();
  while (pos) {
    if (list->GetNext(pos)->isNegative()) ++n;
  }
  return n;
}

// ---------------------------------------------------------------------------
// Input clean-up

void CBooleanSum::removeIdentical() {
  // The curves are copied out first because destroyCurve edits m_inputs; once curve i is removed
  // its inner loop stops, so it cancels at most one other curve.
  std::vector<CCompositeCurve*> curves;
  POSITION pos = m_inputs.GetHeadPosition();
  while (pos) curves.push_back(m_inputs.GetNext(pos));
  std::vector<bool> removed(curves.size(), false);
  for (std::size_t i = 0; i < curves.size(); ++i) {
    for (std::size_t j = i + 1; j < curves.size() && !removed[i]; ++j) {
      if (removed[j] || !(*curves[i] == *curves[j])) continue;
      // A solid and an equal hole cancel: both go. Of two of a kind the
      // later one goes.
      if (curves[i]->isNegative() != curves[j]->isNegative()) removed[i] = true;
      removed[j] = true;
    }
  }
  for (std::size_t i = 0; i < curves.size(); ++i) {
    if (removed[i]) destroyCurve(curves[i]);
  }
}

// A hole stays when holes are routed or it lies in a solid input; a solid stays when it lies in no
// input, or else only when it lies in a generated hole.
bool CBooleanSum::keepDisjoint(const CCompositeCurve* c) const {
  if (c->isNegative()) return m_negativeRouting || isInsidePositive(&m_inputs, c);
  if (!isInsidePositive(&m_inputs, c) && !isInsideNegative(&m_inputs, c)) return true;
  return isInsideGeneratedNegative(&m_inputs, c);
}

// Each curve has z set to zero and has the control points of every near curve snapped onto it, and
// it is intersected until one meeting is found. A curve that meets none and contains none leaves
// m_inputs before keepDisjoint runs, then goes to m_scratch or is destroyed.
void CBooleanSum::removeDisjointCurves() {
  std::vector<CCompositeCurve*> curves;
  POSITION pos = m_inputs.GetHeadPosition();
  while (pos) curves.push_back(m_inputs.GetNext(pos));
  std::vector<CCompositeCurve*> leaving;
  for (CCompositeCurve* c : curves) {
    c->zeroZ();
    bool crosses = false;
    for (CCompositeCurve* c2 : curves) {
      // Curves whose control boxes are apart can neither snap nor meet.
      if (c2 == c || boxesApart(c, c2, 10.0 * kControlSnap)) continue;
      snapControlPoints(c2, c);
      if (!crosses) {
        // The caller owns the meeting list and its entries: the entries are deleted below and the
        // list by the unique_ptr.
        std::unique_ptr<IntersectionList> meeting(c->intersect(c2));
        crosses = !meeting->IsEmpty();
        while (!meeting->IsEmpty()) delete meeting->RemoveHead();
      }
    }
    if (!crosses && !isContainer(c, &m_inputs)) leaving.push_back(c);
  }
  for (CCompositeCurve* c : leaving) removeFrom(m_inputs, c);
  for (CCompositeCurve* c : leaving) {
    if (keepDisjoint(c))
      m_scratch.AddTail(c);
    else
      destroyCurve(c);
  }
}

// A degree-1 arc with three or more points becomes one two-point line per segment of nonzero
// length, each put before the old arc so the order is kept. The iterator has already moved past
// the arc when it is removed.
void CBooleanSum::splitPolylines() {
  POSITION c = m_inputs.GetHeadPosition();
  while (c) {
    CCompositeCurve* curve = m_inputs.GetNext(c);
    CList<Bspline*>& arcs = curve->arcsMutable();
    bool changed = false;
    POSITION a = arcs.GetHeadPosition();
    while (a) {
      const POSITION here = a;
      Bspline* arc = arcs.GetNext(a);
      if (arc->deg() != 1 || arc->nPts() <= 2) continue;
      const CArray<Point<double>>& pts = arc->controlPoints();
      for (INT_PTR i = 0; i + 1 < pts.GetSize(); ++i) {
        Point<double> p = pts[i];
        Point<double> q = pts[i + 1];
        if ((q - p).length() > 0.0) arcs.InsertBefore(here, new Bspline(&p, &q, false));
      }
      arcs.RemoveAt(here);
      delete arc;
      changed = true;
    }
    if (changed) {
      curve->resetGlobals();
      curve->clearPolygon();
    }
  }
}

// Tiny curves leave only the working list; they stay owned and the destructor deletes them.
void CBooleanSum::removeTiny() {
  POSITION pos = m_working->GetHeadPosition();
  while (pos) {
    const POSITION here = pos;
    if (m_working->GetNext(pos)->isSmall(kStartMatch)) m_working->RemoveAt(here);
  }
}

// Throws a string literal for a null curve or a reversed range; otherwise true when the parameter
// span is below kTooSmall.
bool CBooleanSum::too_small(const CCompositeCurve* c) const {
  if (!c) throw "Null Curve";
  if (c->endParameter() < c->startParameter()) throw " Bad parameterization\n";
  return c->endParameter() - c->startParameter() < kTooSmall;
}

// ---------------------------------------------------------------------------
// Pass bookkeeping

void CBooleanSum::clearTraverses() {
  POSITION pos = m_inputs.GetHeadPosition();
  while (pos) m_inputs.GetNext(pos)->traversed(false);
}

// The curves stay owned; only their cached polygons and their place in the working list go.
void CBooleanSum::deleteCurvePolygons() {
  POSITION pos = m_working->GetHeadPosition();
  while (pos) m_working->GetNext(pos)->clearPolygon();
  m_working->RemoveAll();
}

// True also for an intersection with no curves.
bool CBooleanSum::isAllPositive(const CIntersection* x) const {
  POSITION pos = x->curves().GetHeadPosition();
  while (pos) {
    if (x->curves().GetNext(pos)->curve->isNegative()) return false;
  }
  return true;
}

bool CBooleanSum::isAllNegative(const CIntersection* x) const {
  POSITION pos = x->curves().GetHeadPosition();
  while (pos) {
    if (x->curves().GetNext(pos)->curve->isPositive()) return false;
  }
  return true;
}

// True when no positive input exists; allNegativesTraversed is the same for holes.
bool CBooleanSum::allPositivesTraversed() const {
  POSITION pos = m_inputs.GetHeadPosition();
  while (pos) {
    const CCompositeCurve* c = m_inputs.GetNext(pos);
    if (c->isPositive() && !c->isTraversed()) return false;
  }
  return true;
}

bool CBooleanSum::allNegativesTraversed() const {
  POSITION pos = m_inputs.GetHeadPosition();
  while (pos) {
    const CCompositeCurve* c = m_inputs.GetNext(pos);
    if (c->isNegative() && !c->isTraversed()) return false;
  }
  return true;
}
