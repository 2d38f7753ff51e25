// The profiles of the nine members drawn from the dialogs' defaults (all
// angles 90, fillet and bend radii 1, square toes, no slope): each outline
// is the sharp polygon of its faces with the fillets and bends rounded,
// placed as the builder places it for origin point 1 and direction point 2.
#include "lorimant/shapes/ProfilePictures.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using P = Point<double>;
using S = ProfileCellPlace::Side;

// A corner of the sharp outline and the radius that rounds it (0: sharp).
struct Corner {
  // A corner's index in the list is also the number that ProfileCellPlace::corners uses for it,
  // counted from 0.
  double x, y, r;
};

// Consecutive corners must differ, because a zero-length vector is divided by its own length here.
P unit(P v) { return v / v.length(); }
// Rotates d a quarter turn counter-clockwise, so (1, 0) becomes (0, 1).
P leftNormal(P d) { return P(-d.y, d.x, 0.0); }
// This is the z part of the cross product: positive when b turns left of a, negative when it turns
// right.
double cross(P a, P b) { return a.x * b.y - a.y * b.x; }

// The closed outline through corners, each rounded by its radius: the arc
// is tangent to both faces, counter-clockwise where the outline turns left.
std::vector<PictureSegment> roundedOutline(const std::vector<Corner>& corners) {
  const std::size_t n = corners.size();
  std::vector<P> entry(n), exit(n), centre(n);
  std::vector<bool> left(n);
  for (std::size_t i = 0; i < n; ++i) {
    const Corner& c = corners[i];
    const Corner& a = corners[(i + n - 1) % n];
    const Corner& b = corners[(i + 1) % n];
    const P v(c.x, c.y, 0.0);
    const P d1 = unit(v - P(a.x, a.y, 0.0)), d2 = unit(P(b.x, b.y, 0.0) - v);
    // The turn is the angle between the incoming and outgoing directions: 0 on a straight run,
    // pi/2 at a square corner. The clamp keeps rounding error from pushing the dot product past
    // plus or minus 1, which would make acos return NaN.
    const double turn = std::acos(std::clamp(d1.x * d2.x + d1.y * d2.y, -1.0, 1.0));
    // t is how far the tangent points lie from the sharp corner along each face. With r = 0, t =
    // 0, so entry and exit both fall on the corner.
    const double t = c.r * std::tan(turn / 2.0);
    left[i] = cross(d1, d2) > 0.0;
    entry[i] = v - d1 * t;
    exit[i] = v + d2 * t;
    // The centre sits one radius from the entry point, on the inner side of the turn. At
    // extrudedT's corner (5.5, 1) with r = 1: d1 = (-1, 0), d2 = (0, 1), the cross product is -1
    // (a right turn), t = 1, entry = (6.5, 1), exit = (5.5, 2), and centre = (6.5, 2).
    centre[i] = entry[i] + leftNormal(d1) * (left[i] ? c.r : -c.r);
  }
  std::vector<PictureSegment> out;
  for (std::size_t i = 0; i < n; ++i) {
    // A rounded corner adds the arc from its entry to its exit, with its turning sense taken from
    // left. The straight from this exit to the next corner's entry is always added. extrudedT's 8
    // corners, 2 of them rounded, give 10 segments.
    if (corners[i].r > 0.0) out.push_back(PictureSegment{entry[i], exit[i], true, centre[i], left[i]});
    out.push_back(PictureSegment{exit[i], entry[(i + 1) % n], false, P(), true});
  }
  return out;
}

// The corners are kept sharp, as given, so that radius cells can anchor on the corner they round.
ProfilePicture picture(const std::vector<Corner>& corners, const std::vector<P>& points,
                       std::vector<ProfileCellPlace> cells) {
  ProfilePicture p;
  p.outline = roundedOutline(corners);
  for (const Corner& c : corners) p.corners.emplace_back(c.x, c.y, 0.0);
  p.points = points;
  p.cells = std::move(cells);
  return p;
}

// Web, flanges and toes of the extruded profiles, thickness 1 and fillets 1.
// (The cells are laid in list order: a crowded corner's cell comes early.)
ProfilePicture extrudedT() {
  // The web-to-flange fillets are corners 3 and 6, and the cells 1180 and 1182 anchor there. The
  // toe cell anchors on the sharp corner 2, because the defaults give square toes. The web-length
  // anchor is the middle of points 3 and 6, which is (5.5, 6).
  return picture(
      {{0, 0, 0}, {10, 0, 0}, {10, 1, 0}, {5.5, 1, 1}, {5.5, 12, 0}, {4.5, 12, 0}, {4.5, 1, 1}, {0, 1, 0}},
      {P(0, 0, 0), P(4.5, 0, 0), P(5.5, 0, 0), P(10, 0, 0), P(10, 1, 0), P(5.5, 12, 0), P(4.5, 12, 0), P(0, 1, 0)},
      {{1112, L"Web length", {3, 6}, {}, S::East},
       {1116, L"Web thick.", {6, 7}, {}, S::North},
       {1186, L"Flange", {1, 2}, {}, S::South},
       {1184, L"Thickness", {1, 8}, {}, S::West},
       {1189, L"Total flange", {1, 4}, {}, S::South},
       {1178, L"Thickness", {4, 5}, {}, S::East},
       {1182, L"Fillet R", {}, {6}, S::NorthWest},
       {1180, L"Fillet R", {}, {3}, S::NorthEast},
       {1174, L"Angle", {6, 3, 4}, {}, S::East},
       {962, L"Toe Radius", {}, {2}, S::NorthEast}});
}

// Only corner 3 is rounded. The angle cell lists points 6, 1 and 3, whose mean (3.33, 4) falls
// inside the right angle at point 1.
ProfilePicture extrudedL() {
  return picture({{0, 0, 0}, {10, 0, 0}, {10, 1, 0}, {1, 1, 1}, {1, 12, 0}, {0, 12, 0}},
                 {P(0, 0, 0), P(1, 0, 0), P(10, 0, 0), P(10, 1, 0), P(1, 12, 0), P(0, 12, 0)},
                 {{1112, L"Web length", {1, 6}, {}, S::West},
                  {1116, L"Web thick.", {5, 6}, {}, S::North},
                  {1189, L"Flange length", {1, 3}, {}, S::South},
                  {1178, L"Flange thick.", {3, 4}, {}, S::East},
                  {1180, L"Fillet R", {}, {3}, S::NorthEast},
                  {1174, L"Angle", {6, 1, 3}, {}, S::NorthEast},
                  {1209, L"Toe Radius", {}, {2}, S::NorthEast}});
}

// The four web fillets are corners 3, 4, 9 and 10. The flange-slope cell averages corners 2 and 3,
// which puts it at (7.75, 1), along the lower flange's inner face.
ProfilePicture iBeam() {
  return picture({{0, 0, 0},
                  {10, 0, 0},
                  {10, 1, 0},
                  {5.5, 1, 1},
                  {5.5, 11, 1},
                  {10, 11, 0},
                  {10, 12, 0},
                  {0, 12, 0},
                  {0, 11, 0},
                  {4.5, 11, 1},
                  {4.5, 1, 1},
                  {0, 1, 0}},
                 {P(0, 0, 0), P(4.5, 0, 0), P(5.5, 0, 0), P(10, 0, 0), P(10, 1, 0), P(10, 11, 0), P(10, 12, 0),
                  P(5.5, 12, 0), P(4.5, 12, 0), P(0, 12, 0), P(0, 11, 0), P(0, 1, 0)},
                 {{1112, L"Web length", {2, 9}, {}, S::West},
                  {1116, L"Web thick.", {8, 9}, {}, S::North},
                  {1186, L"Flange", {1, 2}, {}, S::South},
                  {1184, L"Thickness", {1, 12}, {}, S::West},
                  {1189, L"Flange length", {1, 4}, {}, S::South},
                  {1178, L"Thickness", {4, 5}, {}, S::East},
                  {1182, L"Fillet R", {}, {10}, S::NorthWest},
                  {1180, L"Fillet R", {}, {3}, S::NorthEast},
                  {1174, L"Angle", {8, 3, 4}, {}, S::East},
                  {1167, L"Flange", {10, 9}, {}, S::North},
                  {1169, L"Thickness", {10, 11}, {}, S::West},
                  {1162, L"Flange length", {10, 7}, {}, S::North},
                  {1176, L"Thickness", {6, 7}, {}, S::East},
                  {1171, L"Fillet R", {}, {9}, S::SouthWest},
                  {1160, L"Fillet R", {}, {4}, S::SouthEast},
                  {1164, L"Angle", {3, 8, 7}, {}, S::East},
                  {1185, L"Toe Radius", {}, {2}, S::East},
                  {1187, L"Flange Slope", {}, {2, 3}, S::NorthEast}});
}

// The web's inner face runs from corner 3 to corner 4. Both are filleted, and the flanges reach to
// x = 10.
ProfilePicture extrudedC() {
  return picture(
      {{0, 0, 0}, {10, 0, 0}, {10, 1, 0}, {1, 1, 1}, {1, 11, 1}, {10, 11, 0}, {10, 12, 0}, {0, 12, 0}},
      {P(0, 0, 0), P(1, 0, 0), P(10, 0, 0), P(10, 1, 0), P(10, 11, 0), P(10, 12, 0), P(1, 12, 0), P(0, 12, 0)},
      {{1112, L"Web length", {1, 8}, {}, S::West},
       {1116, L"Web thick.", {7, 8}, {}, S::North},
       {1189, L"Flange length", {1, 3}, {}, S::South},
       {1178, L"Thickness", {3, 4}, {}, S::East},
       {1180, L"Fillet R", {}, {3}, S::NorthEast},
       {1174, L"Angle", {3, 2, 7}, {}, S::East},
       {1162, L"Flange length", {8, 6}, {}, S::North},
       {1176, L"Thickness", {5, 6}, {}, S::East},
       {1160, L"Fillet R", {}, {4}, S::SouthEast},
       {1164, L"Angle", {2, 7, 6}, {}, S::East},
       {1213, L"Toe Radius", {}, {2}, S::NorthEast},
       {1187, L"Slope (Deg)", {}, {2, 3}, S::North}});
}

// The web runs up between x = 9 and x = 10. The bottom flange reaches left to x = 0 and the top
// flange reaches right to x = 19, with fillets at corners 2 and 6.
ProfilePicture extrudedZ() {
  return picture(
      {{0, 0, 0}, {10, 0, 0}, {10, 11, 1}, {19, 11, 0}, {19, 12, 0}, {9, 12, 0}, {9, 1, 1}, {0, 1, 0}},
      {P(0, 0, 0), P(9, 0, 0), P(10, 0, 0), P(19, 11, 0), P(19, 12, 0), P(10, 12, 0), P(9, 12, 0), P(0, 1, 0)},
      {{1112, L"Web length", {3, 6}, {}, S::East},
       {1116, L"Web thick.", {2, 3}, {}, S::South},
       {1189, L"Flange length", {1, 3}, {}, S::South},
       {1184, L"Thickness", {1, 8}, {}, S::West},
       {1182, L"Fillet R", {}, {6}, S::NorthWest},
       {1174, L"Angle", {1, 2, 7}, {}, S::West},
       {1162, L"Flange length", {7, 5}, {}, S::North},
       {1176, L"Thickness", {4, 5}, {}, S::East},
       {1160, L"Fillet R", {}, {2}, S::SouthEast},
       {1164, L"Angle", {3, 6, 5}, {}, S::East},
       {1197, L"Toe Radius", {}, {3}, S::SouthEast}});
}

// The top flange spans x = -4.5 to 5.5, on both sides of the web's outer face. Corners 3, 4 and 9
// are filleted.
ProfilePicture extrudedJ() {
  return picture({{0, 0, 0},
                  {10, 0, 0},
                  {10, 1, 0},
                  {1, 1, 1},
                  {1, 11, 1},
                  {5.5, 11, 0},
                  {5.5, 12, 0},
                  {-4.5, 12, 0},
                  {-4.5, 11, 0},
                  {0, 11, 1}},
                 {P(0, 0, 0), P(1, 0, 0), P(10, 0, 0), P(10, 1, 0), P(5.5, 11, 0), P(5.5, 12, 0), P(1, 12, 0),
                  P(0, 12, 0), P(-4.5, 12, 0), P(-4.5, 11, 0)},
                 {{1112, L"Web length", {1, 8}, {}, S::West},
                  {1116, L"Web thick.", {1, 2}, {}, S::SouthWest},
                  {1189, L"Flange length", {1, 3}, {}, S::South},
                  {1178, L"Thickness", {3, 4}, {}, S::East},
                  {1180, L"Fillet R", {}, {3}, S::NorthEast},
                  {1164, L"Angle", {6, 7, 2}, {}, S::East},
                  {1160, L"Fillet R", {}, {4}, S::SouthEast},
                  {1174, L"Angle", {7, 2, 3}, {}, S::East},
                  {1167, L"Flange", {9, 8}, {}, S::North},
                  {1169, L"Thickness", {9, 10}, {}, S::West},
                  {1162, L"Flange length", {9, 6}, {}, S::North},
                  {1176, L"Thickness", {5, 6}, {}, S::East},
                  {1171, L"Fillet R", {}, {9}, S::SouthWest},
                  {952, L"Toe Radius", {}, {2}, S::East}});
}

// The formed profiles: thickness 1, bends of inside radius 1 (outside 2);
// the flanges and the web are measured to the outer faces' sharp corners.
ProfilePicture formedL() {
  // The inner bend (corner 2, r = 1) and the outer bend (corner 5, r = 2) share the centre (2, 8),
  // which keeps the bent wall's thickness at 1.
  return picture({{0, 0, 0}, {1, 0, 0}, {1, 9, 1}, {12, 9, 0}, {12, 10, 0}, {0, 10, 2}},
                 {P(0, 0, 0), P(1, 0, 0), P(1, 9, 0), P(12, 9, 0), P(12, 10, 0), P(0, 10, 0)},
                 {{1112, L"Web length", {6, 5}, {}, S::North},
                  {1116, L"Thickness", {1, 2}, {}, S::South},
                  {1189, L"Flange length", {1, 6}, {}, S::West},
                  {1198, L"Radius", {}, {2}, S::SouthEast},
                  {1174, L"Angle", {5, 6, 1}, {}, S::East}});
}

// Corners 2 and 3 are inner bends of radius 1, and corners 6 and 7 are outer bends of radius 2,
// one pair for each flange.
ProfilePicture formedC() {
  return picture({{0, 0, 0}, {1, 0, 0}, {1, 9, 1}, {11, 9, 1}, {11, 0, 0}, {12, 0, 0}, {12, 10, 2}, {0, 10, 2}},
                 {P(0, 0, 0), P(1, 0, 0), P(1, 9, 0), P(11, 9, 0), P(11, 0, 0), P(12, 0, 0), P(12, 10, 0), P(0, 10, 0)},
                 {{1112, L"Web length", {8, 7}, {}, S::North},
                  {1116, L"Thickness", {1, 2}, {}, S::South},
                  {1162, L"Flange length", {6, 7}, {}, S::East},
                  {1160, L"Radius", {}, {3}, S::SouthWest},
                  {1164, L"Angle", {6, 7, 8}, {}, S::West},
                  {1189, L"Flange length", {1, 8}, {}, S::West},
                  {1182, L"Radius", {}, {2}, S::SouthEast},
                  {1174, L"Angle", {2, 3, 4}, {}, S::East}});
}

// The two bends turn opposite ways. At corner 2 the inner face is on the right of travel, and at
// corner 6 (12, 10) it is on the left, so the radii swap sides.
ProfilePicture formedZ() {
  return picture(
      {{0, 0, 0}, {1, 0, 0}, {1, 9, 1}, {13, 9, 2}, {13, 19, 0}, {12, 19, 0}, {12, 10, 1}, {0, 10, 2}},
      {P(0, 0, 0), P(1, 0, 0), P(1, 9, 0), P(13, 9, 0), P(13, 19, 0), P(12, 19, 0), P(12, 10, 0), P(0, 10, 0)},
      {{1112, L"Web length", {8, 7}, {}, S::North},
       {1116, L"Thickness", {1, 2}, {}, S::South},
       {1162, L"Flange length", {5, 4}, {}, S::East},
       {1200, L"Radius", {}, {6}, S::NorthWest},
       {1164, L"Angle", {6, 7, 8}, {}, S::West},
       {1189, L"Flange length", {1, 8}, {}, S::West},
       {1198, L"Radius", {}, {2}, S::SouthEast},
       {1174, L"Angle", {2, 3, 4}, {}, S::East}});
}

// ---- fitting and laying the cells ----

constexpr int kSideMargin = 86;  // room beside the profile for cells
// The caption strip plus 56 pixels gives 86, the same as the side margin.
constexpr int kTopMargin = ProfilePictureSize::kCaption + 56;
constexpr int kBottomMargin = 64;

// How far down the preference a place over the profile counts.
constexpr std::size_t kOverPenalty = 9;
// Direction of each side in pixels (y down).
constexpr int kSideX[8] = {1, 1, 0, -1, -1, -1, 0, 1};
// The columns follow the Side order East to SouthEast. Up is -1, because pixel y grows downward.
constexpr int kSideY[8] = {0, -1, -1, -1, 0, 1, 1, 1};

// Even-odd ray casting toward +x: each edge (polygon[j], polygon[i]) that straddles y and crosses
// to the right of x flips the result. An empty polygon makes no pass and gives false.
bool insidePolygon(const std::vector<P>& polygon, double x, double y) {
  bool in = false;
  for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const P& a = polygon[i];
    const P& b = polygon[j];
    // An edge with a.y == b.y cannot straddle, so the division never meets a zero height.
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

// taken grows as each cell is placed, so every later cell must avoid all the earlier ones, and
// list order decides who gets a crowded spot.
struct Layout {
  int width, height;
  std::vector<P> polygon;  // the outline in pixels
  std::vector<P> numbers;  // the numbered points in pixels
  std::vector<PictureRect> taken;

  bool free(const PictureRect& r) const {
    // The rectangle must fit the picture and stay below the caption strip. Because intersects uses
    // strict comparisons, rectangles that merely touch do not count as overlapping.
    if (!r.inside(width, height) || r.y < ProfilePictureSize::kCaption) return false;
    for (const PictureRect& t : taken)
      if (t.intersects(r)) return false;
    return true;
  }
  // Off the profile and its numbers: no sample of the rectangle inside the
  // outline, no numbered point near it.
  bool clear(const PictureRect& r) const {
    // Fifteen samples, 5 across by 3 down, take in the corners, edge midpoints and centre. A
    // sliver of outline that passes between the samples goes undetected.
    for (int i = 0; i <= 4; ++i)
      for (int j = 0; j <= 2; ++j)
        if (insidePolygon(polygon, r.x + r.width * i / 4.0, r.y + r.height * j / 2.0)) return false;
    for (const P& n : numbers)
      if (n.x > r.x - 14 && n.x < r.x + r.width + 14 && n.y > r.y - 14 && n.y < r.y + r.height + 14) return false;
    return true;
  }
};

// Builds a 72 x 39 unit centred on (cx, cy) and pushes it inside the picture and below the
// caption. For example, cx = 10 gives x = -26, which is clamped to 0. The picture must be at least
// a unit wide, and a caption plus a unit tall, or std::clamp gets its bounds out of order.
PictureRect unitAt(double cx, double cy, int width, int height) {
  const int w = ProfilePictureSize::kCellWidth;
  const int h = ProfilePictureSize::kLabelHeight + ProfilePictureSize::kBoxHeight;
  PictureRect r{static_cast<int>(std::lround(cx - w / 2.0)), static_cast<int>(std::lround(cy - h / 2.0)), w, h};
  r.x = std::clamp(r.x, 0, width - w);
  r.y = std::clamp(r.y, ProfilePictureSize::kCaption, height - h);
  return r;
}

// The candidates beside anchor, the preferred side first, then its
// neighbours, each nearer before farther.
std::vector<PictureRect> candidates(const P& anchor, int side, int width, int height) {
  const double hw = ProfilePictureSize::kCellWidth / 2.0;
  const double hh = (ProfilePictureSize::kLabelHeight + ProfilePictureSize::kBoxHeight) / 2.0;
  std::vector<PictureRect> out;
  // The offsets 0, 1, -1, 2, -2, 3, -3, 4 reach each of the eight sides exactly once, in order of
  // their distance from the preferred side. The four gaps give 32 candidates in all.
  for (int k : {0, 1, -1, 2, -2, 3, -3, 4}) {
    // Wraps negative offsets. With side East (0) and k = -1, ((-1) % 8 + 8) % 8 = 7, which is
    // SouthEast.
    const int s = ((side + k) % 8 + 8) % 8;
    for (double gap : {8.0, 36.0, 54.0, 72.0})
      out.push_back(unitAt(anchor.x + kSideX[s] * (hw + gap), anchor.y + kSideY[s] * (hh + gap), width, height));
  }
  return out;
}

// Any free place, the nearest to anchor.
bool nearestFree(const Layout& layout, const P& anchor, PictureRect& found) {
  // Scans every unit position on a 4-pixel grid below the caption and keeps the free one whose
  // centre lies nearest the anchor. When nothing is free, found is left untouched and false is
  // returned.
  double best = std::numeric_limits<double>::max();
  const int w = ProfilePictureSize::kCellWidth;
  const int h = ProfilePictureSize::kLabelHeight + ProfilePictureSize::kBoxHeight;
  for (int y = ProfilePictureSize::kCaption; y + h <= layout.height; y += 4)
    for (int x = 0; x + w <= layout.width; x += 4) {
      const PictureRect r{x, y, w, h};
      const double dx = x + w / 2.0 - anchor.x, dy = y + h / 2.0 - anchor.y;
      if (dx * dx + dy * dy < best && layout.free(r)) {
        best = dx * dx + dy * dy;
        found = r;
      }
    }
  return best < std::numeric_limits<double>::max();
}

}  // namespace

// Kinds 11 to 19 map to the nine members. Any other kind gets a default picture with no outline,
// points or cells.
ProfilePicture ProfilePictureOf(int kind) {
  switch (kind) {
    case 11: return extrudedT();
    case 12: return extrudedL();
    case 13: return formedL();
    case 14: return iBeam();
    case 15: return extrudedC();
    case 16: return extrudedZ();
    case 17: return formedC();
    case 18: return formedZ();
    case 19: return extrudedJ();
    default: return ProfilePicture();
  }
}

PictureFit FitProfilePicture(const ProfilePicture& picture, int width, int height) {
  PictureFit fit;
  // The fit bounds the polygon that PictureOutline gives for the rounded outline, not just the
  // sharp corners. An empty result leaves the default fit: scale 1, offsets 0.
  const std::vector<P> outline = PictureOutline(picture.outline, 16);
  if (outline.empty()) return fit;
  double x0 = outline[0].x, x1 = x0, y0 = outline[0].y, y1 = y0;
  for (const P& p : outline) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  const double roomX = width - 2.0 * kSideMargin, roomY = height - kTopMargin - kBottomMargin;
  // The 1e-9 floor keeps a flat outline from dividing by zero. For extrudedT (0..10 by 0..12) in a
  // 400 x 400 picture, the room is 228 x 250, so the scale is min(22.8, 20.83) = 20.83.
  fit.scale = std::min(roomX / std::max(x1 - x0, 1e-9), roomY / std::max(y1 - y0, 1e-9));
  fit.offsetX = width / 2.0 - fit.scale * (x0 + x1) / 2.0;
  // Model y is flipped, because map subtracts scale * y. In the same example offsetY = 86 + 125 +
  // 125 = 336, so y = 0 lands at pixel 336 and y = 12 lands at pixel 86, the top margin.
  fit.offsetY = kTopMargin + roomY / 2.0 + fit.scale * (y0 + y1) / 2.0;
  return fit;
}

std::vector<ProfileCellBox> LayProfileCells(const ProfilePicture& picture, int width, int height) {
  const PictureFit fit = FitProfilePicture(picture, width, height);
  Layout layout{width, height, {}, {}, {}};
  for (const P& p : PictureOutline(picture.outline, 16)) layout.polygon.push_back(fit.map(p));
  for (const P& p : picture.points) layout.numbers.push_back(fit.map(p));
  std::vector<ProfileCellBox> boxes;
  for (const ProfileCellPlace& place : picture.cells) {
    P sum(0, 0, 0);
    // Points are numbered from 1 and corners from 0. An index out of range makes at() throw. A
    // place must list at least one point or corner, or the mean below divides by zero.
    for (int k : place.points) sum += picture.points.at(static_cast<std::size_t>(k - 1));
    for (int k : place.corners) sum += picture.corners.at(static_cast<std::size_t>(k));
    // The anchor is the mean of the listed positions, mapped to pixels. extrudedL's web length,
    // points 1 and 6, anchors at (0, 6) in model units.
    const P anchor = fit.map(sum / static_cast<double>(place.points.size() + place.corners.size()));
    const std::vector<PictureRect> tries = candidates(anchor, place.side, width, height);
    // The free candidate first in preference, one over the profile or its
    // numbers counting as if it came a little over two sides later.
    PictureRect unit = tries.front();
    std::size_t best = std::numeric_limits<std::size_t>::max();
    for (std::size_t i = 0; i < tries.size(); ++i) {
      // A candidate that overlaps the profile or its numbers ranks 9 places later. If index 0 is
      // not clear it ranks 9, so a clear index 8 (the third side's nearest gap) beats it, while a
      // clear index 9 only ties and loses to the earlier candidate.
      const std::size_t rank = i + (layout.clear(tries[i]) ? 0 : kOverPenalty);
      if (rank < best && layout.free(tries[i])) best = rank, unit = tries[i];
    }
    // When no candidate is free, the grid search is the fallback. If that also finds nothing, unit
    // keeps the first candidate.
    if (best == std::numeric_limits<std::size_t>::max()) nearestFree(layout, anchor, unit);
    layout.taken.push_back(unit);
    // The label strip takes the top 15 pixels of the unit and the box the 24 pixels below it.
    const PictureRect label{unit.x, unit.y, unit.width, ProfilePictureSize::kLabelHeight};
    const PictureRect box{unit.x, unit.y + ProfilePictureSize::kLabelHeight, unit.width,
                          ProfilePictureSize::kBoxHeight};
    boxes.push_back(ProfileCellBox{place.id, place.label, label, box, anchor});
  }
  return boxes;
}
