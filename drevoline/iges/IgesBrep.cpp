// IGES import of a solid's boundary representation: every loop of every
// face becomes an outline, as the trimmed surfaces' boundaries do.

#include "drevoline/iges/IgesBrep.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cwchar>
#include <exception>
#include <memory>
#include <vector>

#include "analysis/geometry/Bspline.h"
#include "analysis/geometry/CCompositeCurve.h"
#include "drevoline/iges/IgesImport.h"
#include "drevoline/iges/IgesReader.h"
#include "drevoline/iges/IgesReaderAlias.h"
#include "platform/core/Exceptions.h"

namespace {

using iges_state::S;

using Outline = std::unique_ptr<CCompositeCurve>;

// Ends the import with a wide text naming what could not be read.
[[noreturn]] void refuseBrep(const wchar_t* format, ...) {
  static wchar_t text[320];
  va_list args;
  va_start(args, format);
  std::vswprintf(text, 320, format, args);
  va_end(args);
  throw static_cast<const wchar_t*>(text);
}

// The entry that a pointer of `from` (its `role`) names; it must have
// `type`, or any type when type is 0.
CDirectoryEntry* pointedEntry(const CDirectoryEntry* from, const wchar_t* role, int pointer, int type) {
  CDirectoryEntry* to = findIgesEntry(pointer);
  if (to == nullptr)
    refuseBrep(L"IGES entity %d (type %d): its %ls pointer %d names no entity of the file", from->sequence,
               from->entityType, role, pointer);
  if (type != 0 && to->entityType != type)
    refuseBrep(L"IGES entity %d (type %d): its %ls pointer %d names an entity of type %d, not %d", from->sequence,
               from->entityType, role, pointer, to->entityType, type);
  return to;
}

// Vertex `index` (1-based) of the vertex list that `list` names, for the
// edge list `edges`.
Point<double> brepVertex(const CDirectoryEntry* edges, int list, int index) {
  const std::vector<Point<double>>& v = igesEntity(pointedEntry(edges, L"vertex list", list, 502)).brep.vertices;
  if (index < 1 || index > static_cast<int>(v.size()))
    refuseBrep(L"IGES entity %d (type 504): vertex %d of vertex list %d does not exist", edges->sequence, index, list);
  return v[static_cast<size_t>(index - 1)];
}

// The curve pieces of an edge's model-space curve, in its own direction:
// the curve itself, or the arcs of a composite curve.
std::vector<const Bspline*> edgePieces(const CDirectoryEntry* edges, int pointer) {
  CDirectoryEntry* curveEntry = pointedEntry(edges, L"curve", pointer, 0);
  IgesEntity& c = igesEntity(curveEntry);
  if (c.curve != nullptr) return {c.curve};
  if (curveEntry->entityType == 102 && !c.composite && c.assemblyFailure.empty()) Read102(curveEntry);
  std::vector<const Bspline*> pieces;
  if (c.composite) {
    POSITION pos = c.composite->arcs().GetHeadPosition();
    while (pos) pieces.push_back(c.composite->arcs().GetNext(pos));
  }
  if (pieces.empty())
    refuseBrep(L"IGES entity %d (type 504): its curve %d (type %d) gives no curve%s%s", edges->sequence, pointer,
               curveEntry->entityType, c.droppedBecause ? ": " : "", c.droppedBecause ? c.droppedBecause : "");
  return pieces;
}

// True when a and b are one point, to the joining tolerance of outlines
// taken relative to the coordinates' size.
bool samePoint(const Point<double>& a, const Point<double>& b) {
  const double size = std::max({1.0, std::fabs(a.x), std::fabs(a.y), std::fabs(a.z)});
  return (a - b).length() < 1e-5 * size;
}

// Appends edge `use` of the loop `loop` to outline, along or against its curve.
void appendBrepEdge(CCompositeCurve& outline, const CDirectoryEntry* loop, const IgesBrepLoopEdge& use) {
  if (use.kind == 1) return;  // a vertex: no extent
  const CDirectoryEntry* edges = pointedEntry(loop, L"edge list", use.edgeList, 504);
  const std::vector<IgesBrepEdge>& list = igesEntity(edges).brep.edges;
  if (use.index < 1 || use.index > static_cast<int>(list.size()))
    refuseBrep(L"IGES entity %d (type 508): edge %d of edge list %d does not exist", loop->sequence, use.index,
               use.edgeList);
  const IgesBrepEdge& edge = list[static_cast<size_t>(use.index - 1)];
  std::vector<const Bspline*> pieces = edgePieces(edges, edge.curve);
  // The curve must be the edge: a longer curve would add what the edge cuts off.
  if (!samePoint(pieces.front()->startPoint(), brepVertex(edges, edge.startList, edge.startIndex)) ||
      !samePoint(pieces.back()->endPoint(), brepVertex(edges, edge.endList, edge.endIndex)))
    refuseBrep(L"IGES entity %d (type 504): the curve of edge %d does not run from its start vertex to its end vertex",
               edges->sequence, use.index);
  if (!use.alongCurve) std::reverse(pieces.begin(), pieces.end());
  for (const Bspline* piece : pieces) {
    Bspline copy(const_cast<Bspline*>(piece), CString());
    if (!use.alongCurve) copy.reverse();
    try {
      appendIgesCurve(outline, copy);
    } catch (const wchar_t*) {
      refuseBrep(L"IGES entity %d (type 508): edge %d of edge list %d does not join the edge before it", loop->sequence,
                 use.index, use.edgeList);
    }
  }
}

// The closed outline of the loop that a face's pointer names.
Outline brepLoop(const CDirectoryEntry* face, int pointer) {
  const CDirectoryEntry* loop = pointedEntry(face, L"loop", pointer, 508);
  auto outline = std::make_unique<CCompositeCurve>();
  for (const IgesBrepLoopEdge& use : igesEntity(loop).brep.loopEdges) appendBrepEdge(*outline, loop, use);
  if (outline->nArcs() == 0 || outline->isOpen())
    refuseBrep(L"IGES entity %d (type 508): the loop does not close", loop->sequence);
  return outline;
}

// Every pointer of the solids and shells names an entity of its type, so
// that a file whose structure is broken is refused, not half read.
void checkSolidsAndShells() {
  for (const CDirectoryEntry* entry : S.directory) {
    const IgesBrepRecord& b = igesEntity(entry).brep;
    if (entry->entityType == 186)
      for (const int shell : b.shells) pointedEntry(entry, L"shell", shell, 514);
    if (entry->entityType == 514)
      for (const int face : b.faces) pointedEntry(entry, L"face", face, 510);
  }
}

// Throws when the outlines do not lie in the plane of the first: a section
// is one plane, and the faces of a body in space are no section.
void checkOnePlane(const std::vector<Outline>& outlines) {
  CCompositeCurve& first = *outlines.front();
  const Point<double> normal = first.planeNormal();
  if (!(normal.length() > 1e-12) || !std::isfinite(normal.length()))
    return;  // an outline without a plane of its own is judged elsewhere
  const Point<double> n = normal / normal.length();
  const Point<double> origin = first.arcs().GetHead()->startPoint();
  std::vector<Point<double>> points;
  for (const Outline& o : outlines) {
    POSITION pos = o->arcs().GetHeadPosition();
    while (pos) {
      const Bspline* arc = o->arcs().GetNext(pos);
      for (int i = 0; i < arc->nPts(); ++i) points.push_back(arc->cpts(i));
    }
  }
  double size = 0.0;
  for (const Point<double>& p : points) size = std::max(size, (p - origin).length());
  for (const Point<double>& p : points) {
    const Point<double> d = p - origin;
    if (std::fabs(d.x * n.x + d.y * n.y + d.z * n.z) > 1e-7 * std::max(1.0, size))
      refuseBrep(L"The faces of the IGES solid do not lie in one plane: only a plane section can be imported");
  }
}

}  // namespace

bool hasBrepFaces() {
  return std::any_of(S.directory.begin(), S.directory.end(),
                     [](const CDirectoryEntry* e) { return e->entityType == 510; });
}

void readBrepFaces() {
  checkSolidsAndShells();
  std::vector<Outline> outlines;
  for (CDirectoryEntry* face : S.directory) {
    if (face->entityType != 510 || face->blanked) continue;
    const IgesBrepRecord& b = igesEntity(face).brep;
    pointedEntry(face, L"surface", b.surface, 0);
    if (b.loops.empty()) refuseBrep(L"IGES entity %d (type 510): the face has no loop", face->sequence);
    for (const int loop : b.loops) outlines.push_back(brepLoop(face, loop));
  }
  if (outlines.empty()) return;
  checkOnePlane(outlines);
  for (Outline& o : outlines) newImportedShape(std::move(o));
}
