// The labels of the current sub-section's meshes: node identifiers and
// element numbers, each where the element and node value picks look for it.
#include "analysis/views/COpenGLView.h"
#include "drevoline/mesh/CFENodeAnalysis.h"
#include "drevoline/mesh/CFEQuad4.h"
#include "drevoline/mesh/CFETrng3.h"
#include "drevoline/mesh/CMesh.h"
#include "drevoline/section/CSubSection.h"
#include "lorimant/view/CThickSectionView.h"
#include "lorimant/view/CThickSectionViewInternals.h"

namespace {

// Labels lie over the section: no lighting, no depth test, flat shading.
void labelOverlay() {
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glShadeModel(GL_FLAT);
}

CStringA labelText(int n) {
  CStringA text;
  text.Format("%d", n);
  return text;
}

// Window pixels of model points through the current matrices.
struct PixelsOf {
  GLdouble modelView[16];
  GLdouble proj[16];
  GLint viewport[4];
  PixelsOf() {
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    glGetDoublev(GL_PROJECTION_MATRIX, proj);
    glGetIntegerv(GL_VIEWPORT, viewport);
  }
  // The box of a label at p, given relative to p's pixel; false when p
  // does not project.
  bool boxAt(const Point<double>& p, const PixelBox& relative, PixelBox& box) const {
    GLdouble x = 0.0, y = 0.0, z = 0.0;
    if (gluProject(p.x, p.y, 0.0, modelView, proj, viewport, &x, &y, &z) != GL_TRUE) return false;
    box = relative.moved(x, y);
    return true;
  }
};

// A text of extent e centred on a point ("cc"), relative to the point: the
// white box text3DwithBackground fills (5 pixels under the base line), or
// the glyphs alone with room for descenders.
PixelBox centredText(const CSize& e, bool background) {
  const double x = -static_cast<double>(e.cx / 2), y = -static_cast<double>(e.cy / 2);
  return background ? PixelBox{x - 1.0, y - 5.0, x + e.cx + 1.0, y + e.cy + 1.0}
                    : PixelBox{x, y - 3.0, x + e.cx, y + e.cy};
}

}  // namespace

void CThickSectionView::drawNodeNumbers(CSubSection* sub) {
  if (sub == nullptr) return;
  labelOverlay();
  // A node label that would cover the result overlays' labels or drawings
  // (the colour scale, its values, the arrows) is left out.
  const PixelsOf pixels;
  for (CMesh* mesh : sub->meshes) {
    for (const auto& node : mesh->nodes) {
      if (!node) continue;
      const CStringA text = labelText(node->id());
      PixelBox box;
      if (pixels.boxAt(node->position, centredText(textExtent(text, -1), true), box) && !m_in->labelLayout.isClear(box))
        continue;
      text3DwithBackground(node->position.x, node->position.y, 0.0, 0.0f, 0.0f, 0.0f, "cc", text, 1.0f, 1.0f, 1.0f, -1);
    }
    glFlush();
  }
  glEnable(GL_DEPTH_TEST);
}

void CThickSectionView::drawElementNumbers(CSubSection* sub) {
  if (sub == nullptr) return;
  labelOverlay();
  // Left out where it would cover the result overlays, as node labels.
  const PixelsOf pixels;
  const auto label = [&](const Point<double>& c, int n) {
    const CStringA text = labelText(n);
    PixelBox box;
    if (pixels.boxAt(c, centredText(textExtent(text, -1), false), box) && !m_in->labelLayout.isClear(box)) return;
    text3D(c.x, c.y, 0.0, 0.0f, 0.0f, 0.6f, "cc", text, -1);
  };
  for (CMesh* mesh : sub->meshes) {
    for (const auto& e : mesh->quad4Elements) label(e->center(), e->number);
    for (const auto& e : mesh->trng3Elements) label(e->center(), e->id);
    glFlush();
  }
  glEnable(GL_DEPTH_TEST);
}
