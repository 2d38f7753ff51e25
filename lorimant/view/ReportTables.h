// What the printed report's tables hold: the labels, columns and values of
// the shape tables, the labels and line order of the profile tables, the
// lines of the picture's title overlay, and how much room each table takes
// on a page (twips, from the line height L, the heading line height H and
// the gap G between a table's parts).
#pragma once

#include <utility>
#include <vector>

#include "platform/core/CString.h"

class CShapeAnalysis;
class CSubSection;

// A label of a shape table: its header row (0 or 1), its column (0 to 11)
// and its text; centred on the column unless left (the material label).
struct ShapeTableLabel {
  int row;
  int column;
  const wchar_t* text;
  bool left;
};

// The table of one basic shape kind.
struct ShapeTableLayout {
  int kind;
  const wchar_t* title;
  std::vector<ShapeTableLabel> labels;
  // Columns of the dimensions and the argument each shows.
  std::vector<std::pair<int, int>> dimensions;
  // The column of the origin point number; the direction point number, the
  // origin's x and y and the direction's angle follow it. -1: none (the
  // disk), whose centre x and y go to xyColumn.
  int pointsColumn;
  int xyColumn;
  int signColumn;
  int materialColumn;
};

// The x of column k of the shape tables: 1080, then 2160 + 720 (k - 1).
int ShapeTableColumn(int k);
// The table of a basic kind (not the polygon); null for any other kind.
const ShapeTableLayout* FindShapeTableLayout(int kind);

// The numbers of a shape's value row: (column, value) pairs.
struct ShapeTableValues {
  std::vector<std::pair<int, double>> numbers;
};
// The dimensions (the shape's arguments), the defining-point numbers from 1,
// the origin and the direction's counter-clockwise angle in degrees. A
// defining point that the shape lacks is the invalid-argument failure.
ShapeTableValues ShapeValues(const CShapeAnalysis& shape);

// The table of a profile's section kind.
struct ProfileTableLayout {
  int kind;
  const wchar_t* title;  // a format taking the sub-section's name
  std::vector<const wchar_t*> dimensions;
  int leftCount;        // items in the left name-value pair
  bool pointIds;        // "Origin Pt Id" and "Direction Pt Id"
  bool rightBelowLeft;  // the right pair continues under the left one
  int heightLines;      // the block's height in lines (plus two gaps)
};
// The layout of section kinds 11 to 19; null for any other.
const ProfileTableLayout* FindProfileTableLayout(int kind);

// One name-value line of a profile table.
struct ProfileTableItem {
  const wchar_t* label;
  double value;
};
// The dimensions, the origin and direction point numbers from 1, the
// origin point's x and y and the rotation in degrees of the profile's
// sub-section. A missing argument, a missing profile shape or a bad point
// index is the invalid-argument failure.
std::vector<ProfileTableItem> ProfileItems(const CSubSection& sub, const ProfileTableLayout& layout);
// The line (from 0) of item i of a profile table.
int ProfileItemLine(const ProfileTableLayout& layout, int i);

// The room each table takes from its top.
int PropertyTableExtent(int rows, int L, int H, int G);
int ShapeTableExtent(int L, int G);
int PolygonTableExtent(int rows, int L, int G);
int ProfileTableExtent(const ProfileTableLayout& layout, int L, int G);
int MaterialTableExtent(int L, int H, int headingAscent, int bodyDescent);

// The lines of the picture's title overlay: each line of title (a carriage
// return before a line feed dropped), then company; empty texts add none.
std::vector<CStringA> TitleOverlayLines(const CString& title, const CString& company);
