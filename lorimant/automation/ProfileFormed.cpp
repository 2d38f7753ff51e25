// The formed (sheet-metal) profile builders: L, C and Z, one thickness bent
// round inside radii. Leg lengths are outside dimensions to the sharp
// corners, which the defining points include.
#include <cmath>

#include "drevoline/section/CShapeAnalysis.h"
#include "drevoline/section/CSubSection.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "lorimant/automation/AutomationFrame.h"
#include "lorimant/automation/ILorimant.h"
#include "lorimant/automation/ProfileFrame.h"

namespace ILorimant {

namespace {

using P = Point<double>;
using namespace ProfileText;

// Both bounds are inclusive, so 20 and 170 pass. NaN fails both comparisons and would pass here,
// but the ProfileBuild constructor has already refused every non-finite value.
const wchar_t* const kBendAngle = L"Angle inputs must be between 20 and 170 degrees.";

bool bendOutOfRange(double angle) { return angle < 20.0 || angle > 170.0; }

namespace FL {
// These are the positions of each argument in the formed L's ProfileValues. count, 10, is the size
// the constructor demands, and iDirection follows iorig because the journal writes iorigAt and
// iorigAt + 1 as integers.
enum { webLength, thickness, flangeLength, radius, flangeAngle, iorig, iDirection, x, y, rotation, count };
}
// The formed C and Z share their arguments.
namespace FC {
enum {
  webLength,
  thickness,
  upperFlangeLength,
  upperRadius,
  upperAngle,
  lowerFlangeLength,
  lowerRadius,
  lowerAngle,
  iorig,
  iDirection,
  x,
  y,
  rotation,
  count
};
}

// The third value matches the number of defining points each builder passes to finish: 6 for the L
// and 8 for the C and Z. checkNameAndPoints keeps the origin and direction indices below that
// count.
const ProfileKind kFormedL{L"AddFormedL", 13, 6, FL::count, FL::iorig};
const ProfileKind kFormedC{L"AddFormedC", 17, 8, FC::count, FC::iorig};
const ProfileKind kFormedZ{L"AddFormedZ", 18, 8, FC::count, FC::iorig};

// The formed C or Z (zed picks the Z's leg lengths, pieces and points).
void formedChannel(CXSectionAnalysisDoc& doc, const CString& parentName, const CString& name, const ProfileValues& v,
                   bool zed) {
  AutomationMethod(doc, [&](CXSectionAnalysis& model) {
    ProfileBuild b(doc, model, zed ? kFormedZ : kFormedC, name, v);
    // requireParent runs before begin, so a missing parent leaves nothing to undo. Any refusal
    // after begin makes the ProfileBuild destructor delete the partial profile and release the
    // document.
    const CSubSection& parent = b.requireParent(parentName, zed ? kNoParent : L"Parent of formed C is not defined.");
    b.begin();
    b.checkNameAndPoints(name);
    const double wl = v[FC::webLength], t = v[FC::thickness], ufl = v[FC::upperFlangeLength];
    const double ur = v[FC::upperRadius], ua = v[FC::upperAngle], lfl = v[FC::lowerFlangeLength];
    const double lr = v[FC::lowerRadius], la = v[FC::lowerAngle];
    double lw = 0, lu = 0, ll = 0;
    if (zed) {
      // Each bend sets the straight parts back from the sharp corners by (t + r) * tan((180 -
      // angle) / 2). On the Z the web's upper setback uses the radius alone, ur * tu. For example,
      // t = 2, ur = 3 and ua = 90 give tu = 1, so lu = ufl - 5.
      const double tu = TanDeg((180.0 - ua) / 2.0), tl = TanDeg((180.0 - la) / 2.0);
      lu = ufl - (t + ur) * tu;
      ll = lfl - (t + lr) * tl;
      lw = wl - ur * tu - (t + lr) * tl;
    } else {
      // (t + r) / tan(angle / 2) is the same setback as the Z's tangent form. For example, wl =
      // 100, t = 2, ur = lr = 3 and both angles 90 give ku = kl = 5, so lw = 90 and each flange
      // loses 5.
      const double ku = (t + ur) / TanDeg(ua / 2.0), kl = (t + lr) / TanDeg(la / 2.0);
      lw = wl - ku - kl;
      lu = ufl - ku;
      ll = lfl - kl;
    }
    const bool angles = bendOutOfRange(la) || bendOutOfRange(ua);
    // Names the input, or the straight part left after the bends, that fails.
    const auto refuseInconsistent = [&] {
      const wchar_t* text = L"Inconsistent geometry, check leg lengths and angle inputs";
      // The upper flange's straight part must be greater than zero, whereas the lower flange's and
      // the web's may be exactly zero.
      RefuseUnlessPositive(text, {{L"webLength", wl},
                                  {L"thickness", t},
                                  {L"upperRadius", ur},
                                  {L"lowerRadius", lr},
                                  {L"the straight part of the upper flange", lu}});
      RefuseNegative(text, {{L"the straight part of the lower flange", ll}, {L"the straight part of the web", lw}});
    };
    // The order decides which message a bad input gets: the Z reports inconsistent geometry before
    // a bad angle, and the C reports a bad angle first.
    if (zed) refuseInconsistent();
    RefuseProfileIf(angles, kBendAngle);
    refuseInconsistent();

    b.createSubSection(parent.name());
    CShapeAnalysis& la_ = b.annulus(L"_lowerAnnulus", lr, t, 180 - la, P(0, 0, 0), 2, 3, 90);
    CShapeAnalysis& lf = b.parallelogram(L"_lowerFlange", ll, t, 90, 90, P(0, 0, 0), 0, 1, 0);
    const P centre = Anchor(la_, 1);
    // The bend and the lower flange turn by the same angle about the same centre, so they keep
    // their relative placement. The web then starts from the bend's anchor 1, which the turn
    // leaves fixed.
    b.turn(la_, centre, 90 - la);
    b.turn(lf, centre, 90 - la);
    CShapeAnalysis& w = b.rectangle(L"_web", lw, t, Anchor(la_, 1), 0, 1, 90);
    // The Z's upper bend takes anchor indices 0 and 1 instead of 2 and 3, and its flange is laid
    // at 270 - ua rather than ua, so it turns away from the C's.
    CShapeAnalysis& ua_ = zed ? b.annulus(L"_upperAnnulus", ur, t, 180 - ua, Anchor(w, 3), 0, 1, 0)
                              : b.annulus(L"_upperAnnulus", ur, t, 180 - ua, Anchor(w, 3), 2, 3, 0);
    CShapeAnalysis& uf = zed ? b.rectangle(L"_upperFlange", lu, t, Anchor(ua_, 4), 1, 0, 270 - ua)
                             : b.rectangle(L"_upperFlange", lu, t, Anchor(ua_, 1), 0, 3, ua);

    const auto c = [](const CShapeAnalysis& s, int k) { return Corner(s, k); };
    // lower and heel are the sharp corners the bend rounds off, found where the web's edge lines
    // meet the lower flange's.
    const P lower = Intersection(c(w, 0), c(w, 1) - c(w, 0), c(lf, 3), c(lf, 3) - c(lf, 2));
    const P heel = Intersection(c(w, 3), c(w, 3) - c(w, 2), c(lf, 0), c(lf, 0) - c(lf, 1));
    // The eight points run round the outline. The checks below count them from 1, while iorig and
    // iDirection count from 0.
    std::vector<P> points;
    if (zed)
      points = {c(lf, 1),
                c(lf, 2),
                lower,
                Intersection(c(w, 1), c(w, 1) - c(w, 0), c(uf, 2), c(uf, 2) - c(uf, 3)),
                c(uf, 3),
                c(uf, 0),
                Intersection(c(w, 2), c(w, 2) - c(w, 3), c(uf, 1), c(uf, 1) - c(uf, 0)),
                heel};
    else
      points = {c(lf, 1),
                c(lf, 2),
                lower,
                Intersection(c(w, 1), c(w, 1) - c(w, 0), c(uf, 0), c(uf, 0) - c(uf, 1)),
                c(uf, 1),
                c(uf, 2),
                Intersection(c(w, 2), c(w, 2) - c(w, 3), c(uf, 3), c(uf, 3) - c(uf, 2)),
                heel};
    // finish receives the arguments as wl, ufl, t, ur, ua, lfl, lr, la, which is not the input
    // order, and journals under parentName.
    CShapeAnalysis& u =
        b.finish({wl, ufl, t, ur, ua, lfl, lr, la, v[FC::iorig], v[FC::iDirection]}, points, parentName);
    // Each check re-measures the united outline: the web between points 8 and 7, the lower flange
    // between 1 and 8, and the thickness between 1 and 2.
    u.checkDist(wl, 8, 7);
    u.checkDist(lfl, 1, 8);
    u.checkDist(t, 1, 2);
    if (zed)
      u.checkDist(ufl, 5, 4);
    else
      u.checkDist(ufl, 6, 7);
    // The lower bend angle is measured at point 3 and the upper at point 7.
    u.checkAngle(la, 2, 3, 4);
    u.checkAngle(ua, 6, 7, 8);
    b.checkPlacementAndDot();
    b.refresh();
  });
}

}  // namespace

void AddFormedL(CXSectionAnalysisDoc& doc, const CString& parentName, const CString& name, const ProfileValues& v) {
  AutomationMethod(doc, [&](CXSectionAnalysis& model) {
    ProfileBuild b(doc, model, kFormedL, name, v);
    const CSubSection& parent = b.requireParent(parentName, kNoParent);
    b.begin();
    b.checkNameAndPoints(name);
    const double wl = v[FL::webLength], t = v[FL::thickness], fl = v[FL::flangeLength];
    const double r = v[FL::radius], fa = v[FL::flangeAngle];
    // The single bend sets both legs back by k. For example, t = 2, r = 3 and fa = 90 give k = 5,
    // so legs of 50 and 40 leave straight parts of 45 and 35.
    const double k = (t + r) / TanDeg(fa / 2.0), lw = wl - k, lf = fl - k;
    // Unlike the Z, the L tests its angle before any length.
    RefuseProfileIf(bendOutOfRange(fa), kBendAngle);
    const wchar_t* inconsistent = L"Inconsistent geometry, check leg lengths";
    RefuseUnlessPositive(inconsistent, {{L"webLength", wl}, {L"thickness", t}, {L"flangeLength", fl}, {L"radius", r}});
    RefuseProfileIf(180 - fa <= 0, inconsistent);
    // A straight part of exactly zero is accepted. A negative one is refused, and the message
    // shows the formula that produced it.
    RefuseNegative(inconsistent, {{L"the straight part of the flange, flangeLength - (thickness + radius) / "
                                   L"tan(flangeAngle / 2),",
                                   lf},
                                  {L"the straight part of the web, webLength - (thickness + radius) / "
                                   L"tan(flangeAngle / 2),",
                                   lw}});

    b.createSubSection(parent.name());
    CShapeAnalysis& an = b.annulus(L"_annulus", r, t, 180 - fa, P(0, 0, 0), 2, 3, 90);
    CShapeAnalysis& f = b.parallelogram(L"_flange", lf, t, 90, 90, P(0, 0, 0), 0, 1, 0);
    // The web starts from the bend's anchor 1, laid at fa degrees.
    CShapeAnalysis& w = b.parallelogram(L"_web", lw, t, 90, 90, Anchor(an, 1), 0, 1, fa);

    const auto c = [](const CShapeAnalysis& s, int i) { return Corner(s, i); };
    // The last argument pre-turns the whole outline by 90 - fa before finish places it at the
    // origin point.
    CShapeAnalysis& u =
        b.finish({wl, fl, t, r, fa, v[FL::iorig], v[FL::iDirection]},
                 {c(f, 1), c(f, 2), Intersection(c(w, 0), c(w, 0) - c(w, 1), c(f, 3), c(f, 3) - c(f, 2)), c(w, 1),
                  c(w, 2), Intersection(c(w, 3), c(w, 3) - c(w, 2), c(f, 0), c(f, 1) - c(f, 0))},
                 parent.name(), 90 - fa);
    u.checkDist(wl, 6, 5);
    u.checkDist(fl, 1, 6);
    u.checkDist(t, 1, 2);
    // The bend angle is measured at point 6, the heel, between points 5 and 1.
    u.checkAngle(fa, 5, 6, 1);
    b.checkPlacementAndDot();
    b.refresh();
  });
}

void AddFormedC(CXSectionAnalysisDoc& doc, const CString& parentName, const CString& name, const ProfileValues& v) {
  formedChannel(doc, parentName, name, v, false);
}

void AddFormedZ(CXSectionAnalysisDoc& doc, const CString& parentName, const CString& name, const ProfileValues& v) {
  formedChannel(doc, parentName, name, v, true);
}

}  // namespace ILorimant
