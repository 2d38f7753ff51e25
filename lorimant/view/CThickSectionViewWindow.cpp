// What the section view does for its window: attaching to it, the zoom
// step of the wheel and the keys, and the hover tooltip.
#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/model/CDot.h"
#include "analysis/model/CMetal.h"
#include "drevoline/section/CShapeAnalysis.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "lorimant/document/CXSectionAnalysisDoc.h"
#include "lorimant/view/CThickSectionView.h"
#include "lorimant/view/CThickSectionViewInternals.h"
#include "lorimant/view/SectionViewInput.h"

namespace {

// A zoom step moves each side of the view window by this part of its size.
constexpr float kZoomStep = 0.05f;
// The view window's sides stay above this however often a step repeats:
// the grid and its rulers are laid only over a window wider and taller
// than 0.001 (a hair more here, for the float sides).
constexpr float kNarrowestWindow = 1.01e-3f;
// Zoomed in, one pixel spans at least this many steps of float resolution
// at the largest coordinate the window shows. The view's coordinates are
// floats: past this, neighbouring pixels fall on the same coordinate, the
// grid and the rulers vanish, the picture turns one colour and the point
// under the pointer can no longer be kept there.
constexpr float kResolutionStepsPerPixel = 4.0f;
// Zoomed out, the longer side stays within this many times the section's
// size (the box a fit shows): by then the section is a dot.
constexpr double kWidestOverSection = 1000.0;

// The narrowest a side of the view window may be that spans pixels pixels
// and reaches coordinates of size reach.
float narrowestSide(int pixels, float reach) {
  // The distance from reach to the next float up: the floats' step there.
  const float resolution = std::nextafter(reach, std::numeric_limits<float>::infinity()) - reach;
  return std::max(kNarrowestWindow, kResolutionStepsPerPixel * static_cast<float>(std::max(pixels, 1)) * resolution);
}

}  // namespace

void CThickSectionView::attachWindow(SectionViewHost* window) {
  setHost(window != nullptr ? static_cast<CViewHost*>(window) : m_in->ownHost.get());
}

SectionViewHost* CThickSectionView::sectionHost() const { return dynamic_cast<SectionViewHost*>(m_pHost); }

ViewPrompts* CThickSectionView::prompts() const { return sectionHost(); }

void CThickSectionView::resizeTo(int width, int height) { OnSize(0, width, height); }

const COffscreenContext* CThickSectionView::picture() const { return buffer(); }

std::unique_ptr<SectionViewInput> CThickSectionView::makeInput(SectionViewHost& window) {
  return std::make_unique<SectionViewInput>(*this, window);
}

void CThickSectionView::activate(bool active) {
  if (active)
    OnActivateView(TRUE, this, nullptr);
  else
    OnActivateView(FALSE, nullptr, this);
}

void CThickSectionView::zoomStep(int code) {
  const float width = m_windowMax.x - m_windowMin.x;
  const float height = m_windowMax.y - m_windowMin.y;
  // A step is taken only when both sides stay within the limits after it.
  if (code == ZoomIn) {
    const CRect client = clientRect();
    const float reachX = std::fabs(m_center.x) + std::max(std::fabs(m_windowMin.x), std::fabs(m_windowMax.x));
    const float reachY = std::fabs(m_center.y) + std::max(std::fabs(m_windowMin.y), std::fabs(m_windowMax.y));
    const float narrowed = 1.0f - 2.0f * kZoomStep;
    if (width * narrowed >= narrowestSide(client.Width(), reachX) &&
        height * narrowed >= narrowestSide(client.Height(), reachY))
      zoomCntl(-kZoomStep);
  }
  if (code == ZoomOut) {
    Point<double> lo, hi;
    fittedBox(model() != nullptr ? model()->currentSubSectionMutable() : nullptr, lo, hi);
    const double widest = std::min(kWidestOverSection * std::max(hi.x - lo.x, hi.y - lo.y),
                                   static_cast<double>(std::numeric_limits<float>::max()) / 16);
    if (static_cast<double>(std::max(width, height)) * (1.0 + 2.0 * kZoomStep) <= widest) zoomCntl(kZoomStep);
  }
}

void CThickSectionView::zoomStepAt(int code, int x, int y) {
  // The pixel's place on the view window before and after the step; the
  // camera takes up the difference.
  Point<float> before, after;
  pixel2win(x, y, &before);
  zoomStep(code);
  pixel2win(x, y, &after);
  const float dx = before.x - after.x;
  const float dy = before.y - after.y;
  m_center.x += dx;
  m_center.y += dy;
  m_eye.x += dx;
  m_eye.y += dy;
}

bool CThickSectionView::transformDialogOpen() const {
  if (m_document == nullptr) return false;
  for (ModelessDialog* d : {m_in->rotateDialog, m_in->mirrorDialog, m_in->translateDialog})
    if (d != nullptr && m_document->IsModelessDialogOpen(d)) return true;
  return false;
}

// ---- hover tooltip ----

CPoint tooltipInside(CPoint anchor, CSize text, int width, int height) {
  using V = COpenGLView;
  const LONG maxX = width - V::kLabelBoxRight - text.cx;
  const LONG maxY = height - V::kLabelBoxAbove - text.cy;
  return CPoint(std::max<LONG>(std::min(anchor.x, maxX), V::kLabelBoxLeft),
                std::max<LONG>(std::min(anchor.y, maxY), V::kLabelBoxBelow));
}

CString CThickSectionView::tooltipTextOf(const DspRecord* record) const {
  CString text;
  if (record == nullptr || record->object == nullptr) return text;
  if ((record->type & SectionRecord::kDot) != 0) {
    const auto* dot = static_cast<const CDot*>(record->object);
    text.Format(L"(%g,%g)", dot->location.x, dot->location.y);
  } else if (record->kind == SectionRecord::kShapeKind) {
    const auto* shape = dynamic_cast<const CShapeAnalysis*>(static_cast<CObject*>(record->object));
    if (shape == nullptr) return text;
    if (const std::shared_ptr<CMetal> material = shape->material())
      text.Format(L"id:%s  matl:%s", static_cast<const wchar_t*>(shape->name()),
                  static_cast<const wchar_t*>(material->name));
    else
      text.Format(L"id:%s", static_cast<const wchar_t*>(shape->name()));
  }
  return text;
}

bool CThickSectionView::showTooltipAt(int x, int y) {
  if (tooltipShown()) return true;
  m_in->tooltipShown = false;
  if (model() == nullptr) return false;
  // A look, not a pick: the picks and the last pick stay as they are.
  const Point<double> lastPoint = m_in->lastPickPoint;
  void* const lastObject = m_in->lastPickedObject;
  const DspRecord* record = selectAt(x, y, SectionRecord::kDot | SectionRecord::kShape);
  const Point<double> hovered = m_in->lastPickPoint;
  m_in->lastPickPoint = lastPoint;
  m_in->lastPickedObject = lastObject;
  const CString text = tooltipTextOf(record);
  if (text.IsEmpty()) return false;
  m_in->tooltipOnDot = (record->type & SectionRecord::kDot) != 0;
  if (m_in->tooltipOnDot) {
    const auto* dot = static_cast<const CDot*>(record->object);
    m_in->tooltipPoint = Point<double>(dot->location.x, dot->location.y, 0.0);
  } else {
    m_in->tooltipPoint = Point<double>(hovered.x, hovered.y, 0.0);
  }
  m_in->tooltipText = CStringA(text);
  // Taken after the look, which may have built the records first.
  m_in->tooltipModel = model();
  m_in->tooltipBuild = m_in->rebuildCount;
  m_in->tooltipObject = record->object;
  m_in->tooltipShown = true;
  RefreshScene();
  return true;
}

bool CThickSectionView::tooltipShown() const {
  if (!m_in->tooltipShown) return false;
  // Records out of date or built again: the model changed under the
  // tooltip (a shape deleted, moved or edited, undo, redo).
  if (model() != m_in->tooltipModel || m_in->listsStale || m_in->rebuildCount != m_in->tooltipBuild) return false;
  // A change that left the records alone (a rename, a new material): the
  // object must still be the model's and still read as the text says.
  if (objectsHeld().count(m_in->tooltipObject) == 0) return false;
  const DspRecord* record = findDspRecord(m_in->tooltipObject);
  if (record == nullptr || CStringA(tooltipTextOf(record)) != m_in->tooltipText) return false;
  if (!m_in->tooltipOnDot) return true;
  const Point<double>& at = static_cast<const CDot*>(m_in->tooltipObject)->location;
  return at.x == m_in->tooltipPoint.x && at.y == m_in->tooltipPoint.y;
}

void CThickSectionView::hideTooltip() {
  if (!m_in->tooltipShown) return;
  m_in->tooltipShown = false;
  RefreshScene();
}

void CThickSectionView::drawTooltip() {
  if (!m_in->tooltipShown) return;
  if (!tooltipShown()) {
    m_in->tooltipShown = false;
    return;
  }
  if (m_width <= 0 || m_height <= 0) return;
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glShadeModel(GL_FLAT);
  // The text starts at its point ("lb") unless that would cut it at the
  // view's edge: then it moves in, as far as needed.
  const double perPixelX = (m_windowMax.x - m_windowMin.x) / m_width;
  const double perPixelY = (m_windowMax.y - m_windowMin.y) / m_height;
  const double left = m_center.x + m_windowMin.x;
  const double bottom = m_center.y + m_windowMin.y;
  const CPoint anchor(static_cast<LONG>(std::lround((m_in->tooltipPoint.x - left) / perPixelX)),
                      static_cast<LONG>(std::lround((m_in->tooltipPoint.y - bottom) / perPixelY)));
  const CPoint inside = tooltipInside(anchor, textExtent(m_in->tooltipText, -1), m_width, m_height);
  // The pixel's centre, so that rounding on the way back lands on it.
  const double x = inside == anchor ? m_in->tooltipPoint.x : left + (inside.x + 0.5) * perPixelX;
  const double y = inside == anchor ? m_in->tooltipPoint.y : bottom + (inside.y + 0.5) * perPixelY;
  text3DwithBackground(x, y, 0.0, 0.0f, 0.0f, 0.0f, "lb", m_in->tooltipText, 1.0f, 1.0f, 1.0f, -1);
  glFlush();
  glEnable(GL_DEPTH_TEST);
}
