// The section view's construction-point commands and the measurements of
// picked points, over the view's services.
#include "lorimant/view/SectionViewPointCommands.h"

#include <cmath>
#include <vector>

#include "analysis/geometry/AngleUnits.h"
#include "analysis/model/CDot.h"
#include "analysis/model/CLog.h"
#include "analysis/model/Globals.h"
#include "drevoline/section/CSubSection.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "lorimant/document/CXSectionAnalysisDoc.h"
#include "lorimant/document/JournalCommand.h"
#include "lorimant/view/ViewPrompts.h"
#include "lorimant/view/services/ViewContext.h"
#include "lorimant/view/services/ViewPicks.h"
#include "lorimant/view/services/ViewRedraw.h"
#include "lorimant/view/services/ViewSelection.h"
#include "platform/core/Hooks.h"

namespace {

using angle_units::kDegreesToRadians;
using angle_units::kRadiansToDegrees;
// More points than this between two picks is no construction but a hang.
constexpr double kMaxPoints = 10000.0;
// Shared by Add Pts Between and Pts At Radius; each checks the count itself before showing it.
constexpr const wchar_t* kPointCountRefusal = L"The number of points must be from 1 to 10000.";

// The counter-clockwise angle of v from the positive x axis, in degrees.
double angleOf(const Point<double>& v) { return std::atan2(v.y, v.x) * kRadiansToDegrees; }

// The unit direction from a to b; the difference itself when it is too
// short to have a direction.
Point<double> directionBetween(const Point<double>& a, const Point<double>& b) {
  // The result is a unit vector unless the picks nearly coincide; for a = (0, 0) and b = (3, 4)
  // the length is 5 and the result is (0.6, 0.8).
  Point<double> d(b.x - a.x, b.y - a.y, 0.0);
  const double length = std::hypot(d.x, d.y);
  // Below 1e-12 the raw difference is returned, so a caller that scales it places its points at,
  // or almost at, a.
  if (length >= 1e-12) d = Point<double>(d.x / length, d.y / length, 0.0);
  return d;
}

// A whole number of turns (not none) spans the circle once: its last
// point would fall on its first.
bool spansWholeTurns(double span) { return std::fabs(span) > 1e-9 && std::fabs(std::remainder(span, 360.0)) < 1e-9; }

}  // namespace

// gLogMsg is a shared global, so the Format must come right before journal() with no other
// journalling in between; each call writes exactly one "xscn.AddPoint" line naming sub.
void PointCommands::addJournalledPoint(CSubSection* sub, double x, double y) {
  sub->addConstructionPoint(x, y);
  gLogMsg.Format(L"xscn.AddPoint \"%s\",%s,%s", JournalQuotedText(sub->name()), JournalNumber(x), JournalNumber(y));
  m_services.context.journal();
}

void PointCommands::keyinLocation() {
  CXSectionAnalysis* m = m_services.context.model();
  if (m == nullptr || m_services.context.GetDocument() == nullptr) return;
  ViewPrompts* ask = m_services.context.prompts();
  double x = 0.0, y = 0.0;
  bool added = false;
  // Non-finite coordinates are treated like a cancel: nothing is added or journalled, but the
  // picks are still cleared and the view rebuilt.
  if (ask != nullptr && ask->askPoint(x, y) && std::isfinite(x) && std::isfinite(y)) {
    // A point needs a sub-section to belong to.
    m_services.context.EnsureRootSubSection();
    if (CSubSection* sub = m->currentSubSectionMutable()) {
      addJournalledPoint(sub, x, y);
      added = true;
    }
  }
  m_services.selection.ClearPicks();
  // A cancelled dialog changed nothing: no undo step (which would also drop
  // what Redo could bring back), as its replay, which has no line, takes none.
  if (added) m_services.context.GetDocument()->ModelChanged();
  m_services.redraw.RebuildAndRedraw();
  m_services.redraw.fullView();
}

void PointCommands::addPointsBetween() {
  CXSectionAnalysis* m = m_services.context.model();
  CSubSection* sub = m != nullptr ? m->currentSubSectionMutable() : nullptr;
  ViewPrompts* ask = m_services.context.prompts();
  if (sub == nullptr || m_services.context.GetDocument() == nullptr || ask == nullptr) return;
  double count = 1.0;
  if (!ask->askValue(L"How many points?", count)) return;
  // NaN and huge counts have no integer; a billion points hang the program.
  if (!(count >= 1.0 && count < kMaxPoints + 1.0)) {
    m_services.picks.showMessage(kPointCountRefusal, L"Add Pts Between", MB_OK | MB_ICONINFORMATION);
    return;
  }
  // Truncates toward zero: 2.7 gives 2 points, and 10000.9 passes the check above and gives 10000.
  const int n = static_cast<int>(count);
  Point<double> p1, p2;
  if (!m_services.picks.twoPickedDots(&p1, &p2, nullptr)) return;
  const Point<double> d = directionBetween(p1, p2);
  // The n points split the segment into n + 1 equal parts with both ends left out; a length of 10
  // with n = 4 gives a step of 2 and points at 2, 4, 6 and 8 from p1.
  const double step = std::hypot(p2.x - p1.x, p2.y - p1.y) / (n + 1);
  {
    // The scope is told n, the number of "xscn.AddPoint" lines the loop journals; the braces end
    // it before the rebuild.
    const JournalCommandScope marks(m_services.context.GetDocument(), L"AddPointsBetween", static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) addJournalledPoint(sub, p1.x + step * (k + 1) * d.x, p1.y + step * (k + 1) * d.y);
    m_services.selection.ClearPicks();
    m_services.context.GetDocument()->ModelChanged();
  }
  m_services.redraw.RebuildAndRedraw();
}

void PointCommands::pointAtDistance() {
  CXSectionAnalysis* m = m_services.context.model();
  CSubSection* sub = m != nullptr ? m->currentSubSectionMutable() : nullptr;
  ViewPrompts* ask = m_services.context.prompts();
  if (sub == nullptr || m_services.context.GetDocument() == nullptr || ask == nullptr) return;
  double distance = 0.0;
  if (!ask->askValue(L"Distance From First Point Along Vector", distance)) return;
  if (!std::isfinite(distance)) {
    m_services.picks.showMessage(L"The distance must be a finite number.", L"Pt At Distance",
                                 MB_OK | MB_ICONINFORMATION);
    return;
  }
  Point<double> p1, p2;
  if (!m_services.picks.twoPickedDots(&p1, &p2, nullptr)) return;
  // A negative distance places the point behind p1, away from p2; coincident picks put it at about
  // p1 whatever the distance.
  const Point<double> d = directionBetween(p1, p2);
  addJournalledPoint(sub, p1.x + distance * d.x, p1.y + distance * d.y);
  m_services.selection.ClearPicks();
  m_services.context.GetDocument()->ModelChanged();
  m_services.redraw.RebuildAndRedraw();
}

void PointCommands::pointsAtRadius() {
  CXSectionAnalysis* m = m_services.context.model();
  CSubSection* sub = m != nullptr ? m->currentSubSectionMutable() : nullptr;
  ViewPrompts* ask = m_services.context.prompts();
  const std::vector<PickedDot> dots = m_services.picks.pickedDots();
  if (sub == nullptr || m_services.context.GetDocument() == nullptr || ask == nullptr || dots.size() != 1) return;
  PointsAtAngles circle;
  if (!ask->pointsAtAngles(circle)) return;
  // Same range as Add Pts Between, but points is compared directly, with no truncation step.
  if (circle.points < 1 || circle.points > kMaxPoints) {
    m_services.picks.showMessage(kPointCountRefusal, L"Pts At Radius", MB_OK | MB_ICONINFORMATION);
    return;
  }
  // A non-finite radius or angle ends the command silently, with no message and no change.
  if (!std::isfinite(circle.radius) || !std::isfinite(circle.start) || !std::isfinite(circle.end)) return;
  const Point<double> centre = dots.front().location;
  const double span = circle.end - circle.start;
  const int n = circle.points;
  // A whole turn divides by n so the last point does not land on the first: 0 to 360 with n = 4
  // gives 0, 90, 180 and 270. Otherwise both ends are hit: 0 to 90 with n = 4 steps by 30 to give
  // 0, 30, 60 and 90. With n = 1 and a partial span the step is 0, and the one point sits at
  // start.
  const double step = spansWholeTurns(span) ? span / n : (n > 1 ? span / (n - 1) : 0.0);
  {
    const JournalCommandScope marks(m_services.context.GetDocument(), L"PointsAtRadius", static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
      // Angles are measured counter-clockwise from the positive x axis, in degrees, before
      // conversion.
      const double a = (circle.start + step * k) * kDegreesToRadians;
      addJournalledPoint(sub, centre.x + circle.radius * std::cos(a), centre.y + circle.radius * std::sin(a));
    }
    m_services.selection.ClearPicks();
    m_services.context.GetDocument()->ModelChanged();
  }
  m_services.redraw.RebuildAndRedraw();
}

void PointCommands::deletePoints() {
  CXSectionAnalysis* m = m_services.context.model();
  CSubSection* sub = m != nullptr ? m->currentSubSectionMutable() : nullptr;
  if (sub == nullptr || m_services.context.GetDocument() == nullptr) return;
  // The picks go first: a picked point's record must not outlive it.
  m_services.selection.ClearPicks();
  // Each point is deleted and then the list is emptied, so the sub-section keeps no dangling
  // pointers; the line is journalled even when there were no points.
  for (CDot* point : sub->constructionPoints) delete point;
  sub->constructionPoints.clear();
  m_services.context.journal(L"xscn.DeleteConstructionPoints");
  m_services.context.GetDocument()->ModelChanged();
  m_services.redraw.RebuildAndRedraw();
  m_services.redraw.fullView();
}

// ---- measurements ----

void PointCommands::distance2Points() {
  Point<double> a, b;
  if (!m_services.picks.twoPickedDots(&a, &b, nullptr)) return;
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double squared = dx * dx + dy * dy;
  CString text;
  // Squares below 1e-40 show as exactly 0 rather than a tiny root.
  text.Format(L"Distance %g", squared < 1e-40 ? 0.0 : std::sqrt(squared));
  m_services.picks.setStatus(text);
}

void PointCommands::deltas2Points() {
  Point<double> a, b;
  if (!m_services.picks.twoPickedDots(&a, &b, nullptr)) return;
  CString text;
  text.Format(L"Delta x: %g  Delta y: %g ", b.x - a.x, b.y - a.y);
  m_services.picks.setStatus(text);
}

void PointCommands::angle2Points() {
  Point<double> a, b;
  if (!m_services.picks.twoPickedDots(&a, &b, nullptr)) return;
  CString text;
  // atan2 gives the direction from a to b in the range -180 to 180 degrees; b straight below a
  // shows -90.
  text.Format(L"Angle in degrees: %g", angleOf(Point<double>(b.x - a.x, b.y - a.y, 0.0)));
  m_services.picks.setStatus(text);
}

bool PointCommands::angle3Points() {
  const std::vector<PickedDot> dots = m_services.picks.pickedDots();
  // With fewer than three picks the status is left as it was; any picks past the third are
  // ignored.
  if (dots.size() < 3) return false;
  const Point<double>& a = dots[0].location;
  const Point<double>& b = dots[1].location;
  const Point<double>& c = dots[2].location;
  // This is the angle at the middle pick b between b→a and b→c. The difference of the two
  // directions lies in 0 to 360 and is folded to 0 to 180: directions of 170 and -170 differ by
  // 340, which is shown as 20.
  double angle =
      std::fabs(angleOf(Point<double>(a.x - b.x, a.y - b.y, 0.0)) - angleOf(Point<double>(c.x - b.x, c.y - b.y, 0.0)));
  if (angle > 180.0) angle = 360.0 - angle;
  CString text;
  text.Format(L"Angle in degrees: %g", angle);
  m_services.picks.setStatus(text);
  return true;
}
