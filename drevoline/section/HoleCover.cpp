// Whether the holes of a list of shapes lie in its material.
#include "drevoline/section/HoleCover.h"

#include "analysis/geometry/Bspline.h"
#include "analysis/geometry/CCompositeCurve.h"
#include "drevoline/section/CShapeAnalysis.h"

namespace hole_cover {

namespace {

// Each arc is sampled at s + (e - s) * i / 16 for i from 0 to 15, so its end parameter itself is
// never sampled.
constexpr int kSamplesPerArc = 16;

// p lies in or on the outline of a solid of shapes (control boxes first).
bool inMaterial(const Point<double>& p, const std::vector<CShapeAnalysis*>& shapes) {
  for (const CShapeAnalysis* s : shapes) {
    // Holes and shapes without a boundary add no material.
    if (s->isNegative() || s->boundary == nullptr) continue;
    Point<double> lo, hi;
    if (!s->boundary->controlBox(lo, hi)) continue;
    constexpr double slack = 1e-6;
    // The control box rejects far points before the costlier insideOrOn test, and the 1e-6 slack
    // keeps points lying on the box's edge.
    if (p.x < lo.x - slack || p.x > hi.x + slack || p.y < lo.y - slack || p.y > hi.y + slack) continue;
    if (s->boundary->insideOrOn(p)) return true;
  }
  return false;
}

}  // namespace

Cover outlineCover(const CShapeAnalysis& hole, const std::vector<CShapeAnalysis*>& shapes) {
  bool in = false, out = false;
  if (hole.boundary != nullptr) {
    POSITION at = hole.boundary->arcs().GetHeadPosition();
    while (at) {
      const Bspline* arc = hole.boundary->arcs().GetNext(at);
      const double s = arc->startParameter(), e = arc->endParameter();
      for (int i = 0; i < kSamplesPerArc; ++i) {
        Point<double> p;
        arc->eval(s + (e - s) * i / kSamplesPerArc, &p, 1e-7);
        p.z = 0.0;
        (inMaterial(p, shapes) ? in : out) = true;
      }
    }
  }
  // When no sample falls outside the material the result is Whole. This includes a hole without a
  // boundary or arcs, where both flags stay false. For example, 16 samples all in gives Whole, 13
  // in and 3 out gives Part, and all 16 out gives None.
  if (!out) return Cover::Whole;
  return in ? Cover::Part : Cover::None;
}

const CShapeAnalysis* firstHoleOutsideMaterial(const std::vector<CShapeAnalysis*>& shapes, Cover* cover) {
  for (const CShapeAnalysis* h : shapes) {
    if (!h->isNegative()) continue;
    // The hole is itself in shapes, but inMaterial skips negative shapes, so a hole never covers
    // its own outline.
    const Cover c = outlineCover(*h, shapes);
    if (c == Cover::Whole) continue;
    // *cover is written only when a hole is returned and is left untouched when the result is
    // null.
    if (cover != nullptr) *cover = c;
    return h;
  }
  return nullptr;
}

}  // namespace hole_cover
