#pragma once

#include <vector>

class CShapeAnalysis;

// Whether the holes of a list of shapes lie in its material. The sum of the
// shapes' integrals removes a hole whole, which is what the user drew only
// when the hole lies wholly in material; where it crosses the outline, the
// union cuts the material instead.
namespace hole_cover {

// How much of a hole's outline lies in or on the solid shapes.
enum class Cover { Whole, Part, None };

// The cover of hole's outline by the solid shapes of shapes, from sixteen
// points on each of its arcs.
Cover outlineCover(const CShapeAnalysis& hole, const std::vector<CShapeAnalysis*>& shapes);

// The first hole of shapes whose outline is not wholly in or on a solid of
// shapes, its cover written to *cover when given; null when there is none.
const CShapeAnalysis* firstHoleOutsideMaterial(const std::vector<CShapeAnalysis*>& shapes, Cover* cover = nullptr);

}  // namespace hole_cover
