// The section tree's pictures, drawn with a graphics context into images
// with an alpha channel.
#include "lorimant/app/SectionTreeImages.h"

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/imaglist.h>
#include <wx/pen.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "lorimant/view/SectionTreeModel.h"

namespace {

using Draw = std::function<void(wxGraphicsContext&)>;

// Pi to double precision, for the arc angles, which are in radians.
constexpr double kPi = 3.14159265358979323846;
const wxColour kSolid(74, 125, 181);   // a section's material
const wxColour kEdge(36, 64, 98);      // its outline
const wxColour kFolder(233, 190, 88);  // a sub-section
const wxColour kFolderEdge(150, 110, 30);
// This pair is used only by the current sub-section's picture (index 4).
const wxColour kCurrent(96, 178, 86);  // the current sub-section
const wxColour kCurrentEdge(44, 110, 40);

// The path moves to the first point, adds a line to each later one, and CloseSubpath adds the edge
// back to the start. DrawPath then fills with fill and strokes a 1-pixel edge. Coordinates ending
// in .5 put those 1-pixel edges on pixel centres of the 16x16 image, so they stay sharp.
void fillPolygon(wxGraphicsContext& gc, std::initializer_list<wxPoint2DDouble> points, const wxColour& fill = kSolid,
                 const wxColour& edge = kEdge) {
  wxGraphicsPath path = gc.CreatePath();
  bool first = true;
  for (const wxPoint2DDouble& p : points) {
    if (first)
      path.MoveToPoint(p);
    else
      path.AddLineToPoint(p);
    first = false;
  }
  path.CloseSubpath();
  gc.SetBrush(wxBrush(fill));
  gc.SetPen(wxPen(edge, 1));
  gc.DrawPath(path);
}

// A thin plate bent along the points (a formed profile).
void strokeLine(wxGraphicsContext& gc, std::initializer_list<wxPoint2DDouble> points, double width = 2.2) {
  // The points are copied into a vector to give StrokeLines a count and a contiguous array.
  std::vector<wxPoint2DDouble> list(points);
  // Mitre joins keep the bends square, and butt caps end the plate exactly at its end points.
  // Nothing is filled, so only the 2.2-pixel line shows.
  wxGraphicsPen pen = gc.CreatePen(wxGraphicsPenInfo(kSolid, width).Join(wxJOIN_MITER).Cap(wxCAP_BUTT));
  gc.SetPen(pen);
  gc.StrokeLines(list.size(), list.data());
}

void folder(wxGraphicsContext& gc, const wxColour& fill, const wxColour& edge) {
  // The body's top is at y 5 and the tab's top at 3.5, with a slope from x 6.5 to 8 between them.
  fillPolygon(gc, {{1.5, 3.5}, {6.5, 3.5}, {8, 5}, {14.5, 5}, {14.5, 13.5}, {1.5, 13.5}}, fill, edge);
  gc.SetPen(wxPen(edge, 1));
  // A line in the edge colour, 1.5 pixels below the body's top.
  gc.StrokeLine(1.5, 6.5, 14.5, 6.5);
}

void circle(wxGraphicsContext& gc, double x, double y, double r, const wxColour& fill) {
  gc.SetBrush(wxBrush(fill));
  gc.SetPen(wxPen(kEdge, 1));
  // DrawEllipse takes a bounding box, so centre and radius become corner (x-r, y-r) and size 2r.
  // For example, the disk (8, 8, 6.5) spans 1.5 to 14.5.
  gc.DrawEllipse(x - r, y - r, 2 * r, 2 * r);
}

// A pie (or, with chord, a segment) from angle a to b (radians, y down).
void pie(wxGraphicsContext& gc, double cx, double cy, double r, double a, double b, bool chord) {
  wxGraphicsPath path = gc.CreatePath();
  // Without chord the path starts at the centre, so closing it gives a wedge. With chord it starts
  // at the arc's start, so closing joins the arc's two ends with a straight line.
  if (!chord) path.MoveToPoint(cx, cy);
  // With y down, angles grow clockwise: -π/2 points up and 0 points right. The sector (index 19)
  // centred at (2.5, 13.5) with radius 11.5 therefore spans up to y 2 and right to x 14.
  path.AddArc(cx, cy, r, a, b, true);
  path.CloseSubpath();
  gc.SetBrush(wxBrush(kSolid));
  gc.SetPen(wxPen(kEdge, 1));
  gc.DrawPath(path);
}

// The drawing of each index, in index order.
std::vector<Draw> drawings() {
  // A picture's position in this list is its image index. CreateSectionTreeImages adds entries by
  // position, so inserting one shifts every later picture.
  return {
      // 0 document and sub-section
      [](wxGraphicsContext& gc) { folder(gc, kFolder, kFolderEdge); },
      // 1 (not shown by any row) a sheet
      [](wxGraphicsContext& gc) {
        fillPolygon(gc, {{3.5, 1.5}, {10, 1.5}, {12.5, 4}, {12.5, 14.5}, {3.5, 14.5}}, *wxWHITE, wxColour(90, 90, 90));
      },
      // 2 mesh: a patch of triangles
      [](wxGraphicsContext& gc) {
        fillPolygon(gc, {{1.5, 1.5}, {14.5, 1.5}, {14.5, 14.5}, {1.5, 14.5}}, wxColour(210, 226, 245));
        gc.SetPen(wxPen(kEdge, 1));
        // 5.83 and 10.17 split 1.5 to 14.5 into thirds (13 / 3 ≈ 4.33), giving a 3x3 grid.
        for (double k : {5.83, 10.17}) {
          gc.StrokeLine(k, 1.5, k, 14.5);
          gc.StrokeLine(1.5, k, 14.5, k);
        }
        // This diagonal and the two parallel to it (x + y = 11.67 and 20.33) pass through the
        // grid's corners. Each of the nine cells is cut into two triangles.
        gc.StrokeLine(1.5, 14.5, 14.5, 1.5);
        gc.StrokeLine(1.5, 10.17, 10.17, 1.5);
        gc.StrokeLine(5.83, 14.5, 14.5, 5.83);
      },
      // 3 union: two shapes made one
      [](wxGraphicsContext& gc) {
        wxGraphicsPath path = gc.CreatePath();
        path.AddCircle(6, 8, 5);
        path.AddCircle(10, 8, 5);
        gc.SetBrush(wxBrush(kSolid));
        gc.SetPen(*wxTRANSPARENT_PEN);
        // Both circles are in one path filled with the winding rule, so their overlap is filled
        // once rather than left as a hole, and there is no outline.
        gc.FillPath(path, wxWINDING_RULE);
        gc.SetPen(wxPen(kEdge, 1));
        // The circles meet at x 8, y 8 ± √21 (about 3.42 to 12.58). This seam from 3.6 to 12.4
        // stays just inside them.
        gc.StrokeLine(8, 3.6, 8, 12.4);
      },
      // 4 current sub-section
      [](wxGraphicsContext& gc) {
        folder(gc, kCurrent, kCurrentEdge);
        // A white 2-pixel tick is drawn over the green folder.
        gc.SetPen(wxPen(*wxWHITE, 2));
        const wxPoint2DDouble tick[] = {{5, 10}, {7.5, 12}, {11.5, 7.5}};
        gc.StrokeLines(3, tick);
      },
      // 5 material: a bar of metal
      [](wxGraphicsContext& gc) {
        // The top, side and front faces are drawn in that order, lightest to darkest with the
        // front in between. The front is drawn last, so its outline lies over the edges it shares
        // with the others.
        fillPolygon(gc, {{1.5, 6.5}, {5.5, 2.5}, {14.5, 2.5}, {10.5, 6.5}}, wxColour(200, 205, 212),
                    wxColour(80, 84, 90));
        fillPolygon(gc, {{10.5, 6.5}, {14.5, 2.5}, {14.5, 9.5}, {10.5, 13.5}}, wxColour(120, 126, 134),
                    wxColour(80, 84, 90));
        fillPolygon(gc, {{1.5, 6.5}, {10.5, 6.5}, {10.5, 13.5}, {1.5, 13.5}}, wxColour(165, 171, 180),
                    wxColour(80, 84, 90));
      },
      // 6 I-beam
      [](wxGraphicsContext& gc) {
        // The flanges are 3 pixels thick (1.5 to 4.5 and 11.5 to 14.5), and the web runs from x
        // 6.5 to 9.5.
        fillPolygon(gc, {{2.5, 1.5},
                         {13.5, 1.5},
                         {13.5, 4.5},
                         {9.5, 4.5},
                         {9.5, 11.5},
                         {13.5, 11.5},
                         {13.5, 14.5},
                         {2.5, 14.5},
                         {2.5, 11.5},
                         {6.5, 11.5},
                         {6.5, 4.5},
                         {2.5, 4.5}});
      },
      // 7 formed C
      [](wxGraphicsContext& gc) {
        // An open polyline stroked as a plate, not a filled outline, like the other formed
        // profiles.
        strokeLine(gc, {{12.5, 2.5}, {4, 2.5}, {4, 13.5}, {12.5, 13.5}});
      },
      // 8 formed Z
      [](wxGraphicsContext& gc) {
        strokeLine(gc, {{2.5, 2.5}, {8, 2.5}, {8, 13.5}, {13.5, 13.5}});
      },
      // 9 extruded Z
      [](wxGraphicsContext& gc) {
        fillPolygon(
            gc, {{1.5, 1.5}, {9.5, 1.5}, {9.5, 11.5}, {14.5, 11.5}, {14.5, 14.5}, {6.5, 14.5}, {6.5, 4.5}, {1.5, 4.5}});
      },
      // 10 extruded T
      [](wxGraphicsContext& gc) {
        fillPolygon(
            gc, {{1.5, 1.5}, {14.5, 1.5}, {14.5, 4.5}, {9.5, 4.5}, {9.5, 14.5}, {6.5, 14.5}, {6.5, 4.5}, {1.5, 4.5}});
      },
      // 11 extruded J
      [](wxGraphicsContext& gc) {
        fillPolygon(gc, {{6.5, 1.5},
                         {14.5, 1.5},
                         {14.5, 4.5},
                         {9.5, 4.5},
                         {9.5, 14.5},
                         {1.5, 14.5},
                         {1.5, 9.5},
                         {4.5, 9.5},
                         {4.5, 11.5},
                         {6.5, 11.5}});
      },
      // 12 extruded L
      [](wxGraphicsContext& gc) {
        fillPolygon(gc, {{2.5, 1.5}, {5.5, 1.5}, {5.5, 11.5}, {14.5, 11.5}, {14.5, 14.5}, {2.5, 14.5}});
      },
      // 13 formed L
      [](wxGraphicsContext& gc) {
        strokeLine(gc, {{4, 1.5}, {4, 12.5}, {14.5, 12.5}});
      },
      // 14 extruded C
      [](wxGraphicsContext& gc) {
        fillPolygon(
            gc,
            {{2.5, 1.5}, {13.5, 1.5}, {13.5, 4.5}, {5.5, 4.5}, {5.5, 11.5}, {13.5, 11.5}, {13.5, 14.5}, {2.5, 14.5}});
      },
      // 15 rectangle
      [](wxGraphicsContext& gc) {
        fillPolygon(gc, {{1.5, 4.5}, {14.5, 4.5}, {14.5, 11.5}, {1.5, 11.5}});
      },
      // 16 parallelogram
      [](wxGraphicsContext& gc) {
        fillPolygon(gc, {{5.5, 3.5}, {14.5, 3.5}, {10.5, 12.5}, {1.5, 12.5}});
      },
      // 17 disk
      [](wxGraphicsContext& gc) { circle(gc, 8, 8, 6.5, kSolid); },
      // 18 triangle
      [](wxGraphicsContext& gc) {
        fillPolygon(gc, {{8, 1.5}, {14.5, 14.5}, {1.5, 14.5}});
      },
      // 19 sector
      [](wxGraphicsContext& gc) { pie(gc, 2.5, 13.5, 11.5, -kPi / 2, 0, false); },
      // 20 fillet: the corner a quarter circle leaves in a square
      [](wxGraphicsContext& gc) {
        wxGraphicsPath path = gc.CreatePath();
        path.MoveToPoint(2.5, 2.5);
        path.AddLineToPoint(2.5, 13.5);
        path.AddLineToPoint(13.5, 13.5);
        // The arc is centred on the square's top-right corner with radius 11. It runs from π/2,
        // which points down to (13.5, 13.5) where the last line ended, to π, which points left
        // back to (2.5, 2.5). The filled region is the corner between the square's bottom-left and
        // the arc.
        path.AddArc(13.5, 2.5, 11, kPi / 2, kPi, true);
        path.CloseSubpath();
        gc.SetBrush(wxBrush(kSolid));
        gc.SetPen(wxPen(kEdge, 1));
        gc.DrawPath(path);
      },
      // 21 annulus
      [](wxGraphicsContext& gc) {
        wxGraphicsPath path = gc.CreatePath();
        path.AddCircle(8, 8, 6.5);
        path.AddCircle(8, 8, 3.5);
        gc.SetBrush(wxBrush(kSolid));
        gc.SetPen(wxPen(kEdge, 1));
        // With the odd-even rule, points inside both circles are crossed twice and stay empty,
        // leaving a ring 3 pixels wide.
        gc.DrawPath(path, wxODDEVEN_RULE);
      },
      // 22 sector chord: a segment of a disk
      [](wxGraphicsContext& gc) { pie(gc, 8, 13.5, 9, -kPi * 0.92, -kPi * 0.08, true); },
      // 23 polygon
      [](wxGraphicsContext& gc) {
        fillPolygon(gc, {{4.5, 1.5}, {13.5, 3.5}, {14.5, 10.5}, {8.5, 14.5}, {1.5, 9.5}});
      },
      // 24 load condition: a force with its moment
      [](wxGraphicsContext& gc) {
        const wxColour red(200, 40, 40);
        gc.SetPen(wxPen(red, 2));
        gc.StrokeLine(8, 1.5, 8, 10);
        gc.SetBrush(wxBrush(red));
        gc.SetPen(wxPen(red, 1));
        wxGraphicsPath head = gc.CreatePath();
        head.MoveToPoint(4, 9);
        // The head's base at y 9 overlaps the shaft's end at y 10, so no gap shows between them.
        head.AddLineToPoint(12, 9);
        head.AddLineToPoint(8, 14.5);
        head.CloseSubpath();
        gc.FillPath(head);
      },
  };
}

wxBitmap draw(const Draw& drawing) {
  // Every alpha value is set to 0, so pixels the drawing does not touch stay transparent.
  wxImage image(16, 16);
  image.InitAlpha();
  std::fill(image.GetAlpha(), image.GetAlpha() + 16 * 16, 0);
  {
    // The context writes its drawing back into image when it is destroyed. The inner scope ends it
    // before the image becomes a bitmap.
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(image));
    gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
    drawing(*gc);
  }
  return wxBitmap(image);
}

}  // namespace

wxBitmap SectionTreeBitmap(int index) {
  // The drawing functions are built once. Each call still renders a new bitmap. An index outside
  // the list gives an invalid wxBitmap.
  static const std::vector<Draw> all = drawings();
  if (index < 0 || index >= static_cast<int>(all.size())) return wxBitmap();
  return draw(all[index]);
}

wxImageList* CreateSectionTreeImages() {
  // No mask is used because the pictures carry alpha. Adding indices 0 to Count − 1 in order makes
  // each image's index in the list equal its SectionTreeImage value.
  auto* images = new wxImageList(16, 16, false, SectionTreeImage::Count);
  for (int i = 0; i < SectionTreeImage::Count; ++i) images->Add(SectionTreeBitmap(i));
  return images;
}

wxBitmap SectionTreeMenuButtonBitmap() {
  return draw([](wxGraphicsContext& gc) {
    folder(gc, kFolder, kFolderEdge);
    const wxColour green(40, 150, 50);
    // A green plus, 3 pixels thick and 8 long, centred at (11.5, 11.5) over the folder's lower
    // right.
    gc.SetPen(wxPen(green, 3));
    gc.StrokeLine(11.5, 7.5, 11.5, 15.5);
    gc.StrokeLine(7.5, 11.5, 15.5, 11.5);
  });
}
