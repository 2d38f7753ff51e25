// The contents of the printed report's tables.
#include "lorimant/view/ReportTables.h"

#include <algorithm>

#include "analysis/geometry/AngleUnits.h"
#include "analysis/geometry/PlanarGeometry.h"
#include "drevoline/section/CShapeAnalysis.h"
#include "drevoline/section/CSubSection.h"
#include "lorimant/view/ProfileStoredArguments.h"
#include "platform/core/Types.h"

namespace {

using angle_units::kRadiansToDegrees;

// The labels shared by the sector family (circular sector, sector chord,
// fillet, annulus, blend).
std::vector<ShapeTableLabel> sectorLabels() {
  // The four-space texts hold places in columns that have no heading on that line; only the
  // Material label sets the last flag.
  return {{0, 0, L"Name", false}, {0, 1, L"Radius", false}, {0, 2, L"Sweep", false},  {0, 3, L"    ", false},
          {0, 4, L"    ", false}, {0, 5, L"    ", false},   {0, 6, L"    ", false},   {0, 7, L"Rot", false},
          {0, 8, L"Sign", false}, {1, 2, L"Angle", false},  {1, 3, L"Origin", false}, {1, 4, L"Direction", false},
          {1, 5, L"x", false},    {1, 6, L"y", false},      {1, 7, L"Angle", false},  {1, 9, L"Material", true}};
}

// Only the two argument indices differ between the sector kinds. Column 1 shows
// args[radiusArgument] and column 2 args[sweepArgument], so the annulus reads its sweep from
// args[2] and the blend its radius from args[1].
ShapeTableLayout sectorLayout(int kind, const wchar_t* title, int radiusArgument, int sweepArgument) {
  return {kind, title, sectorLabels(), {{1, radiusArgument}, {2, sweepArgument}}, 3, 5, 8, 9};
}

// Built once on first use; FindShapeTableLayout returns pointers into it that stay valid. Each
// dimension pair is (column, index into the shape's args): the triangle's {3, 2} puts args[2] in
// column 3.
const std::vector<ShapeTableLayout>& shapeLayouts() {
  static const std::vector<ShapeTableLayout> layouts = {
      {7,
       L"Rectangle",
       {{0, 0, L"Name", false},
        {0, 1, L"Width", false},
        {0, 2, L"Height", false},
        {0, 7, L"Rot", false},
        {1, 3, L"Origin", false},
        {1, 4, L"Direction", false},
        {1, 5, L"x", false},
        {1, 6, L"y", false},
        {1, 7, L"Angle", false},
        {1, 8, L"Sign", false},
        {1, 9, L"Material", true}},
       {{1, 0}, {2, 1}},
       3,
       5,
       8,
       9},
      sectorLayout(0, L"Circular Sector", 0, 1),
      sectorLayout(1, L"SectorChord", 0, 1),
      sectorLayout(2, L"Fillet", 0, 1),
      sectorLayout(9, L"Annulus", 0, 2),
      sectorLayout(10, L"Blend", 1, 2),
      {3,
       L"Triangle",
       {{0, 0, L"Name", false},
        {0, 1, L"Base", false},
        {0, 2, L"Offset", false},
        {0, 3, L"Height", false},
        {0, 8, L"Rot", false},
        {0, 9, L"Sign", false},
        {1, 4, L"Origin", false},
        {1, 5, L"Direction", false},
        {1, 6, L"x", false},
        {1, 7, L"y", false},
        {1, 8, L"Angle", false},
        {1, 10, L"Material", true}},
       {{1, 0}, {2, 1}, {3, 2}},
       4,
       6,
       9,
       10},
      {4,
       L"Parallelogram",
       {{0, 0, L"Name", false},  {0, 1, L"Base", false},  {0, 2, L"Height", false}, {0, 3, L"Left ", false},
        {0, 4, L"Right", false}, {0, 5, L"     ", false}, {0, 6, L"     ", false},  {0, 7, L"     ", false},
        {0, 8, L"     ", false}, {0, 9, L"Rot", false},   {0, 10, L"Sign", false},  {1, 2, L"     ", false},
        {1, 3, L"Sweep", false}, {1, 4, L"Sweep", false}, {1, 5, L"Orig", false},   {1, 6, L"Direction", false},
        {1, 7, L"x", false},     {1, 8, L"y", false},     {1, 9, L"Angle", false},  {1, 11, L"Material", true}},
       {{1, 0}, {2, 1}, {3, 2}, {4, 3}},
       5,
       7,
       10,
       11},
      {8,
       L"Disk",
       {{0, 0, L"Name", false},
        {0, 1, L"Radius", false},
        {0, 2, L"x", false},
        {0, 3, L"y", false},
        {0, 4, L"Sign", false},
        {0, 5, L"Material", true}},
       {{1, 0}},
       -1,
       2,
       4,
       5},
  };
  return layouts;
}

// Each kind lists as many labels as it stores values before its origin index (six for kind 12,
// sixteen for kind 14), in stored order, so ProfileItems can read label i from stored value i.
const std::vector<ProfileTableLayout>& profileLayouts() {
  static const std::vector<ProfileTableLayout> layouts = {
      {14,
       L"IBEAM: %s",
       {L"Web Length", L"Web Thickness", L"Lower Left Flange Length", L"Lower Right Flange Thickness",
        L"Lower Flange Length", L"Lower Left Flange Thickness", L"Lower Right Radius", L"Lower Left Radius",
        L"Lower Angle", L"Upper Left Flange Length", L"Upper Right Flange Thickness", L"Upper Flange Length",
        L"Upper LeftF lange Thickness", L"Upper Right Radius", L"Upper Left Radius", L"Upper Angle"},
       10,
       false,
       false,
       8},
      {12,
       L"EXTRUDED L: %s",
       {L"Web Length", L"Web Thickness", L"Flange Length", L"Flange Thickness", L"Radius", L"Angle"},
       6,
       true,
       false,
       6},
      {11,
       L"EXTRUDED T: %s",
       {L"Web Length", L"Web Thickness", L"Lower Left Flange Length", L"Lower Right Flange Thickness",
        L"Lower  Flange Length", L"Lower Left Flange Thickness", L"Lower Right Radius", L"Lower Left Radius",
        L"Lower Angle"},
       7,
       false,
       false,
       7},
      {15,
       L"EXTRUDED C: %s",
       {L"Web Length", L"Web Thickness", L"Lower Flange Length", L"Lower Right FlangeThickness", L"Lower Right Radius",
        L"Lower Angle", L"Upper Flange Length", L"Upper Right Flange Thickness", L"Upper Right Radius", L"Upper Angle"},
       8,
       false,
       false,
       8},
      {16,
       L"EXTRUDED Z: %s",
       {L"Web Length", L"Web Thickness", L"Lower Flange Length", L"Lower Left Thickness", L"Lower Left Radius",
        L"Lower Angle", L"UpperFlangeLength", L"UpperRightFlangeThickness", L"UpperRightRadius", L"UpperAngle"},
       10,
       false,
       true,
       15},
      {19,
       L"EXTRUDED J: %s",
       {L"web Length", L"web Thickness", L"Lower FlangeLength", L"Lower FlangeThickness", L"Lower Radius",
        L"Lower Angle", L"Upper LeftFlangeLength", L"Upper RightFlangeThickness", L"Upper FlangeLength",
        L"Upper LeftFlangeThickness", L"Upper RightRadius", L"Upper LeftRadius", L"UpperAngle"},
       9,
       false,
       false,
       8},
      {17,
       L"FORMED C: %s",
       {L"Web Length", L"Upper Flange Length", L"Web Thickness", L"Upper Radius", L"Upper Angle",
        L"Lower Flange Length", L"Lower Radius", L"Lower Angle"},
       7,
       false,
       false,
       7},
      {18,
       L"FORMED Z: %s",
       {L"Web Length", L"Upper Flange Length", L"Web Thickness", L"Upper Right Radius", L"Upper Angle",
        L"Lower Flange Length", L"Lower Left Radius", L"Lower Angle"},
       6,
       false,
       false,
       7},
      {13,
       L"FORMED_L: %s",
       {L"Web Length", L"Flange Length", L"Web Thickness", L"Radius", L"Angle"},
       5,
       false,
       false,
       4},
  };
  return layouts;
}

// The direction from a to b, counter-clockwise from +x, in degrees.
double directionDegrees(const Point<double>& a, const Point<double>& b) {
  // counterClockwiseAngle takes the difference vector by pointer, and its angle in radians is
  // scaled to degrees.
  Point<double> d = b - a;
  return counterClockwiseAngle(&d) * kRadiansToDegrees;
}

// Argument i (from 0) of the profile; the invalid-argument failure when the
// stored count does not reach it.
double argument(const CSubSection& sub, int i) {
  // Guards against a negative position, which ProfileStoredPosition returns for a name the kind
  // lacks. It also guards against a sub-section that stored fewer values than its layout lists.
  // Either case ends in MFC's invalid-argument exception rather than an out-of-range read.
  if (i < 0 || static_cast<std::size_t>(i) >= sub.kindArguments.size()) AfxThrowInvalidArgException();
  return sub.kindArguments[static_cast<std::size_t>(i)];
}

// The profile's own shape: the first complex shape of its union list, else
// of its shape list.
const CShapeAnalysis* profileShape(const CSubSection& sub) {
  // The union list is searched first and may be null; the const_cast only adds const, so that both
  // lists fit one initializer list. The first complex shape found wins, and null comes back when
  // neither list holds one.
  for (const ShapeList* list : {const_cast<const ShapeList*>(sub.getUnionShapes()), &sub.shapeList}) {
    if (list == nullptr) continue;
    for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
      const CShapeAnalysis* s = list->GetNext(pos);
      if (s->isComplexShape()) return s;
    }
  }
  return nullptr;
}

const Point<double>& definingPoint(const CShapeAnalysis& shape, int i) {
  // A stored point index past the shape's defining points throws instead of reading past the end.
  if (i < 0 || static_cast<std::size_t>(i) >= shape.definingPoints.size()) AfxThrowInvalidArgException();
  return shape.definingPoints[static_cast<std::size_t>(i)];
}

}  // namespace

// k = 0 gives 1080; from k = 1 on, each step adds 720 to 2160, so column 3 gives 3600.
int ShapeTableColumn(int k) { return k == 0 ? 1080 : 2160 + 720 * (k - 1); }

const ShapeTableLayout* FindShapeTableLayout(int kind) {
  for (const ShapeTableLayout& l : shapeLayouts())
    if (l.kind == kind) return &l;
  return nullptr;
}

ShapeTableValues ShapeValues(const CShapeAnalysis& shape) {
  ShapeTableValues v;
  const ShapeTableLayout* layout = FindShapeTableLayout(shape.kind);
  // A shape kind without a layout yields no numbers at all.
  if (layout == nullptr) return v;
  // A dimension index past the shape's args prints 0, unlike the point lookups below, which throw.
  for (const auto& [column, index] : layout->dimensions)
    v.numbers.emplace_back(column, static_cast<std::size_t>(index) < shape.args.size() ? shape.args[index] : 0.0);
  // The disk takes shape.origin(). Every other kind reads its defining point at originIndex, which
  // throws when that index is out of range.
  const Point<double> origin = shape.kind == qhtShapeDisk ? shape.origin() : definingPoint(shape, shape.originIndex);
  // Only a layout with a points column c adds the two point numbers, shown counting from 1, in c
  // and c + 1, and the rotation in c + 4; for c = 3 these are columns 3, 4 and 7.
  if (layout->pointsColumn >= 0) {
    const Point<double>& towards = definingPoint(shape, shape.directionIndex);
    const int c = layout->pointsColumn;
    v.numbers.emplace_back(c, shape.originIndex + 1);
    v.numbers.emplace_back(c + 1, shape.directionIndex + 1);
    v.numbers.emplace_back(c + 4, directionDegrees(origin, towards));
  }
  v.numbers.emplace_back(layout->xyColumn, origin.x);
  v.numbers.emplace_back(layout->xyColumn + 1, origin.y);
  // The numbers were added in the order dimensions, then points, then x and y; sorting puts them
  // in ascending column order.
  std::sort(v.numbers.begin(), v.numbers.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return v;
}

const ProfileTableLayout* FindProfileTableLayout(int kind) {
  for (const ProfileTableLayout& l : profileLayouts())
    if (l.kind == kind) return &l;
  return nullptr;
}

std::vector<ProfileTableItem> ProfileItems(const CSubSection& sub, const ProfileTableLayout& layout) {
  std::vector<ProfileTableItem> items;
  // The dimensions are read by position 0 to n − 1. This relies on each layout's labels following
  // the stored order. The two point indices are found by name because their positions differ from
  // kind to kind.
  for (std::size_t i = 0; i < layout.dimensions.size(); ++i)
    items.push_back({layout.dimensions[i], argument(sub, static_cast<int>(i))});
  // Stored values are doubles, and the point indices are truncated back to int; for kind 12 they
  // sit at positions 6 and 7.
  const int originIndex = static_cast<int>(argument(sub, ProfileStoredPosition(layout.kind, kStoredOrigin)));
  const int directionIndex = static_cast<int>(argument(sub, ProfileStoredPosition(layout.kind, kStoredDirection)));
  const CShapeAnalysis* shape = profileShape(sub);
  if (shape == nullptr) AfxThrowInvalidArgException();
  const Point<double>& origin = definingPoint(*shape, originIndex);
  const Point<double>& towards = definingPoint(*shape, directionIndex);
  // These five items follow the dimensions in every profile, which is the + 5 in
  // ProfileTableExtent. The point indices count from 1.
  items.push_back({layout.pointIds ? L"Origin Pt Id" : L"Origin Pt", static_cast<double>(originIndex + 1)});
  items.push_back({layout.pointIds ? L"Direction Pt Id" : L"Direction Pt", static_cast<double>(directionIndex + 1)});
  items.push_back({L"Origin Pt X", origin.x});
  items.push_back({L"Origin Pt Y", origin.y});
  items.push_back({L"Rotation", directionDegrees(origin, towards)});
  return items;
}

int ProfileItemLine(const ProfileTableLayout& layout, int i) {
  if (i < layout.leftCount || layout.rightBelowLeft) return i;
  return i - layout.leftCount;
}

// With 10 rows, L 200, H 300 and G 100, this gives 300 + 100 + 200 × 11 = 2600.
int PropertyTableExtent(int rows, int L, int H, int G) { return H + G + L * (rows + 1); }

int ShapeTableExtent(int L, int G) { return 2 * G + 4 * L; }

// G / 2 is integer division, so G = 101 adds 50. Three lines come on top of the rows: 5 rows with
// L = 200 take 1600.
int PolygonTableExtent(int rows, int L, int G) { return G + G / 2 + (rows + 3) * L; }

int ProfileTableExtent(const ProfileTableLayout& layout, int L, int G) {
  const int items = static_cast<int>(layout.dimensions.size()) + 5;
  // Side by side, the longer of the two columns decides; stacked, every item takes a line. With 10
  // dimensions and leftCount 8 there are 15 items and max(8, 7) = 8 lines, giving 2G + 9L.
  const int lines = layout.rightBelowLeft ? items : std::max(layout.leftCount, items - layout.leftCount);
  return 2 * G + L + lines * L;
}

// With L 200, H 300, ascent 250 and descent 50, this gives 250 + 600 + 4000 + 50 = 4900.
int MaterialTableExtent(int L, int H, int headingAscent, int bodyDescent) {
  // The name in the heading font, two heading lines down, then the 21
  // lines of the left column.
  return headingAscent + 2 * H + 20 * L + bodyDescent;
}

std::vector<CStringA> TitleOverlayLines(const CString& title, const CString& company) {
  std::vector<CStringA> lines;
  if (!title.IsEmpty()) {
    // One line per piece between '\n's. A title ending in '\n' gives a last empty line, and an
    // empty title gives no lines.
    for (int start = 0;;) {
      const int end = title.Find(L'\n', start);
      CString line = title.Mid(start, (end < 0 ? title.GetLength() : end) - start);
      // Only a line followed by '\n' drops one trailing '\r', so CR-LF text splits the same as LF
      // text. A '\r' at the very end of the title stays.
      if (end >= 0 && !line.IsEmpty() && line[line.GetLength() - 1] == L'\r') line = line.Left(line.GetLength() - 1);
      lines.emplace_back(line);
      if (end < 0) break;
      start = end + 1;
    }
  }
  // The company, when not empty, adds exactly one more line, even if it holds a newline. Each line
  // is converted to narrow text by CStringA's constructor.
  if (!company.IsEmpty()) lines.emplace_back(company);
  return lines;
}
