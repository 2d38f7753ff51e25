// The ribbon's button images: each drawn on a 16 x 16 grid with a few
// shapes (the section's shapes in steel blue, construction points in red),
// then scaled to the size asked for.
#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/pen.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <numbers>
#include <vector>

#include "lorimant/resources/LorimantImages.h"

namespace {

// A point on the 16-unit drawing grid; every image's coordinates use this grid, and RibbonImage
// scales it to the bitmap's size.
struct IconPt {
  double x, y;
};

// The palette shared by all images: kSteel fills section shapes, and kSteelLine is the default
// outline of every filled helper below.
const wxColour kSteel(96, 134, 190);
const wxColour kSteelLine(40, 72, 124);
const wxColour kWhite(255, 255, 255);
const wxColour kRed(214, 50, 50);
const wxColour kInk(64, 64, 64);
const wxColour kGrey(150, 150, 150);
const wxColour kGreen(54, 150, 64);
const wxColour kOrange(236, 140, 36);
const wxColour kYellow(244, 204, 64);
const wxColour kBlue(52, 110, 200);
const wxColour kPaper(252, 252, 250);

// Drawing on the 16-unit grid: y grows downwards, angles are in degrees
// counter-clockwise from +x as on paper.
class Icon {
 public:
  // Holds only a reference to the graphics context, so an Icon must not outlive it; RibbonImage
  // creates one inside the block where the context lives.
  explicit Icon(wxGraphicsContext& gc) : m_gc(gc) {}

  // Copies the braced list into a vector so literal point lists and built-up vectors share one
  // drawing path.
  void poly(std::initializer_list<IconPt> pts, const wxColour& fill, const wxColour& line = kSteelLine) {
    polygon(std::vector<IconPt>(pts), fill, line);
  }
  // The points must not be empty, since the first point is read unconditionally. The path is
  // closed back to the first point, filled with fill and outlined with line.
  void polygon(const std::vector<IconPt>& pts, const wxColour& fill, const wxColour& line = kSteelLine,
               double width = 1.0) {
    wxGraphicsPath path = m_gc.CreatePath();
    path.MoveToPoint(pts.front().x, pts.front().y);
    for (size_t i = 1; i < pts.size(); ++i) path.AddLineToPoint(pts[i].x, pts[i].y);
    path.CloseSubpath();
    m_gc.SetBrush(wxBrush(fill));
    // Pen widths are in grid units and grow with the context's scale: at size 32 the scale is 2,
    // so a width of 1.0 becomes two pixels. Miter joins keep polygon corners sharp.
    m_gc.SetPen(m_gc.CreatePen(wxGraphicsPenInfo(line).Width(width).Join(wxJOIN_MITER)));
    m_gc.DrawPath(path);
  }
  // A section shape in steel.
  void solid(std::initializer_list<IconPt> pts) { poly(pts, kSteel); }
  void rect(double x, double y, double w, double h, const wxColour& fill, const wxColour& line = kSteelLine) {
    poly({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, fill, line);
  }
  // DrawEllipse takes the top-left corner and the size of the bounding box, so the centre and
  // radius are turned into (cx - r, cy - r, 2r, 2r).
  void circle(double cx, double cy, double r, const wxColour& fill, const wxColour& line = kSteelLine) {
    m_gc.SetBrush(wxBrush(fill));
    m_gc.SetPen(m_gc.CreatePen(wxGraphicsPenInfo(line).Width(1.0)));
    m_gc.DrawEllipse(cx - r, cy - r, 2 * r, 2 * r);
  }
  // The transparent brush leaves the inside unpainted, so only the outline shows.
  void ring(double cx, double cy, double r, const wxColour& line, double width = 1.2) {
    m_gc.SetBrush(*wxTRANSPARENT_BRUSH);
    m_gc.SetPen(m_gc.CreatePen(wxGraphicsPenInfo(line).Width(width)));
    m_gc.DrawEllipse(cx - r, cy - r, 2 * r, 2 * r);
  }
  // Draws an open polyline with no closing segment and no fill. It needs at least one point. Round
  // caps and joins soften the ends of thick strokes, and dashed switches to short dashes.
  void stroke(const std::vector<IconPt>& pts, const wxColour& c, double width = 1.2, bool dashed = false) {
    wxGraphicsPath path = m_gc.CreatePath();
    path.MoveToPoint(pts.front().x, pts.front().y);
    for (size_t i = 1; i < pts.size(); ++i) path.AddLineToPoint(pts[i].x, pts[i].y);
    m_gc.SetBrush(*wxTRANSPARENT_BRUSH);
    m_gc.SetPen(m_gc.CreatePen(wxGraphicsPenInfo(c)
                                   .Width(width)
                                   .Cap(wxCAP_ROUND)
                                   .Join(wxJOIN_ROUND)
                                   .Style(dashed ? wxPENSTYLE_SHORT_DASH : wxPENSTYLE_SOLID)));
    m_gc.StrokePath(path);
  }
  // A two-point stroke, 1.2 units wide by default.
  void line(IconPt a, IconPt b, const wxColour& c, double width = 1.2) { stroke({a, b}, c, width); }
  // A thin dashed guide, ink-coloured by default, used for axes and mirror lines.
  void dashed(IconPt a, IconPt b, const wxColour& c = kInk) { stroke({a, b}, c, 1.0, true); }
  // Points of the arc about (cx, cy) from a0 to a1 degrees.
  static std::vector<IconPt> arcPoints(double cx, double cy, double r, double a0, double a1, int n = 16) {
    std::vector<IconPt> pts;
    for (int i = 0; i <= n; ++i) {
      const double a = (a0 + (a1 - a0) * i / n) * std::numbers::pi / 180.0;
      pts.push_back({cx + r * std::cos(a), cy - r * std::sin(a)});
    }
    return pts;
  }
  // Strokes the 17 points that arcPoints returns by default.
  void arc(double cx, double cy, double r, double a0, double a1, const wxColour& c, double width = 1.2) {
    stroke(arcPoints(cx, cy, r, a0, a1), c, width);
  }
  // An arrow from a to b with its head at b.
  void arrow(IconPt a, IconPt b, const wxColour& c, double width = 1.3) {
    // The head is drawn after the shaft so its filled triangle covers the shaft's rounded end.
    line(a, b, c, width);
    head(a, b, c);
  }
  // A curved arrow along an arc, its head at a1.
  void arcArrow(double cx, double cy, double r, double a0, double a1, const wxColour& c) {
    // The head is aimed along the last of the 16 segments, so it follows the arc's direction at a1
    // rather than the chord from a0.
    const std::vector<IconPt> pts = arcPoints(cx, cy, r, a0, a1);
    stroke(pts, c, 1.4);
    head(pts[pts.size() - 2], pts.back(), c);
  }
  // Fill and outline use the same colour, so a dot shows as a solid disc of radius r.
  void dot(double x, double y, const wxColour& c = kRed, double r = 1.5) { circle(x, y, r, c, c); }
  void text(double cx, double cy, const char* s, double size, const wxColour& c, bool bold = true) {
    // The font is requested at ten times the grid size, and the context is scaled by 0.1 below.
    // This lets a fractional size such as 4.5 become an integer pixel height of 45 without being
    // rounded to whole grid units.
    wxFont font(wxFontInfo(wxSize(0, static_cast<int>(size * 10))).Family(wxFONTFAMILY_SWISS).Bold(bold));
    // The state is pushed so that the 0.1 scale and the font are undone by PopState and do not
    // affect later shapes.
    m_gc.PushState();
    m_gc.Scale(0.1, 0.1);
    m_gc.SetFont(font, c);
    double w = 0, h = 0;
    const wxString label = wxString::FromUTF8(s);
    // Measured in the scaled space, so w and h are in tenths of a grid unit. This is why the
    // centre is multiplied by 10 before half the extent is subtracted.
    m_gc.GetTextExtent(label, &w, &h);
    m_gc.DrawText(label, cx * 10 - w / 2, cy * 10 - h / 2);
    m_gc.PopState();
  }

 private:
  // Builds a filled triangle with its tip at to. The base lies s units back along the unit
  // direction, and each base corner sits 0.55 * s to the side along the perpendicular. For
  // example, from (0,0) to (10,0): ux = 1 and uy = 0, giving (10,0), (6.8,-1.76) and (6.8,1.76).
  void head(IconPt from, IconPt to, const wxColour& c) {
    const double dx = to.x - from.x, dy = to.y - from.y;
    const double len = std::hypot(dx, dy);
    // A zero-length segment has no direction, so no head is drawn instead of dividing by zero.
    if (len <= 0) return;
    const double ux = dx / len, uy = dy / len;
    const double s = 3.2;
    poly({to,
          {to.x - s * ux + s * 0.55 * uy, to.y - s * uy - s * 0.55 * ux},
          {to.x - s * ux - s * 0.55 * uy, to.y - s * uy + s * 0.55 * ux}},
         c, c);
  }

  // Not owned; the context is created and destroyed by RibbonImage.
  wxGraphicsContext& m_gc;
};

// ---- parts several images share ----

// A sheet of paper with its corner folded.
void page(Icon& i, double x = 3, double y = 1.5, double w = 10, double h = 13) {
  // A pentagon with its top-right corner cut 3 units in each direction, followed by the fold's two
  // edges. The defaults span x 3 to 13 and y 1.5 to 14.5.
  i.poly({{x, y}, {x + w - 3, y}, {x + w, y + 3}, {x + w, y + h}, {x, y + h}}, kPaper, kInk);
  i.stroke({{x + w - 3, y}, {x + w - 3, y + 3}, {x + w, y + 3}}, kInk, 0.8);
}
// A database drum: an upright cylinder seen slightly from above.
void drum(Icon& i, double x = 2.5, double y = 2.5, double w = 9, double h = 11) {
  // The body starts at the top-left edge and sweeps the bottom half-ellipse from left (k = 0, x)
  // to right (k = 12, x + w). The sine pushes it down to y + h at the middle, then returns to the
  // top-right edge. With the defaults it covers x 2.5 to 11.5 and y 2.5 to 13.5.
  const double rx = w / 2, ry = 1.6, cx = x + rx;
  std::vector<IconPt> body{{x, y + ry}};
  for (int k = 0; k <= 12; ++k) {
    const double a = std::numbers::pi * k / 12;
    body.push_back({cx - rx * std::cos(a), y + h - ry + ry * std::sin(a)});
  }
  body.push_back({x + w, y + ry});
  // The top face is drawn after the body so its full ellipse covers the body's upper edge.
  i.polygon(body, kYellow, kInk);
  std::vector<IconPt> top;
  // A 24-sided polygon approximates the top ellipse, centred ry below y with radii rx and ry.
  for (int k = 0; k < 24; ++k) {
    const double a = 2 * std::numbers::pi * k / 24;
    top.push_back({cx + rx * std::cos(a), y + ry + ry * std::sin(a)});
  }
  i.polygon(top, kYellow, kInk);
}
// A square of triangles.
void mesh(Icon& i) {
  // Lines at 6 and 10 split the 12-unit square into three-by-three cells, and the three diagonals
  // cut cells into triangles.
  i.rect(2, 2, 12, 12, kSteel);
  for (double t : {6.0, 10.0}) {
    i.line({t, 2}, {t, 14}, kSteelLine, 0.8);
    i.line({2, t}, {14, t}, kSteelLine, 0.8);
  }
  i.line({2, 14}, {14, 2}, kSteelLine, 0.8);
  i.line({2, 10}, {10, 2}, kSteelLine, 0.8);
  i.line({6, 14}, {14, 6}, kSteelLine, 0.8);
}
// An X six units across, centred at (x, y). It defaults to the lower-right corner so it can
// overlay another image.
void badgeCross(Icon& i, double x = 11.5, double y = 11.5) {
  i.line({x - 3, y - 3}, {x + 3, y + 3}, kRed, 2.0);
  i.line({x + 3, y - 3}, {x - 3, y + 3}, kRed, 2.0);
}
void badgePlus(Icon& i, double x = 12, double y = 12) {
  i.line({x - 3, y}, {x + 3, y}, kGreen, 2.2);
  i.line({x, y - 3}, {x, y + 3}, kGreen, 2.2);
}
// A check mark at a fixed spot in the lower right, drawn over the welded plates.
void badgeCheck(Icon& i) { i.stroke({{8.5, 11.5}, {10.5, 14}, {15, 8.5}}, kGreen, 2.2); }
void magnifier(Icon& i, double x, double y, double r = 3.5) {
  i.circle(x, y, r, kWhite, kInk);
  i.line({x + r * 0.7, y + r * 0.7}, {x + r * 1.9, y + r * 1.9}, kInk, 2.2);
}
// Two plates side by side, welded when bead is set.
void plates(Icon& i, bool bead) {
  // The plates leave a gap from 7.5 to 8.5. The bead spans 6.5 to 9.5 and one unit taller at each
  // end, so it covers the gap and overlaps both plates because it is drawn after them.
  i.rect(1.5, 5, 6, 6, kSteel);
  i.rect(8.5, 5, 6, 6, kSteel);
  if (bead) i.rect(6.5, 4, 3, 8, kOrange, kOrange);
}
// A beam seen from the side.
void beam(Icon& i) { i.rect(1.5, 7, 13, 3, kSteel); }
// The small shape that transformations move.
void block(Icon& i, double x, double y, const wxColour& fill = kSteel) { i.rect(x, y, 6, 5, fill, kSteelLine); }
// A triangle pointing right, or its mirror image.
void flag(Icon& i, double x, bool mirrored, const wxColour& fill) {
  // The vertical edge stays at x; mirrored puts the triangle's point 5.5 units to the left instead
  // of the right.
  if (mirrored)
    i.poly({{x, 3}, {x, 13}, {x - 5.5, 13}}, fill, kSteelLine);
  else
    i.poly({{x, 3}, {x, 13}, {x + 5.5, 13}}, fill, kSteelLine);
}
// The horizontal edge stays at y; mirrored points the triangle 5.5 units up instead of down.
void flagDown(Icon& i, double y, bool mirrored, const wxColour& fill) {
  if (mirrored)
    i.poly({{3, y}, {13, y}, {13, y - 5.5}}, fill, kSteelLine);
  else
    i.poly({{3, y}, {13, y}, {13, y + 5.5}}, fill, kSteelLine);
}
// A diskette: the body, its label and its shutter.
void floppy(Icon& i) {
  // The body's top-right corner is cut to look like a diskette, and the two paper rectangles sit
  // over it.
  i.poly({{1.5, 1.5}, {12.5, 1.5}, {14.5, 3.5}, {14.5, 14.5}, {1.5, 14.5}}, kBlue, kInk);
  i.rect(4, 1.5, 7, 4.5, kPaper, kInk);
  i.rect(3.5, 8.5, 9, 6, kPaper, kInk);
}
// A window with a title bar.
void window(Icon& i, double x, double y, double w, double h) {
  // The 2.5-unit title bar is drawn over the top of the white frame.
  i.rect(x, y, w, h, kWhite, kInk);
  i.rect(x, y, w, 2.5, kBlue, kInk);
}

using IconDraw = void (*)(Icon&);

// Pairs the lookup key with a drawing function; the captureless lambdas in kImages convert to this
// plain function pointer.
struct Entry {
  const char* name;
  IconDraw draw;
};

// Looked up by name alone, so order does not matter. If a name appeared twice, only its first
// entry could be found.
const Entry kImages[] = {
    // ---- application menu ----
    {"new",
     [](Icon& i) {
       // The plus badge is moved in from its default to sit on the page's lower-right corner.
       page(i);
       badgePlus(i, 11.5, 11.5);
     }},
    {"open",
     [](Icon& i) {
       // A folder back with a tab, covered by a slanted front drawn second.
       i.poly({{1.5, 4}, {6, 4}, {7.5, 5.5}, {13, 5.5}, {13, 13.5}, {1.5, 13.5}}, kYellow, kInk);
       i.poly({{3.5, 8}, {15, 8}, {13, 13.5}, {1.5, 13.5}}, kOrange, kInk);
     }},
    {"save", [](Icon& i) { floppy(i); }},
    {"save_as",
     [](Icon& i) {
       floppy(i);
       // A diagonal pen stroke drawn over the diskette's lower right.
       i.stroke({{9, 14.5}, {15, 8.5}}, kOrange, 2.2);
     }},
    {"print_setup",
     [](Icon& i) {
       page(i, 2, 1.5, 9, 12);
       // A grey disc with a white hub drawn over the smaller page's corner.
       i.circle(11.5, 11.5, 3, kGrey, kInk);
       i.circle(11.5, 11.5, 1, kWhite, kInk);
     }},
    {"print",
     [](Icon& i) {
       // The paper in, the printer body, and the paper out are drawn in that order, so the output
       // sheet overlaps the body.
       i.rect(4, 1.5, 8, 5, kPaper, kInk);
       i.rect(1.5, 6, 13, 6, kGrey, kInk);
       i.rect(4, 10, 8, 4.5, kPaper, kInk);
       i.dot(12.5, 8, kGreen, 0.8);
     }},
    {"print_preview",
     [](Icon& i) {
       page(i, 2, 1.5, 9, 12);
       magnifier(i, 9.5, 9, 3);
     }},
    {"export_xml",
     [](Icon& i) {
       // The fixed page has room for centred text at y 10, below the folded corner.
       page(i);
       i.text(8, 10, "</>", 4.5, kBlue);
     }},
    {"export_polygon",
     [](Icon& i) {
       page(i);
       i.poly({{5, 12}, {6, 6}, {9, 5}, {11, 9}, {9.5, 12}}, kSteel);
     }},
    {"import_iges",
     [](Icon& i) {
       // The page is shifted right to leave room for the inward arrow on the left; export_iges
       // mirrors this layout.
       page(i, 5, 1.5, 9.5, 13);
       i.text(9.8, 11, "IG", 4, kInk);
       i.arrow({0.5, 6}, {7.5, 6}, kGreen);
     }},
    {"export_iges",
     [](Icon& i) {
       page(i, 1.5, 1.5, 9.5, 13);
       i.text(6.3, 11, "IG", 4, kInk);
       i.arrow({8.5, 6}, {15.5, 6}, kBlue);
     }},
    {"about",
     [](Icon& i) {
       // The outline uses the fill colour so the disc has no dark edge.
       i.circle(8, 8, 6.5, kBlue, kBlue);
       i.text(8, 8.3, "i", 9, kWhite);
     }},
    {"exit",
     [](Icon& i) {
       i.rect(2, 2, 7, 12, kOrange, kInk);
       // The arrow starts inside the door rectangle and leaves past its right edge.
       i.arrow({7, 8}, {15, 8}, kRed, 1.8);
     }},

    // ---- construction: edit and view ----
    {"undo", [](Icon& i) { i.arcArrow(8, 9, 5, -60, 160, kBlue); }},
    {"redo", [](Icon& i) { i.arcArrow(8, 9, 5, 240, 20, kBlue); }},
    {"delete", [](Icon& i) { badgeCross(i, 8, 8); }},
    {"change_sign",
     [](Icon& i) {
       // The square is split along its diagonal into a filled half and a white half, and the
       // symbol is drawn on the white half.
       i.poly({{2, 3}, {14, 3}, {2, 13}}, kSteel);
       i.poly({{14, 3}, {14, 13}, {2, 13}}, kWhite);
       i.text(11, 10, "\xC2\xB1", 6, kInk);
     }},
    {"full_view",
     [](Icon& i) {
       for (IconPt c : {IconPt{2, 2}, IconPt{14, 2}, IconPt{2, 14}, IconPt{14, 14}}) {
         // sx and sy point inward from each corner. For example, corner (14,2) gives sx = -1 and
         // sy = 1, so the L runs (14,6), (14,2), (10,2).
         const double sx = c.x < 8 ? 1 : -1, sy = c.y < 8 ? 1 : -1;
         i.stroke({{c.x, c.y + 4 * sy}, c, {c.x + 4 * sx, c.y}}, kInk, 1.4);
       }
       i.rect(5, 5.5, 6, 5, kSteel);
     }},
    {"rubber_zoom",
     [](Icon& i) {
       // A dashed closed rectangle; the first point is repeated because stroke never closes its
       // path.
       i.stroke({{1.5, 1.5}, {11, 1.5}, {11, 9}, {1.5, 9}, {1.5, 1.5}}, kInk, 1.0, true);
       magnifier(i, 9, 9, 3.5);
     }},
    {"shape_ids",
     [](Icon& i) {
       i.rect(1.5, 3, 13, 10, kSteel);
       i.text(8, 8, "ID", 6, kWhite);
     }},
    {"position_points",
     [](Icon& i) {
       i.rect(3, 4, 10, 8, kSteel);
       // Red dots mark the four corners of the rectangle drawn first.
       for (IconPt p : {IconPt{3, 4}, IconPt{13, 4}, IconPt{13, 12}, IconPt{3, 12}}) i.dot(p.x, p.y);
     }},
    {"show_materials",
     [](Icon& i) {
       i.rect(1.5, 2, 6, 6, kSteel);
       // Three squares with different fills; the bottom one overlaps the two above.
       i.rect(8.5, 2, 6, 6, kOrange, kInk);
       i.rect(5, 8.5, 6, 6, kGreen, kInk);
     }},
    {"background_color",
     [](Icon& i) {
       i.rect(1.5, 1.5, 13, 13, kWhite, kInk);
       // Three bands whose heights (4.3, 4.3 and 4.4) add up to the 13-unit square.
       i.rect(1.5, 1.5, 13, 4.3, kRed, kInk);
       i.rect(1.5, 5.8, 13, 4.3, kGreen, kInk);
       i.rect(1.5, 10.1, 13, 4.4, kBlue, kInk);
     }},
    {"grid",
     [](Icon& i) {
       // Four lines each way at 4-unit spacing give a three-by-three grid.
       for (double t : {2.0, 6.0, 10.0, 14.0}) {
         i.line({t, 2}, {t, 14}, kGrey, 0.9);
         i.line({2, t}, {14, t}, kGrey, 0.9);
       }
     }},

    // ---- construction: shapes ----
    {"rectangle", [](Icon& i) { i.rect(2, 4, 12, 8, kSteel); }},
    {"trapezoid",
     [](Icon& i) {
       // Wider at the bottom (1.5 to 14.5) than at the top (5 to 11).
       i.solid({{1.5, 12.5}, {14.5, 12.5}, {11, 3.5}, {5, 3.5}});
     }},
    {"disk", [](Icon& i) { i.circle(8, 8, 6, kSteel); }},
    {"triangle",
     [](Icon& i) {
       i.solid({{1.5, 13.5}, {14.5, 13.5}, {8, 2}});
     }},
    {"sector",
     [](Icon& i) {
       // A quarter disc centred at the lower-left corner (2.5, 13.5). The arc runs from (14, 13.5)
       // up to (2.5, 2), and the centre is added so the closed path forms the wedge.
       std::vector<IconPt> pts = Icon::arcPoints(2.5, 13.5, 11.5, 0, 90);
       pts.push_back({2.5, 13.5});
       i.polygon(pts, kSteel);
     }},
    {"fillet",
     [](Icon& i) {
       std::vector<IconPt> pts{{2.5, 13.5}};
       // An arc centred at the top-right corner, from 270 degrees at (13.5, 13.5) to 180 degrees
       // at (2.5, 2.5). Together with the start point (2.5, 13.5), the closed path is the corner
       // square minus the quarter circle.
       const std::vector<IconPt> arc = Icon::arcPoints(13.5, 2.5, 11, 270, 180);
       pts.insert(pts.end(), arc.begin(), arc.end());
       i.polygon(pts, kSteel);
     }},
    {"sector_chord", [](Icon& i) { i.polygon(Icon::arcPoints(8, 10.25, 6.25, -16.3, 196.3), kSteel); }},
    {"annulus",
     [](Icon& i) {
       // The white disc drawn over the steel one forms the hole.
       i.circle(8, 8, 6.5, kSteel);
       i.circle(8, 8, 3, kWhite);
     }},
    {"polygon",
     [](Icon& i) {
       i.solid({{1.5, 11}, {4.5, 2.5}, {12, 1.5}, {14.5, 9}, {8, 14.5}});
     }},
    {"extruded_tee",
     [](Icon& i) {
       // The flange spans the top; the stem runs down the middle from x 6.5 to 9.5.
       i.solid({{1.5, 2.5}, {14.5, 2.5}, {14.5, 6}, {9.5, 6}, {9.5, 14}, {6.5, 14}, {6.5, 6}, {1.5, 6}});
     }},
    {"formed_l",
     [](Icon& i) {
       std::vector<IconPt> pts{{4, 1.5}};
       // From 180 degrees at (4, 10) to 270 degrees at (8, 14), joining the vertical leg to the
       // horizontal one with a bend of radius 4.
       const std::vector<IconPt> bend = Icon::arcPoints(8, 10, 4, 180, 270, 8);
       pts.insert(pts.end(), bend.begin(), bend.end());
       pts.push_back({14.5, 14});
       // A wide dark stroke followed by a narrower steel stroke on the same path shows a thin
       // plate with outlined edges.
       i.stroke(pts, kSteelLine, 3.2);
       i.stroke(pts, kSteel, 1.6);
     }},
    {"extruded_l",
     [](Icon& i) {
       i.solid({{3, 1.5}, {6.5, 1.5}, {6.5, 10.5}, {14.5, 10.5}, {14.5, 14}, {3, 14}});
     }},
    {"ibeam",
     [](Icon& i) {
       // Twelve points trace both flanges and the web, going clockwise from the top-left corner.
       i.solid({{2, 2},
                {14, 2},
                {14, 5},
                {9.5, 5},
                {9.5, 11},
                {14, 11},
                {14, 14},
                {2, 14},
                {2, 11},
                {6.5, 11},
                {6.5, 5},
                {2, 5}});
     }},
    {"extruded_c",
     [](Icon& i) {
       // Like the I-beam with the right half of the web side removed, leaving the channel open to
       // the right.
       i.solid({{3, 2}, {13.5, 2}, {13.5, 5}, {6.5, 5}, {6.5, 11}, {13.5, 11}, {13.5, 14}, {3, 14}});
     }},
    {"extruded_z",
     [](Icon& i) {
       // The top flange extends right and the bottom flange extends left of the web from x 6.5 to
       // 9.5.
       i.solid({{6.5, 2}, {14.5, 2}, {14.5, 5}, {9.5, 5}, {9.5, 14}, {1.5, 14}, {1.5, 11}, {6.5, 11}});
     }},
    {"formed_z",
     [](Icon& i) {
       // The same two-stroke plate look as formed_l, with square corners.
       const std::vector<IconPt> pts{{14.5, 3}, {8, 3}, {8, 13}, {1.5, 13}};
       i.stroke(pts, kSteelLine, 3.2);
       i.stroke(pts, kSteel, 1.6);
     }},
    {"formed_c",
     [](Icon& i) {
       const std::vector<IconPt> pts{{13.5, 3}, {4, 3}, {4, 13}, {13.5, 13}};
       i.stroke(pts, kSteelLine, 3.2);
       i.stroke(pts, kSteel, 1.6);
     }},
    {"extruded_j",
     [](Icon& i) {
       // A top flange across the full width and a shorter lip at the bottom right.
       i.solid(
           {{1.5, 2}, {14.5, 2}, {14.5, 5}, {9.5, 5}, {9.5, 11}, {13, 11}, {13, 14}, {6.5, 14}, {6.5, 5}, {1.5, 5}});
     }},

    // ---- construction: points ----
    {"distance",
     [](Icon& i) {
       // The line joins the two dots drawn after it, so the dots sit on its ends.
       i.line({3, 12}, {13, 4}, kInk, 1.0);
       i.dot(3, 12);
       i.dot(13, 4);
       i.text(5, 5, "d", 6, kInk);
     }},
    {"deltas",
     [](Icon& i) {
       // The two dashed legs run horizontal and then vertical between the same end points as
       // distance.
       i.dashed({3, 12}, {13, 12});
       i.dashed({13, 12}, {13, 4});
       i.dot(3, 12);
       i.dot(13, 4);
     }},
    {"add_points",
     [](Icon& i) {
       i.line({2, 13}, {14, 3}, kInk, 1.0);
       i.dot(2, 13);
       i.dot(14, 3);
       // The green points lie on the line at about one third and two thirds of its length.
       i.dot(6, 9.7, kGreen, 1.3);
       i.dot(10, 6.3, kGreen, 1.3);
     }},
    {"intersections",
     [](Icon& i) {
       i.line({2, 3}, {14, 13}, kInk, 1.1);
       i.line({2, 13}, {14, 3}, kInk, 1.1);
       // The two diagonals cross at (8, 8), where the dot marks the intersection.
       i.dot(8, 8);
     }},
    {"angle_2",
     [](Icon& i) {
       i.line({2.5, 12.5}, {13, 5}, kInk, 1.0);
       i.dashed({2.5, 12.5}, {14, 12.5});
       // The arc spans 0 to 35 degrees, close to the line's slope of atan(7.5 / 10.5), about 35.5
       // degrees, so it sits between the dashed baseline and the line.
       i.arc(2.5, 12.5, 6, 0, 35, kBlue, 1.2);
       i.dot(2.5, 12.5);
       i.dot(13, 5);
     }},
    {"angle_3",
     [](Icon& i) {
       i.stroke({{13, 3}, {3, 12}, {14, 12}}, kInk, 1.0);
       // The sweep of 42 degrees matches the upper leg's slope of atan(9 / 10).
       i.arc(3, 12, 6, 0, 42, kBlue, 1.2);
       for (IconPt p : {IconPt{13, 3}, IconPt{3, 12}, IconPt{14, 12}}) i.dot(p.x, p.y);
     }},
    {"point_at_distance",
     [](Icon& i) {
       i.dot(2.5, 12.5);
       // The arrow stops short of the green target point, showing the distance still to go.
       i.arrow({2.5, 12.5}, {11, 5}, kInk);
       i.dot(13, 3.5, kGreen, 1.6);
     }},
    {"points_at_radius",
     [](Icon& i) {
       // The grey ring has the same 5.5 radius as the six green points placed on it.
       i.ring(8, 8, 5.5, kGrey, 0.8);
       i.dot(8, 8);
       for (int k = 0; k < 6; ++k) {
         // k * pi / 3 places the six points 60 degrees apart, starting at (13.5, 8).
         const double a = k * std::numbers::pi / 3;
         i.dot(8 + 5.5 * std::cos(a), 8 - 5.5 * std::sin(a), kGreen, 1.2);
       }
     }},
    {"keyin",
     [](Icon& i) {
       i.rect(1.5, 7, 13, 7, kWhite, kInk);
       // The last argument false draws the text in regular weight, not bold.
       i.text(8, 10.5, "x,y", 4.5, kInk, false);
       i.dot(8, 3.5);
     }},
    {"relative_point",
     [](Icon& i) {
       i.dot(3, 12.5);
       // A horizontal step and then a vertical step from the start dot, ending near the green
       // result point.
       i.arrow({3, 12.5}, {12, 12.5}, kInk);
       i.arrow({12, 12.5}, {12, 4.5}, kInk);
       i.dot(12, 3, kGreen, 1.6);
     }},
    {"delete_points",
     [](Icon& i) {
       for (IconPt p : {IconPt{3, 4}, IconPt{7, 8}, IconPt{4, 12}}) i.dot(p.x, p.y);
       badgeCross(i);
     }},
    {"calculator",
     [](Icon& i) {
       i.rect(3, 1.5, 10, 13, kGrey, kInk);
       i.rect(4.5, 3, 7, 3, kWhite, kInk);
       // Two rows of three white keys below the display.
       for (double y : {8.0, 11.0})
         for (double x : {5.5, 8.0, 10.5}) i.rect(x - 0.8, y, 1.6, 1.6, kWhite, kWhite);
     }},

    // ---- construction: transformations ----
    {"translate_all",
     [](Icon& i) {
       // Two blocks stacked on the left, both to be moved by the arrow.
       block(i, 1.5, 2);
       block(i, 1.5, 9);
       i.arrow({8.5, 8}, {15, 8}, kGreen, 1.6);
     }},
    {"translate",
     [](Icon& i) {
       block(i, 1.5, 5.5);
       i.arrow({8.5, 8}, {15, 8}, kGreen, 1.6);
     }},
    {"translate_duplicate",
     [](Icon& i) {
       block(i, 1.5, 2);
       // The second block is offset down and to the right, and the arrow bridges the two.
       block(i, 8.5, 9);
       i.arrow({5, 8}, {9.5, 8}, kGreen, 1.3);
     }},
    {"rotate_all",
     [](Icon& i) {
       // Two tilted blocks drawn as quadrilaterals, turned by the arrow that follows.
       i.solid({{4, 6}, {9, 3.5}, {11, 7.5}, {6, 10}});
       i.solid({{7, 10.5}, {12, 8}, {14, 12}, {9, 14.5}});
       // 200 down to 110 degrees runs clockwise over the top, with the head at the upper left.
       i.arcArrow(8, 8, 6.5, 200, 110, kGreen);
     }},
    {"rotate",
     [](Icon& i) {
       i.solid({{4.5, 7}, {10, 4}, {12, 8.5}, {6.5, 11.5}});
       i.arcArrow(8, 8, 6.5, 200, 110, kGreen);
     }},
    {"rotate_duplicate",
     [](Icon& i) {
       // The upright block is the original, and the tilted copy sits at the upper right.
       block(i, 1.5, 9.5);
       i.solid({{7, 4}, {12, 1.5}, {14.5, 6}, {9.5, 8.5}});
       i.arcArrow(8, 8, 6.5, 250, 110, kGreen);
     }},
    {"mirror_horizontal",
     [](Icon& i) {
       // The steel original points left of the red axis at x 8, and its white mirror image points
       // right.
       flag(i, 7, true, kSteel);
       flag(i, 9, false, kWhite);
       i.dashed({8, 1}, {8, 15}, kRed);
     }},
    {"mirror_vertical",
     [](Icon& i) {
       // The same layout turned on its side: the shapes sit above and below the horizontal axis at
       // y 8.
       flagDown(i, 7, true, kSteel);
       flagDown(i, 9, false, kWhite);
       i.dashed({1, 8}, {15, 8}, kRed);
     }},
    {"mirror_duplicate_horizontal",
     [](Icon& i) {
       // Both halves are steel, showing that the original is kept beside its mirror image.
       flag(i, 7, true, kSteel);
       flag(i, 9, false, kSteel);
       i.dashed({8, 1}, {8, 15}, kRed);
     }},
    {"mirror_duplicate_vertical",
     [](Icon& i) {
       flagDown(i, 7, true, kSteel);
       flagDown(i, 9, false, kSteel);
       i.dashed({1, 8}, {15, 8}, kRed);
     }},
    {"union",
     [](Icon& i) {
       // Outlines match the fill, so the two discs merge without a seam where they overlap.
       i.circle(5.5, 8, 4.5, kSteel, kSteel);
       i.circle(10.5, 8, 4.5, kSteel, kSteel);
       // The outline is drawn only on the outer sides. The left arc skips about 48 degrees on
       // either side of its rightward direction, and the right arc runs from 228 to 492 (132 +
       // 360) to skip its leftward side.
       i.arc(5.5, 8, 4.5, 48, 312, kSteelLine, 1.0);
       i.arc(10.5, 8, 4.5, 228, 492, kSteelLine, 1.0);
     }},
    {"undo_union",
     [](Icon& i) {
       // The rings are outlines only, and the red slash drawn over them marks the union as undone.
       i.ring(5.5, 8, 4.5, kSteelLine, 1.1);
       i.ring(10.5, 8, 4.5, kSteelLine, 1.1);
       i.line({2, 14}, {14, 2}, kRed, 1.6);
     }},

    // ---- materials ----
    {"database_create",
     [](Icon& i) {
       // The plus badge keeps its default position over the drum's lower right.
       drum(i);
       badgePlus(i);
     }},
    {"database_connect",
     [](Icon& i) {
       drum(i);
       // The arrow points from outside the image into the drum's lower right.
       i.arrow({15.5, 12}, {10, 12}, kGreen, 1.6);
     }},
    {"database_path",
     [](Icon& i) {
       drum(i);
       // The text is centred at the drum's lower-right edge.
       i.text(11.5, 12.5, "...", 6, kInk);
     }},
    {"materials_edit",
     [](Icon& i) {
       i.rect(1.5, 1.5, 6, 6, kSteel);
       i.rect(1.5, 8.5, 6, 6, kOrange, kInk);
       // A pencil shape across the lower right, over the gap between the two squares.
       i.poly({{9, 14}, {9.5, 11.5}, {14, 7}, {15.5, 8.5}, {11, 13}}, kYellow, kInk);
     }},
    {"material_all",
     [](Icon& i) {
       i.rect(1.5, 4, 6, 8, kOrange, kInk);
       i.rect(8.5, 4, 6, 8, kOrange, kInk);
     }},
    {"material_selected",
     [](Icon& i) {
       i.rect(1.5, 4, 6, 8, kSteel);
       i.rect(8.5, 4, 6, 8, kOrange, kInk);
       // A pointer drawn over the right-hand square.
       i.poly({{10, 8}, {10, 15.5}, {12, 13.5}, {14.5, 15}}, kWhite, kInk);
     }},

    // ---- computations ----
    {"precision", [](Icon& i) { i.text(8, 8, ".00", 7, kInk); }},
    {"section_properties",
     [](Icon& i) {
       // The same I-beam outline as the ibeam entry.
       i.solid({{2, 2},
                {14, 2},
                {14, 5},
                {9.5, 5},
                {9.5, 11},
                {14, 11},
                {14, 14},
                {2, 14},
                {2, 11},
                {6.5, 11},
                {6.5, 5},
                {2, 5}});
       // The red circle and cross mark the centre of the shape at (8, 8).
       i.ring(8, 8, 2.2, kRed, 1.2);
       i.line({8, 4.5}, {8, 11.5}, kRed, 1.0);
       i.line({4.5, 8}, {11.5, 8}, kRed, 1.0);
     }},
    {"mesh", [](Icon& i) { mesh(i); }},
    {"mesh_delete",
     [](Icon& i) {
       mesh(i);
       badgeCross(i);
     }},
    {"mesh_to_root",
     [](Icon& i) {
       mesh(i);
       // The arrow runs up the right-hand column of the mesh.
       i.arrow({12, 14}, {12, 5}, kGreen, 2.0);
     }},
    {"mesh_display",
     [](Icon& i) {
       mesh(i);
       // A white disc with an ink dot drawn over the mesh's lower-right corner.
       i.circle(12, 12, 3.3, kWhite, kInk);
       i.dot(12, 12, kInk, 1.3);
     }},
    {"element_ids",
     [](Icon& i) {
       mesh(i);
       // A white box covering the lower-right of the mesh, holding the label.
       i.rect(7, 7, 8, 8, kWhite, kInk);
       i.text(11, 11, "12", 5, kInk);
     }},
    {"node_ids",
     [](Icon& i) {
       mesh(i);
       // Red dots on mesh corners and on diagonal crossings.
       for (IconPt p : {IconPt{2, 2}, IconPt{14, 2}, IconPt{2, 14}, IconPt{6, 6}, IconPt{10, 10}})
         i.dot(p.x, p.y, kRed, 1.2);
     }},
    {"weld_create", [](Icon& i) { plates(i, true); }},
    {"weld_delete",
     [](Icon& i) {
       plates(i, true);
       // The cross is moved to (12, 12.5), next to the plates.
       badgeCross(i, 12, 12.5);
     }},
    {"weld_execute",
     [](Icon& i) {
       plates(i, true);
       badgeCheck(i);
     }},
    {"bending_unrestrained",
     [](Icon& i) {
       beam(i);
       // The arc arrow runs counter-clockwise from 200 to 340 degrees, passing under the beam's
       // centre.
       i.arcArrow(8, 8.5, 6, 200, 340, kRed);
     }},
    {"bending_restrained",
     [](Icon& i) {
       beam(i);
       // A thick vertical line at the beam's left end stands for the restraint.
       i.line({1.5, 4}, {1.5, 13}, kInk, 1.6);
       i.arcArrow(8, 8.5, 6, 200, 340, kRed);
     }},
    {"plastic",
     [](Icon& i) {
       // Two opposite quadrants, red and blue, divided by the vertical ink line at x 8.
       i.rect(8, 2, 6, 6, kRed, kRed);
       i.rect(2, 8, 6, 6, kBlue, kBlue);
       i.line({8, 1.5}, {8, 14.5}, kInk, 1.2);
     }},
    {"cozzone",
     [](Icon& i) {
       // The same split as plastic, with tapered blocks in place of squares.
       i.poly({{8, 2}, {14, 2}, {11, 8}, {8, 8}}, kRed, kRed);
       i.poly({{8, 8}, {5, 8}, {2, 14}, {8, 14}}, kBlue, kBlue);
       i.line({8, 1.5}, {8, 14.5}, kInk, 1.2);
     }},
    {"unsymmetric",
     [](Icon& i) {
       i.solid({{3, 1.5}, {6.5, 1.5}, {6.5, 10.5}, {14.5, 10.5}, {14.5, 14}, {3, 14}});
       // The red line is drawn across the L section, which is not symmetric.
       i.line({1, 13}, {15, 3}, kRed, 1.2);
     }},
    {"load_condition",
     [](Icon& i) {
       i.rect(2, 11, 12, 3.5, kSteel);
       // The arrow ends just above the bar's top edge at y 11.
       i.arrow({8, 1}, {8, 10}, kRed, 1.6);
     }},
    {"convert_forces",
     [](Icon& i) {
       i.arrow({2, 5}, {14, 5}, kRed, 1.4);
       // Two arrows in opposite directions, one red and one blue.
       i.arrow({14, 11}, {2, 11}, kBlue, 1.4);
     }},
    {"project_forces",
     [](Icon& i) {
       // The dashed lines are the horizontal and vertical legs reaching from the arrow's head.
       i.dashed({13, 3}, {13, 13});
       i.dashed({3, 3}, {13, 3});
       i.arrow({3, 13}, {12, 4}, kRed, 1.5);
     }},
    {"ramberg_osgood",
     [](Icon& i) {
       // The axes first, then a curve that rises steeply and flattens out.
       i.stroke({{2, 1.5}, {2, 14}, {15, 14}}, kInk, 1.1);
       i.stroke({{2, 14}, {5, 7}, {7, 4.5}, {10, 3.5}, {14.5, 3}}, kRed, 1.5);
     }},

    // ---- settings ----
    {"units",
     [](Icon& i) {
       // A ruler tilted 45 degrees.
       i.poly({{1, 10}, {10, 1}, {15, 6}, {6, 15}}, kYellow, kInk);
       for (int k = 1; k < 6; ++k) {
         // Tick bases step 1.5 units along the ruler's upper edge. Odd k gives a short tick of 1.6
         // and even k a long tick of 2.6.
         const double x = 1 + 1.5 * k, y = 10 - 1.5 * k;
         i.line({x, y}, {x + (k % 2 ? 1.6 : 2.6), y + (k % 2 ? 1.6 : 2.6)}, kInk, 0.8);
       }
     }},
    {"style",
     [](Icon& i) {
       // A palette disc with four coloured dots and a white thumb hole.
       i.circle(8, 8, 6.5, kPaper, kInk);
       i.dot(5, 6, kRed, 1.5);
       i.dot(8, 4.5, kGreen, 1.5);
       i.dot(11, 6, kBlue, 1.5);
       i.dot(11, 10, kYellow, 1.5);
       i.circle(6, 10.5, 1.7, kWhite, kInk);
     }},
    {"caption_bar",
     [](Icon& i) {
       window(i, 1.5, 1.5, 13, 13);
       // A yellow band drawn just below the title bar highlights it.
       i.rect(1.5, 4, 13, 3, kYellow, kInk);
     }},
    {"windows",
     [](Icon& i) {
       // The second window is drawn later, so it overlaps the lower right of the first.
       window(i, 1.5, 1.5, 9, 8);
       window(i, 5.5, 6.5, 9, 8);
     }},
};

// A linear scan comparing each name with strcmp; a null or unknown name gives nullptr.
const Entry* find(const char* name) {
  if (name == nullptr) return nullptr;
  const auto it = std::find_if(std::begin(kImages), std::end(kImages),
                               [name](const Entry& e) { return std::strcmp(e.name, name) == 0; });
  return it == std::end(kImages) ? nullptr : &*it;
}

}  // namespace

// True exactly when find matches the name.
bool HasRibbonImage(const char* name) { return find(name) != nullptr; }

wxBitmap RibbonImage(const char* name, int size) {
  const Entry* entry = find(name);
  // Returns an empty bitmap for an unknown name or a size of zero or less, before any image is
  // allocated.
  if (entry == nullptr || size <= 0) return wxBitmap();
  wxImage image(size, size);
  // Every alpha byte is set to zero so pixels the drawing does not touch stay fully transparent.
  // The product is computed in size_t so a large size cannot overflow an int.
  image.InitAlpha();
  std::fill_n(image.GetAlpha(), static_cast<size_t>(size) * static_cast<size_t>(size), 0);
  {
    // The context lives in its own block because a wxImage context writes its drawing back into
    // the image when it is destroyed, and that must happen before the bitmap is made.
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(image));
    if (!gc) return wxBitmap();
    gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
    // Maps the 16-unit grid onto the bitmap; for size 24 the scale is 1.5, so grid point (8, 8)
    // lands at pixel (12, 12).
    gc->Scale(size / 16.0, size / 16.0);
    Icon icon(*gc);
    // Calls the entry's drawing function.
    entry->draw(icon);
  }
  // Built after the context's block has closed, so the bitmap includes the finished drawing and
  // the transparent background.
  return wxBitmap(image);
}
