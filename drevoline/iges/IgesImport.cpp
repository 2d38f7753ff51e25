// IGES entity import: composite curves, trimmed surfaces and the shapes
// made from the closed outlines.

#include "drevoline/iges/IgesImport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <exception>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "analysis/geometry/Bspline.h"
#include "analysis/geometry/Bsurface.h"
#include "analysis/geometry/CCompositeCurve.h"
#include "analysis/geometry/Matrix.h"
#include "drevoline/iges/IgesReader.h"
#include "drevoline/iges/IgesReaderAlias.h"
#include "drevoline/section/CShapeAnalysis.h"
#include "platform/core/Exceptions.h"

std::vector<CShapeAnalysis*> importedShapes;

IgesEntity::IgesEntity() = default;
IgesEntity::~IgesEntity() = default;
IgesEntity::IgesEntity(IgesEntity&&) noexcept = default;
IgesEntity& IgesEntity::operator=(IgesEntity&&) noexcept = default;

namespace {

using iges_state::S;

std::unordered_map<const CDirectoryEntry*, IgesEntity> gEntities;
std::unordered_map<int, CDirectoryEntry*> gBySequence;
size_t gIndexedEntries = 0;
std::set<int> gTypesNotRead;

// The matrix entity named by an entry's transformation pointer; null when
// none. A pointer naming no matrix, or a matrix that names a further one
// (transformations applied one after another, which are not read), ends
// the import naming the entity: the curve would come in where it is not.
IgesEntity* matrixOf(const CDirectoryEntry* entry) {
  if (entry->transformationMatrix == 0) return nullptr;
  static wchar_t text[256];
  CDirectoryEntry* m = findIgesEntry(entry->transformationMatrix);
  if (m == nullptr || m->entityType != 124 || !igesEntity(m).matrix) {
    std::swprintf(text, 256,
                  L"IGES entity %d (type %d): its transformation matrix pointer %d names no entity of type 124",
                  entry->sequence, entry->entityType, entry->transformationMatrix);
    throw static_cast<const wchar_t*>(text);
  }
  if (m->transformationMatrix != 0) {
    std::swprintf(text, 256,
                  L"IGES entity %d (type 124): its transformation matrix pointer %d names a further matrix, "
                  L"which is not read",
                  m->sequence, m->transformationMatrix);
    throw static_cast<const wchar_t*>(text);
  }
  return &igesEntity(m);
}

// A composite curve made of curve alone.
std::unique_ptr<CCompositeCurve> compositeOf(const Bspline& curve) {
  auto c = std::make_unique<CCompositeCurve>();
  appendIgesCurve(*c, curve);
  return c;
}

// Runs f; the kernel's exceptions come back as their text ("" when none).
template <class F>
std::string kernelFailure(F f) {
  try {
    f();
    return "";
  } catch (const char* m) {
    return m;
  } catch (const wchar_t* m) {
    return std::string(CStringA(CString(m)).GetString());
  } catch (const CInvalidArgException&) {
    return "invalid argument";
  } catch (const std::exception& x) {
    return x.what();
  }
}

// Why a composite lost its member sequence: there is no such entry, or it
// gave no curve (for the reason the reader kept, when it kept one).
std::string missingMemberText(int sequence, const char* droppedBecause, bool exists) {
  std::string text = "member " + std::to_string(sequence);
  if (!exists) return text + " is not in the file";
  text += " gives no curve";
  if (droppedBecause != nullptr) text += std::string(" (") + droppedBecause + ")";
  return text;
}

// The wide text that ends an import losing the composite curve of entry.
const wchar_t* compositeFailure(const CDirectoryEntry* entry, const std::string& why) {
  static wchar_t text[512];
  std::swprintf(text, 512, L"Failed to read composite curve %d: %s", entry->sequence, why.c_str());
  return text;
}

}  // namespace

// Appends curve to composite as copies: a polyline (degree 1 with inner
// knots) one straight arc per leg, because the model's integrators take a
// degree-1 arc for a straight line.
void appendIgesCurve(CCompositeCurve& composite, const Bspline& curve) {
  if (curve.deg() != 1 || curve.nPts() <= 2) {
    auto copy = std::make_unique<Bspline>(const_cast<Bspline*>(&curve), CString());
    composite.addArc(copy.get());
    copy.release();
    return;
  }
  for (int i = 0; i + 1 < curve.nPts(); ++i) {
    Point<double> a = curve.cpts(i);
    Point<double> b = curve.cpts(i + 1);
    if ((b - a).length() == 0.0) continue;
    auto leg = std::make_unique<Bspline>(&a, &b, false);
    composite.addArc(leg.get());
    leg.release();
  }
}

CShapeAnalysis* newImportedShape(std::unique_ptr<CCompositeCurve> composite) {
  auto* shape = new CShapeAnalysis(composite.release());
  shape->kind = qhtShapeCurve;
  importedShapes.push_back(shape);
  return shape;
}

std::vector<int> igesTypesNotRead() { return std::vector<int>(gTypesNotRead.begin(), gTypesNotRead.end()); }

void noteIgesTypeNotRead(int type) { gTypesNotRead.insert(type); }

IgesEntity& igesEntity(const CDirectoryEntry* entry) { return gEntities[entry]; }

CDirectoryEntry* findIgesEntry(int sequence) {
  // Indexed once the directory is complete: composites may name up to a
  // thousand members each.
  if (gIndexedEntries != S.directory.size()) {
    gBySequence.clear();
    for (CDirectoryEntry* e : S.directory) gBySequence.emplace(e->sequence, e);  // the first of a sequence number wins
    gIndexedEntries = S.directory.size();
  }
  const auto it = gBySequence.find(sequence);
  return it != gBySequence.end() ? it->second : nullptr;
}

void placeEntityCurves() {
  for (CDirectoryEntry* entry : S.directory) {
    IgesEntity& e = igesEntity(entry);
    if (!e.ownCurve) continue;
    if (IgesEntity* m = matrixOf(entry)) e.ownCurve->rotateTranslate(*m->matrix, m->translation);
    if (!e.wantsOwnComposite) continue;
    const std::string fault = kernelFailure([&] { e.composite = compositeOf(*e.ownCurve); });
    if (!fault.empty()) std::fprintf(stderr, "IGES entity %d: %s\n", entry->sequence, fault.c_str());
  }
}

int Read102(CDirectoryEntry* entry) {
  IgesEntity& e = igesEntity(entry);
  auto composite = std::make_unique<CCompositeCurve>();
  e.composite.reset();
  e.assemblyFailure.clear();
  std::vector<IgesEntity*> taken;
  for (const int sequence : e.members) {
    CDirectoryEntry* member = findIgesEntry(sequence);
    IgesEntity* m = member != nullptr ? &igesEntity(member) : nullptr;
    if (m == nullptr || m->curve == nullptr) {
      std::fputs("Read102:FAILURE: reference iges entity has no associated B-spline structure \n", stderr);
      e.assemblyFailure = member == entry ? "member " + std::to_string(sequence) + " is the composite curve itself"
                                          : missingMemberText(sequence, member != nullptr ? m->droppedBecause : nullptr,
                                                              member != nullptr);
      return -1;
    }
    const std::string fault = kernelFailure([&] { appendIgesCurve(*composite, *m->curve); });
    if (!fault.empty()) {
      std::fprintf(stderr, "Read102:FAILURE: composite curve %d discarded: %s\n", entry->sequence, fault.c_str());
      e.assemblyFailure = "member " + std::to_string(sequence) + ": " + fault;
      return -1;
    }
    taken.push_back(m);
  }
  if (composite->nArcs() == 0) return -1;
  if (IgesEntity* mx = matrixOf(entry)) {
    POSITION pos = composite->arcsMutable().GetHeadPosition();
    while (pos) composite->arcsMutable().GetNext(pos)->rotateTranslate(*mx->matrix, mx->translation);
  }
  for (IgesEntity* m : taken) m->memberOfComposite = true;
  e.closed = !composite->isOpen();
  e.composite = std::move(composite);
  return 0;
}

bool hasSurfaceEntities() {
  for (const CDirectoryEntry* e : S.directory)
    if (e->entityType == 122 || e->entityType == 128 || e->entityType == 144) return true;
  return false;
}

namespace {

// The wide text "Failed to read trimmed surface N: why".
[[noreturn]] void trimmedSurfaceFailure(const CDirectoryEntry* surface, const std::wstring& why) {
  static wchar_t text[320];
  std::swprintf(text, 320, L"Failed to read trimmed surface %d: %ls", surface->sequence, why.c_str());
  throw static_cast<const wchar_t*>(text);
}

// The closed composite of the boundary named by a type 142 entry of the
// trimmed surface `surface`; throws the failure text naming the surface
// and why when there is none.
std::unique_ptr<CCompositeCurve> trimmingBoundary(const CDirectoryEntry* surface, int sequence) {
  CDirectoryEntry* onSurface = findIgesEntry(sequence);
  if (onSurface == nullptr || onSurface->entityType != 142)
    trimmedSurfaceFailure(
        surface, L"its boundary pointer " + std::to_wstring(sequence) + L" names no curve on a surface (type 142)");
  const int curvePointer = igesEntity(onSurface).curveOnSurface[3];
  CDirectoryEntry* boundary = findIgesEntry(curvePointer);
  if (boundary == nullptr)
    trimmedSurfaceFailure(surface, L"the model-space curve pointer " + std::to_wstring(curvePointer) + L" of entity " +
                                       std::to_wstring(sequence) + L" names no entity of the file");
  IgesEntity& b = igesEntity(boundary);
  if (!b.composite && boundary->entityType == 102) Read102(boundary);
  if (!b.composite && b.curve != nullptr)  // a boundary of one curve
    kernelFailure([&] { b.composite = compositeOf(*b.curve); });
  const std::wstring curveName = L"its boundary curve " + std::to_wstring(curvePointer);
  if (!b.assemblyFailure.empty())
    trimmedSurfaceFailure(surface, curveName + L": " + CString::FromUtf8(b.assemblyFailure).ToStdWString());
  if (!b.composite || b.composite->isOpen()) trimmedSurfaceFailure(surface, curveName + L" gives no closed outline");
  // Boundaries may be shared by several surfaces: every shape gets its own copy.
  return std::make_unique<CCompositeCurve>(*b.composite);
}

}  // namespace

void readTrimmedSurfaces() {
  for (CDirectoryEntry* entry : S.directory) {
    if (entry->entityType != 144 || entry->blanked) continue;
    const IgesTrimmedSurface& t = igesEntity(entry).trimmedSurface;
    newImportedShape(trimmingBoundary(entry, t.outer));
    for (const int inner : t.inner) newImportedShape(trimmingBoundary(entry, inner));
  }
}

void createShapesFromCurves() {
  for (CDirectoryEntry* entry : S.directory) {
    IgesEntity& e = igesEntity(entry);
    // An outline whose member curve was lost is refused, not left out.
    if (entry->entityType == 102 && !entry->blanked && !e.assemblyFailure.empty())
      throw compositeFailure(entry, e.assemblyFailure);
    if (!e.composite || e.memberOfComposite || e.composite->isOpen()) continue;
    e.shape = newImportedShape(std::move(e.composite));
  }
}

namespace {

// An imported outline's control-point box, which holds the curve.
struct OutlineBox {
  Point<double> min, max;
  bool any = false;
};

// The pairs (i, j), i before j, of outlines whose boxes meet (edges
// included), found by a sweep over the boxes sorted by their left edge;
// outlines without a box meet nothing. Without finite boxes (which cannot
// be sorted) every pair is given.
std::vector<std::pair<size_t, size_t>> meetingOutlines(const std::vector<CShapeAnalysis*>& shapes) {
  std::vector<OutlineBox> boxes(shapes.size());
  bool finite = true;
  for (size_t i = 0; i < shapes.size(); ++i) {
    OutlineBox& b = boxes[i];
    b.any = shapes[i]->boundary->controlBox(b.min, b.max);
    finite = finite && (!b.any || (std::isfinite(b.min.x) && std::isfinite(b.min.y) && std::isfinite(b.max.x) &&
                                   std::isfinite(b.max.y)));
  }
  std::vector<std::pair<size_t, size_t>> pairs;
  if (!finite) {
    for (size_t i = 0; i < shapes.size(); ++i)
      for (size_t j = i + 1; j < shapes.size(); ++j) pairs.emplace_back(i, j);
    return pairs;
  }
  std::vector<size_t> order;
  for (size_t i = 0; i < shapes.size(); ++i)
    if (boxes[i].any) order.push_back(i);
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return boxes[a].min.x < boxes[b].min.x; });
  for (size_t k = 0; k < order.size(); ++k) {
    const OutlineBox& a = boxes[order[k]];
    for (size_t l = k + 1; l < order.size() && !(boxes[order[l]].min.x > a.max.x); ++l) {
      const OutlineBox& b = boxes[order[l]];
      if (b.min.y > a.max.y || a.min.y > b.max.y) continue;
      pairs.emplace_back(std::min(order[k], order[l]), std::max(order[k], order[l]));
    }
  }
  return pairs;
}

}  // namespace

void applyImportedHoleRule() {
  // An outline lies inside another only when their boxes meet: only
  // those pairs are tested, so that a drawing of many separate outlines
  // costs about what its outlines cost one by one.
  std::vector<int> depth(importedShapes.size(), 0);
  for (const auto& [i, j] : meetingOutlines(importedShapes)) {
    if (importedShapes[j]->boundary->inside(importedShapes[i]->boundary)) ++depth[i];
    if (importedShapes[i]->boundary->inside(importedShapes[j]->boundary)) ++depth[j];
  }
  for (size_t i = 0; i < importedShapes.size(); ++i) {
    CShapeAnalysis* s = importedShapes[i];
    const bool hole = depth[i] % 2 == 1;
    s->boundary->sign(hole ? -1 : 1);
    s->orient();
  }
}

void freeDirectoryEntries() {
  gEntities.clear();
  gBySequence.clear();
  gIndexedEntries = 0;
  gTypesNotRead.clear();
  clearIgesDirectory();
}
