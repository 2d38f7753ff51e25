// Where the texts of one picture go: the things drawn (arrows, a colour
// bar, marker crosses) are reserved first, then each label takes the first
// of its wanted places that lies wholly inside the viewport and at least
// kLabelClearance pixels from every reservation and from every label placed
// before it. Window pixels, y upwards, no drawing here.
#pragma once

#include <vector>

// Pixels kept free between a label and anything else drawn: a label that
// touches another text, a bar or a cross reads as one with it. Places
// wanted beside a drawing keep more than this from it.
constexpr double kLabelClearance = 2.0;

// A rectangle of window pixels.
struct PixelBox {
  double left = 0.0;
  double bottom = 0.0;
  double right = 0.0;
  double top = 0.0;

  double width() const { return right - left; }
  double height() const { return top - bottom; }
  // Interiors overlap (boxes that only touch along an edge do not).
  bool intersects(const PixelBox& o) const {
    return left < o.right && o.left < right && bottom < o.top && o.bottom < top;
  }
  // Wholly inside o (edges may coincide).
  bool within(const PixelBox& o) const {
    return left >= o.left && right <= o.right && bottom >= o.bottom && top <= o.top;
  }
  PixelBox moved(double dx, double dy) const { return {left + dx, bottom + dy, right + dx, top + dy}; }
  PixelBox grown(double d) const { return {left - d, bottom - d, right + d, top + d}; }
};

// A straight stroke of pixels (an arrow's shaft or head): the segment from
// (x0, y0) to (x1, y1) widened by halfWidth on either side.
struct PixelBand {
  double x0 = 0.0;
  double y0 = 0.0;
  double x1 = 0.0;
  double y1 = 0.0;
  double halfWidth = 0.0;

  // True when the stroke reaches into the box's interior (the box grown
  // by the half-width, so the test is never too lenient).
  bool touches(const PixelBox& box) const;
};

class LabelLayout {
 public:
  // A layout for a viewport of width x height pixels from (0, 0).
  LabelLayout(double width = 0.0, double height = 0.0);

  // Forgets every reservation and label; a new viewport.
  void reset(double width, double height);
  const PixelBox& viewport() const { return m_viewport; }

  // Something drawn that no label may cover.
  void reserve(const PixelBox& box) { m_boxes.push_back(box); }
  void reserve(const PixelBand& band) { m_bands.push_back(band); }

  // True when box lies inside the viewport and keeps kLabelClearance from
  // every reservation and placed label.
  bool isFree(const PixelBox& box) const;
  // True when box keeps kLabelClearance from every reservation and placed
  // label (the viewport not asked): for labels that are left out rather
  // than moved.
  bool isClear(const PixelBox& box) const;

  // Places a label of width x height. wanted holds the lower-left corners
  // of its places in the order of preference, each moved to the nearest
  // whole pixel: the first free one is taken;
  // when none is free, the free place nearest the first wanted one (rings
  // around it, a row of pixels apart); when the viewport holds no free
  // place, the first wanted place moved inside the viewport. The label is
  // kept (later labels avoid it) and its box returned.
  PixelBox place(double width, double height, const std::vector<PixelBox>& wanted);

  // The labels placed so far, in the order they were placed.
  const std::vector<PixelBox>& labels() const { return m_labels; }
  const std::vector<PixelBox>& reservedBoxes() const { return m_boxes; }
  const std::vector<PixelBand>& reservedBands() const { return m_bands; }

 private:
  PixelBox m_viewport;
  std::vector<PixelBox> m_boxes;
  std::vector<PixelBand> m_bands;
  std::vector<PixelBox> m_labels;
};

// Boxes of width x height beside a stroke, for its label: at the middle of
// the segment on its left side (seen along it), then its right side, then
// beyond its end and behind its start, then beside its quarter points; each
// gap pixels clear of the stroke's half-width.
std::vector<PixelBox> placesBeside(const PixelBand& band, double width, double height, double gap);

// Boxes of width x height around a point: with their lower-left corner
// dx, dy up and right of it, then mirrored to its left, below, and both.
std::vector<PixelBox> placesAround(double x, double y, double width, double height, double dx, double dy);
