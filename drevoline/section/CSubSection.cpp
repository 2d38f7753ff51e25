// Sub-section model: construction, tree and shape lists.
#include "drevoline/section/CSubSection.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "analysis/geometry/Bspline.h"
#include "analysis/geometry/CCompositeCurve.h"
#include "analysis/geometry/GeometryEdits.h"
#include "analysis/model/CDot.h"
#include "analysis/model/DspRecord.h"
#include "drevoline/section/CShapeAnalysis.h"
#include "drevoline/section/CXSectionAnalysis.h"

IMPLEMENT_SERIAL(CSubSection, CObject, VERSIONABLE_SCHEMA | 3)

CSubSection::CSubSection() : CSubSection(nullptr, nullptr) {}

CSubSection::CSubSection(CXSectionAnalysis* model, CSubSection* parent) : m_model(model), m_parent(parent) {
  // The modulus-weighted principal angle reads -1000 until first computed.
  m_values[40] = -1000.0;
  m_principalAngleE = -1000.0;
}

CSubSection::~CSubSection() {
  try {
    // Each child's destructor asks the model to drop its name, which also
    // erases it from this list: walk a copy.
    const std::deque<CSubSection*> doomed = children;
    for (CSubSection* c : doomed) delete c;
    children.clear();
    // The model lets go of this very sub-section: going by its name would,
    // with two of one name, drop the other one's entries instead.
    if (m_model != nullptr) {
      for (CSubSection* s : m_model->subSections) std::erase(s->children, this);
      std::erase(m_model->subSections, this);
    }
  } catch (...) {
    // A destructor lets no failure escape.
  }
  // Shapes, union shapes too, outlive their sub-section (the model owns and
  // deletes them): they must not point at it afterwards. A copy made by a
  // duplication keeps its source's owner before it is placed, so the
  // model's list is walked too.
  ShapeList* modelShapes = m_model != nullptr ? &m_model->shapes : nullptr;
  for (ShapeList* list : {&shapeList, unionShapes, modelShapes}) {
    POSITION pos = list != nullptr ? list->GetHeadPosition() : nullptr;
    while (pos) {
      CShapeAnalysis* s = list->GetNext(pos);
      if (s != nullptr && s->parent == this) s->parent = nullptr;
    }
  }
  delete unionShapes;
  for (CDot* d : constructionPoints) delete d;
  destroyMeshesAndWelds();
}

bool CSubSection::isComplexShape() const {
  return unionShapes != nullptr && !unionShapes->IsEmpty() && unionShapes->GetHead()->isComplexShape();
}

// ---- tree ----

void CSubSection::addChildSubSection(CSubSection* c) {
  scnPrpUTD(false);
  children.push_back(c);
  c->setParent(this);
}

void CSubSection::removeChildSubSection(CSubSection* c) {
  if (std::erase(children, c) > 0) scnPrpUTD(false);
}

void CSubSection::renameChild(CString& oldName, CString& newName) {
  for (CSubSection* c : children)
    if (c->m_name == oldName) {
      c->m_name = newName;
      c->noteNameChanged();
      return;
    }
}

int CSubSection::sequenceNumber(CString& name) const {
  if (m_model != nullptr)
    if (const CSubSection* current = m_model->currentSubSection(); current != nullptr && current->m_name == name)
      return 0;
  for (std::size_t i = 0; i < children.size(); ++i)
    if (children[i]->m_name == name) return static_cast<int>(i) + 1;
  return -1;
}

void CSubSection::removeReferences() {
  if (m_model == nullptr) return;
  for (CSubSection* s : m_model->subSections)
    std::erase_if(s->children, [&](CSubSection* c) { return c->m_name == m_name; });
}

void CSubSection::bringForwardChildSubSection(CSubSection* c) {
  for (std::size_t i = 1; i < children.size(); ++i)
    if (children[i]->m_name == c->m_name) {
      std::swap(children[i - 1], children[i]);
      return;
    }
}

// ---- shape lists ----

void CSubSection::addChildShape(CShapeAnalysis* s) {
  if (findShape(s->name()) != nullptr) return;
  shapeList.AddTail(s);
  s->parent = this;
  scnPrpUTD(false);
}

void CSubSection::addShape(CShapeAnalysis* s) {
  if (shapeIndex.holds(shapeList, s)) return;
  s->flagBits |= shapeAttributeBits;
  shapeList.AddTail(s);
  scnPrpUTD(false);
}

// Calls visit(owner, list, isUnion) with each list of shapes of sub's tree
// in getSubSectionShapes' order: the union shapes while a union is on, else
// the own shapes and then each child's, depth first, with a stack of its
// own (a tree thousands deep must not exhaust the call stack). No list of
// the shapes is made.
template <class Visit>
void forEachOwnedShapeList(const CSubSection& sub, Visit&& visit) {
  std::vector<const CSubSection*> pending{&sub};
  while (!pending.empty()) {
    const CSubSection* s = pending.back();
    pending.pop_back();
    if (s->unionShapes != nullptr && !s->unionShapes->IsEmpty()) {
      visit(*s, *s->unionShapes, true);
      continue;
    }
    visit(*s, s->shapeList, false);
    for (auto c = s->children.rbegin(); c != s->children.rend(); ++c) {
      if (*c == nullptr) throw std::logic_error("Child object not found.");
      pending.push_back(*c);
    }
  }
}

// As forEachOwnedShapeList, visit(list) with each list alone.
template <class Visit>
void forEachShapeList(const CSubSection& sub, Visit&& visit) {
  forEachOwnedShapeList(sub, [&](const CSubSection&, const ShapeList& list, bool) { visit(list); });
}

static bool removeFrom(ShapeList& list, CShapeAnalysis* s) {
  POSITION pos = list.Find(s);
  if (pos == nullptr) return false;
  list.RemoveAt(pos);
  return true;
}

void CSubSection::removeChildShape(CShapeAnalysis* s) {
  POSITION pos = shapeList.Find(s);
  if (pos == nullptr) return;
  shapeIndex.removeAt(shapeList, pos);
  scnPrpUTD(false);
}

void CSubSection::removeShape(CShapeAnalysis* s) { removeChildShape(s); }

void CSubSection::removeSubsectionShape(CString, CShapeAnalysis* s) { removeChildShape(s); }

void CSubSection::removeShapeFromLists(CShapeAnalysis* s) {
  for (CSubSection* each : subtree()) {
    if (each->unionShapes != nullptr && removeFrom(*each->unionShapes, s)) each->scnPrpUTD(false);
    each->removeChildShape(s);
  }
}

void CSubSection::removeShapeSubsectionReferences(CString) {
  for (CSubSection* each : subtree()) {
    POSITION pos = each->shapeList.GetHeadPosition();
    while (pos) each->shapeList.GetNext(pos)->parent = nullptr;
  }
}

std::vector<CSubSection*> CSubSection::subtree() {
  // A stack of its own: a tree thousands deep must not exhaust the call stack.
  std::vector<CSubSection*> out;
  std::vector<CSubSection*> pending{this};
  while (!pending.empty()) {
    CSubSection* s = pending.back();
    pending.pop_back();
    out.push_back(s);
    for (auto c = s->children.rbegin(); c != s->children.rend(); ++c)
      if (*c != nullptr) pending.push_back(*c);
  }
  return out;
}

void CSubSection::removeShape(CList<DspRecord*, DspRecord*>* records, CShapeAnalysis* s) const {
  POSITION pos = records->GetHeadPosition();
  while (pos) {
    POSITION at = pos;
    DspRecord* r = records->GetNext(pos);
    if (r != nullptr && r->object == static_cast<void*>(s)) {
      records->RemoveAt(at);
      delete r;
    }
  }
  s->displayList1 = 0;
  s->displayList2 = 0;
}

int CSubSection::contains(CShapeAnalysis* s) const { return shapeIndex.holds(shapeList, s) ? 1 : 0; }

CShapeAnalysis* CSubSection::findShape(CString name) const { return shapeIndex.first(shapeList, name); }

static bool listHasName(const ShapeList& list, const CString& name) {
  POSITION pos = list.GetHeadPosition();
  while (pos)
    if (list.GetNext(pos)->name() == name) return true;
  return false;
}

bool CSubSection::hasShape(CShapeAnalysis* s) const {
  const bool unionOn = unionShapes != nullptr && !unionShapes->IsEmpty();
  if (listHasName(unionOn ? *unionShapes : shapeList, s->name())) return true;
  return std::any_of(children.begin(), children.end(), [&](const CSubSection* c) { return c->hasShape(s); });
}

CShapeAnalysis* CSubSection::searchShape(CString name) const {
  std::unique_ptr<ShapeList> all = getShapesRecursive();
  POSITION pos = all->GetHeadPosition();
  while (pos) {
    CShapeAnalysis* s = all->GetNext(pos);
    if (s->name() == name) return s;
  }
  return nullptr;
}

bool CSubSection::isCurrentShape(CShapeAnalysis* s) const { return getShapesRecursive()->Find(s) != nullptr; }

bool CSubSection::shapeExist(ShapeType kind, Point<double>* p) const {
  std::unique_ptr<ShapeList> all = getShapesRecursive();
  POSITION pos = all->GetHeadPosition();
  while (pos) {
    const CShapeAnalysis* s = all->GetNext(pos);
    // Polygons and unions have no defining points, so no position to compare.
    if (s->kind != kind || s->definingPoints.empty()) continue;
    if ((s->origin() - *p).length() < 1e-5) return true;
  }
  return false;
}

ShapeList* CSubSection::listHolding(CShapeAnalysis* s) {
  if (unionShapes != nullptr && unionShapes->Find(s) != nullptr) return unionShapes;
  return shapeIndex.holds(shapeList, s) ? &shapeList : nullptr;
}

void CSubSection::moveBack(CShapeAnalysis* s) {
  if (ShapeList* list = listHolding(s)) {
    list->RemoveAt(list->Find(s));
    list->AddHead(s);
  }
}

void CSubSection::moveFront(CShapeAnalysis* s) {
  if (ShapeList* list = listHolding(s)) {
    list->RemoveAt(list->Find(s));
    list->AddTail(s);
  }
}

// ---- traversal ----

std::unique_ptr<ShapeList> CSubSection::getShapes() const {
  if (unionShapes != nullptr) return std::make_unique<ShapeList>(*unionShapes);
  if (shapeList.IsEmpty()) return nullptr;
  return std::make_unique<ShapeList>(shapeList);
}

void CSubSection::getSubSectionShapes(ShapeList* out) const {
  forEachShapeList(*this, [&](const ShapeList& list) { out->AddTail(&list); });
}

std::unique_ptr<ShapeList> CSubSection::getShapesRecursive() const {
  auto out = std::make_unique<ShapeList>();
  getSubSectionShapes(out.get());
  return out;
}

template <class Pred>
int CSubSection::countShapes(Pred test) const {
  std::unique_ptr<ShapeList> all = getShapesRecursive();
  int n = 0;
  POSITION pos = all->GetHeadPosition();
  while (pos)
    if (test(*all->GetNext(pos))) ++n;
  return n;
}

int CSubSection::nShapes() const {
  INT_PTR n = 0;
  forEachShapeList(*this, [&](const ShapeList& list) { n += list.GetCount(); });
  return static_cast<int>(n);
}
int CSubSection::nAnnuluses() const {
  return countShapes([](const CShapeAnalysis& s) { return s.isAnnulus(); });
}
int CSubSection::nBlends() const {
  return countShapes([](const CShapeAnalysis& s) { return s.isBlend(); });
}
int CSubSection::nDisks() const {
  return countShapes([](const CShapeAnalysis& s) { return s.isDisk(); });
}
int CSubSection::nFillets() const {
  return countShapes([](const CShapeAnalysis& s) { return s.isFillet(); });
}
int CSubSection::nParallelograms() const {
  return countShapes([](const CShapeAnalysis& s) { return s.isParallelogram(); });
}
int CSubSection::nPolygons() const {
  return countShapes([](const CShapeAnalysis& s) { return s.isPolygon(); });
}
int CSubSection::nRectangles() const {
  return countShapes([](const CShapeAnalysis& s) { return s.isRectangle(); });
}
int CSubSection::nSectorChords() const {
  return countShapes([](const CShapeAnalysis& s) { return s.isSectorChord(); });
}
int CSubSection::nSectors() const {
  return countShapes([](const CShapeAnalysis& s) { return s.isSector(); });
}
int CSubSection::nTriangles() const {
  return countShapes([](const CShapeAnalysis& s) { return s.isTriangle(); });
}

void CSubSection::clearTraversedShapes() {
  std::unique_ptr<ShapeList> all = getShapesRecursive();
  POSITION pos = all->GetHeadPosition();
  while (pos) all->GetNext(pos)->traversed = false;
}

CShapeAnalysis* CSubSection::nextUntraversedShape() {
  std::unique_ptr<ShapeList> all = getShapesRecursive();
  POSITION pos = all->GetHeadPosition();
  while (pos) {
    CShapeAnalysis* s = all->GetNext(pos);
    if (!s->traversed) return s;
    s->traversed = false;
  }
  return nullptr;
}

bool CSubSection::duplicatesExist() const {
  std::unique_ptr<ShapeList> all = getShapesRecursive();
  for (POSITION a = all->GetHeadPosition(); a;) {
    CShapeAnalysis* s = all->GetNext(a);
    for (POSITION b = a; b;) {
      CShapeAnalysis* t = all->GetNext(b);
      if (s != t && *s == *t) return true;
    }
  }
  return false;
}

void CSubSection::removeDuplicates() {
  std::unique_ptr<ShapeList> all = getShapesRecursive();
  if (all->IsEmpty()) return;
  CShapeAnalysis* first = all->GetHead();
  POSITION pos = all->GetHeadPosition();
  all->GetNext(pos);
  while (pos) {
    CShapeAnalysis* other = all->GetNext(pos);
    if (other == first || !(*first == *other)) continue;
    // Remove it from whichever list of the subtree holds it, then delete it.
    removeShapeFromLists(other);
    if (m_model != nullptr) m_model->removeShapeReferences(other);
    delete other;
  }
}

void CSubSection::checkForHoles() {
  if (!isUnionOn()) return;
  POSITION pos = unionShapes->GetHeadPosition();
  while (pos) {
    CShapeAnalysis* s = unionShapes->GetNext(pos);
    if (!s->isCounterClockwise()) s->boundary->sign(-1);
  }
}

namespace {

// What folding shapes' boxes into one found beside the box.
struct ExtentsFold {
  bool first = true;           // no shape folded in yet
  bool seededByShape = false;  // the first shape folded in had a box
  bool handedOut = false;      // a boundary's arc list was handed out
};

// Folds the kept boxes of the shapes from pos on into min and max: the
// first shape's box seeds them (a shape without arcs leaves them unseeded,
// as the caller gave them), each later one widens them.
void foldExtents(const ShapeList& list, POSITION pos, Point<double>* min, Point<double>* max, ExtentsFold& fold) {
  while (pos) {
    const CShapeAnalysis* shape = list.GetNext(pos);
    if (shape->boundary != nullptr && shape->boundary->listHandedOut()) fold.handedOut = true;
    Point<double> lo, hi;
    if (!shape->controlBox(lo, hi)) {
      fold.first = false;
      continue;
    }
    if (fold.first) {
      *min = lo;
      *max = hi;
      fold.first = false;
      fold.seededByShape = true;
      continue;
    }
    min->x = std::min(min->x, lo.x);
    min->y = std::min(min->y, lo.y);
    max->x = std::max(max->x, hi.x);
    max->y = std::max(max->y, hi.y);
  }
}

#ifndef NDEBUG
bool sameBits(const Point<double>& a, const Point<double>& b) {
  return std::memcmp(&a.x, &b.x, sizeof a.x) == 0 && std::memcmp(&a.y, &b.y, sizeof a.y) == 0;
}
#endif

}  // namespace

CSubSection::Serial::Serial() : value(geometry_edits::nextSerial()) {}

void CSubSection::extents(Point<double>* min, Point<double>* max) const {
  // From each shape's kept box, or from the box kept for the whole tree and
  // the shapes appended since: a fit after a change measures only the
  // shapes that changed.
  std::vector<ShapeListMark> marks;
  const bool keepable = shapeListMarks(marks);
  if (keepable && growKeptExtents(min, max, marks)) return;
  measureExtents(min, max, std::move(marks), keepable);
}

bool CSubSection::shapeListMarks(std::vector<ShapeListMark>& marks) const {
  bool unions = false;
  forEachOwnedShapeList(*this, [&](const CSubSection& owner, const ShapeList& list, bool isUnion) {
    unions = unions || isUnion;
    marks.push_back({owner.m_serial.value, &list, list.GetChangeCount(), list.GetCount()});
  });
  return !unions;
}

void CSubSection::measureExtents(Point<double>* min, Point<double>* max, std::vector<ShapeListMark> marks,
                                 bool keepable) const {
  const unsigned long long edits = geometry_edits::count();
  ExtentsFold fold;
  forEachShapeList(*this, [&](const ShapeList& list) { foldExtents(list, list.GetHeadPosition(), min, max, fold); });
  m_keptExtents.valid = keepable && fold.seededByShape && !fold.handedOut;
  m_keptExtents.edits = edits;
  m_keptExtents.lists = std::move(marks);
  m_keptExtents.lo = *min;
  m_keptExtents.hi = *max;
}

bool CSubSection::growKeptExtents(Point<double>* min, Point<double>* max,
                                  const std::vector<ShapeListMark>& marks) const {
  KeptExtents& kept = m_keptExtents;
  if (!kept.valid || marks.empty() || marks.size() != kept.lists.size() || !geometry_edits::unchangedSince(kept.edits))
    return false;
  const std::size_t last = marks.size() - 1;
  if (!std::equal(marks.begin(), marks.begin() + static_cast<std::ptrdiff_t>(last), kept.lists.begin())) return false;
  const ShapeListMark& now = marks[last];
  const ShapeListMark& was = kept.lists[last];
  if (now.owner != was.owner || now.list != was.list || now.changes != was.changes || now.count < was.count)
    return false;
  // Only the shapes appended to the last list since, folded in after the
  // others as a walk of every shape folds them.
  const unsigned long long edits = geometry_edits::count();
  const auto& list = *static_cast<const ShapeList*>(now.list);
  POSITION pos = nullptr;
  if (now.count > was.count) {
    pos = list.GetTailPosition();
    for (INT_PTR i = was.count + 1; i < now.count; ++i) list.GetPrev(pos);
  }
  Point<double> lo = kept.lo, hi = kept.hi;
  ExtentsFold fold;
  fold.first = false;
  foldExtents(list, pos, &lo, &hi, fold);
#ifndef NDEBUG
  // Checked builds measure every shape as well: a change the kept box
  // missed shows at once.
  Point<double> wholeLo = *min, wholeHi = *max;
  ExtentsFold whole;
  forEachShapeList(*this, [&](const ShapeList& l) { foldExtents(l, l.GetHeadPosition(), &wholeLo, &wholeHi, whole); });
  if (!sameBits(wholeLo, lo) || !sameBits(wholeHi, hi))
    throw std::logic_error("kept extents differ from the shapes' own");
#endif
  *min = lo;
  *max = hi;
  kept.valid = !fold.handedOut;
  kept.edits = edits;
  kept.lists = marks;
  kept.lo = lo;
  kept.hi = hi;
  return true;
}

errMsg CSubSection::extents(Point<double>* min, Point<double>* max, bool) const {
  extents(min, max);
  return errNone;
}

Point<double> CSubSection::planeNormal() const {
  std::unique_ptr<ShapeList> all = getShapesRecursive();
  if (all->IsEmpty() || all->GetHead()->boundary->nArcs() == 0) return Point<double>();
  const Bspline* arc = all->GetHead()->boundary->arcs().GetHead();
  return cross(arc->startPoint(), arc->endPoint());
}

bool CSubSection::isInsideOrOn(Point<double>& p) const {
  std::unique_ptr<ShapeList> all = getShapesRecursive();
  POSITION pos = all->GetHeadPosition();
  while (pos)
    if (all->GetNext(pos)->isInsideOrOn(p)) return true;
  return false;
}
