// Shape builders: the basic kinds from their arguments, polygons, spline
// fits, boundary editing and the argument record.
#include <cmath>

#include "analysis/geometry/Bspline.h"
#include "analysis/geometry/CCompositeCurve.h"
#include "analysis/model/CLog.h"
#include "analysis/model/Globals.h"
#include "analysis/model/Utilities.h"
#include "drevoline/section/CShapeAnalysis.h"
#include "drevoline/section/CSubSection.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "drevoline/section/PlaneTurn.h"

#include "platform/ole/COleDispatchException.h"

namespace {

using section_geometry::kDegToRad;

// Throws an OLE dispatch exception with code 1 and the given text and never returns, so a check
// can call it without an else branch.
[[noreturn]] void refuse(const wchar_t* text) { AfxThrowOleDispatchException(1, text); }

// Direction of v in degrees, counter-clockwise from +x, in [0, 360).
double directionDeg(const Point<double>& v) {
  // atan2 gives (-180, 180] once converted, so negative angles are shifted up: v = (0, -1) gives
  // -90, then 270.
  double a = std::atan2(v.y, v.x) / kDegToRad;
  if (a < 0.0) a += 360.0;
  // Adding 360 to a tiny negative angle can round to exactly 360, which is folded back to 0 to
  // keep the range half-open.
  return a >= 360.0 ? 0.0 : a;
}

// Point at distance r from the origin at angle deg, z = 0; polar(2, 90) is about (0, 2, 0).
Point<double> polar(double r, double deg) {
  return Point<double>(r * std::cos(deg * kDegToRad), r * std::sin(deg * kDegToRad), 0.0);
}

// Argument checks of one kind, in order; the first failing one reports.
struct ArgCheck {
  // Returns true when the arguments are unacceptable; captureless lambdas convert to this pointer
  // type, which lets the check tables be constexpr.
  bool (*fails)(double a3, double a4, double a5, double a6);
  const wchar_t* text;
};

// Radius a3 below 1e-8, negative included, is refused.
constexpr ArgCheck kRadius{[](double a3, double, double, double) { return a3 < 1e-8; }, L"Invalid radius"};
constexpr ArgCheck kSweepSmall{[](double, double, double, double a6) { return a6 <= 0.001; },
                               L"Sweep angle is too small"};

// The sweep a6 must lie in (0.001, 360); fabs matters little here because the sweep check has
// already refused non-positive values.
constexpr ArgCheck kSectorChecks[] = {kRadius,
                                      kSweepSmall,
                                      {[](double, double, double, double a6) { return std::fabs(a6) >= 360.0; },
                                       L"Sweep angle must be less than 360. deg"}};
// A fillet sweep must be in [5, 170] degrees; a6 = 0.0005 reports "too small" because that check
// comes before the lower bound of 5.
constexpr ArgCheck kFilletChecks[] = {kRadius,
                                      kSweepSmall,
                                      {[](double, double, double, double a6) { return std::fabs(a6) > 170.0; },
                                       L"Sweep angle must be less than 170. deg"},
                                      {[](double, double, double, double a6) { return std::fabs(a6) < 5.0; },
                                       L"Sweep angle must be greater than 5. deg"}};
// Checks a4 as well as a3 and the sweep.
constexpr ArgCheck kBlendChecks[] = {
    kRadius, kSweepSmall, {[](double, double a4, double, double) { return a4 < 1e-8; }, L"Invalid radius 1"}};
constexpr ArgCheck kDiskChecks[] = {kRadius};
// Annulus: a3 and a4 must be positive and the sweep a6 in (0, 359].
constexpr ArgCheck kAnnulusChecks[] = {
    {[](double a3, double, double, double) { return a3 <= 0.0; }, L"Radius must be positive"},
    {[](double, double a4, double, double) { return a4 <= 0.0; }, L"Width must be positive"},
    {[](double, double, double, double a6) { return a6 <= 0.0 || a6 > 359.0; },
     L"Sweep must be positive and less than 359 degrees"}};
// Only a3 and a4 are checked; the angles a6 and a7 pass unchecked.
constexpr ArgCheck kQuadChecks[] = {
    {[](double a3, double a4, double, double) { return a3 < 1e-8 || a4 < 1e-8; }, L"Invalid length or width"}};
// Only a5, the apex height, is checked, so the apex lies strictly above the base line.
constexpr ArgCheck kTriangleChecks[] = {
    {[](double, double, double a5, double) { return a5 < 1e-8; }, L"Invalid dimensions"}};
// The order matters: positivity is checked first, so the ratio test never divides by zero, and the
// last check keeps the chord a4 below the diameter so asin(a4 / (2 a3)) in buildLocal stays in its
// domain; a3 = 1, a4 = 2 is refused.
constexpr ArgCheck kChordChecks[] = {
    {[](double a3, double a4, double, double) { return a4 <= 0.0 || a3 <= 0.0; }, L"Bad leg length or radius"},
    {[](double a3, double a4, double, double) { return a4 / a3 < 0.0001; }, L"Leg length is too small"},
    {[](double a3, double a4, double, double) { return a4 > 2.0 * a3 - 1e-12; },
     L"Leg length can't be greater than 2 times radius."}};

// The array size N is deduced, so each kind's table is passed without a separate count.
template <std::size_t N>
void runChecks(const ArgCheck (&checks)[N], double a3, double a4, double a5, double a6) {
  // The first failing check throws, so later checks never run and only one message is reported.
  for (const ArgCheck& c : checks)
    if (c.fails(a3, a4, a5, a6)) refuse(c.text);
}

// Runs the kind's checks and returns the arguments it keeps (empty when the
// kind keeps none).
std::vector<double> checkedArgs(ShapeType kind, double a3, double a4, double a5, double a6, double a7, bool* keep) {
  *keep = true;
  // Kinds without a case get no checks and keep nothing.
  switch (kind) {
    case qhtShapeSector: runChecks(kSectorChecks, a3, a4, a5, a6); return {a3, a6};
    case qhtShapeFillet: runChecks(kFilletChecks, a3, a4, a5, a6); return {a3, a6};
    // The blend is checked but keeps no arguments, so its record is rebuilt from the outline in
    // blendArgs.
    case qhtShapeBlend:
      runChecks(kBlendChecks, a3, a4, a5, a6);
      *keep = false;
      return {};
    case qhtShapeDisk: runChecks(kDiskChecks, a3, a4, a5, a6); return {a3};
    case qhtShapeAnnulus: runChecks(kAnnulusChecks, a3, a4, a5, a6); return {a3, a4, a6};
    case qhtShapeParallelogram:
    // Parallelogram and rectangle share the size check and keep both lengths and both angles.
    case qhtShapeRectangle: runChecks(kQuadChecks, a3, a4, a5, a6); return {a3, a4, a6, a7};
    case qhtShapeTriangle: runChecks(kTriangleChecks, a3, a4, a5, a6); return {a3, a4, a5};
    case qhtShapeSectorChord: runChecks(kChordChecks, a3, a4, a5, a6); return {a3, a4};
    default: *keep = false; return {};
  }
}

// A NaN or infinite corner would give an outline whose joints never meet:
// refuse it before anything is journalled or built.
void refuseNonFinite(const Point<double>* pts, int count) {
  // Only x and y are tested; z is ignored, and a count of zero or less checks nothing.
  for (int i = 0; i < count; ++i)
    if (!std::isfinite(pts[i].x) || !std::isfinite(pts[i].y)) refuse(L"Invalid polygon point");
}

// Straight segment from a to b; the constructor is given the addresses of local copies.
Bspline* line(Point<double> a, Point<double> b) { return new Bspline(&a, &b, false); }

Bspline* arc(Point<double> centre, Point<double> start, Point<double> end) {
  Point<double> normal(0.0, 0.0, 1.0);
  // The normal +z fixes the arc in the xy plane and its turning sense about the centre.
  return new Bspline(&centre, &start, &end, &normal);
}

// The two points where the line P + t u meets the circle of radius r about
// C; 0 when it misses, else 1.
int intersectLineCircle(const Point<double>& P, const Point<double>& u, const Point<double>& C, double r,
                        Point<double> out[2]) {
  // Substituting P + t u into the circle gives a t^2 + b t + c = 0 with these coefficients.
  const double dx = P.x - C.x;
  const double dy = P.y - C.y;
  const double a = u.x * u.x + u.y * u.y;
  const double b = 2.0 * (u.x * dx + u.y * dy);
  const double c = dx * dx + dy * dy - r * r;
  const double disc = b * b - 4.0 * a * c;
  // A zero direction (a == 0) would divide by zero below, so it is treated as a miss; disc == 0 is
  // a tangent and yields two equal points.
  if (disc < 0.0 || a == 0.0) return 0;
  const double root = std::sqrt(disc);
  for (int i = 0; i < 2; ++i) {
    // With a > 0, i = 0 takes the smaller t. For P = (0,0), u = (1,0), C = (2,0), r = 1: a = 1, b
    // = -4, c = 3, disc = 4, t = 1 and 3, giving (1,0) and (3,0).
    const double t = (-b + (i == 0 ? -root : root)) / (2.0 * a);
    out[i] = Point<double>(P.x + t * u.x, P.y + t * u.y, 0.0);
  }
  return 1;
}

// The angle a circular arc sweeps, in degrees, whichever way it runs (the
// end angles are counter-clockwise from start to end).
double arcSweepDeg(const Bspline* round, const Point<double>& centre, const Point<double>& start, double t0,
                   double t1) {
  // Parameter difference converted to degrees, still without direction.
  double sweep = std::fabs(t1 - t0) / kDegToRad;
  // Without a circular arc the raw difference is all there is.
  if (round == nullptr) return sweep;
  Point<double> tangent;
  round->tangent(round->startParameter(), &tangent);
  // A negative z in radius × starting tangent means the arc turns clockwise, so the sweep is the
  // complement: a 90 degree difference becomes 270.
  if (cross(start - centre, tangent).z < 0.0) sweep = 360.0 - sweep;
  return sweep;
}

}  // namespace

// Numbers without a case, such as 5 and 6, give an empty name.
CString CShapeAnalysis::getSectorTypeName(int k) {
  switch (k) {
    case 0: return L"qhtShapeSector";
    case 1: return L"qhtShapeSectorChord";
    case 2: return L"qhtShapeFillet";
    case 3: return L"qhtShapeTriangle";
    case 4: return L"qhtShapeParallelogram";
    case 7: return L"qhtShapeRectangle";
    case 8: return L"qhtShapeDisk";
    case 9: return L"qhtShapeAnnulus";
    case 10: return L"qhtShapeBlend";
    default: return CString();
  }
}

// The list holds exactly the numbers getSectorTypeName names; the comparison is case-sensitive and
// any other name gives -1.
int CShapeAnalysis::getSectorType(CString n) {
  // Every name getSectorTypeName gives maps back, the annulus included.
  for (int k : {8, 3, 4, 2, 0, 1, 10, 7, 9})
    if (n == getSectorTypeName(k)) return k;
  return -1;
}

// How many defining points a kind has, which bounds the origin and direction point numbers; kinds
// not listed have 0.
int CShapeAnalysis::nSectorPoints(ShapeType k) {
  switch (k) {
    case qhtShapeSector:
    case qhtShapeFillet:
    case qhtShapeTriangle:
    case qhtShapeBlend: return 3;
    case qhtShapeSectorChord: return 2;
    case qhtShapeParallelogram:
    case qhtShapeRectangle:
    case qhtShapeAnnulus: return 4;
    default: return 0;
  }
}

// The name and parent are set before any check, so a refused call leaves them changed.
void CShapeAnalysis::sector(CSubSection* sub, CXSectionAnalysis* model, CString& n, double x0, double y0, double a3,
                            double a4, double a5, double a6, double a7, ShapeType k, short origin, short dir,
                            double rotationDeg, bool hole) {
  name(n);
  parent = sub;
  const bool disk = k == qhtShapeDisk;
  // Point numbers count from 0: the message says so, and which numbers came.
  if (!disk && (origin < 0 || dir < 0 || origin == dir)) {
    CString text;
    text.Format(
        L"Origin and Direction must be two different point numbers from 0 to %d (origin %d and direction %d "
        L"given).",
        nSectorPoints(k) - 1, static_cast<int>(origin), static_cast<int>(dir));
    refuse(text.GetString());
  }
  bool keep = false;
  // keep says whether kept replaces the stored arguments.
  std::vector<double> kept = checkedArgs(k, a3, a4, a5, a6, a7, &keep);
  // The checks above compare with < and <=, which a NaN passes: refuse
  // non-finite numbers before they reach the outline.
  std::vector<double> used = k == qhtShapeBlend ? std::vector<double>{a3, a4, a6} : kept;
  used.insert(used.end(), {x0, y0, rotationDeg});
  for (double u : used)
    if (!std::isfinite(u)) refuse(L"Invalid dimensions");
  // A chord has two points, so origin 2 is refused with a message giving 0 to 1 as the range.
  if (!disk && (origin >= nSectorPoints(k) || dir >= nSectorPoints(k))) {
    CString text;
    text.Format(
        L"origin or direction is out of range: point numbers run from 0 to %d (origin %d and direction %d "
        L"given).",
        nSectorPoints(k) - 1, static_cast<int>(origin), static_cast<int>(dir));
    refuse(text.GetString());
  }
  // Kinds that keep nothing leave any earlier args in place.
  if (keep) args = std::move(kept);
  originIndex = origin;
  directionIndex = dir;
  // Three fresh ids for the shape and its two auxiliary identifiers.
  id = uniqueID();
  auxId1 = uniqueID();
  auxId2 = uniqueID();
  kind = k;
  // The outline is built solid; a hole is reversed and flipped only after building, before
  // getSectorArgs reads the sign.
  boundary->sign(1);
  buildLocal(sub, x0, y0, a3, a4, a5, a6, a7, rotationDeg);
  // Chord and disk are built at (x0, y0) directly, the chord already turned by rotationDeg, so
  // only the other kinds are placed by position.
  if (k != qhtShapeSectorChord && !disk) {
    Point<double> target(x0, y0, 0.0);
    position(target, rotationDeg);
  }
  if (hole) {
    boundary->reverse();
    boundary->sign(-1);
  }
  // Registered with the model before the record is made.
  model->addShapeToLists(sub, this);
  // Runs last because the record is read back from the final, placed and possibly reversed
  // boundary.
  getSectorArgs();
}

void CShapeAnalysis::buildLocal(CSubSection* sub, double x0, double y0, double a3, double a4, double a5, double a6,
                                double a7, double rotationDeg) {
  using P = Point<double>;
  // a6 is the sweep, or interior angle, depending on the kind.
  const double s = a6;
  std::vector<P> dotsAt;
  switch (kind) {
    case qhtShapeSector: {
      // Symmetric about +x: with a3 = 10 and s = 90, A is about (7.07, -7.07) and B about (7.07,
      // 7.07); the outline runs arc A to B, then B to C, then C to A.
      const P C(0, 0, 0), A = polar(a3, -s / 2.0), B = polar(a3, s / 2.0);
      appendArc(arc(C, A, B));
      appendArc(line(B, C));
      appendArc(line(C, A));
      definingPoints = {C, A, B};
      dotsAt = {A, B, C};
      break;
    }
    case qhtShapeFillet: {
      // t is half the supplement of the sweep; s = 90 gives t = 45. C lies at distance a3 from
      // both A and B, so the arc has radius a3 about C.
      const double t = (180.0 - s) / 2.0;
      const P A = polar(a3, t), B = polar(a3, -t), C(2.0 * a3 * std::cos(t * kDegToRad), 0, 0);
      Bspline* round = arc(C, A, B);
      appendArc(round);
      // Reversing after appending makes the arc run from B to A, so the lines A to X and X to B
      // close the loop.
      round->reverse();
      // The corner, where the tangents at A and B meet on the x axis, in
      // closed form: a tangent taken from the arc is off by a step that
      // does not shrink with the radius.
      const double ct = std::cos(t * kDegToRad);
      // X = a3 cos 2t / cos t. With t = 45, X is the origin: for a3 = 10, A = (7.07, 7.07), C =
      // (14.14, 0), and the tangent at A runs through (0, 0). The checks keep t at or below 87.5,
      // so cos t stays away from zero.
      const P X(a3 * (2.0 * ct * ct - 1.0) / ct, 0, 0);
      appendArc(line(A, X));
      appendArc(line(X, B));
      // Listed with X first, so point number 0 is the corner.
      definingPoints = {X, B, A};
      dotsAt = {B, A, X};
      break;
    }
    case qhtShapeBlend: {
      // C sits a3 above P1, so the circle touches the x axis at P1.
      const P P0(0, 0, 0), P1(a4, 0, 0), C(a4, a3, 0);
      P hits[2];
      // The ray from P0 at angle s must meet the circle, or there is no blend to build.
      if (intersectLineCircle(P0, polar(1.0, s), C, a3, hits) == 0) refuse(L"unable to create section");
      // Takes whichever hit is nearer P0. For a3 = a4 = 1 and s = 90, the line x = 0 touches the
      // circle at T = (0, 1), where disc is 0.
      const P T = (hits[0] - P0).length() <= (hits[1] - P0).length() ? hits[0] : hits[1];
      Bspline* round = arc(C, T, P1);
      // Reversed, the arc runs from P1 to T, and the legs T to P0 and P0 to P1 close it.
      round->reverse();
      appendArc(round);
      // When T lies within 0.001 a3 of P1, the two legs are left out.
      if ((P1 - T).length() > 0.001 * a3) {
        appendArc(line(T, P0));
        appendArc(line(P0, P1));
      }
      definingPoints = {P0, P1, T, C};
      dotsAt = {C, P1, T, P0};
      break;
    }
    case qhtShapeParallelogram:
    case qhtShapeRectangle: {
      const P P0(0, 0, 0), P1(a3, 0, 0);
      P P2(a3, a4, 0), P3(0, a4, 0);
      if (kind == qhtShapeParallelogram) {
        // a6 is the interior angle at P0 and a7 the one at P1. With a3 = 10, a4 = 5, a6 = 45 and
        // a7 = 135: P2 = (15, 5) and P3 = (5, 5).
        P2 = P1 + P(a4 / std::tan((180.0 - a7) * kDegToRad), a4, 0);
        P3 = P0 + P(a4 / std::tan(a6 * kDegToRad), a4, 0);
        // Refused when the top edge would run backwards, that is when P2 is not to the right of
        // P3.
        if (P2.x <= P3.x) refuse(L"Interior angles need to be adjusted; legs cross");
      }
      appendArc(line(P0, P1));
      appendArc(line(P1, P2));
      appendArc(line(P2, P3));
      appendArc(line(P3, P0));
      definingPoints = dotsAt = {P0, P1, P2, P3};
      break;
    }
    case qhtShapeTriangle: {
      // The base runs along x with length a3, and the apex is at (a4, a5).
      const P P0(0, 0, 0), P1(a3, 0, 0), P2(a4, a5, 0);
      appendArc(line(P0, P1));
      appendArc(line(P1, P2));
      appendArc(line(P2, P0));
      definingPoints = dotsAt = {P0, P1, P2};
      break;
    }
    case qhtShapeAnnulus: {
      // Outer radius = inner radius + width. With a3 = 2, a4 = 1 and s = 90, the corners are I0
      // (2,0), O0 (3,0), O1 (0,3) and I1 (0,2).
      const double R = a3 + a4;
      const P O(0, 0, 0), I0(a3, 0, 0), O0(R, 0, 0), O1 = polar(R, s), I1 = polar(a3, s);
      appendArc(line(I0, O0));
      appendArc(arc(O, O0, O1));
      appendArc(line(O1, I1));
      Bspline* inner = arc(O, I0, I1);
      // The inner arc is reversed to run from I1 back to I0 and close the ring.
      inner->reverse();
      appendArc(inner);
      definingPoints = dotsAt = {I0, O0, O1, I1};
      break;
    }
    case qhtShapeSectorChord: {
      const P P0(x0, y0, 0), P1 = P0 + polar(a4, rotationDeg);
      // n is the chord direction turned 90 degrees counter-clockwise about z.
      P n = cross(P(0, 0, 1), P1 - P0);
      n.normalize();
      const P M = (P0 + P1) * 0.5;
      // The centre lies sqrt(a3^2 - (a4/2)^2) from the midpoint: a3 = 5 and a4 = 8 give asin(0.8),
      // a cosine of 0.6 and an offset of 3.
      const P C = M + n * (a3 * std::cos(std::asin(a4 / (2.0 * a3))));
      appendArc(arc(C, P0, P1));
      appendArc(line(P1, P0));
      definingPoints = {P0, P1};
      dotsAt = {C, P0, P1};
      break;
    }
    case qhtShapeDisk: {
      const P C(x0, y0, 0), E = C + P(a3, 0, 0), W = C - P(a3, 0, 0);
      // Two half circles, east to west and back, make the full circle.
      appendArc(arc(C, E, W));
      appendArc(arc(C, W, E));
      definingPoints = dotsAt = {C};
      break;
    }
    default: break;
  }
  // One dot per marker point.
  for (P& p : dotsAt) addDot(sub, p);
}

void CShapeAnalysis::getSectorArgs() {
  // The old record is freed and nulled first, so a throw below leaves no dangling pointer.
  delete sectorArgs;
  sectorArgs = nullptr;
  auto* r = new ShapeSectorArgs();
  r->kind = kind;
  r->isHole = boundary->sign() == -1 ? 1 : 0;
  // Stored point numbers are 1-based: origin index 0 is recorded as 1.
  r->originNumber = originIndex + 1;
  r->directionNumber = directionIndex + 1;
  // Missing arguments read as 0.
  auto arg = [&](std::size_t i) { return i < args.size() ? args[i] : 0.0; };
  auto setOrigin = [&](const Point<double>& o) {
    r->originX = o.x;
    r->originY = o.y;
  };
  // The first circular arc: centre, ends and end angles.
  const Bspline* round = nullptr;
  POSITION pos = boundary->arcs().GetHeadPosition();
  while (pos && round == nullptr) {
    const Bspline* a = boundary->arcs().GetNext(pos);
    // The first degree-2 arc is taken as the circular one.
    if (a->deg() == 2) round = a;
  }
  Point<double> centre, start, end, corner;
  double t0 = 0.0, t1 = 0.0;
  // Without such an arc, centre, ends and angles stay default-constructed and 0.
  if (round != nullptr) round->circleArgs(&centre, &start, &end, &corner, &t0, &t1);
  // The start of the first arc serves as the origin of the straight-edged kinds.
  const Point<double> first = boundary->nArcs() > 0 ? boundary->arcs().GetHead()->startPoint() : Point<double>();
  try {
    // Sector, fillet and disk record no direction angle; the others take direction() in degrees,
    // or 0 when there are no defining points.
    const bool directed = kind != qhtShapeSector && kind != qhtShapeFillet && kind != qhtShapeDisk;
    const double dirAngle = directed && !definingPoints.empty() ? directionDeg(direction()) : 0.0;
    switch (kind) {
      case qhtShapeSector:
      case qhtShapeFillet:
        setOrigin(definingPoint(originIndex));
        r->dim1 = arg(0);
        r->dim4 = arg(1);
        r->sweepDeg = arcSweepDeg(round, centre, start, t0, t1);
        // The rotation is the arc's start angle in degrees.
        r->rotationDeg = t0 / kDegToRad;
        break;
      case qhtShapeDisk:
        setOrigin(centre);
        r->dim1 = arg(0);
        // A disk always records a full 360.
        r->dim5 = 360.0;
        break;
      case qhtShapeSectorChord:
        setOrigin(start);
        r->dim1 = arg(0);
        r->dim2 = arg(1);
        r->rotationDeg = dirAngle;
        break;
      case qhtShapeTriangle:
        setOrigin(first);
        r->dim1 = arg(0);
        r->dim2 = arg(1);
        r->dim3 = arg(2);
        r->rotationDeg = dirAngle;
        break;
      case qhtShapeParallelogram:
      case qhtShapeRectangle:
        setOrigin(first);
        r->dim1 = arg(0);
        r->dim2 = arg(1);
        r->dim4 = arg(2);
        r->dim5 = arg(3);
        r->rotationDeg = dirAngle;
        break;
      case qhtShapeAnnulus:
        setOrigin(origin());
        r->dim1 = arg(0);
        r->dim2 = arg(1);
        r->dim4 = arg(2);
        r->rotationDeg = dirAngle;
        break;
      case qhtShapeBlend:
        // The radius is measured from the arc's centre to its start.
        blendArgs(r, round, start, end, (start - centre).length());
        r->rotationDeg = dirAngle;
        break;
      default: break;
    }
  } catch (...) {
    delete r;
    throw;
  }
  sectorArgs = r;
}

void CShapeAnalysis::blendArgs(ShapeSectorArgs* r, const Bspline* round, const Point<double>& start,
                               const Point<double>& end, double radius) {
  // The blend's record: origin P0, dim1 the radius, dim2 the straight leg
  // that meets the arc, dim4 and dim5 the directions of the two legs (P0 to
  // P1 and P0 to the tangent point), so that the arguments can be shown again.
  if (definingPoints.size() >= 3) {
    r->originX = definingPoints[0].x;
    r->originY = definingPoints[0].y;
    // Direction of P0 to P1 in degrees, e.g. (1, 0) gives 0.
    r->dim4 = directionDeg(definingPoints[1] - definingPoints[0]);
    r->dim5 = directionDeg(definingPoints[2] - definingPoints[0]);
  }
  // A radius is recorded only when a circular arc exists.
  r->dim1 = round != nullptr ? radius : 0.0;
  if (round == nullptr) return;
  // A hole's boundary is reversed, so its straight leg starts where the arc ends instead of ending
  // where the arc starts.
  const bool hole = boundary->sign() == -1;
  POSITION pos = boundary->arcs().GetHeadPosition();
  while (pos) {
    const Bspline* a = boundary->arcs().GetNext(pos);
    // The arc itself is skipped; the first other arc that meets it within 1e-5 gives dim2, and
    // when none does, dim2 stays as it was.
    if (a == round) continue;
    const Point<double> meet = hole ? a->startPoint() : a->endPoint();
    if ((meet - (hole ? end : start)).length() < 1e-5) {
      r->dim2 = a->arclength();
      return;
    }
  }
}

// ---- polygons and spline fits ----

void CShapeAnalysis::polygon(CSubSection* sub, CString n, Point<double>* pts, int count, int hole, CLog* log) {
  // Points are refused before any name or journal line is written.
  refuseNonFinite(pts, count);
  name(n);
  if (log != nullptr) {
    gLogMsg = L"Dim polygon As Quenholt.ArbitraryShape";
    log->logIt();
    // The last argument is written as 0 for a hole and 1 for a solid.
    gLogMsg.Format(L"Set polygon = xscn.AddArbitraryShape ( \"%s\",%d)", JournalQuotedText(n), hole != 0 ? 0 : 1);
    log->logIt();
    for (int i = 0; i < count; ++i) {
      gLogMsg.Format(L"polygon.AddPoint %s,%s", JournalNumber(pts[i].x), JournalNumber(pts[i].y));
      log->logIt();
    }
    gLogMsg.Format(L"polygon.LinearFit \"%s\"", JournalQuotedText(sub != nullptr ? sub->name() : CString()));
    log->logIt();
    gLogMsg = L"Set polygon = Nothing";
    log->logIt();
  }
  // Segments run from each point to the next in order.
  polygonOutline(pts, count, hole);
  for (int i = 0; i < count; ++i) addDot(sub, pts[i]);
  // A closing segment is added only when the last point lies more than 1e-5 from the first, so an
  // already closed list gains no zero-length edge.
  if (count >= 2 && (pts[count - 1] - pts[0]).length() > 1e-5) appendArc(line(pts[count - 1], pts[0]));
  if (vAveVAvezeze != nullptr) vAveVAvezeze->addShapeToLists(sub, this);
  if (sub != nullptr) sub->addChildShape(this);
}

void CShapeAnalysis::polygonOutline(Point<double>* pts, int count, int hole) {
  // A polygon carries a fresh id, zero auxiliary ids and no sector record; fewer than two points
  // give no segments.
  id = uniqueID();
  kind = qhtShapePolygon;
  auxId1 = auxId2 = 0;
  delete sectorArgs;
  sectorArgs = nullptr;
  for (int i = 0; i + 1 < count; ++i) appendArc(line(pts[i], pts[i + 1]));
  boundary->sign(hole != 0 ? -1 : 1);
}

// Builds a solid outline only: no journal, dots or registration.
void CShapeAnalysis::polygon(CString n, Point<double>* pts, int count) {
  refuseNonFinite(pts, count);
  name(n);
  polygonOutline(pts, count, 0);
  if (count >= 2 && (pts[count - 1] - pts[0]).length() > 1e-5) appendArc(line(pts[count - 1], pts[0]));
}

// Appends the given spline and adds a dot at each of its control points.
void CShapeAnalysis::polygon(CSubSection* sub, Bspline* a) {
  appendArc(a);
  for (int i = 0; i < a->nPts(); ++i) {
    Point<double> p = a->cpts(i);
    addDot(sub, p);
  }
}

void CShapeAnalysis::splineFit(Point<double>* pts, int count, int hole) {
  // Takes a generated name and clears both argument records, since a fitted outline has neither.
  name(nameGen());
  id = uniqueID();
  kind = qhtShapePolygon;
  auxId1 = auxId2 = 0;
  delete sectorArgs;
  sectorArgs = nullptr;
  delete polygonArgs;
  polygonArgs = nullptr;
  // One spline through all points forms the whole outline.
  appendArc(new Bspline(pts, count, 0, endCircle, nullptr, nullptr, false));
  boundary->sign(hole != 0 ? -1 : 1);
  for (int i = 0; i < count; ++i) addDot(parent, pts[i]);
  // Registered under the model's current subsection, while the dots go to parent.
  if (vAveVAvezeze != nullptr) vAveVAvezeze->addShapeToLists(vAveVAvezeze->currentSubSectionMutable(), this);
}

void CShapeAnalysis::addHead(Bspline* b) {
  // Shifts every existing arc by b's parameter length before b is appended, so b starts at 0 and
  // the rest follow on; arcs at 0 and 2 with b of length 1.5 move to 1.5 and 3.5. Appending first
  // would shift b as well.
  const double shift = b->parmLength();
  b->setGlobal(0.0);
  POSITION pos = boundary->arcs().GetHeadPosition();
  while (pos) {
    Bspline* a = boundary->arcs().GetNext(pos);
    a->setGlobal(a->globalOffset() + shift);
  }
  appendArc(b);
}

void CShapeAnalysis::addSegment(Bspline* b) { appendArc(b); }

// Adds d to the global offset of every arc.
void CShapeAnalysis::advanceGlobal(double d) {
  POSITION pos = boundary->arcs().GetHeadPosition();
  while (pos) {
    Bspline* a = boundary->arcs().GetNext(pos);
    a->setGlobal(a->globalOffset() + d);
  }
}
