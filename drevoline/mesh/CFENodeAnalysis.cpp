// CFENodeAnalysis: results, load-condition values, transforms and the node record.
#include "drevoline/mesh/CFENodeAnalysis.h"

#include <cmath>
#include <stdexcept>

#include "analysis/geometry/Matrix.h"
#include "analysis/model/CMetal.h"
#include "analysis/model/CPointForce.h"
#include "analysis/model/Utilities.h"
#include "drevoline/mesh/CFEElementAnalysis.h"
#include "drevoline/mesh/CMesh.h"
#include "platform/core/CArchive.h"

IMPLEMENT_SERIAL(CFENodeAnalysis, CObject, VERSIONABLE_SCHEMA | 2)

namespace {

// fixed and fix index fixedFlags by code − kFirstDof, so only the six codes from kFirstDof to
// kLastDof reach the array.
constexpr DiscreteSetValue kFirstDof = 367;
constexpr DiscreteSetValue kLastDof = 372;
const char* const kReadFailed = "CFENodeanalysis read failed.";

}  // namespace

LCDiscrete<FiniteElementSet>& NodeValueSets::get() const {
  // The list is made on first access even from a const caller, so getValue or write on a node with
  // no sets creates an empty list.
  if (!m_sets) m_sets = std::make_unique<LCDiscrete<FiniteElementSet>>(CFENodeAnalysis::kValuesPerSet);
  return *m_sets;
}

void NodeValueSets::read(CArchive& ar, const char* badCountText) {
  int nSets = 0;
  ar >> nSets;
  // A count of zero with no list leaves the node without one; any other case reads through the
  // list, made if needed.
  if (nSets == 0 && !m_sets) return;
  get().readSets(ar, nSets, badCountText);
}

CFENodeAnalysis::CFENodeAnalysis() : uniqueId(uniqueID()) {}

CFENodeAnalysis::CFENodeAnalysis(CVertex* v) : uniqueId(v->id), vertex(v), position(v->x, v->y, 0.0), number(v->id) {}

// The delegated constructor supplies a fresh unique id; only position and fixed flags come from
// the other node, not its vertex, number, results, values or elements.
CFENodeAnalysis::CFENodeAnalysis(const CFENodeAnalysis* other) : CFENodeAnalysis() {
  position = other->position;
  std::copy(std::begin(other->fixedFlags), std::end(other->fixedFlags), std::begin(fixedFlags));
}

CFENodeAnalysis::~CFENodeAnalysis() = default;

int CFENodeAnalysis::id() const { return vertex ? vertex->id : number; }

double CFENodeAnalysis::result(CFEElementAnalysis* element, RESULTS r) {
  // results[r] inserts 0 for a missing entry; per-element records are consulted only when an
  // element is named and materials differ here.
  if (!element || !isSplitMaterial()) return results[r];
  for (CElementResults& record : elementResults) {
    if (record.element == element) return record.results[r];
  }
  throw std::logic_error("CFENodeAnalysis::result()  error: can't get here from anywhere");
}

void CFENodeAnalysis::setResult(RESULTS r, double value) { results[r] = value; }

void CFENodeAnalysis::setElementResult(CFEElementAnalysis* element, RESULTS r, double value) {
  for (CElementResults& record : elementResults) {
    if (record.element == element) {
      record.results[r] = value;
      return;
    }
  }
  // With no record for this element yet, one is appended, so each element has at most one.
  elementResults.emplace_back(element);
  elementResults.back().results[r] = value;
}

void CFENodeAnalysis::setValue(const CLoadCondition* lc, DiscreteSetValue code, double value) {
  if (!lcDiscrete->find(lc)) lcDiscrete->addLoadCondition(lc);
  lcDiscrete->setValue(lc, 0, code, value);
}

double CFENodeAnalysis::getValue(const CLoadCondition* lc, DiscreteSetValue code) const {
  return lcDiscrete->getValue(lc, 0, code);
}

void CFENodeAnalysis::initLCDiscrete(const CLoadCondition* lc) {
  lcDiscrete->addLoadCondition(lc);
  LCSet<FiniteElementSet>* set = lcDiscrete->find(lc);
  // The found set is reset to valuesPerSet values with flag 0, even when it existed before.
  set->count = lcDiscrete->valuesPerSet;
  set->flag = 0;
  set->values.SetSize(set->count);
}

int CFENodeAnalysis::fixed(DiscreteSetValue code) const {
  if (code < kFirstDof || code > kLastDof) return 0;
  return fixedFlags[code - kFirstDof];
}

int CFENodeAnalysis::eliminated(DiscreteSetValue code) const { return fixed(code); }

void CFENodeAnalysis::fix(DiscreteSetValue code, int flag) {
  if (code >= kFirstDof && code <= kLastDof) fixedFlags[code - kFirstDof] = flag;
}

Point<double> CFENodeAnalysis::deformedTranslation() const {
  return Point<double>(fixedFlags[0], fixedFlags[1], fixedFlags[2]);
}

Point<double> CFENodeAnalysis::deformedRotation() const {
  return Point<double>(fixedFlags[3], fixedFlags[4], fixedFlags[5]);
}

bool CFENodeAnalysis::isSplitMaterial() const {
  for (const CFEElementAnalysis* e : elements) {
    // Materials are compared by pointer against the first element's; a node with no elements is
    // not split.
    if (e->material != elements.front()->material) return true;
  }
  return false;
}

const CMetal* CFENodeAnalysis::material() const {
  if (elements.empty() || isSplitMaterial()) return nullptr;
  return elements.front()->material;
}

double CFENodeAnalysis::maxStrain(bool tension, bool longitudinal) const {
  // Starts from −1e20 for tension and 1e20 otherwise, so a node with no material on any element
  // returns that bound.
  double extreme = tension ? -1e20 : 1e20;
  for (const CFEElementAnalysis* e : elements) {
    if (!e->material) continue;
    const double s = e->material->plasticUltimateStrain(tension, longitudinal);
    extreme = tension ? std::max(extreme, s) : std::min(extreme, s);
  }
  return extreme;
}

void CFENodeAnalysis::pointForceRHS(CPointForce* force, Matrix* rhs) const {
  // Rows 6·index to 6·index + 2 take the translation components; the node must be numbered first,
  // since index starts at −1.
  const int k = index * 6;
  const Point<double>* d = force->direction();
  const double m = force->mag();
  rhs->ref(k, 0) += d->x * m;
  rhs->ref(k + 1, 0) += d->y * m;
  rhs->ref(k + 2, 0) += d->z * m;
}

void CFENodeAnalysis::vertexFollows() {
  if (vertex) {
    // Only x and y are copied back to the vertex.
    vertex->x = position.x;
    vertex->y = position.y;
  }
}

void CFENodeAnalysis::mirror(Point<double>& p, Point<double>& n) {
  position.mirror(p, n);
  vertexFollows();
}

void CFENodeAnalysis::rotate(double x, double y, double angle) {
  position.rotate(Point<double>(x, y, 0.0), angle);
  vertexFollows();
}

void CFENodeAnalysis::translate(double dx, double dy) {
  position.x += dx;
  position.y += dy;
  vertexFollows();
}

void CFENodeAnalysis::Serialize(CArchive& ar, CMesh* mesh) {
  if (ar.IsStoring())
    write(ar);
  else
    read(ar, mesh);
}

void CFENodeAnalysis::write(CArchive& ar) const {
  // Field order must match read: number, vertex id or kNoVertex, unique id, position, six flags,
  // value sets, then a trailer ending in 6.0 that read checks.
  ar << number << (vertex ? vertex->id : kNoVertex) << uniqueId;
  ar << position.x << position.y << position.z;
  for (int flag : fixedFlags) ar << flag;
  lcDiscrete->write(ar);
  // Read takes the first five trailer values back and discards them.
  ar << 1 << 2 << 3 << 4.0 << 5.0 << 6.0;
}

void CFENodeAnalysis::read(CArchive& ar, CMesh* mesh) {
  int vertexId = 0;
  ar >> number >> vertexId >> uniqueId;
  ar >> position.x >> position.y >> position.z;
  for (int& flag : fixedFlags) ar >> flag;
  lcDiscrete.read(ar, kReadFailed);
  int spareInt = 0;
  double spareDouble = 0.0;
  double check = 0.0;
  ar >> spareInt >> spareInt >> spareInt >> spareDouble >> spareDouble >> check;
  // Written as a negated ≤ so that a NaN check value also fails the read.
  if (!(std::fabs(check - 6.0) <= 1e-10)) throw std::logic_error(kReadFailed);
  vertex = nullptr;
  // kNoVertex is negative, so a node written without a vertex reads back without one and needs no
  // mesh.
  if (vertexId >= 0) {
    if (!mesh) throw std::logic_error(kReadFailed);
    vertex = mesh->findVertex(vertexId);
  }
}
