// The extruded profile builders: L, T, C, Z and J. Each is the frame of
// ProfileFrame.h with its own validation, pieces, defining points,
// construction arguments and dimension checks.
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

// Argument positions of each builder, in dispatch order after the two texts.
namespace L {
// Positions in ProfileValues of the L builder's arguments; count is one past toeRadius, so an L
// takes 12 values, and kExtrudedL is given count and the position of iorig.
enum {
  webLength,
  webThickness,
  flangeLength,
  flangeThickness,
  filletRadius,
  flangeAngle,
  iorig,
  iDirection,
  x,
  y,
  rotation,
  toeRadius,
  count
};
}
namespace T {
// T positions: rightFlangeThickness comes before totalFlangeLength and leftFlangeThickness after
// it, and the right fillet radius before the left; 15 values in all.
enum {
  webLength,
  webThickness,
  rightFlangeLength,
  rightFlangeThickness,
  totalFlangeLength,
  leftFlangeThickness,
  rightFilletRadius,
  leftFilletRadius,
  flangeAngle,
  iorig,
  iDirection,
  x,
  y,
  rotation,
  toeRadius,
  count
};
}
namespace C {
// C positions: flangeSlope follows toeRadius and is the last of 17 values.
enum {
  webLength,
  webThickness,
  lowerFlangeLength,
  lowerRightFlangeThickness,
  lowerRightFilletRadius,
  lowerAngle,
  upperFlangeLength,
  upperRightFlangeThickness,
  upperRightFilletRadius,
  upperAngle,
  iorig,
  iDirection,
  x,
  y,
  rotation,
  toeRadius,
  flangeSlope,
  count
};
}
namespace Z {
// Z positions: the lower flange's thickness and fillet are its left ones and the upper flange's
// its right ones; 16 values.
enum {
  webLength,
  webThickness,
  lowerFlangeLength,
  lowerLeftFlangeThickness,
  lowerLeftFilletRadius,
  lowerAngle,
  upperFlangeLength,
  upperRightFlangeThickness,
  upperRightFilletRadius,
  upperAngle,
  iorig,
  iDirection,
  x,
  y,
  rotation,
  toeRadius,
  count
};
}
namespace J {
// J positions: the upper left flange's length and thickness come before upperFlangeLength, and the
// two upper fillet radii after upperRightFlangeThickness; 19 values.
enum {
  webLength,
  webThickness,
  lowerFlangeLength,
  lowerFlangeThickness,
  lowerFilletRadius,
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
  count
};
}

// The third field equals the number of defining points each builder hands to finish: 6 for L, 8
// for T, C and Z, 10 for J.
const ProfileKind kExtrudedL{L"AddExtrudedL", 12, 6, L::count, L::iorig};
const ProfileKind kExtrudedT{L"AddExtrudedT", 11, 8, T::count, T::iorig};
const ProfileKind kExtrudedC{L"AddExtrudedC", 15, 8, C::count, C::iorig};
const ProfileKind kExtrudedZ{L"AddExtrudedZ", 16, 8, Z::count, Z::iorig};
const ProfileKind kExtrudedJ{L"AddExtrudedJ", 19, 10, J::count, J::iorig};

}  // namespace

// Builds an L from a flange, a root fillet and a web, plus two toe fillets when toeRadius exceeds
// kSquareToe, in the order the builders share: parent, begin, checks, sub-section, pieces, finish,
// then dimension checks on the finished points.
void AddExtrudedL(CXSectionAnalysisDoc& doc, const CString& parentName, const CString& name, const ProfileValues& v) {
  AutomationMethod(doc, [&](CXSectionAnalysis& model) {
    ProfileBuild b(doc, model, kExtrudedL, name, v);
    const CSubSection& parent = b.requireParent(parentName, kNoParent);
    b.begin();
    const double wl = v[L::webLength], wt = v[L::webThickness], fl = v[L::flangeLength];
    const double ft = v[L::flangeThickness], fr = v[L::filletRadius], fa = v[L::flangeAngle];
    // a is the complement of the flange angle and turns the flange and its fillet: flangeAngle 90
    // gives 0, 60 gives 30.
    const double toe = v[L::toeRadius], a = 90.0 - fa;
    // Runs before the name and point check, and only once toe exceeds kSquareToe, so a square toe
    // passes whatever the thicknesses.
    RefuseProfileIf(toe > kSquareToe && toe > std::min(wt, ft),
                    L"End radius may not be greater than flange or web thickness");
    b.checkNameAndPoints(name);
    RefuseUnlessPositive(kAllLengths, {{L"webLength", wl}, {L"webThickness", wt}, {L"flangeLength", fl}});
    RefuseNegative(kAllLengths, {{L"flangeThickness", ft}, {L"filletRadius", fr}});
    // The flange's free length, the given length less the web thickness measured along the flange:
    // flangeLength 10, webThickness 2 and flangeAngle 90 leave 8; at 30 degrees 2 / 0.5 = 4 comes
    // off, leaving 6. The flange piece below is built with this same length.
    RefuseShortFlange(fl - wt / SinDeg(fa),
                      L"flangeLength must exceed the web thickness across the flange "
                      L"(webThickness / sin(flangeAngle))");
    // Both radii are compared with the gross lengths, not with the free flange length checked
    // above.
    RefuseProfileIf(fr > wl || fr > fl, L"fillet radius > webLength or flangeLength");
    RefuseProfileIf(angleOutOfRange(fa), kFlangeAngle);

    b.createSubSection(parent.name());
    const bool toes = toe > kSquareToe;
    // The flange starts at the builder's x and y; its anchors 1, 3 and 4 then carry the web, the
    // flange toe and the root fillet.
    CShapeAnalysis& fl_ = b.parallelogram(L"_flange", fl - wt / SinDeg(fa), ft, fa, 90, P(b.x(), b.y(), 0), 0, 1, a);
    CShapeAnalysis* flangeToe = nullptr;
    if (toes)
      flangeToe =
          &b.fillet(L"FlangeFillet", toe, 90, Anchor(fl_, 3), 0, 1, DirectionDeg(Anchor(fl_, 3), Anchor(fl_, 4)), -1);
    CShapeAnalysis& fillet = b.fillet(L"_fillet", fr, fa, Anchor(fl_, 4), 0, 1, a);
    // The web is shortened by webThickness / tan(flangeAngle): about zero at 90 degrees, and 2 for
    // a thickness of 2 at 45 degrees.
    CShapeAnalysis& w = b.parallelogram(L"_web", wl - wt / TanDeg(fa), wt, a + 90, 90, Anchor(fl_, 1), 0, 1, 90);
    CShapeAnalysis* webToe = nullptr;
    if (toes)
      webToe = &b.fillet(L"webFillet", toe, 90, Anchor(w, 2), 0, 1, DirectionDeg(Anchor(w, 2), Anchor(w, 3)), -1);
    // Body pieces form one group and the toe fillets another; both toe pointers are set exactly
    // when toes holds, so the second call is never handed a null.
    b.groupAdd({&fl_, &fillet, &w});
    if (toes) b.groupAdd({flangeToe, webToe});

    // finish gets the dimensions in argument order without x, y and rotation, then the defining
    // points; the checks below number these points from one, so point 1 is the web's corner 3 and
    // point 6 its corner 2.
    CShapeAnalysis& u = b.finish(
        {wl, wt, fl, ft, fr, fa, v[L::iorig], v[L::iDirection], toe},
        {Corner(w, 3), Corner(w, 0), Corner(fl_, 1), Corner(fl_, 2), Corner(w, 1), Corner(w, 2)}, parent.name());
    u.checkDist(wl, 1, 6);
    u.checkDist(fl, 1, 3);
    u.checkDist(ft, 4, 3);
    u.checkAngle(fa, 6, 1, 3);
    b.checkPlacementAndDot();
    b.refresh();
  });
}

// Builds a T from two flange pieces on either side of a web, their fillets and optional toe
// fillets; it checks the parent with its own message but makes its sub-section under the model's
// current sub-section.
void AddExtrudedT(CXSectionAnalysisDoc& doc, const CString& parentName, const CString& name, const ProfileValues& v) {
  AutomationMethod(doc, [&](CXSectionAnalysis& model) {
    ProfileBuild b(doc, model, kExtrudedT, name, v);
    b.requireParent(parentName, L"Parent object is not defined for extruded T");
    b.begin();
    const double wl = v[T::webLength], wt = v[T::webThickness], rfl = v[T::rightFlangeLength];
    const double rft = v[T::rightFlangeThickness], tfl = v[T::totalFlangeLength];
    const double lft = v[T::leftFlangeThickness], rfr = v[T::rightFilletRadius], lfr = v[T::leftFilletRadius];
    const double fa = v[T::flangeAngle], toe = v[T::toeRadius], a = 90.0 - fa;
    // d is the web's width along the flange, lr the flange left over beside the web and q the
    // right fillet's reach: totalFlangeLength 20, rightFlangeLength 8, webThickness 2 and
    // flangeAngle 90 give d 2 and lr 10, and q = rightFilletRadius / tan 45, the radius itself.
    const double d = wt / SinDeg(fa), lr = tfl - rfl - d, q = rfr / TanDeg((180.0 - fa) / 2.0);
    // Any of these eight values below 1e-5 is refused before the name check, so a zero fillet
    // radius, which L accepts, fails here; the flange angle and toe are not tested.
    RefuseProfileIf(std::min({wl, wt, rfl, rft, tfl, lft, rfr, lfr}) < 1e-5,
                    L"A parameter undefined, negative  or zero");
    b.checkNameAndPoints(name);
    // The right flange must be at least as long as its fillet's reach q.
    RefuseProfileIf(rfl - q < 0, kFlangeSum);
    RefuseUnlessPositive(kAllLengths, {{L"webLength", wl}, {L"webThickness", wt}});
    RefuseNegative(kAllLengths, {{L"leftFlangeThickness", lft},
                                 {L"rightFlangeLength", rfl},
                                 {L"rightFlangeThickness", rft},
                                 {L"leftFilletRadius", lfr},
                                 {L"rightFilletRadius", rfr}});
    RefuseShortFlange(lr,
                      L"totalFlangeLength must exceed rightFlangeLength plus the web thickness across the "
                      L"flange (webThickness / sin(flangeAngle))");
    // leftFilletRadius is compared with the web and with lr, the flange piece it sits on.
    RefuseProfileIf(lfr > wl || lfr > lr, kRightFillet);

    // A missing current sub-section is refused before any piece is made.
    const CSubSection* current = model.currentSubSection();
    if (current == nullptr) RefuseProfile(L"There is no current sub-section.");
    b.createSubSection(current->name());
    const bool toes = toe > kSquareToe;
    // The piece named _lowerRightFlange takes lr and leftFlangeThickness, and the one named
    // _lowerLeftFlange takes rightFlangeLength and rightFlangeThickness; each fillet takes the
    // radius of the same side name as its flange's values.
    CShapeAnalysis& r = b.parallelogram(L"_lowerRightFlange", lr, lft, fa, 90, P(b.x(), b.y(), 0), 0, 1, a);
    b.fillet(L"_lowerRightFillet", lfr, fa, Anchor(r, 4), 0, 1, a);
    if (toes) b.fillet(L"_lowerRightToeFillet", toe, 90, Anchor(r, 3), 0, 1, 270 - fa, -1);
    CShapeAnalysis& w = b.parallelogram(L"_web", wl, wt, a + 90, 90, Anchor(r, 1), 0, 1, 90);
    CShapeAnalysis& l = b.parallelogram(L"_lowerLeftFlange", rfl, rft, 90, a + 90, Anchor(w, 4), 1, 2, 90);
    b.fillet(L"_lowerLeftFillet", rfr, a + 90, Anchor(l, 3), 0, 1, 90);
    if (toes) b.fillet(L"_lowerLeftToeFillet", toe, 90, Anchor(l, 4), 0, 1, 360 - fa, -1);

    // The dimension list departs from the argument order: the fourth and sixth values (the two
    // flange thicknesses) are exchanged, and so are the seventh and eighth (the fillet radii);
    // finish takes parentName, not the sub-section used above.
    CShapeAnalysis& u = b.finish({wl, wt, rfl, lft, tfl, rft, lfr, rfr, fa, v[T::iorig], v[T::iDirection], toe},
                                 {Corner(l, 0), Corner(w, 3), Corner(w, 0), Corner(r, 1), Corner(r, 2), Corner(w, 1),
                                  Corner(w, 2), Corner(l, 3)},
                                 parentName);
    u.checkDist(wl, 3, 6);
    u.checkDist(rfl, 1, 2);
    u.checkDist(lft, 4, 5);
    u.checkDist(tfl, 1, 4);
    u.checkDist(rft, 1, 8);
    u.checkAngle(fa, 6, 3, 4);
    b.checkPlacementAndDot();
    b.refresh();
  });
}

// Builds a C from a lower and an upper flange on one side of a web; a flangeSlope above 0.001 adds
// a triangle under each flange and turns the fillets and toes by the slope.
void AddExtrudedC(CXSectionAnalysisDoc& doc, const CString& parentName, const CString& name, const ProfileValues& v) {
  AutomationMethod(doc, [&](CXSectionAnalysis& model) {
    ProfileBuild b(doc, model, kExtrudedC, name, v);
    const double wl = v[C::webLength], wt = v[C::webThickness], lfl = v[C::lowerFlangeLength];
    const double lrft = v[C::lowerRightFlangeThickness], lrfr = v[C::lowerRightFilletRadius];
    const double la = v[C::lowerAngle], ufl = v[C::upperFlangeLength];
    const double urft = v[C::upperRightFlangeThickness], urfr = v[C::upperRightFilletRadius];
    const double ua = v[C::upperAngle], toe = v[C::toeRadius], s = v[C::flangeSlope];
    // ll is the lower flange's free length, lowerFlangeLength less webThickness / sin(lowerAngle).
    const double al = 90.0 - la, ll = lfl - wt / SinDeg(la);
    // lu also adds the upper thickness times tan(upperAngle - 90): at 90 degrees that term is zero
    // and lu = upperFlangeLength - webThickness; at 100 degrees, with webThickness 2 and thickness
    // 3, about 2.03 comes off and about 0.53 is added.
    const double lu = ufl - wt / SinDeg(ua) + urft * TanDeg(ua - 90.0);
    const bool sloped = s > 0.001;
    // A slope needs both flange angles within 0.001 of 90; this refusal, code 3, comes before the
    // parent is checked or begin runs.
    if (sloped && (std::fabs(la - 90.0) > 0.001 || std::fabs(ua - 90.0) > 0.001))
      RefuseProfile(L"Slope for flanges is not supported for flanges not perpendicular to the web", 3);
    b.requireParent(parentName, kNoParent);
    b.begin();
    // Compared with the thinner flange whether or not toe exceeds kSquareToe.
    RefuseProfileIf(toe > std::min(lrft, urft), L"Toe radius may not be greater than minimum thickness");
    b.checkNameAndPoints(name);
    RefuseUnlessPositive(kAllLengths, {{L"webLength", wl}, {L"webThickness", wt}});
    RefuseNegative(kAllLengths, {{L"lowerRightFlangeThickness", lrft}, {L"lowerRightFilletRadius", lrfr}});
    RefuseShortFlange(ll,
                      L"lowerFlangeLength must exceed the web thickness across the lower flange "
                      L"(webThickness / sin(lowerAngle))");
    RefuseNegative(kAllLengths, {{L"upperRightFlangeThickness", urft}, {L"upperRightFilletRadius", urfr}});
    RefuseShortFlange(lu, L"upperFlangeLength must exceed the web thickness across the upper flange");
    RefuseProfileIf(lrfr > wl || lrfr > ll, kRightFillet);
    RefuseProfileIf(angleOutOfRange(la) || angleOutOfRange(ua), kFlangeAngle);
    RefuseProfileIf(urfr > wl || urfr > lu, kUpperFillet);
    RefuseProfileIf(s < 0 || s > 20, kFlangeSlope);

    // The sub-section goes under parentName as given; requireParent's result is not kept.
    b.createSubSection(parentName);
    const bool toes = toe > kSquareToe;
    // A free lower length of 10 and slope 5 give h = 10 * tan 5, about 0.87; the upper triangle,
    // with base lu, takes the same h.
    const double h = ll * TanDeg(s);  // both triangles take the lower one's height
    CShapeAnalysis& r = b.parallelogram(L"_lowerRightFlange", ll, lrft, la, 90, P(b.x(), b.y(), 0), 0, 1, al);
    if (sloped) {
      // The triangle rests on the flange's anchor 4, and the root fillet then sits on the
      // triangle's anchor 3 instead of on the flange.
      CShapeAnalysis& tl = b.triangle(L"_lowerTriangle", ll, 0, h, Anchor(r, 4), 0, 2, 90);
      b.fillet(L"_lowerRightFillet", lrfr, 90 + s, Anchor(tl, 3), 0, 2, 90);
      if (toes) b.fillet(L"_lowerRightToeFillet", toe, 90 + s, Anchor(r, 3), 0, 1, 180 - s, -1);
    } else {
      b.fillet(L"_lowerRightFillet", lrfr, la, Anchor(r, 4), 0, 1, al);
      if (toes) b.fillet(L"_lowerRightToeFillet", toe, 90, Anchor(r, 3), 0, 1, 270 - la, -1);
    }
    // The web takes both flange angles and starts at the lower flange's anchor 1; the upper flange
    // hangs from the web's anchor 4.
    CShapeAnalysis& w = b.parallelogram(L"_web", wl, wt, ua, la, Anchor(r, 1), 2, 3, 90);
    CShapeAnalysis& up = b.parallelogram(L"_upperRightFlange", lu, urft, 180 - ua, 90, Anchor(w, 4), 3, 0, 270);
    if (sloped) {
      CShapeAnalysis& tu = b.triangle(L"_upperTriangle", lu, lu, h, Anchor(up, 1), 1, 2, 270);
      b.fillet(L"_upperRightFillet", urfr, 90 + s, Anchor(tu, 3), 0, 2, s);
      if (toes) b.fillet(L"_upperRightToeFillet", toe, 90 + s, Anchor(up, 2), 0, 1, ua, -1);
    } else {
      b.fillet(L"_upperRightFillet", urfr, ua, Anchor(up, 1), 0, 1, 270);
      if (toes) b.fillet(L"_upperRightToeFillet", toe, 90, Anchor(up, 2), 0, 1, ua, -1);
    }

    CShapeAnalysis& u =
        b.finish({wl, wt, lfl, lrft, lrfr, la, ufl, urft, urfr, ua, v[C::iorig], v[C::iDirection], toe, s},
                 {Corner(w, 1), Corner(w, 2), Corner(r, 1), Corner(r, 2), Corner(up, 1), Corner(up, 2), Corner(w, 3),
                  Corner(w, 0)},
                 parentName);
    u.checkDist(wl, 1, 8);
    u.checkDist(lfl, 1, 3);
    u.checkDist(lrft, 3, 4);
    u.checkAngle(la, 3, 2, 7);
    u.checkDist(ufl, 8, 6);
    u.checkDist(urft, 5, 6);
    u.checkAngle(ua, 2, 7, 6);
    b.checkPlacementAndDot();
    b.refresh();
  });
}

// Builds a Z from a web with a lower flange to one side and an upper flange to the other, each
// with its fillet and optional toe fillet.
void AddExtrudedZ(CXSectionAnalysisDoc& doc, const CString& parentName, const CString& name, const ProfileValues& v) {
  AutomationMethod(doc, [&](CXSectionAnalysis& model) {
    ProfileBuild b(doc, model, kExtrudedZ, name, v);
    const CSubSection& parent = b.requireParent(parentName, kNoParent);
    b.begin();
    const double wl = v[Z::webLength], wt = v[Z::webThickness], lfl = v[Z::lowerFlangeLength];
    const double llft = v[Z::lowerLeftFlangeThickness], llfr = v[Z::lowerLeftFilletRadius];
    const double la = v[Z::lowerAngle], ufl = v[Z::upperFlangeLength];
    const double urft = v[Z::upperRightFlangeThickness], urfr = v[Z::upperRightFilletRadius];
    const double ua = v[Z::upperAngle], toe = v[Z::toeRadius];
    const double ll = lfl - wt / SinDeg(la);
    // sin(180 - upperAngle) equals sin(upperAngle), so lu comes out as in the C builder.
    const double lu = ufl - wt / SinDeg(180.0 - ua) + urft * TanDeg(ua - 90.0);
    // The thinnest of web and both flanges bounds the toe, whether or not it exceeds kSquareToe.
    RefuseProfileIf(toe > std::min({wt, urft, llft}), L"Toe radius may not be greater than minimum thickness");
    b.checkNameAndPoints(name);
    RefuseUnlessPositive(kAllLengths, {{L"webLength", wl}, {L"webThickness", wt}});
    RefuseNegative(kAllLengths, {{L"lowerLeftFlangeThickness", llft},
                                 {L"lowerLeftFilletRadius", llfr},
                                 {L"upperRightFlangeThickness", urft},
                                 {L"upperRightFilletRadius", urfr}});
    RefuseShortFlange(lu, L"upperFlangeLength must exceed the web thickness across the upper flange");
    RefuseProfileIf(angleOutOfRange(la) || angleOutOfRange(ua), kFlangeAngle);
    RefuseProfileIf(urfr > wl || urfr > lu, kUpperFillet);

    b.createSubSection(parent.name());
    const bool toes = toe > kSquareToe;
    // The web is the first piece and is placed at the origin, not at b.x() and b.y() as the other
    // builders' first pieces are; the flanges hang from its anchors 4 and 2.
    CShapeAnalysis& w = b.parallelogram(L"_web", wl, wt, la, 180 - ua, P(0, 0, 0), 0, 1, 90);
    CShapeAnalysis& l = b.parallelogram(L"_lowerLeftFlange", ll, llft, 90, la, Anchor(w, 4), 1, 2, 90);
    b.fillet(L"_lowerLeftFillet", llfr, la, Anchor(l, 3), 0, 1, 90);
    if (toes) b.fillet(L"_lowerLeftToeFillet", toe, 90, Anchor(l, 4), 0, 1, la + 180, -1);
    CShapeAnalysis& up = b.parallelogram(L"_upperRightFlange", lu, urft, 180 - ua, 90, Anchor(w, 2), 3, 0, 270);
    b.fillet(L"_upperRightFillet", urfr, ua, Anchor(up, 1), 0, 1, 270);
    if (toes) b.fillet(L"_upperRightToeFillet", toe, 90, Anchor(up, 2), 0, 1, ua, -1);

    CShapeAnalysis& u = b.finish({wl, wt, lfl, llft, llfr, la, ufl, urft, urfr, ua, v[Z::iorig], v[Z::iDirection], toe},
                                 {Corner(l, 0), Corner(w, 3), Corner(w, 0), Corner(up, 1), Corner(up, 2), Corner(w, 1),
                                  Corner(w, 2), Corner(l, 3)},
                                 parentName);
    u.checkDist(wl, 3, 6);
    u.checkDist(lfl, 1, 3);
    u.checkDist(llft, 1, 8);
    u.checkAngle(la, 1, 2, 7);
    u.checkDist(ufl, 7, 5);
    u.checkDist(urft, 4, 5);
    u.checkAngle(ua, 3, 6, 5);
    b.checkPlacementAndDot();
    b.refresh();
  });
}

// Builds a J: a lower flange, a web, and an upper flange reaching both sides of the web, each part
// with a fillet and optional toe fillet.
void AddExtrudedJ(CXSectionAnalysisDoc& doc, const CString& parentName, const CString& name, const ProfileValues& v) {
  AutomationMethod(doc, [&](CXSectionAnalysis& model) {
    // All values are read and the toe checked before the ProfileBuild is constructed, so a toe
    // refusal comes ahead of anything its constructor does.
    const double wl = v.at(J::webLength), wt = v[J::webThickness], lfl = v[J::lowerFlangeLength];
    const double lft = v[J::lowerFlangeThickness], lfr = v[J::lowerFilletRadius], la = v[J::lowerAngle];
    const double ulfl = v[J::upperLeftFlangeLength], ulft = v[J::upperLeftFlangeThickness];
    const double ufl = v[J::upperFlangeLength], urft = v[J::upperRightFlangeThickness];
    const double ulfr = v[J::upperLeftFilletRadius], urfr = v[J::upperRightFilletRadius];
    const double ua = v[J::upperAngle], toe = v.at(J::toeRadius);
    // lur is the upper flange's part right of the web: upperFlangeLength less
    // upperLeftFlangeLength less webThickness / cos(upperAngle - 90), that is webThickness /
    // sin(upperAngle); 30, 10, 2 and 90 degrees give 18.
    const double al = 90.0 - la, ll = lfl - wt / SinDeg(la), lur = ufl - ulfl - wt / CosDeg(ua - 90.0);
    RefuseProfileIf(toe > std::min({wt, lft, ulft, urft}),
                    L"Toe radius may not be greater than minimum flange thickness");
    ProfileBuild b(doc, model, kExtrudedJ, name, v);
    const CSubSection& parent = b.requireParent(parentName, kNoParent);
    b.begin();
    b.checkNameAndPoints(name);
    RefuseProfileIf(angleOutOfRange(la) || angleOutOfRange(ua), kFlangeAngle);
    // The lower fillet radius may not exceed lowerFlangeLength; it is compared with the gross
    // length again below, not with ll.
    RefuseProfileIf(lfl - lfr < 0, kFlangeSum);
    RefuseUnlessPositive(kAllLengths, {{L"webLength", wl}, {L"webThickness", wt}, {L"lowerFlangeLength", lfl}});
    RefuseNegative(kAllLengths, {{L"lowerFlangeThickness", lft},
                                 {L"lowerFilletRadius", lfr},
                                 {L"upperRightFlangeThickness", urft},
                                 {L"upperLeftFlangeLength", ulfl},
                                 {L"upperLeftFlangeThickness", ulft},
                                 {L"upperRightFilletRadius", urfr},
                                 {L"upperLeftFilletRadius", ulfr}});
    RefuseShortFlange(lur,
                      L"upperFlangeLength must exceed upperLeftFlangeLength plus the web thickness across "
                      L"the upper flange");
    RefuseProfileIf(lfr > wl || lfr > lfl, L"fillet radius > web length or FlangeLength");
    RefuseProfileIf(urfr > wl || urfr > lur, kUpperFillet);

    b.createSubSection(parent.name());
    const bool toes = toe > kSquareToe;
    CShapeAnalysis& f = b.parallelogram(L"_lowerFlange", ll, lft, la, 90, P(b.x(), b.y(), 0), 0, 1, al);
    b.fillet(L"_lowerFillet", lfr, la, Anchor(f, 4), 0, 1, al);
    if (toes) b.fillet(L"_lowerRightToeFillet", toe, 90, Anchor(f, 3), 0, 1, 270 - la, -1);
    CShapeAnalysis& w = b.parallelogram(L"_web", wl, wt, ua, la, Anchor(f, 1), 2, 3, 90);
    // The right part of the upper flange, length lur, starts at the web's anchor 4; the left part,
    // upperLeftFlangeLength long, starts at its anchor 1 further down.
    CShapeAnalysis& r = b.parallelogram(L"_upperRightFlange", lur, urft, 90, ua, Anchor(w, 4), 1, 2, 270);
    // Raised a hair so that the fillet's corner does not sit exactly on
    // the flange's edge: 1e-8, or a billionth of the web when that is
    // less, so that a profile given in metres is not bent out of shape.
    b.fillet(L"_upperRightFillet", urfr, ua, Anchor(r, 3) + P(0, std::min(1e-8, 1e-9 * wl), 0), 0, 1, 270);
    if (toes) b.fillet(L"_upperRightToeFillet", toe, 90, Anchor(r, 4), 0, 1, ua, -1);
    CShapeAnalysis& l = b.parallelogram(L"_upperLeftFlange", ulfl, ulft, 180 - ua, 90, Anchor(w, 1), 0, 1, ua + 90);
    b.fillet(L"_upperLeftFillet", ulfr, 180 - ua, Anchor(l, 4), 0, 2, 270);
    if (toes) b.fillet(L"_upperLeftToeFillet", toe, 90, Anchor(l, 3), 0, 1, ua - 90, -1);

    // The dimension list departs from the argument order: the eighth and tenth values (the two
    // upper thicknesses) are exchanged, and so are the eleventh and twelfth (the upper fillet
    // radii).
    CShapeAnalysis& u =
        b.finish({wl, wt, lfl, lft, lfr, la, ulfl, urft, ufl, ulft, urfr, ulfr, ua, v[J::iorig], v[J::iDirection], toe},
                 {Corner(w, 1), Corner(w, 2), Corner(f, 1), Corner(f, 2), Corner(r, 3), Corner(r, 0), Corner(w, 3),
                  Corner(w, 0), Corner(l, 1), Corner(l, 2)},
                 parentName);
    // Points count from one over the ten given to finish, so 9 and 10 are the upper left flange's
    // corners 1 and 2.
    u.checkDist(wl, 8, 1);
    u.checkDist(lfl, 1, 3);
    u.checkDist(lft, 3, 4);
    u.checkAngle(la, 7, 2, 3);
    u.checkAngle(ua, 6, 7, 2);
    u.checkDist(ulfl, 9, 8);
    u.checkDist(urft, 5, 6);
    u.checkDist(ufl, 6, 9);
    u.checkDist(ulft, 9, 10);
    b.checkPlacementAndDot();
    // J alone passes true to refresh.
    b.refresh(true);
  });
}

}  // namespace ILorimant
