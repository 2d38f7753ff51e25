// The section view's result overlays: the resisting-moment arrows of a
// plastic bending result and the section markers (centroid, area and mass
// centroids, plastic centroid).
#include <cmath>
#include <vector>

#include "analysis/geometry/AngleUnits.h"
#include "analysis/model/CResultLocation.h"
#include "analysis/model/CSectionForces.h"
#include "analysis/model/Utilities.h"
#include "drevoline/mesh/CFENodeAnalysis.h"
#include "drevoline/mesh/MeshTypes.h"
#include "drevoline/section/CSubSection.h"
#include "lorimant/view/CThickSectionView.h"
#include "lorimant/view/CThickSectionViewInternals.h"
#include "lorimant/view/SectionViewAnalysisCommands.h"

namespace {

using angle_units::kRadiansToDegrees;
// The arrows: length, head length and head half-width in percent.
constexpr float kArrowLength = 12.0f;
constexpr float kArrowHeadLength = 10.0f;
constexpr float kArrowHeadWidth = 3.0f;
// Cozzone's results carry no neutral-axis moment of their own.
constexpr int kCozzoneForces = 7;
// The analysis kinds of a load condition's section forces that have a dialog.
constexpr int kUnrestrainedBendingKind = 4;
constexpr int kRestrainedBendingKind = 5;
constexpr int kPlasticBendingKind = 6;
// The property code of the modulus-weighted principal angle (degrees).
constexpr int kPrincipalAngle = 40;

// Marker sizes in pixels: the cross from the centre to each end, the disc's
// radius, and how far the label's box starts from the centre (beyond the
// cross by more than the layout's clearance) and above it.
constexpr double kCrossHalf = 10.0;
constexpr double kDiscRadius = 6.0;
constexpr double kLabelOffsetX = kCrossHalf + kLabelClearance + 1.0;
constexpr double kLabelOffsetY = 1.0;
constexpr int kArcSteps = 6;  // segments of each quadrant's arc

// Where a marker's label goes, so that markers on one point stay readable:
// the direction of its offset and text3D's placement.
// The index of its box among placesAround's four.
struct LabelSide {
  int corner;
};

constexpr LabelSide kLabelSides[] = {
    {0},  // 0: right, above
    {1},  // 1: left, above
    {3},  // 2: left, below
    {2},  // 3: right, below
};

// The pixels a marker's symbol covers: its cross.
PixelBox markerBox(double x, double y);

// One marker of a kind: its point (two getValue codes, or none for the
// plastic centroid), its label, its label side and whether it needs the
// densities defined.
struct MarkerPart {
  int kind;
  int xCode, yCode;
  const char* label;
  int side;
  bool needsDensity;
};

constexpr MarkerPart kMarkerParts[] = {
    {1, 135, 136, "CG", 0, false},
    {2, 132, 133, "ACG", 1, false},
    {2, 138, 139, "MCG", 2, true},
    {3, -1, -1, "PCG", 3, false},
};

// The current matrices and viewport, to move between model points and
// window pixels.
struct Projection {
  GLdouble modelView[16];
  GLdouble proj[16];
  GLint viewport[4];

  Projection() {
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    glGetDoublev(GL_PROJECTION_MATRIX, proj);
    glGetIntegerv(GL_VIEWPORT, viewport);
  }
  // The window position (and depth) of a model point.
  bool toPixel(const Point<double>& p, double& px, double& py, double& pz) const {
    return gluProject(p.x, p.y, p.z, modelView, proj, viewport, &px, &py, &pz) == GL_TRUE;
  }
};

// Both matrices set to window pixels for as long as it lives.
class PixelSpace {
 public:
  PixelSpace() {
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluOrtho2D(viewport[0], viewport[0] + viewport[2], viewport[1], viewport[1] + viewport[3]);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
  }
  ~PixelSpace() {
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
  }
  PixelSpace(const PixelSpace&) = delete;
  PixelSpace& operator=(const PixelSpace&) = delete;
};

// The overlay state of the results: depth test and lighting off, solid
// lines of width 1, flat shading.
void resultOverlayState() {
  for (GLenum cap : {GL_DEPTH_TEST, GL_LIGHTING, GL_TEXTURE_2D, GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_BLEND})
    glDisable(cap);
  glLineWidth(1.0f);
  glLineStipple(1, 0xFFFF);
  glShadeModel(GL_FLAT);
}

// The disc of four quadrant fans, black and white in turn from the first
// quadrant, counter-clockwise so that they face the viewer, then the blue
// cross over it; window pixels around (x, y).
void drawMarkerSymbol(double x, double y) {
  const double quarter = std::acos(-1.0) / 2.0;
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  for (int q = 0; q < 4; ++q) {
    const float shade = q % 2 == 0 ? 0.0f : 1.0f;
    glColor3f(shade, shade, shade);
    glBegin(GL_TRIANGLE_FAN);
    glVertex2d(x, y);
    for (int i = 0; i <= kArcSteps; ++i) {
      const double a = quarter * (q + static_cast<double>(i) / kArcSteps);
      glVertex2d(x + kDiscRadius * std::cos(a), y + kDiscRadius * std::sin(a));
    }
    glEnd();
  }
  glDisable(GL_CULL_FACE);
  glColor3f(0.0f, 0.0f, 1.0f);
  glBegin(GL_LINES);
  glVertex2d(x - kCrossHalf, y);
  glVertex2d(x + kCrossHalf, y);
  glVertex2d(x, y - kCrossHalf);
  glVertex2d(x, y + kCrossHalf);
  glEnd();
}

PixelBox markerBox(double x, double y) {
  return PixelBox{x - kCrossHalf, y - kCrossHalf, x + kCrossHalf, y + kCrossHalf};
}

// The colour scale of a contour picture, in window pixels: a bar this far
// from the right edge, this wide, over the middle half of the height, in
// this many bands; its labels this far left of the bar.
constexpr double kScaleRightMargin = 8.0;
constexpr double kScaleWidth = 16.0;
constexpr int kScaleBands = 32;
constexpr double kScaleLabelGap = 4.0;

}  // namespace

int CThickSectionView::resultKind(const CSubSection* sub) const { return sub != nullptr ? sub->resultKind : 0; }

void CThickSectionView::resultKind(CSubSection* sub, int kind) {
  if (sub != nullptr) sub->resultKind = kind;
}

bool CThickSectionView::stressDisplay(const CSubSection* sub) const {
  const int kind = resultKind(sub);
  return kind == STRESS_ZZ || kind == STRAIN_ZZ;
}

void CThickSectionView::stressDisplay(CSubSection* sub, bool on) {
  // Turning it on is the analyses' business: they choose the kind.
  if (!on) resultKind(sub, 0);
}

bool CThickSectionView::plasticMarkerShown(const CSubSection* sub) {
  return sub->isFcyDefined() && sub->isSingleMaterial() && !sub->analysedMeshes().empty();
}

std::vector<CThickSectionView::ResultArrow> CThickSectionView::plasticArrows(CSubSection* sub,
                                                                             CSectionForces* forces) const {
  std::vector<ResultArrow> arrows;
  // Drawn from the applied load condition's results while they are current.
  if (sub == nullptr || forces == nullptr || !sub->bendingUpToDate()) return arrows;
  const double halfWidth = (static_cast<double>(m_windowMax.x) - m_windowMin.x) / 2.0;
  if (!std::isfinite(halfWidth) || halfWidth <= 0.0) return arrows;
  double angle = std::atan2(forces->resultantMy, forces->resultantMx) * kRadiansToDegrees;
  double moment = forces->resultantMagnitude;
  if (forces->kind == kCozzoneForces && moment == 0.0) {
    // A Cozzone solution keeps its moment M as the total moment and sums
    // no resultants ("Mr 0" along x would be wrong): it bends the section
    // about its principal x axis.
    moment = forces->valueB;
    angle = sub->getValue(kPrincipalAngle);
  }
  CStringA label;
  label.Format("Mr %g", moment);
  arrows.push_back({Point<double>(sub->getValue(135), sub->getValue(136), 0.0), angle, label});
  if (forces->kind != kCozzoneForces) {
    label.Format("Mna %g", forces->resultantNeutralAxisMoment);
    arrows.push_back({forces->neutralPoint, forces->resultantNeutralAxisAngle, label});
  }
  return arrows;
}

void CThickSectionView::drawPlasticArrows(CSubSection* sub, CSectionForces* forces) {
  const std::vector<ResultArrow> arrows = plasticArrows(sub, forces);
  if (arrows.empty()) return;
  resultOverlayState();
  for (const ResultArrow& a : arrows)
    drawArrowWithLabel(a.at.x, a.at.y, 0.0, a.angle, kArrowLength, kArrowHeadLength, kArrowHeadWidth, 0.0f, 0.0f, 1.0f,
                       a.label, false, &m_in->labelLayout);
  drawMarkerKind(sub, 1);
  drawMarkerKind(sub, 2);
  if (plasticMarkerShown(sub)) drawMarkerKind(sub, 3);
  glEnable(GL_DEPTH_TEST);
}

void CThickSectionView::drawSectionMarkers(CSubSection* sub) {
  if (sub == nullptr || !sub->scnPrpUTD()) return;
  resultOverlayState();
  drawMarkerKind(sub, 2);
  if (plasticMarkerShown(sub)) drawMarkerKind(sub, 3);
  glEnable(GL_DEPTH_TEST);
}

std::vector<Point<double>> CThickSectionView::markerPoints(CSubSection* sub, int kind) const {
  std::vector<Point<double>> points;
  for (const MarkerPart& part : kMarkerParts) {
    if (part.kind != kind || (part.needsDensity && !sub->isDensityDefined())) continue;
    const Point<double> at = part.xCode < 0 ? sub->plasticCentroid
                                            : Point<double>(sub->getValue(part.xCode), sub->getValue(part.yCode), 0.0);
    if (std::isfinite(at.x) && std::isfinite(at.y)) points.push_back(at);
  }
  return points;
}

void CThickSectionView::drawMarkerKind(CSubSection* sub, int kind) {
  for (const MarkerPart& part : kMarkerParts) {
    if (part.kind != kind || (part.needsDensity && !sub->isDensityDefined())) continue;
    const Point<double> at = part.xCode < 0 ? sub->plasticCentroid
                                            : Point<double>(sub->getValue(part.xCode), sub->getValue(part.yCode), 0.0);
    if (!std::isfinite(at.x) || !std::isfinite(at.y)) continue;
    drawMarker(at, part.label, part.side);
  }
}

void CThickSectionView::drawMarker(const Point<double>& at, const char* label, int side) {
  const Projection projection;
  double x = 0.0, y = 0.0, depth = 0.0;
  if (!projection.toPixel(at, x, y, depth)) return;
  // On the centre of its pixel, so that the cross's lines are one pixel wide.
  x = std::floor(x) + 0.5;
  y = std::floor(y) + 0.5;
  {
    PixelSpace pixels;
    drawMarkerSymbol(x, y);
  }
  m_in->labelLayout.reserve(markerBox(x, y));
  // Its own side first, then the others in turn.
  const CStringA text(label);
  const PixelBox size = labelBox(text, -1);
  const std::vector<PixelBox> around = placesAround(x, y, size.width(), size.height(), kLabelOffsetX, kLabelOffsetY);
  std::vector<PixelBox> wanted;
  for (int i = 0; i < 4; ++i) wanted.push_back(around[kLabelSides[(side + i) % 4].corner]);
  drawLabel(m_in->labelLayout.place(size.width(), size.height(), wanted), text, 0.0f, 0.0f, 0.0f, nullptr, -1);
  resultOverlayState();
}

PixelBox CThickSectionView::colourScaleBar() const {
  const double right = m_width - kScaleRightMargin;
  return PixelBox{right - kScaleWidth, 0.25 * m_height, right, 0.75 * m_height};
}

void CThickSectionView::drawColourScale(double lo, double hi) {
  if (!std::isfinite(lo) || !std::isfinite(hi) || !(hi > lo)) return;
  resultOverlayState();
  const PixelBox bar = colourScaleBar();
  m_in->labelLayout.reserve(bar);
  const auto heightOf = [&](double v) { return bar.bottom + (v - lo) / (hi - lo) * bar.height(); };
  {
    PixelSpace pixels;
    glShadeModel(GL_SMOOTH);
    glBegin(GL_QUAD_STRIP);
    for (int i = 0; i <= kScaleBands; ++i) {
      const double v = lo + (hi - lo) * i / kScaleBands;
      double r = 0.0, g = 0.0, b = 0.0;
      getColorZeroGreen(v, lo, hi, &r, &g, &b);
      glColor3d(r, g, b);
      glVertex2d(bar.left, heightOf(v));
      glVertex2d(bar.right, heightOf(v));
    }
    glEnd();
    glShadeModel(GL_FLAT);
    glColor3f(0.0f, 0.0f, 0.0f);
    glBegin(GL_LINE_LOOP);
    glVertex2d(bar.left, bar.bottom);
    glVertex2d(bar.right, bar.bottom);
    glVertex2d(bar.right, bar.top);
    glVertex2d(bar.left, bar.top);
    glEnd();
  }
  // The end values, and zero where the scale turns green: beside the bar
  // at their heights, else the ends above and below it.
  std::vector<double> marks{hi, lo};
  if (lo < 0.0 && hi > 0.0) marks.push_back(0.0);
  const float white[3] = {1.0f, 1.0f, 1.0f};
  for (double v : marks) {
    CStringA label;
    label.Format("%g", v);
    const PixelBox size = labelBox(label, -1);
    const double w = size.width(), h = size.height();
    const double beside = bar.left - kScaleLabelGap;
    const double at = heightOf(v);
    std::vector<PixelBox> wanted{{beside - w, at - h / 2.0, beside, at + h / 2.0}};
    if (v == hi) wanted.push_back({bar.right - w, bar.top + kScaleLabelGap, bar.right, bar.top + kScaleLabelGap + h});
    if (v == lo)
      wanted.push_back({bar.right - w, bar.bottom - kScaleLabelGap - h, bar.right, bar.bottom - kScaleLabelGap});
    drawLabel(m_in->labelLayout.place(w, h, wanted), label, 0.0f, 0.0f, 0.0f, white, -1);
  }
  resultOverlayState();
  glEnable(GL_DEPTH_TEST);
}

void CThickSectionView::drawResults(CSubSection* sub, CSectionForces* forces, int kind) {
  const bool scale = stressDisplay(sub) && !sub->analysedMeshes().empty() && std::isfinite(sub->resultMin) &&
                     std::isfinite(sub->resultMax) && sub->resultMax > sub->resultMin;
  // What the overlays draw, before any of their labels is placed.
  if (scale) m_in->labelLayout.reserve(colourScaleBar());
  const Projection projection;
  for (const ResultArrow& a : plasticArrows(sub, forces))
    for (const PixelBand& stroke :
         arrowStrokes(a.at.x, a.at.y, 0.0, a.angle, kArrowLength, kArrowHeadLength, kArrowHeadWidth, false))
      m_in->labelLayout.reserve(stroke);
  if (!plasticArrows(sub, forces).empty())
    for (int k = 1; k <= (plasticMarkerShown(sub) ? 3 : 2); ++k)
      for (const Point<double>& p : markerPoints(sub, k)) {
        double x = 0.0, y = 0.0, depth = 0.0;
        if (projection.toPixel(p, x, y, depth))
          m_in->labelLayout.reserve(markerBox(std::floor(x) + 0.5, std::floor(y) + 0.5));
      }
  if (forces != nullptr && forces->minNode && forces->maxNode)
    for (const auto* node : {forces->minNode.get(), forces->maxNode.get()})
      m_in->labelLayout.reserve(valueCrossBox(node->position.x, node->position.y, node->position.z));
  for (const CResultLocation* r : sub->resultLocations)
    m_in->labelLayout.reserve(valueCrossBox(r->location.x, r->location.y, r->location.z));
  // The labels in the order of their claim on a place.
  if (scale) drawColourScale(sub->resultMin, sub->resultMax);
  drawPlasticArrows(sub, forces);
  drawExtremeValues(sub, forces, kind);
  drawResultLocationLabels(sub);
}

// ---- the analysis dialogs ----

bool CThickSectionView::OpenLoadConditionDialog(int kind, const std::shared_ptr<CLoadCondition>& lc, bool compute) {
  const bool plastic = kind == kPlasticBendingKind;
  if (!lc || (kind != kUnrestrainedBendingKind && kind != kRestrainedBendingKind && !plastic)) return false;
  const SectionDialogKind dialogKind = plastic ? SectionDialogKind::PlasticBending : SectionDialogKind::Bending;
  if (m_in->dialogFactory == nullptr || !m_in->dialogFactory->canMake(dialogKind)) return false;
  // An open dialog may be of the other bending analysis or show another
  // condition: the condition gets a dialog of its own.
  if (ModelessDialog* open = plastic ? m_in->plasticDialog : m_in->bendingDialog) {
    open->DestroyWindow();
    bendingDialogClosed(open);
    plasticDialogClosed(open);
  }
  AnalysisCommands analyses(CommandServices::of(*this));
  if (plastic)
    analyses.plasticAnalysis();
  else
    analyses.bending(kind == kRestrainedBendingKind);
  auto* dialog = dynamic_cast<SectionDialog*>(plastic ? m_in->plasticDialog : m_in->bendingDialog);
  // Refused (not meshed, no material): the user has been told why.
  if (dialog == nullptr) return true;
  dialog->presetLoadCondition(*lc);
  if (compute) dialog->computeInputs();
  return true;
}

void CThickSectionView::bendingDialogClosed(ModelessDialog* dialog) {
  if (dialog == nullptr) return;
  if (m_in->bendingDialog == dialog) m_in->bendingDialog = nullptr;
  if (m_in->unrestrainedDialog == dialog) m_in->unrestrainedDialog = nullptr;
}

void CThickSectionView::plasticDialogClosed(ModelessDialog* dialog) {
  if (dialog != nullptr && m_in->plasticDialog == dialog) m_in->plasticDialog = nullptr;
}

void CThickSectionView::CloseResultDialogs() {
  for (ModelessDialog** held : {&m_in->bendingDialog, &m_in->unrestrainedDialog, &m_in->plasticDialog}) {
    ModelessDialog* dialog = *held;
    if (dialog == nullptr) continue;
    // Closing tells the view (clearing the pointers); a dialog that does
    // not is forgotten all the same.
    dialog->DestroyWindow();
    bendingDialogClosed(dialog);
    plasticDialogClosed(dialog);
  }
}
