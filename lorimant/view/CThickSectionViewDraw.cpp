// The section view's redraw: the display list, then the overlays that
// depend on the view's flags and on the current results.
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

#include "analysis/geometry/Bspline.h"
#include "analysis/geometry/CCompositeCurve.h"
#include "analysis/model/CGrid.h"
#include "analysis/model/CLoadCondition.h"
#include "analysis/model/CMetal.h"
#include "analysis/model/CResultLocation.h"
#include "analysis/model/CSectionForces.h"
#include "analysis/views/CPrintInfoDlg.h"
#include "drevoline/mesh/CFENodeAnalysis.h"
#include "drevoline/mesh/MeshTypes.h"
#include "drevoline/section/CShapeAnalysis.h"
#include "drevoline/section/CSubSection.h"
#include "drevoline/section/CXSectionAnalysis.h"
#include "lorimant/view/CThickSectionView.h"
#include "lorimant/view/CThickSectionViewInternals.h"

namespace {

constexpr UINT kAllTypes = 0xFFFFFFFFu;
constexpr double kPi = 3.14159265358979323846;

// Depth test, lighting and stipple off, flat shading, as every overlay wants.
void flatOverlay() {
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_LINE_STIPPLE);
  glShadeModel(GL_FLAT);
}

CStringA formatNumber(const char* format, double v) {
  CStringA text;
  text.Format(format, v);
  return text;
}

}  // namespace

CString gridLabel(double value) {
  if (std::fabs(value) < 1e-5) value = 0.0;
  CString text;
  text.Format(L"%g", value);
  return text;
}

void CThickSectionView::RefreshScene() {
  m_in->pictureStale = true;
  // While the picture is being drawn the window is painting already.
  if (!m_in->drawing && m_pHost != nullptr) m_pHost->invalidate(false);
}

const COffscreenContext* CThickSectionView::renderPixels() {
  if (!m_initialised) return nullptr;
  CXSectionAnalysis* m = model();
  if (m == nullptr || m->subSections.empty()) return nullptr;
  if (!makeCurrent()) return nullptr;
  const COffscreenContext* pixels = buffer();
  struct Drawing {
    bool& flag;
    explicit Drawing(bool& f) : flag(f) { flag = true; }
    ~Drawing() { flag = false; }
  } drawing(m_in->drawing);
  // Records built from a model since replaced (undo and redo restore a new
  // one) point into freed objects: they are built again before any drawing.
  updateDisplayLists();
  if (m_in->pictureStale || pixels->width() != m_in->drawnWidth || pixels->height() != m_in->drawnHeight) {
    ++m_in->renderCount;
    drawScene();
    m_in->pictureStale = false;
    m_in->drawnWidth = pixels->width();
    m_in->drawnHeight = pixels->height();
  }
  glFinish();
  return pixels;
}

void CThickSectionView::ExecuteDisplayList(UINT mode, UINT typeMask, int lit, int unused) {
  if (!m_in->drawing) {
    updateDisplayLists();
    if (mode == GL_RENDER) m_in->pictureStale = true;
  }
  COpenGLView::ExecuteDisplayList(mode, typeMask, lit, unused);
}

void CThickSectionView::drawScene() {
  CXSectionAnalysis* m = model();
  CSubSection* sub = m->currentSubSectionMutable();
  if (sub == nullptr) throw std::logic_error("Invalid subsection model");
  m_layerCount = m_in->displayKind;
  if (!makeCurrent()) return;
  projection();
  cameraPosition();
  m_in->labelLayout.reset(m_width, m_height);
  glClearColor(m_background[0], m_background[1], m_background[2], 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Everything lies in the plane z = 0 and is drawn in priority order: a
  // record (or a mesh's outlines over its own faces) at the same depth as
  // what is under it must pass the depth test, or the mesh lines, contour
  // lines and points drawn after a meshed shape's faces would vanish.
  glDepthFunc(GL_LEQUAL);
  errCheck();
  if (m_in->gridShown) {
    createGrid();
    postGridRecords();
  }
  lightsOn();
  // The render mode, every record type and priority.
  ExecuteDisplayList(GL_RENDER, kAllTypes, 0, 0);
  drawGridLabels();
  drawAxisCross();

  std::shared_ptr<CLoadCondition> lc = sub->appliedLoad();
  if (!lc) resultKind(sub, 0);
  const int kind = resultKind(sub);
  // Whatever is drawn from the applied load condition's results goes with
  // them once they are out of date.
  if (lc && (kind == STRESS_ZZ || kind == STRAIN_ZZ) && sub->bendingUpToDate()) {
    // With the scale of the contour the meshes show (their range, from the
    // rebuild).
    drawResults(sub, lc->scnForcesMutable(), kind);
  }
  if (sub->scnPrpUTD() && kind == 0) drawSectionMarkers(sub);
  if (!sub->meshes.empty()) {
    if (m_in->nodeIds) drawNodeNumbers(sub);
    if (m_in->elementIds) drawElementNumbers(sub);
  }
  errCheck();
  if (m_in->labelMode == 2) sub->displayIDs(this);
  if (m_in->labelMode == 1) drawMaterialLabels();
  if (m_in->capturingReport && m_pPrintInfo != nullptr && m_pPrintInfo->m_titleLocation >= 0) drawTitleBlock();
  glFinish();
  if (m_in->positionPoints) drawPickedShapePoints();
  drawTooltip();
}

void CThickSectionView::lightsOn() {
  const GLfloat ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
  const GLfloat diffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
  const GLfloat none[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  // Towards the viewer, in eye coordinates: every face of the section
  // plane is lit head-on.
  const GLfloat towardsViewer[4] = {0.0f, 0.0f, 1.0f, 0.0f};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glLightfv(GL_LIGHT0, GL_POSITION, towardsViewer);
  glPopMatrix();
  glLightfv(GL_LIGHT0, GL_AMBIENT, none);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
  glLightfv(GL_LIGHT0, GL_SPECULAR, none);
  glEnable(GL_LIGHT0);
}

void CThickSectionView::drawMaterialLabels() {
  auto shapes = model()->currentShapes();
  if (!shapes) return;
  for (POSITION pos = shapes->GetHeadPosition(); pos != nullptr;) {
    const CShapeAnalysis* s = shapes->GetNext(pos);
    if (!s->material() || s->boundary == nullptr) continue;
    const Point<double> p = s->boundary->getInteriorPoint(0.5);
    text3D(p.x, p.y, 0.0, 0.0f, 0.0f, 0.0f, "cc", CStringA(s->material()->name), -1);
  }
}

void CThickSectionView::drawAxisCross() {
  const double s = (m_windowMax.x - m_windowMin.x) / 50.0;
  flatOverlay();
  glLineWidth(1.0f);
  glColor3f(1.0f, 0.0f, 0.0f);
  text3D(0.0, 0.0, 0.0, 1.0f, 0.0f, 0.0f, "cb", CStringA("00"), -1);
  glColor3f(1.0f, 0.0f, 0.0f);
  glBegin(GL_LINES);
  glVertex3d(-s, 0.0, 0.0);
  glVertex3d(s, 0.0, 0.0);
  glVertex3d(0.0, -s, 0.0);
  glVertex3d(0.0, s, 0.0);
  glEnd();
  glEnable(GL_DEPTH_TEST);
}

double axisLabelStep(double span, double pixels, double minPitch, double lineSpacing) {
  if (!(span > 0.0) || !(pixels > 0.0) || !std::isfinite(span) || !std::isfinite(pixels)) return 0.0;
  const double lines = std::isfinite(lineSpacing) && lineSpacing > 0.0 ? lineSpacing : 0.0;
  double least = std::max(std::max(minPitch, 0.0) * span / pixels, lines);
  // Neither a pitch nor lines: one label per pixel at most.
  if (!(least > 0.0)) least = span / pixels;
  // 1, 2, 5 x 10^k from a decade below, so that rounding in the logarithm
  // cannot skip the step wanted.
  static constexpr double kMantissas[] = {1.0, 2.0, 5.0};
  double decade = std::pow(10.0, std::floor(std::log10(least)) - 1.0);
  std::vector<double> steps;
  while (steps.size() < 3) {
    for (double m : kMantissas)
      if (steps.size() < 3 && m * decade >= least * (1.0 - 1e-9)) steps.push_back(m * decade);
    decade *= 10.0;
  }
  // A larger step on the lines only while it leaves room for three labels.
  if (lines > 0.0)
    for (double step : steps) {
      const double ratio = step / lines;
      if (std::fabs(ratio - std::round(ratio)) < 1e-6 && (step == steps.front() || 3.0 * step <= span)) return step;
    }
  return steps.front();
}

namespace {

// Pixels kept free between two labels of one axis, beyond their boxes.
constexpr double kAxisLabelGap = 6.0;

// The labels of one axis: the multiples of step from lo to hi.
std::vector<double> axisValues(double lo, double hi, double step) {
  std::vector<double> values;
  if (!(step > 0.0) || !(hi >= lo)) return values;
  const double first = std::ceil(lo / step - 1e-9);
  const double last = std::floor(hi / step + 1e-9);
  // A view so narrow against its numbers that no two labels fit in a step.
  if (last - first > 10000.0) return values;
  for (double k = first; k <= last; k += 1.0) values.push_back(k * step);
  return values;
}

}  // namespace

std::vector<CThickSectionView::GridLabel> CThickSectionView::gridLabels() const {
  std::vector<GridLabel> out;
  CXSectionAnalysis* m = model();
  if (!m_in->gridShown || m == nullptr || m->grid == nullptr || m_width <= 0 || m_height <= 0) return out;
  const CGrid* g = m->grid;
  const double spanX = m_windowMax.x - m_windowMin.x;
  const double spanY = m_windowMax.y - m_windowMin.y;
  if (!(spanX > 0.0) || !(spanY > 0.0)) return out;
  const int font = m_GridLabelFontId != 0 ? static_cast<int>(m_GridLabelFontId) : -1;
  const double left = m_center.x + m_windowMin.x;
  const double bottom = m_center.y + m_windowMin.y;
  const double perPixelX = spanX / m_width;
  const double perPixelY = spanY / m_height;
  const double lineSpacing = g->stepX / 4.0;
  const auto text = [&](double v) { return CStringA(gridLabel(v)); };
  const int boxWidth = kLabelBoxLeft + kLabelBoxRight;
  const int boxHeight = kLabelBoxBelow + kLabelBoxAbove;
  const int textHeight = static_cast<int>(textExtent(CStringA("0"), font).cy);

  // x: the step from the widest text its own values give, until it holds.
  double stepX = 0.0;
  double pitch = 0.0;
  for (int round = 0; round < 8; ++round) {
    stepX = axisLabelStep(spanX, m_width, pitch, lineSpacing);
    double widest = 0.0;
    for (double v : axisValues(left, left + spanX, stepX))
      widest = std::max(widest, static_cast<double>(textExtent(text(v), font).cx));
    const double wanted = widest + boxWidth + kAxisLabelGap;
    if (stepX / perPixelX >= wanted) break;
    pitch = wanted;
  }
  // The row of x labels: on the grid's top, at most 0.95 of the height up,
  // and low enough for the whole box.
  const double gridTop = (g->maxP()->y - bottom) / perPixelY;
  const int rowY = static_cast<int>(
      std::floor(std::min({gridTop, 0.95 * m_height, double(m_height - 1 - kLabelBoxAbove - textHeight)})));
  for (double v : axisValues(left, left + spanX, stepX)) {
    GridLabel l{v, text(v), true, CPoint()};
    const int cx = static_cast<int>(textExtent(l.text, font).cx);
    const int centre = static_cast<int>(std::lround((v - left) / perPixelX));
    l.textAt = CPoint(centre - cx / 2, rowY);
    l.left = l.textAt.x - kLabelBoxLeft;
    l.right = l.textAt.x + cx + kLabelBoxRight - 1;
    l.bottom = rowY - kLabelBoxBelow;
    l.top = rowY + textHeight + kLabelBoxAbove - 1;
    if (l.left >= 0 && l.right < m_width && l.bottom >= 0) out.push_back(l);
  }

  // y: every label the same height; they stay below the row of x labels.
  const double stepY = axisLabelStep(spanY, m_height, textHeight + boxHeight + kAxisLabelGap, lineSpacing);
  const int yTop = rowY - kLabelBoxBelow - static_cast<int>(kAxisLabelGap);
  for (double v : axisValues(bottom, bottom + spanY, stepY)) {
    GridLabel l{v, text(v), false, CPoint()};
    const int cx = static_cast<int>(textExtent(l.text, font).cx);
    const int centre = static_cast<int>(std::lround((v - bottom) / perPixelY));
    l.textAt = CPoint(kLabelBoxLeft, centre - textHeight / 2);
    l.left = 0;
    l.right = kLabelBoxLeft + cx + kLabelBoxRight - 1;
    l.bottom = l.textAt.y - kLabelBoxBelow;
    l.top = l.textAt.y + textHeight + kLabelBoxAbove - 1;
    if (l.bottom >= 0 && l.top < yTop && l.right < m_width) out.push_back(l);
  }
  return out;
}

void CThickSectionView::drawGridLabels() {
  const std::vector<GridLabel> labels = gridLabels();
  if (labels.empty()) return;
  flatOverlay();
  const int font = m_GridLabelFontId != 0 ? static_cast<int>(m_GridLabelFontId) : -1;
  const double left = m_center.x + m_windowMin.x;
  const double bottom = m_center.y + m_windowMin.y;
  const double perPixelX = (m_windowMax.x - m_windowMin.x) / m_width;
  const double perPixelY = (m_windowMax.y - m_windowMin.y) / m_height;
  // Each text from its own pixel: the model point at that pixel's centre;
  // its white box is kept from the result labels drawn later.
  for (const GridLabel& l : labels) {
    text3DwithBackground(left + (l.textAt.x + 0.5) * perPixelX, bottom + (l.textAt.y + 0.5) * perPixelY, 0.0, 0.0f,
                         0.0f, 0.0f, "lb", l.text, 1.0f, 1.0f, 1.0f, font);
    m_in->labelLayout.reserve(PixelBox{static_cast<double>(l.left), static_cast<double>(l.bottom),
                                       static_cast<double>(l.right + 1), static_cast<double>(l.top + 1)});
  }
  glEnable(GL_DEPTH_TEST);
}

void CThickSectionView::drawPickedShapePoints() {
  const double s = (m_windowMax.x - m_windowMin.x) / 125.0;
  for (POSITION pos = COpenGLView::m_pickList.GetTailPosition(); pos != nullptr;) {
    const DspRecord* r = dspRecord(COpenGLView::m_pickList.GetPrev(pos));
    if (r == nullptr) break;
    if (!r->picked || r->kind != SectionRecord::kShapeKind || r->object == nullptr) continue;
    const auto* shape = static_cast<const CShapeAnalysis*>(r->object);
    flatOverlay();
    glLineWidth(1.0f);
    for (std::size_t i = 0; i < shape->definingPoints.size(); ++i) {
      const Point<double>& c = shape->definingPoints[i];
      glColor3f(0.0f, 0.0f, 0.0f);
      glBegin(GL_TRIANGLE_FAN);
      glVertex2d(c.x, c.y);
      for (int deg = 0; deg <= 360; deg += 5) {
        const double a = deg * kPi / 180.0;
        glVertex2d(c.x + s * std::sin(a), c.y + s * std::cos(a));
      }
      glEnd();
      CStringA label;
      label.Format("%d", static_cast<int>(i + 1));
      text3D(c.x, c.y, 0.0, 1.0f, 1.0f, 1.0f, "cc", label, -1);
    }
    glEnable(GL_DEPTH_TEST);
  }
}

void CThickSectionView::drawResultLocationLabels(CSubSection* sub) {
  for (const CResultLocation* r : sub->resultLocations) {
    CStringA label;
    label.Format("%d", r->index);
    showValue(r->location.x, r->location.y, r->location.z, 1.0f, 1.0f, 1.0f, "cc", label, 0.0f, 0.0f, 0.0f,
              &m_in->labelLayout);
  }
}

void CThickSectionView::drawExtremeValues(CSubSection* /*sub*/, CSectionForces* forces, int kind) {
  if (forces == nullptr || !forces->minNode || !forces->maxNode) return;
  if (kind != STRESS_ZZ && kind != STRAIN_ZZ) return;
  const double lo = kind == STRESS_ZZ ? forces->minStress : forces->minStrain;
  const double hi = kind == STRESS_ZZ ? forces->maxStress : forces->maxStrain;
  const Point<double>& a = forces->minNode->position;
  const Point<double>& b = forces->maxNode->position;
  showValue(a.x, a.y, a.z, 0.0f, 0.0f, 1.0f, "cc", formatNumber("%g", lo), 1.0f, 1.0f, 1.0f, &m_in->labelLayout);
  showValue(b.x, b.y, b.z, 1.0f, 0.0f, 0.0f, "cc", formatNumber("%g", hi), 1.0f, 1.0f, 1.0f, &m_in->labelLayout);
}
