// The I-beam builder: a web between two flanges of two outstands each,
// fillets at the web, optional rounded toes and optional sloped (tapered)
// inner flange faces.
#include <algorithm>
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

namespace IB {
// Positions of the builder's numeric arguments in the values, in argument order. count, at 23, is
// the number of values the frame demands, so each index below it is in range once the build is
// constructed.
enum {
  webLength,
  webThickness,
  lowerLeftFlangeLength,
  lowerLeftFlangeThickness,
  lowerFlangeLength,
  lowerRightFlangeThickness,
  lowerLeftFilletRadius,
  lowerRightFilletRadius,
  lowerAngle,
  upperLeftFlangeLength,
  upperLeftFlangeThickness,
  upperFlangeLength,
  upperRightFlangeThickness,
  upperLeftFilletRadius,
  upperRightFilletRadius,
  upperAngle,
  iorig,
  iDirection,
  x,
  y,
  rotation,
  toeRadius,
  flangeRadius,
  count
};
}

// Its journal line has two blanks after the method's name.
const ProfileKind kIBeam{L"AddIBeam", 14, 13, IB::count, IB::iorig, L"  "};

}  // namespace

// Builds the I-beam as a profile of up to 17 pieces under parentName: five parallelograms, four
// web fillets, four triangles when sloped and four toe holes when rounded. Then it checks the
// union's dimensions and placement and refreshes the view.
void AddIBeam(CXSectionAnalysisDoc& doc, const CString& parentName, const CString& name, const ProfileValues& v) {
  AutomationMethod(doc, [&](CXSectionAnalysis& model) {
    // Refuses a wrong count of values or a non-finite one, so the reads of v below need no further
    // guard.
    ProfileBuild b(doc, model, kIBeam, name, v);
    b.requireParent(parentName, kNoParent);
    // From here on, a refusal leaves through the build's destructor, which releases the journal
    // block and restores the view.
    b.begin();
    const double wl = v[IB::webLength], wt = v[IB::webThickness];
    const double llfl = v[IB::lowerLeftFlangeLength], llft = v[IB::lowerLeftFlangeThickness];
    const double lfl = v[IB::lowerFlangeLength], lrft = v[IB::lowerRightFlangeThickness];
    const double llfr = v[IB::lowerLeftFilletRadius], lrfr = v[IB::lowerRightFilletRadius];
    const double la = v[IB::lowerAngle], ulfl = v[IB::upperLeftFlangeLength];
    const double ulft = v[IB::upperLeftFlangeThickness], ufl = v[IB::upperFlangeLength];
    const double urft = v[IB::upperRightFlangeThickness], ulfr = v[IB::upperLeftFilletRadius];
    const double urfr = v[IB::upperRightFilletRadius], ua = v[IB::upperAngle];
    const double toe = v[IB::toeRadius], s = v[IB::flangeRadius];
    // A slope of 0.001 degrees or less builds plain rectangular flange pieces with no triangles.
    const bool sloped = s > 0.001;
    const double al = 90.0 - la;
    // lr and ur are the straight parts of the right flanges. For lfl 100, llfl 45, wt 10 and la
    // 90, lr = 100 - 45 - 10 = 45. cos(ua - 90) equals sin(ua), so ur follows the same rule.
    const double lr = lfl - llfl - wt / SinDeg(la), ur = ufl - ulfl - wt / CosDeg(ua - 90.0);
    // q is the length the lower-left fillet takes along its flange, with la 90 and llfr 8 giving q
    // = 8. h is the sloped face's rise over lr: 45 * tan(5) ≈ 3.94.
    const double q = llfr / TanDeg((180.0 - la) / 2.0), h = lr * TanDeg(s);

    // A toe hole of radius above the thinnest flange would cut through that flange.
    RefuseProfileIf(toe > std::min({llft, lrft, ulft, urft}),
                    L"Toe radius may not be greater than minimum flange thickness");
    // Either flange off square overlaps the sloped pieces: both must be square.
    RefuseProfileIf(sloped && (std::fabs(la - 90.0) > 1e-5 || std::fabs(ua - 90.0) > 1e-5),
                    L"Sloped flanges assumes flanges perpendicular to web");
    // Only slopes from 0 to 20 degrees are taken; a negative slope is refused here.
    RefuseProfileIf(s < 0 || s > 20, kFlangeSlope);
    b.checkNameAndPoints(name);
    // Refused when the lower-left flange, e.g. llfl 5 with q 8, cannot hold its fillet.
    RefuseProfileIf(llfl - q < 0, kFlangeSum);
    // Only the web must be strictly positive; the flange lengths and thicknesses below may be
    // zero.
    RefuseUnlessPositive(kAllLengths, {{L"webLength", wl}, {L"webThickness", wt}});
    RefuseNegative(kAllLengths, {{L"lowerRightFlangeThickness", lrft},
                                 {L"lowerLeftFlangeLength", llfl},
                                 {L"lowerLeftFlangeThickness", llft},
                                 {L"lowerRightFilletRadius", lrfr},
                                 {L"lowerLeftFilletRadius", llfr}});
    RefuseShortFlange(lr,
                      L"lowerFlangeLength must exceed lowerLeftFlangeLength plus the web thickness across "
                      L"the lower flange (webThickness / sin(lowerAngle))");
    RefuseNegative(kAllLengths, {{L"upperRightFlangeThickness", urft},
                                 {L"upperLeftFlangeLength", ulfl},
                                 {L"upperLeftFlangeThickness", ulft},
                                 {L"upperRightFilletRadius", urfr},
                                 {L"upperLeftFilletRadius", ulfr}});
    RefuseShortFlange(ur,
                      L"upperFlangeLength must exceed upperLeftFlangeLength plus the web thickness across "
                      L"the upper flange");
    // The lower-right fillet may not be longer than the web or the straight part lr it sits on.
    RefuseProfileIf(lrfr > wl || lrfr > lr, kRightFillet);
    // Each angle must lie within 70 of 90: la 15 is refused, since |90 - 15| = 75.
    RefuseProfileIf(angleOutOfRange(la) || angleOutOfRange(ua), kFlangeAngle);
    RefuseProfileIf(urfr > wl || urfr > ur, kUpperFillet);
    // Every fillet is a piece of its own: a radius of 0 has no arc to build.
    RefuseUnlessPositive(L"Invalid radius", {{L"lowerLeftFilletRadius", llfr},
                                             {L"lowerRightFilletRadius", lrfr},
                                             {L"upperLeftFilletRadius", ulfr},
                                             {L"upperRightFilletRadius", urfr}});

    // Every refusal comes before this point, so the profile sub-section is only made for inputs
    // that passed them all.
    b.createSubSection(parentName);
    // A toe radius of kSquareToe or less leaves the toes square and makes no toe holes.
    const bool toes = toe > kSquareToe;
    // In the sloped case each fillet sweeps 90 plus the slope, e.g. 95 degrees for s 5, to meet
    // the tilted face.
    const double ss = s + 90.0;
    // The first piece sits at (x, y) with origin 0, turned by al, which is 0 for square flanges.
    // Every later piece anchors on a corner of an earlier one, so this order must stay.
    CShapeAnalysis& lrf = b.parallelogram(L"_lowerRightFlange", lr, lrft, la, 90, P(b.x(), b.y(), 0), 0, 1, al);
    if (sloped) {
      CShapeAnalysis& t1 = b.triangle(L"_lowerTriangle", lr, 0, h, Anchor(lrf, 4), 0, 2, 90);
      b.fillet(L"_lowerRightFillet", lrfr, ss, Anchor(t1, 3), 0, 2, 90);
      // Toe fillets are made with sign -1, as holes that round off the flange's outer corner.
      if (toes) b.fillet(L"_lowerRightToeFillet", toe, ss, Anchor(lrf, 3), 0, 1, 180 - s, -1);
    } else {
      b.fillet(L"_lowerRightFillet", lrfr, la, Anchor(lrf, 4), 0, 1, al);
      if (toes) b.fillet(L"_lowerRightToeFillet", toe, 90, Anchor(lrf, 3), 0, 1, 270 - la, -1);
    }
    // The web spans from the lower-right flange's anchor 1, its ends cut at ua and la.
    CShapeAnalysis& w = b.parallelogram(L"_web", wl, wt, ua, la, Anchor(lrf, 1), 2, 3, 90);
    CShapeAnalysis& ll = b.parallelogram(L"_lowerLeftFlange", llfl, llft, 90, 180 - la, Anchor(w, 2), 1, 2, 90);
    if (sloped) {
      CShapeAnalysis& t2 = b.triangle(L"_lowerLeftTriangle", llfl, llfl, h, Anchor(ll, 3), 1, 2, 90);
      b.fillet(L"_lowerLeftFillet", llfr, ss, Anchor(t2, 3), 0, 1, 90);
      if (toes) b.fillet(L"_lowerLeftToeFillet", toe, ss, Anchor(ll, 4), 0, 1, 270, -1);
    } else {
      b.fillet(L"_lowerLeftFillet", llfr, 180 - la, Anchor(ll, 3), 0, 1, 90);
      if (toes) b.fillet(L"_lowerLeftToeFillet", toe, 90, Anchor(ll, 4), 0, 1, 360 - la, -1);
    }
    // Every fillet and toe has its exact sweep: it meets web and flange
    // along their faces, as the lower ones do, and the union joins the
    // touching pieces (a sweep widened to overlap the flange would move
    // the arc and make a symmetric beam lopsided).
    CShapeAnalysis& urf = b.parallelogram(L"_upperRightFlange", ur, urft, 90, ua, Anchor(w, 4), 1, 2, 270);
    if (sloped) {
      CShapeAnalysis& t3 = b.triangle(L"_upperTriangle", ur, ur, h, Anchor(urf, 3), 1, 2, 270);
      b.fillet(L"_upperRightFillet", urfr, ss, Anchor(t3, 3), 0, 1, 270);
      if (toes) b.fillet(L"_upperRightToeFillet", toe, ss, Anchor(urf, 4), 0, 1, 90, -1);
    } else {
      b.fillet(L"_upperRightFillet", urfr, ua, Anchor(urf, 3), 0, 1, 270);
      if (toes) b.fillet(L"_upperRightToeFillet", toe, 90, Anchor(urf, 4), 0, 1, ua, -1);
    }
    // The upper-left flange hangs from web anchor 1, the last corner the pieces still need.
    CShapeAnalysis& ul = b.parallelogram(L"_upperLeftFlange", ulfl, ulft, 180 - ua, 90, Anchor(w, 1), 0, 3, 270);
    if (sloped) {
      CShapeAnalysis& t4 = b.triangle(L"_upperLeftTriangle", ulfl, 0, h, Anchor(ul, 4), 0, 1, 180);
      b.fillet(L"_upperLeftFillet", ulfr, ss, Anchor(t4, 3), 0, 2, 270);
      if (toes) b.fillet(L"_upperLeftToeFillet", toe, ss, Anchor(ul, 3), 0, 2, 90, -1);
    } else {
      b.fillet(L"_upperLeftFillet", ulfr, 180 - ua, Anchor(ul, 4), 0, 2, 270);
      if (toes) b.fillet(L"_upperLeftToeFillet", toe, 90, Anchor(ul, 3), 0, 1, ua - 90, -1);
    }

    // Twelve points from the pieces; the thirteenth stays at zero.
    CShapeAnalysis& u =
        b.finish({wl,   wt,   llfl, lrft, lfl,  llft, lrfr, llfr,         la,
                  ulfl, urft, ufl,  ulft, urfr, ulfr, ua,   v[IB::iorig], v[IB::iDirection],
                  toe,  s},
                 {Corner(ll, 0), Corner(w, 1), Corner(w, 2), Corner(lrf, 1), Corner(lrf, 2), Corner(urf, 3),
                  Corner(urf, 0), Corner(w, 3), Corner(w, 0), Corner(ul, 1), Corner(ul, 2), Corner(ll, 3), P(0, 0, 0)},
                 parentName);
    // With the points counted from 1 in the order given to finish, 2 and 9 are web corners 1 and
    // 0.
    u.checkDist(wl, 2, 9);
    u.checkDist(llfl, 1, 2);
    u.checkDist(lrft, 4, 5);
    u.checkDist(lfl, 1, 4);
    u.checkDist(llft, 1, 12);
    u.checkAngle(la, 8, 3, 4);
    u.checkDist(ulfl, 10, 9);
    u.checkDist(urft, 6, 7);
    u.checkDist(ufl, 10, 7);
    u.checkDist(ulft, 10, 11);
    u.checkAngle(ua, 3, 8, 7);
    // The placement checks and dots come only after every dimension check, as the frame requires.
    b.checkPlacementAndDot();
    // Labels, redraw and fit are restored last; no display validation is asked for.
    b.refresh();
  });
}

}  // namespace ILorimant
