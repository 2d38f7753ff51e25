// Where the texts of one picture go: first free place among the wanted
// ones, else the nearest free place around the first.
#include "analysis/views/LabelLayout.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Between two rings of the search around a wanted place: at least this many
// pixels, else half the label's height.
constexpr double kMinRingStep = 3.0;

}  // namespace

bool PixelBand::touches(const PixelBox& box) const {
  // Clips the segment against the box grown by the half-width
  // (Liang-Barsky): it touches when some part of it is left.
  const double xmin = box.left - halfWidth, xmax = box.right + halfWidth;
  const double ymin = box.bottom - halfWidth, ymax = box.top + halfWidth;
  const double dx = x1 - x0, dy = y1 - y0;
  double t0 = 0.0, t1 = 1.0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - xmin, xmax - x0, y0 - ymin, ymax - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      // Parallel to this edge: outside it is outside the box.
      if (q[i] <= 0.0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0.0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  return true;
}

LabelLayout::LabelLayout(double width, double height) { reset(width, height); }

void LabelLayout::reset(double width, double height) {
  m_viewport = PixelBox{0.0, 0.0, width, height};
  m_boxes.clear();
  m_bands.clear();
  m_labels.clear();
}

bool LabelLayout::isClear(const PixelBox& label) const {
  // Edges may lie exactly the clearance apart.
  const PixelBox box = label.grown(kLabelClearance);
  const auto hits = [&](const PixelBox& b) { return b.intersects(box); };
  return std::none_of(m_boxes.begin(), m_boxes.end(), hits) && std::none_of(m_labels.begin(), m_labels.end(), hits) &&
         std::none_of(m_bands.begin(), m_bands.end(), [&](const PixelBand& b) { return b.touches(box); });
}

bool LabelLayout::isFree(const PixelBox& box) const { return box.within(m_viewport) && isClear(box); }

PixelBox LabelLayout::place(double width, double height, const std::vector<PixelBox>& wanted) {
  const auto keep = [&](const PixelBox& box) {
    m_labels.push_back(box);
    return box;
  };
  // On whole pixels: a box drawn from a fraction of a pixel would cover a
  // row or column more or less than it holds, depending on the rounding.
  const auto whole = [](const PixelBox& b) {
    return b.moved(std::round(b.left) - b.left, std::round(b.bottom) - b.bottom);
  };
  for (const PixelBox& w : wanted)
    if (isFree(whole(w))) return keep(whole(w));
  const PixelBox first = whole(wanted.empty() ? PixelBox{0.0, 0.0, width, height} : wanted.front());
  // Square rings around the first wanted place, nearest first; each ring
  // is tried in full and the candidate nearest to the wanted place wins.
  const double step = std::max(kMinRingStep, std::floor(height / 2.0));
  const double reach = std::hypot(m_viewport.width(), m_viewport.height()) + width + height;
  for (int ring = 1; ring * step <= reach; ++ring) {
    bool found = false;
    double bestDistance = 0.0;
    PixelBox best;
    for (int i = -ring; i <= ring; ++i)
      for (int j = -ring; j <= ring; ++j) {
        if (std::max(std::abs(i), std::abs(j)) != ring) continue;
        const PixelBox candidate = first.moved(i * step, j * step);
        const double d = std::hypot(i * step, j * step);
        if ((!found || d < bestDistance) && isFree(candidate)) found = true, bestDistance = d, best = candidate;
      }
    if (found) return keep(best);
  }
  // Nowhere free: at least not cut by the viewport's edge.
  const double dx =
      std::clamp(first.left, m_viewport.left, std::max(m_viewport.left, m_viewport.right - width)) - first.left;
  const double dy =
      std::clamp(first.bottom, m_viewport.bottom, std::max(m_viewport.bottom, m_viewport.top - height)) - first.bottom;
  return keep(first.moved(dx, dy));
}

std::vector<PixelBox> placesBeside(const PixelBand& band, double width, double height, double gap) {
  const double length = std::hypot(band.x1 - band.x0, band.y1 - band.y0);
  const double ux = length > 0.0 ? (band.x1 - band.x0) / length : 1.0;
  const double uy = length > 0.0 ? (band.y1 - band.y0) / length : 0.0;
  const double nx = -uy, ny = ux;
  // How far a box's centre must lie from a line to clear it, across the
  // line (normal n) and along it (direction u).
  const double across = std::fabs(nx) * width / 2.0 + std::fabs(ny) * height / 2.0 + band.halfWidth + gap;
  const double along = std::fabs(ux) * width / 2.0 + std::fabs(uy) * height / 2.0 + band.halfWidth + gap;
  const auto centredAt = [&](double cx, double cy) {
    return PixelBox{cx - width / 2.0, cy - height / 2.0, cx + width / 2.0, cy + height / 2.0};
  };
  const auto at = [&](double t) {
    return std::pair{band.x0 + t * (band.x1 - band.x0), band.y0 + t * (band.y1 - band.y0)};
  };
  std::vector<PixelBox> places;
  const auto [mx, my] = at(0.5);
  places.push_back(centredAt(mx + across * nx, my + across * ny));
  places.push_back(centredAt(mx - across * nx, my - across * ny));
  places.push_back(centredAt(band.x1 + along * ux, band.y1 + along * uy));
  places.push_back(centredAt(band.x0 - along * ux, band.y0 - along * uy));
  for (const double t : {0.25, 0.75}) {
    const auto [qx, qy] = at(t);
    places.push_back(centredAt(qx + across * nx, qy + across * ny));
    places.push_back(centredAt(qx - across * nx, qy - across * ny));
  }
  return places;
}

std::vector<PixelBox> placesAround(double x, double y, double width, double height, double dx, double dy) {
  const double lefts[2] = {x + dx, x - dx - width};
  const double bottoms[2] = {y + dy, y - dy - height};
  return {
      PixelBox{lefts[0], bottoms[0], lefts[0] + width, bottoms[0] + height},
      PixelBox{lefts[1], bottoms[0], lefts[1] + width, bottoms[0] + height},
      PixelBox{lefts[0], bottoms[1], lefts[0] + width, bottoms[1] + height},
      PixelBox{lefts[1], bottoms[1], lefts[1] + width, bottoms[1] + height},
  };
}
