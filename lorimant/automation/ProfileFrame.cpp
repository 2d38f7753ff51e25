/*
 * Shared machinery for the profile builders: degree trigonometry, point lookups on pieces, line
 * intersection, the journal line, and ProfileBuild, which brackets each build. A build runs
 * construction, requireParent, begin, checkNameAndPoints, createSubSection, the piece adders,
 * finish, checkPlacementAndDot and refresh, in that order. Every refusal throws through
 * RefuseProfile. The destructor deletes a profile that was begun but never finished, releases the
 * document's busy, journal and checkpoint state, and restores a view held by begin. finish is the
 * commit point: once it sets m_finished, nothing is rolled back.
 */
#include "lorimant/automation/ProfileFrame.h"

#include <cmath>
#include <string>

#include "analysis/geometry/LineIntersection.h"
#include "analysis/geometry/PlanarGeometry.h"
#include "analysis/model/CLog.h"
#include "analysis/model/Globals.h"
#include "analysis/model/Utilities.h"
#include "drevoline/section/CShapeAnalysis.h"
#include "drevoline/section/CSubSection.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "lorimant/automation/AutomationFrame.h"
#include "lorimant/automation/ILorimant.h"
#include "lorimant/automation/MacroReference.h"
#include "lorimant/view/SectionViewHandle.h"
#include "lorimant/view/services/ViewAutomation.h"
#include "platform/ole/CDispatchTable.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = kPi / 180.0;

// The document's section view as the automation drives it (null: none).
ViewAutomation* sectionView(CXSectionAnalysisDoc& doc) { return AutomationOfActive(doc.activeView()); }

}  // namespace

// This never returns, because the MFC call throws a COleDispatchException carrying the code and
// text. Every check in the builders aborts this way.
void RefuseProfile(const wchar_t* text, int code) { AfxThrowOleDispatchException(code, text); }

double SinDeg(double deg) { return std::sin(deg * kDegToRad); }
double CosDeg(double deg) { return std::cos(deg * kDegToRad); }
double TanDeg(double deg) { return std::tan(deg * kDegToRad); }

Point<double> Anchor(const CShapeAnalysis& piece, int k) { return piece.pointCoord(k); }

// Corner k is point k + 1 of the piece, so Corner(s, 0) equals Anchor(s, 1). Point 0 is reachable
// only through Anchor.
Point<double> Corner(const CShapeAnalysis& piece, int k) { return piece.pointCoord(k + 1); }

// Each line is given as a point and a direction. x is seeded with a, so a comes back wherever
// XLnLn leaves its output unwritten.
Point<double> Intersection(Point<double> a, Point<double> u, Point<double> b, Point<double> v) {
  Point<double> x = a;
  XLnLn(a, u, b, v, x);
  return x;
}

void ProfileBuild::turn(CShapeAnalysis& piece, const Point<double>& centre, double deg) {
  // centre is copied because rotate takes a non-const pointer.
  Point<double> c = centre;
  piece.rotate(&c, deg);
}

double DirectionDeg(const Point<double>& from, const Point<double>& to) {
  Point<double> v = to - from;
  // counterClockwiseAngle's result is divided by kDegToRad to give degrees.
  return counterClockwiseAngle(&v) / kDegToRad;
}

// Builds the macro line that replays the call: the method and gap, the quoted first and name, then
// every value.
CString ProfileJournalLine(const ProfileKind& kind, const CString& first, const CString& name,
                           const ProfileValues& values) {
  CString line;
  line.Format(L"xscn.%s%s\"%s\",\"%s\"", kind.method, kind.gap, JournalQuotedText(first), JournalQuotedText(name));
  for (std::size_t i = 0; i < values.size(); ++i) {
    CString value;
    // The values at iorigAt and iorigAt + 1 are point indices and are written as integers
    // truncated by the cast, so 2.7 gives 2. The rest go through JournalNumber.
    const bool index = static_cast<int>(i) == kind.iorigAt || static_cast<int>(i) == kind.iorigAt + 1;
    if (index)
      value.Format(L",%d", static_cast<int>(values[i]));
    else
      value.Format(L",%s", JournalNumber(values[i]));
    line += value;
  }
  return line;
}

ProfileBuild::ProfileBuild(CXSectionAnalysisDoc& doc, CXSectionAnalysis& model, const ProfileKind& kind,
                           const CString& name, const ProfileValues& values)
    : m_doc(doc), m_model(model), m_kind(kind), m_name(name.IsEmpty() ? nameGen() : name), m_values(values) {
  if (static_cast<int>(values.size()) != kind.count) RefuseProfile(L"Wrong number of arguments.");
  // Code 2 sets a duplicate subsection apart from the other refusals, which use the default code.
  if (m_model.findSubSection(m_name) != nullptr) RefuseProfile(L"Object with that name already exists.", 2);
  // NaN slips through every "<= 0" test below and infinity through every
  // "greater than" one: refuse both before anything is taken or made.
  for (double value : values)
    if (!std::isfinite(value)) RefuseProfile(L"All dimensions must be finite numbers");
}

ProfileBuild::~ProfileBuild() {
  // Rollback happens only for a build that began and never reached finish. If the constructor
  // throws, the destructor never runs, and m_begun is still false anyway.
  if (m_begun && !m_finished) {
    removePartialProfile();
    release();
  }
  // This restores a view held by begin whether or not the build finished, unless refresh already
  // did so.
  if (m_viewSuspended) restoreView();
}

CSubSection& ProfileBuild::requireParent(const CString& parentName, const wchar_t* emptyText) {
  // An empty name is refused with the caller's own text, so each builder can word that case. A
  // name no subsection has is refused with the name appended.
  if (parentName.IsEmpty()) RefuseProfile(emptyText);
  CSubSection* parent = m_model.findSubSectionMutable(parentName);
  if (parent == nullptr) RefuseProfile(CString(L"Parent object not found:") + parentName);
  return *parent;
}

void ProfileBuild::begin() {
  if (CLog* log = m_doc.journal()) log->block(m_kind.method);
  m_doc.busy = true;
  // m_heldCheckPoints records whether this call turned suppression on, so release clears only what
  // was set here. Setting m_begun is what arms the destructor's rollback.
  m_heldCheckPoints = !m_doc.checkPointSuppressed;
  m_doc.checkPointSuppressed = true;
  m_begun = true;
  if (ViewAutomation* view = sectionView(m_doc)) {
    // The label mode returned by holdDrawing is kept for the matching releaseDrawing.
    m_labelMode = view->holdDrawing();
    m_viewSuspended = true;
  }
}

// This tests the name as passed, not m_name, so an empty argument is refused even though the
// constructor generated a name. The indices count from 0 and must differ: with 6 points, 0 to 5
// pass.
void ProfileBuild::checkNameAndPoints(const CString& nameArgument) const {
  const int iorig = this->iorig(), iDirection = this->iDirection();
  if (nameArgument.IsEmpty()) RefuseProfile(L"Must specify name for object");
  if (m_model.findShape(nameArgument) != nullptr) RefuseProfile(L"Part with that name already exists");
  const auto outside = [&](int i) { return i < 0 || i >= m_kind.points; };
  if (iorig == iDirection || outside(iorig) || outside(iDirection))
    RefuseProfile(L"Origin and Direction points incompatible or out of range");
}

void ProfileBuild::createSubSection(const CString& parentName) {
  // Under a union the profile would be counted nowhere: refused before
  // anything is made.
  if (const CSubSection* parent = m_model.findSubSection(parentName)) RefuseWhileUnionHides(*parent);
  ILorimant::CreateSubSection(m_doc, m_name, parentName);
  m_profile = m_model.findSubSectionMutable(m_name);
  // The new subsection is looked up again by name, and a failed lookup refuses the build.
  if (m_profile == nullptr) RefuseProfile(L"The profile could not be created.");
}

CShapeAnalysis& ProfileBuild::piece(const CString& pieceName) {
  // Every piece adder funnels through here. The new shape is found by name, and each one found is
  // recorded in m_pieces.
  CShapeAnalysis* shape = m_model.findShape(pieceName);
  if (shape == nullptr) RefuseProfile(L"The profile could not be created.");
  m_pieces.push_back(shape);
  return *shape;
}

CShapeAnalysis& ProfileBuild::parallelogram(const wchar_t* suffix, double length, double width, double ang1,
                                            double ang2, const Point<double>& at, short origin, short dir, double rot,
                                            short sgn) {
  // Piece names are the profile name plus a suffix, so P1 and _web give P1_web. Each piece is
  // added under the profile's subsection.
  const CString nm = m_name + suffix;
  ILorimant::AddParallelogram(m_doc, m_name, nm, length, width, ang1, ang2, at.x, at.y, origin, dir, rot, sgn);
  return piece(nm);
}

CShapeAnalysis& ProfileBuild::fillet(const wchar_t* suffix, double radius, double sweep, const Point<double>& at,
                                     short origin, short dir, double rot, short sgn) {
  const CString nm = m_name + suffix;
  ILorimant::AddFillet(m_doc, m_name, nm, radius, sweep, at.x, at.y, origin, dir, rot, sgn);
  return piece(nm);
}

CShapeAnalysis& ProfileBuild::triangle(const wchar_t* suffix, double base, double offset, double height,
                                       const Point<double>& at, short origin, short dir, double rot, short sgn) {
  const CString nm = m_name + suffix;
  ILorimant::AddTriangle(m_doc, m_name, nm, base, offset, height, at.x, at.y, origin, dir, rot, sgn);
  return piece(nm);
}

CShapeAnalysis& ProfileBuild::rectangle(const wchar_t* suffix, double length, double width, const Point<double>& at,
                                        short origin, short dir, double rot, short sgn) {
  const CString nm = m_name + suffix;
  ILorimant::AddRectangle(m_doc, m_name, nm, length, width, at.x, at.y, origin, dir, rot, sgn);
  return piece(nm);
}

CShapeAnalysis& ProfileBuild::annulus(const wchar_t* suffix, double radius, double width, double sweep,
                                      const Point<double>& at, short origin, short dir, double rot, short sgn) {
  const CString nm = m_name + suffix;
  ILorimant::AddAnnulus(m_doc, m_name, nm, radius, width, sweep, at.x, at.y, origin, dir, rot, sgn);
  return piece(nm);
}

void ProfileBuild::groupAdd(std::initializer_list<const CShapeAnalysis*> group) {
  for (const CShapeAnalysis* s : group) ILorimant::GroupAdd(m_doc, m_name, s->name(), true);
}

CShapeAnalysis& ProfileBuild::finish(const std::vector<double>& arguments, const std::vector<Point<double>>& points,
                                     const CString& journalFirst, double preTurn) {
  const int iorig = this->iorig(), iDirection = this->iDirection();
  // The kind, point indices and arguments are stored on the subsection before the union, so they
  // are in place when the union runs.
  m_profile->sectionKind = m_kind.kind;
  m_profile->originPointIndex = iorig;
  m_profile->directionPointIndex = iDirection;
  m_profile->kindArguments = arguments;

  try {
    m_profile->Union(-1);
  } catch (const char* text) {
    // Only the union failure identified by this exact text becomes the radius hint. Any other
    // thrown text, and any other exception type, passes on to the caller.
    if (text == nullptr || std::string(text) != "Union operation failed") throw;
    refuseUnion();
  }
  ShapeList* unions = m_profile->getUnionShapes();
  if (unions == nullptr || unions->IsEmpty()) refuseUnion();
  // The first union shape becomes the profile's shape. It takes the subsection's name and carries
  // the kind, point indices and defining points that placement reads.
  m_union = unions->GetHead();
  m_union->name(m_profile->name());
  m_union->mark = false;
  m_union->kind = static_cast<ShapeType>(m_kind.kind);
  m_union->originIndex = static_cast<short>(iorig);
  m_union->directionIndex = static_cast<short>(iDirection);
  m_union->definingPoints = points;

  // Placement runs in order: the optional pre-turn about (0, 0), a shift bringing the origin point
  // to (0, 0), a turn that makes the origin-to-direction bearing equal rotation(), and a shift to
  // (x, y). For example, a bearing of 30 and a rotation of 90 turn the profile by 60.
  if (preTurn != 0.0) m_profile->rotate(0.0, 0.0, preTurn);
  const std::vector<Point<double>>& at = m_union->definingPoints;
  const Point<double> o = at[iorig];
  m_profile->translate(-o.x, -o.y);
  m_profile->rotate(0.0, 0.0, rotation() - DirectionDeg(at[iorig], at[iDirection]));
  m_profile->translate(x(), y());

  // Journalled and committed: from here on the profile stays.
  if (CLog* log = m_doc.journal()) log->unblock(m_kind.method);
  gLogMsg = ProfileJournalLine(m_kind, journalFirst, m_name, m_values);
  m_doc.LogIt();
  // release and m_finished follow the journal write. Once m_finished is set, the destructor no
  // longer deletes the profile.
  release();
  m_finished = true;
  m_doc.ModelChanged();
  return *m_union;
}

void ProfileBuild::checkPlacementAndDot() {
  // This must run after finish, since m_union is set only there.
  m_union->checkPos(iorig(), x(), y());
  m_union->checkRot(rotation(), iorig(), iDirection());
  m_union->addDots(m_profile);
}

void ProfileBuild::refresh(bool validate) {
  ViewAutomation* view = sectionView(m_doc);
  if (view == nullptr) return;
  // Clearing the flag first stops the destructor from releasing the drawing a second time. Without
  // a view the method returns early and leaves the flag as it is.
  m_viewSuspended = false;
  view->releaseDrawing(m_labelMode);
  ActiveSectionView& shown = *m_doc.activeView();
  shown.ClearPicks();
  shown.RebuildAndRedraw();
  shown.fullView();
  if (validate) view->ValidateDisplayList();
}

void ProfileBuild::release() {
  if (m_doc.journal()) m_doc.journal()->unblock(m_kind.method);
  m_doc.busy = false;
  if (m_heldCheckPoints) m_doc.checkPointSuppressed = false;
  // Clearing the flag makes a second call leave checkpoint suppression alone.
  m_heldCheckPoints = false;
}

void ProfileBuild::restoreView() {
  m_viewSuspended = false;
  ViewAutomation* view = sectionView(m_doc);
  if (view == nullptr) return;
  view->releaseDrawing(m_labelMode);
  // This runs from the destructor, where an exception escaping would terminate the program, so a
  // redraw error goes no further.
  try {
    m_doc.activeView()->RebuildAndRedraw();
  } catch (...) {
    // The failure that got us here is the one the caller must see.
  }
}

void ProfileBuild::removePartialProfile() {
  try {
    // Deletion goes by name even if m_profile was never set, so a subsection CreateSubSection made
    // but the lookup missed is still removed. Afterwards the pointers and the piece list are
    // cleared, so nothing refers to deleted shapes.
    if (m_profile != nullptr || m_model.findSubSection(m_name) != nullptr) m_doc.DeleteSubSectionAndChildShapes(m_name);
  } catch (...) {
    // As above: the build's own failure is reported, not the clean-up's.
  }
  m_profile = nullptr;
  m_union = nullptr;
  m_pieces.clear();
}

namespace {

// Refuses text naming the first length that fails.
void refuseFirst(const wchar_t* text, std::initializer_list<NamedLength> lengths, bool zeroAllowed) {
  for (const NamedLength& l : lengths) {
    // With zeroAllowed, 0 passes and -3 fails. Only the first failure is reported, for example
    // "...: the straight part of the web is -3, and it must be zero or more."
    if (zeroAllowed ? l.value >= 0 : l.value > 0) continue;
    CString message;
    message.Format(L"%s: %s is %g, and it must be %s.", text, l.name, l.value,
                   zeroAllowed ? L"zero or more" : L"greater than zero");
    RefuseProfile(message.GetString());
  }
}

}  // namespace

void RefuseUnlessPositive(const wchar_t* text, std::initializer_list<NamedLength> lengths) {
  refuseFirst(text, lengths, false);
}

void RefuseNegative(const wchar_t* text, std::initializer_list<NamedLength> lengths) {
  refuseFirst(text, lengths, true);
}

void ProfileBuild::refuseUnion() const {
  // The pieces of a profile fail to unite when one of them is tiny beside
  // the others: name the smallest radius given, the likely one.
  const std::string method = CString(m_kind.method).ToUtf8();
  // The member is looked up with two more parameters than there are values, so value i pairs with
  // parameter i + 2.
  const MacroMember* member = FindMacroMember("LorimantDocument", method, m_values.size() + 2);
  std::string smallest;
  double value = 0;
  for (std::size_t i = 0; member != nullptr && i < m_values.size() && i + 2 < member->params.size(); ++i) {
    const std::string& name = member->params[i + 2].name;
    const bool radius = name.find("adius") != std::string::npos && name != "flangeRadius";  // that one is a slope
    const double v = m_values[i];
    const bool square = name == "toeRadius" && v <= ProfileText::kSquareToe;
    // Among parameters whose name contains "adius", it keeps the smallest positive value, skipping
    // flangeRadius and a toeRadius at or below kSquareToe. For example, radii of 3 and 0.5 name
    // the 0.5 one. With no match, the plain text is refused.
    if (radius && !square && v > 0 && (smallest.empty() || v < value)) {
      smallest = name;
      value = v;
    }
  }
  CString text = L"Union operation failed";
  if (!smallest.empty())
    text.AppendFormat(
        L": the pieces of the profile did not unite. Its smallest radius is %s (%s); a radius much "
        L"smaller than the profile's other dimensions keeps the pieces from uniting, so give it a "
        L"larger value.",
        CString::FromUtf8(smallest).GetString(), CString::FromUtf8(MacroNumberText(value)).GetString());
  RefuseProfile(text.GetString());
}

void RefuseShortFlange(double remainder, const wchar_t* rule) {
  // A remainder of zero or less is refused, and the message reports its negation, so -2.5 reads
  // "2.5 too short".
  if (remainder > 0) return;
  CString text;
  text.Format(L"%s; it is %g too short.", rule, -remainder);
  RefuseProfile(text.GetString());
}
