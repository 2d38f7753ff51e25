// NURBS surfaces from rows of points or curves, and their GLU drawing.
#include "analysis/geometry/CNurbsSurface.h"

#include <stdexcept>
#include <string>

#include "platform/gl/GlMatrices.h"

IMPLEMENT_SERIAL(CNurbsSurface, CObject, 1)

namespace {

// Number of rows, and of points that each cross curve interpolates.
constexpr int kRows = 4;
constexpr double kEvalTol = 1e-7;

// The cubic through n points with circle end tangents, not normalised.
std::unique_ptr<Bspline> interpolate(Point<double>* points, int n) {
  return std::make_unique<Bspline>(points, n, 0, endCircle, nullptr, nullptr, false);
}

void throwOnGlError() {
  const GLenum error = glGetError();
  if (error != GL_NO_ERROR) throw std::logic_error(std::string("GL error: ") + glErrorText(error) + "\n");
}

}  // namespace

CNurbsSurface::CNurbsSurface() = default;

CNurbsSurface::CNurbsSurface(Point<double> (*rows)[4]) {
  // scratch[j][i]: control point j of row curve i.
  std::vector<std::vector<Point<double>>> scratch;
  for (int i = 0; i < kRows; ++i) {
    // The first row curve fixes the u knots and order and sizes scratch by its control point
    // count; later rows are read for that many control points.
    const std::unique_ptr<Bspline> row = interpolate(rows[i], 4);
    if (i == 0) {
      takeU(*row);
      scratch.assign(static_cast<std::size_t>(row->nPts()), std::vector<Point<double>>(kRows));
    }
    // scratch is the transpose: column j gathers control point j of the four row curves, and its
    // cross curve interpolates them.
    for (int j = 0; j < static_cast<int>(scratch.size()); ++j) scratch[j][i] = row->cpts(j);
  }
  for (std::vector<Point<double>>& column : scratch) m_crossCurves.push_back(interpolate(column.data(), kRows));
  m_crossCurvePointCount = 6;
}

CNurbsSurface::CNurbsSurface(CArray<Bspline*, Bspline*>* curves) {
  if (curves == nullptr) AfxThrowInvalidArgException();
  // Curves 0 to 3 are read, but only the first curve's knots and order are kept; the knots of the
  // other curves are never read.
  const Bspline* first = curves->GetAt(0);
  if (first == nullptr) AfxThrowInvalidArgException();
  takeU(*first);
  const int n = first->nPts();
  // One cross curve per control point of the first curve, each through point k of the four curves.
  for (int k = 0; k < n; ++k) {
    Point<double> column[kRows];
    for (int i = 0; i < kRows; ++i) {
      const Bspline* curve = curves->GetAt(i);
      if (curve == nullptr) AfxThrowInvalidArgException();
      column[i] = curve->cpts(k);
    }
    m_crossCurves.push_back(interpolate(column, kRows));
  }
  m_crossCurvePointCount = 6;
}

CNurbsSurface::~CNurbsSurface() = default;

void CNurbsSurface::takeU(const Bspline& row) {
  const CArray<double>& knots = row.knotVector();
  // The doubles serve eval, and the float copy is the form GLU takes.
  m_uKnotValues.assign(knots.GetData(), knots.GetData() + knots.GetSize());
  m_uKnots.assign(m_uKnotValues.begin(), m_uKnotValues.end());
  m_uOrder = row.order();
  m_vOrder = 4;
}

void CNurbsSurface::eval(double u, double v, Point<double>* out) const {
  const int n = crossCurveCount();
  if (n == 0 || out == nullptr) return;
  // The net's v knots are the first cross curve's; every column of
  // control points is evaluated with them, as the drawing does.
  const CArray<double>& shared = m_crossCurves[0]->knotVector();
  std::vector<Point<double>> points(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    const Bspline& curve = *m_crossCurves[k];
    std::vector<Point<double>> cpts(curve.controlPoints().GetData(), curve.controlPoints().GetData() + curve.nPts());
    std::vector<double> weights(curve.weightArray().GetData(), curve.weightArray().GetData() + curve.nPts());
    std::vector<double> knots(shared.GetData(), shared.GetData() + shared.GetSize());
    // A new curve is built from copies because the shared knots replace the cross curve's own; its
    // degree is the v order minus one.
    const Bspline column(m_vOrder - 1, curve.nPts(), cpts.data(), weights.data(), static_cast<int>(knots.size()),
                         knots.data());
    column.eval(v + column.globalOffset(), &points[k], kEvalTol);
  }
  // The evaluated points become unweighted control points of one curve in u over the surface's u
  // knots.
  std::vector<double> weights(points.size(), 1.0);
  std::vector<double> knots = m_uKnotValues;
  const Bspline across(m_uOrder - 1, n, points.data(), weights.data(), static_cast<int>(knots.size()), knots.data());
  across.eval(u + across.globalOffset(), out, kEvalTol);
}

void CNurbsSurface::controlPoints() {
  // Cleared first, so a repeat call rebuilds the net instead of appending to it.
  m_controlNet.clear();
  m_controlNetCount = 0;
  const int n = crossCurveCount();
  if (n == 0) return;
  m_controlNetCount = m_crossCurves[0]->nPts() * n;
  m_controlNet.reserve(static_cast<std::size_t>(m_controlNetCount) * 4);
  // j outer and k inner give the v-major layout: with 3 cross curves, point (u = 2, v = 1) starts
  // at float 4 (1 * 3 + 2) = 20.
  for (int j = 0; j < m_crossCurvePointCount; ++j) {
    for (int k = 0; k < n; ++k) {
      const Bspline& curve = *m_crossCurves[k];
      const Point<double> p = curve.cpts(j);
      m_controlNet.push_back(static_cast<float>(p.x));
      m_controlNet.push_back(static_cast<float>(p.y));
      m_controlNet.push_back(static_cast<float>(p.z));
      m_controlNet.push_back(static_cast<float>(curve.wts(j)));
    }
  }
}

void CNurbsSurface::vknots() {
  m_vKnots.clear();
  if (m_crossCurves.empty()) return;
  const CArray<double>& knots = m_crossCurves[0]->knotVector();
  m_vKnots.assign(knots.GetData(), knots.GetData() + knots.GetSize());
}

void CNurbsSurface::display(GLUnurbs* nurbs) {
  if (m_crossCurves.empty()) return;
  // Both are rebuilt on every draw, so they follow the current cross curves.
  controlPoints();
  vknots();
  gluBeginSurface(nurbs);
  // A u stride of 4 steps to the next cross curve, and 4 times crossCurveCount steps to the next
  // v.
  gluNurbsSurface(nurbs, uKnotCount(), m_uKnots.data(), vKnotCount(), m_vKnots.data(), 4, 4 * crossCurveCount(),
                  m_controlNet.data(), m_uOrder, m_vOrder, GL_MAP2_VERTEX_4);
  // Checked after each GLU call, so the error is raised at the step that caused it.
  throwOnGlError();
  gluEndSurface(nurbs);
  throwOnGlError();
}

void CNurbsSurface::errCheck() const { throwOnGlError(); }
