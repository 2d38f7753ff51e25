// Shape transforms, placing, orientation and the construction checks.
#include <cmath>
#include <stdexcept>

#include "analysis/geometry/Bspline.h"
#include "analysis/geometry/CCompositeCurve.h"
#include "drevoline/section/CShapeAnalysis.h"
#include "drevoline/section/CSubSection.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "drevoline/section/PlaneTurn.h"

namespace {

using section_geometry::kDegToRad;
using section_geometry::turn;
// One absolute tolerance serves all four checks: length units for positions and distances, and
// degrees for angles.
constexpr double kCheckTol = 1e-6;

// Direction of v in degrees from +x, in (-180, 180].
double atan2Deg(const Point<double>& v) { return std::atan2(v.y, v.x) / kDegToRad; }

// |a - b| for angles in degrees, taken modulo 360 (so in [0, 180]).
double angleGap(double a, double b) {
  // 350 and 10 give fmod 340, which is over 180, so the gap is 20.
  double d = std::fmod(std::fabs(a - b), 360.0);
  return d > 180.0 ? 360.0 - d : d;
}

// Applies f to every arc of the curve.
template <class F>
void eachArc(CCompositeCurve* curve, F f) {
  // Positions come from arcs(), but the pointers come from arcsMutable(), so f gets arcs it can
  // change.
  POSITION pos = curve->arcs().GetHeadPosition();
  while (pos) f(curve->arcsMutable().GetNext(pos));
}

// Each construction check throws this same text in a std::logic_error.
[[noreturn]] void constructionFailed() { throw std::logic_error(CShapeAnalysis::constructionFailedText()); }

}  // namespace

const char* CShapeAnalysis::constructionFailedText() {
  return "Construction of object failed. Please send the latest journal file (in the folder temp of your home "
         "folder) to Lorimant support.";
}

// ---- transforms ----

void CShapeAnalysis::ownerOutOfDate() const {
  // Marks the owning sub-section's properties as out of date; a shape without a parent has nothing
  // to mark.
  if (parent != nullptr) parent->scnPrpUTD(false);
}

void CShapeAnalysis::translate(Point<double>* v) {
  eachArc(boundary, [v](Bspline* a) { a->translate(v); });
  for (Point<double>& p : boundary->polygonPointsMutable()) p += *v;
  for (Point<double>& p : definingPoints) p += *v;
  // The centroids are shifted rather than recomputed, since a translation leaves the shape
  // unchanged.
  centroidA += *v;
  centroidE += *v;
  centroidM += *v;
  ownerOutOfDate();
}

void CShapeAnalysis::rotate(Point<double>* c, double deg) {
  eachArc(boundary, [&](Bspline* a) { a->rotate(c, deg); });
  for (Point<double>& p : boundary->polygonPointsMutable()) turn(p.x, p.y, c->x, c->y, deg);
  for (Point<double>& p : definingPoints) turn(p.x, p.y, c->x, c->y, deg);
  // Here the parent's dots turn with the shape. rotateX, rotateY and rotateZ go through the
  // model's current sub-section instead.
  if (parent != nullptr) parent->rotateShapeDots(this, c, deg);
  ownerOutOfDate();
}

// The current sub-section of the current model, or null.
static CSubSection* currentOfModel() {
  return vAveVAvezeze != nullptr ? vAveVAvezeze->currentSubSectionMutable() : nullptr;
}

void CShapeAnalysis::rotateX(Point<double>* c, double deg) {
  eachArc(boundary, [&](Bspline* a) { a->rotateX(c, deg); });
  // A turn about x turns the (y, z) pair about (c.y, c.z); rotateY does the same with (x, z).
  for (Point<double>& p : definingPoints) turn(p.y, p.z, c->y, c->z, deg);
  if (CSubSection* s = currentOfModel()) s->rotateXShapeDots(this, c, deg);
}

void CShapeAnalysis::rotateY(Point<double>* c, double deg) {
  eachArc(boundary, [&](Bspline* a) { a->rotateY(c, deg); });
  for (Point<double>& p : definingPoints) turn(p.x, p.z, c->x, c->z, deg);
  if (CSubSection* s = currentOfModel()) s->rotateYShapeDots(this, c, deg);
}

void CShapeAnalysis::rotateZ(double deg) {
  eachArc(boundary, [deg](Bspline* a) { a->_rotateZ(deg); });
  for (Point<double>& p : definingPoints) turn(p.x, p.y, 0.0, 0.0, deg);
  // rotateZ turns about the origin: origin0 is a default point passed as the dots' centre,
  // matching the defining points turned about (0, 0).
  Point<double> origin0;
  if (CSubSection* s = currentOfModel()) s->rotateShapeDots(this, &origin0, deg);
}

void CShapeAnalysis::mirror(Point<double>* p, Point<double>* n) {
  // Checked before anything moves: a refused mirror leaves the shape as it was.
  if (parent == nullptr) throw std::logic_error("Parent of shape is not defined");
  if (parent->scn() == nullptr) throw std::logic_error("vAveVAvezeze is not defined for shape");
  Point<double> normal = *n;
  normal.normalize();
  // The normal is normalized once, and each arc gets its own copy, so whatever one arc's mirror
  // does through the pointer cannot change the normal the next arc sees.
  eachArc(boundary, [&](Bspline* a) {
    Point<double> nn = normal;
    a->mirror(p, &nn);
  });
  for (Point<double>& q : definingPoints) q.mirror(*p, normal);
  // A mirror reverses the direction of travel, so the boundary is reversed back; orient below then
  // settles its sign against the area.
  boundary->reverse();
  if (kind == qhtShapeAnnulus && boundary->nArcs() == 4) {
    // Rebuilt as third, fourth, first, second arc.
    CList<Bspline*>& arcs = boundary->arcsMutable();
    Bspline* a[4];
    for (Bspline*& each : a) each = arcs.RemoveHead();
    // For an annulus with exactly four arcs, all four are taken off, and the curve's end parameter
    // is reset to its start before addArc adds them back.
    boundary->endParameter(boundary->startParameter());
    for (int i : {2, 3, 0, 1}) boundary->addArc(a[i]);
  }
  parent->mirrorShapeDots(this, p, &normal);
  centroidA.mirror(*p, normal);
  centroidE.mirror(*p, normal);
  centroidM.mirror(*p, normal);
  // orient runs after the arcs and dots have moved, since it reads the mirrored signed area.
  orient();
  mirrorOrientationPoints();
  ownerOutOfDate();
}

// Only the boundary is transformed; defining points and centroids stay as they were.
void CShapeAnalysis::transform(Matrix& m) { boundary->transform(m); }

void CShapeAnalysis::position(Point<double>& target, double rotationDeg) {
  Point<double> o = origin();
  const Point<double> d = target - o;
  // The direction's own angle, exactly (no snapping of nearly horizontal directions).
  const double a = atan2Deg(direction());
  // The rotation about the current origin turns the direction to rotationDeg, so a direction at 30
  // degrees with rotationDeg 90 turns by 60. Because o stays fixed, d, measured before the turn,
  // still carries it to target.
  rotate(&o, rotationDeg - a);
  Point<double> move = d;
  translate(&move);
  orient();
}

void CShapeAnalysis::reverse() { boundary->reverse(); }

void CShapeAnalysis::orient() {
  const double a = signedArea();
  const int sign = boundary->sign();
  // Reverses when the signed area's sign disagrees with the boundary's sign; a zero area or a sign
  // of 0 leaves the boundary as it is.
  if ((a < 0.0 && sign > 0) || (a > 0.0 && sign < 0)) boundary->reverse();
}

void CShapeAnalysis::mirrorOrientationPoints() {
  // Origin and direction are reset to the first two defining points. Known kinds with the expected
  // count have their points reordered; any other shape keeps its order.
  originIndex = 0;
  directionIndex = 1;
  std::vector<Point<double>>& P = definingPoints;
  if ((kind == qhtShapeParallelogram || kind == qhtShapeRectangle) && P.size() == 4)
    P = {P[1], P[0], P[3], P[2]};
  else if (kind == qhtShapeAnnulus && P.size() == 4)
    P = {P[3], P[2], P[1], P[0]};
  else if (kind == qhtShapeTriangle && P.size() == 3)
    P = {P[1], P[0], P[2]};
}

// ---- construction checks ----

void CShapeAnalysis::checkPos(int i, double x, double y) const {
  // Only x and y are compared; z is taken from the point itself.
  if ((definingPoint(i) - Point<double>(x, y, definingPoint(i).z)).length() > kCheckTol) constructionFailed();
}

void CShapeAnalysis::checkDist(double d, int i, int j) const {
  // checkDist and checkAngle subtract 1 from their indices, while checkPos and checkRot pass
  // theirs unchanged.
  if (std::fabs(d - (definingPoint(i - 1) - definingPoint(j - 1)).length()) > kCheckTol) constructionFailed();
}

void CShapeAnalysis::checkAngle(double deg, int i, int j, int k) const {
  const Point<double>& pj = definingPoint(j - 1);
  // The angle at vertex j between the rays to i and k, folded into [0, 180]: rays at 10 and 100
  // degrees give 90.
  const double gap = angleGap(atan2Deg(definingPoint(i - 1) - pj), atan2Deg(definingPoint(k - 1) - pj));
  if (std::fabs(gap - deg) > kCheckTol) constructionFailed();
}

void CShapeAnalysis::checkRot(double deg, int i, int j) const {
  // The direction from point i to point j is compared with deg modulo 360, so 359.9999999 and
  // -0.0000001 match.
  if (angleGap(atan2Deg(definingPoint(j) - definingPoint(i)), deg) > kCheckTol) constructionFailed();
}
