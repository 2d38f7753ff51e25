// The pictures of the nine profile dialogs: each member's profile as its
// builder makes it from the dialog's defaults (origin point 1 at (0, 0),
// point 2 along +x), with the builder's defining points numbered from 1,
// and where each dimension cell sits over the picture: beside the defining
// points (or outline corners) of the dimension it stands for. Pure data in
// model coordinates plus the fit into a picture of a given pixel size; the
// window draws it.
#pragma once

#include <vector>

#include "lorimant/shapes/BasicShapePictures.h"

// Where a dimension cell goes: beside the middle of the listed defining
// points (counted from 1) and outline corners (counted from 0), towards
// the side it prefers. A length lists its two ends, an angle its three
// points (the middle falls inside the angle), a radius its rounded corner.
struct ProfileCellPlace {
  enum Side { East, NorthEast, North, NorthWest, West, SouthWest, South, SouthEast };
  int id;
  const wchar_t* label;  // the short text above the cell
  std::vector<int> points;
  std::vector<int> corners;
  Side side;
};

struct ProfilePicture {
  // The closed outline, counter-clockwise, and the corners it rounds.
  std::vector<PictureSegment> outline;
  std::vector<Point<double>> corners;
  // The numbered points, point "1" first.
  std::vector<Point<double>> points;
  // One place for every number cell of the member.
  std::vector<ProfileCellPlace> cells;
};

// The picture of a profile kind (11 to 19; an empty one for any other).
ProfilePicture ProfilePictureOf(int kind);

// A rectangle in picture pixels (y down).
struct PictureRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool intersects(const PictureRect& o) const {
    return x < o.x + o.width && o.x < x + width && y < o.y + o.height && o.y < y + height;
  }
  bool inside(int w, int h) const { return x >= 0 && y >= 0 && x + width <= w && y + height <= h; }
};

// How model coordinates map into a picture of width x height pixels: the
// outline fitted and centred below the caption strip.
struct PictureFit {
  double scale = 1.0, offsetX = 0.0, offsetY = 0.0;
  Point<double> map(const Point<double>& p) const {
    return Point<double>(offsetX + scale * p.x, offsetY - scale * p.y, 0.0);
  }
};

// A cell laid over the picture: its label strip above its box, and the
// pixel it stands for.
struct ProfileCellBox {
  int id;
  const wchar_t* label;
  PictureRect labelRect;
  PictureRect box;
  Point<double> anchor;
  // The whole unit, label and box.
  PictureRect unit() const { return {box.x, labelRect.y, box.width, box.y + box.height - labelRect.y}; }
};

namespace ProfilePictureSize {
inline constexpr int kCaption = 30;    // strip at the top for the member's caption
inline constexpr int kCellWidth = 72;  // a cell's box and label
inline constexpr int kLabelHeight = 15;
inline constexpr int kBoxHeight = 24;
}  // namespace ProfilePictureSize

// The fit of picture into width x height pixels.
PictureFit FitProfilePicture(const ProfilePicture& picture, int width, int height);
// The cells of picture laid over width x height pixels, in the order of its
// places: each beside its anchor, inside the picture, off the profile where
// room allows, no two overlapping.
std::vector<ProfileCellBox> LayProfileCells(const ProfilePicture& picture, int width, int height);
