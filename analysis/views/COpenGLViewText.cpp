// The OpenGL view: bitmap-font lists, flat labels, value markers, labelled
// arrows and the outline of a thick line.
#include <GL/osmesa.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "analysis/views/COpenGLView.h"
#include "platform/gl/GlyphFont.h"

namespace {

// The longest label the text operations draw.
constexpr int kLabelChars = 219;

// The 2-D pixel overlay of the text operations: the current colour saved,
// lighting, depth test, texturing, culling, texture generation and dither
// off (they stay off), flat shading, and both matrices pushed and set to
// window pixels; the destructor restores the colour and pops the matrices.
class PixelOverlay {
 public:
  PixelOverlay(int width, int height) {
    glGetFloatv(GL_CURRENT_COLOR, m_colour);
    for (GLenum cap :
         {GL_LIGHTING, GL_DEPTH_TEST, GL_TEXTURE_2D, GL_CULL_FACE, GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_DITHER})
      glDisable(cap);
    glShadeModel(GL_FLAT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluOrtho2D(0, width, 0, height);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
  }
  ~PixelOverlay() {
    glColor4fv(m_colour);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
  }
  PixelOverlay(const PixelOverlay&) = delete;
  PixelOverlay& operator=(const PixelOverlay&) = delete;

 private:
  GLfloat m_colour[4] = {};
};

// The window position of a model point through the current matrices.
bool project(double x, double y, double z, double& wx, double& wy) {
  GLdouble model[16], proj[16];
  GLint viewport[4];
  glGetDoublev(GL_MODELVIEW_MATRIX, model);
  glGetDoublev(GL_PROJECTION_MATRIX, proj);
  glGetIntegerv(GL_VIEWPORT, viewport);
  GLdouble wz = 0;
  return gluProject(x, y, z, model, proj, viewport, &wx, &wy, &wz) == GL_TRUE;
}

// A text's width and the height used to place it: tmHeight less the
// external leading, the descent and the internal leading.
struct TextBox {
  int cx = 0;
  int h = 0;
};

TextBox measure(const GlyphFont* font, const CStringA& text) {
  if (font == nullptr) return {};
  const TEXTMETRIC& tm = font->metrics();
  return {static_cast<int>(font->extent(text.GetString()).cx),
          static_cast<int>(tm.tmHeight - tm.tmExternalLeading - tm.tmDescent - tm.tmInternalLeading)};
}

// Moves the raster position by the placement's two letters.
void place(const char* placement, const TextBox& box, double& wx, double& wy) {
  if (placement == nullptr || placement[0] == '\0') return;
  if (placement[0] == 'c')
    wx -= box.cx / 2;
  else if (placement[0] == 'r')
    wx -= box.cx;
  if (placement[1] == 'c')
    wy -= box.h / 2;
  else if (placement[1] == 't')
    wy -= box.h;
}

// Sets the raster position to window pixel (wx, wy) inside a PixelOverlay.
// glRasterPos at a point outside the viewport leaves the position invalid
// and the text that follows undrawn, while its background box still shows:
// the position is set at the origin and moved from there, which keeps it
// valid, so that a text reaching past the edge is only cut there.
void rasterAt(double wx, double wy) {
  glRasterPos2d(0.0, 0.0);
  glBitmap(0, 0, 0.0f, 0.0f, static_cast<GLfloat>(wx), static_cast<GLfloat>(wy), nullptr);
}

CStringA cut(const CStringA& text) { return text.GetLength() > kLabelChars ? text.Left(kLabelChars) : text; }

}  // namespace

void COpenGLView::GLTextOut(UINT listBase, const char* text) {
  if (listBase == 0 || text == nullptr) {
    std::fputs("GLTextOut::invalid id or textstring\n", stderr);
    return;
  }
  glPushAttrib(GL_LIST_BIT);
  glListBase(listBase);
  glCallLists(static_cast<GLsizei>(std::strlen(text)), GL_UNSIGNED_BYTE, text);
  glPopAttrib();
  errCheck();
}

void COpenGLView::SetDefaultFonts(const wchar_t* unused, const wchar_t* face) { GenerateDefaultFonts(unused, face); }

void COpenGLView::GenerateDefaultFonts(const wchar_t* /*unused*/, const wchar_t* face) {
  if (m_DefaultFlatTextID != -1) return;
  m_DefaultFlatTextID = static_cast<int>(GenerateBitmapListForFont(face));
  m_GridLabelFontId = ensureCurrent() ? glGenLists(256) : 0;
  m_pGridLabelFont = CreateFontW(m_GridLabelFontId, -10);
  m_bFont = 1;
}

UINT COpenGLView::GenerateBitmapListForFont(const wchar_t* face) {
  CString text;
  if (!ensureCurrent()) {
    text.Format(L"GenerateBitmapList: id:%d\n", -1);
    message(text, L"");
    return 0;
  }
  const GLuint base = glGenLists(256);
  if (base == 0) {
    text.Format(L"GenerateBitmapList: id:%d\n", 0);
    message(text, L"");
    return 0;
  }
  std::shared_ptr<const GlyphFont> font;
  if (face != nullptr) {
    LOGFONT f;
    f.lfHeight = -8;
    f.lfWeight = FW_NORMAL;
    f.lfFaceName = face;
    font = GlyphFont::open(f);
  } else {
    font = GlyphFont::systemFont();
  }
  if (!font || !font->buildLists(base)) {
    text.Format(L"success:%d", font ? 1 : 0);
    message(text, L"");
    glDeleteLists(base, 256);
    return 0;
  }
  return base;
}

std::unique_ptr<CFont> COpenGLView::CreateFontW(UINT listBase, int height) {
  auto font = std::make_unique<CFont>();
  font->CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                   DEFAULT_QUALITY, FF_SWISS | DEFAULT_PITCH, L"Arial");
  if (listBase != 0 && ensureCurrent()) {
    if (const auto glyphs = GlyphFont::open(font->logFont())) glyphs->buildLists(listBase);
  }
  return font;
}

namespace {

// The font a label is measured in: the grid-label font for its lists, the
// system font (what the default lists hold) otherwise.
std::shared_ptr<const GlyphFont> measuringFont(const COpenGLView& view, int fontList) {
  if (view.m_pGridLabelFont && view.m_GridLabelFontId != 0 && fontList == static_cast<int>(view.m_GridLabelFontId))
    return GlyphFont::open(view.m_pGridLabelFont->logFont());
  return GlyphFont::systemFont();
}

// The lists a label draws with: the default ones for -1; 0 (refused by
// GLTextOut) for lists never built.
UINT listFor(const COpenGLView& view, int fontList) {
  const int id = fontList == -1 ? view.m_DefaultFlatTextID : fontList;
  return id > 0 ? static_cast<UINT>(id) : 0;
}

}  // namespace

CSize COpenGLView::textExtent(const CStringA& text, int fontList) const {
  const TextBox box = measure(measuringFont(*this, fontList).get(), cut(text));
  return CSize(box.cx, box.h);
}

void COpenGLView::text3D(double x, double y, double z, float r, float g, float b, const char* placement, CStringA text,
                         int fontList) {
  if (m_width == 0 || m_height == 0 || !ensureCurrent()) return;
  GLint mode = GL_RENDER;
  glGetIntegerv(GL_RENDER_MODE, &mode);
  if (mode == GL_SELECT) return;
  // No flush before a label: the renderer would draw everything pending
  // and copy the whole picture out, for every label of every redraw, and
  // the label lands after what was drawn before it anyway.
  glLoadName(0);
  double wx = 0, wy = 0;
  project(x, y, z, wx, wy);
  errCheck();
  const CStringA label = cut(text);
  place(placement, measure(measuringFont(*this, fontList).get(), label), wx, wy);
  {
    PixelOverlay overlay(m_width, m_height);
    glColor3d(r, g, b);
    rasterAt(wx, wy);
    GLTextOut(listFor(*this, fontList), label);
  }
  errCheck();
}

void COpenGLView::text3DwithBackground(double x, double y, double z, float r, float g, float b, const char* placement,
                                       CStringA text, float backR, float backG, float backB, int fontList) {
  if (m_width == 0 || m_height == 0 || !ensureCurrent()) return;
  double wx = 0, wy = 0;
  project(x, y, z, wx, wy);
  errCheck();
  const CStringA label = cut(text);
  const TextBox box = measure(measuringFont(*this, fontList).get(), label);
  place(placement, box, wx, wy);
  {
    PixelOverlay overlay(m_width, m_height);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColor3f(backR, backG, backB);
    glRectd(wx - kLabelBoxLeft, wy - kLabelBoxBelow, wx + box.cx + kLabelBoxRight, wy + box.h + kLabelBoxAbove);
    glColor3d(r, g, b);
    rasterAt(wx, wy);
    GLTextOut(listFor(*this, fontList), label);
  }
  errCheck();
}

namespace {

// Pixels between an arrow's strokes and its label, and between a value's
// cross and its text: more than the layout's clearance, so that these
// places are free when nothing else is near.
constexpr double kLabelGap = kLabelClearance + 1.0;

// The half-size of showValue's cross for a view height: height div 75, and
// the black stroke under it is 4 pixels wide.
double crossHalf(int height) { return static_cast<double>(height / 75); }
constexpr double kCrossStroke = 2.0;

}  // namespace

PixelBox COpenGLView::valueCrossBox(double x, double y, double z) const {
  double wx = 0, wy = 0;
  project(x, y, z, wx, wy);
  const double d = crossHalf(m_height) + kCrossStroke;
  return PixelBox{wx - d, wy - d, wx + d, wy + d};
}

PixelBox COpenGLView::labelBox(const CStringA& text, int fontList) const {
  const TextBox box = measure(measuringFont(*this, fontList).get(), cut(text));
  return PixelBox{0.0, 0.0, box.cx + 2.0, box.h + 4.0};
}

void COpenGLView::drawLabel(const PixelBox& box, const CStringA& text, float r, float g, float b, const float* back,
                            int fontList) {
  if (m_width == 0 || m_height == 0 || !ensureCurrent()) return;
  {
    PixelOverlay overlay(m_width, m_height);
    if (back != nullptr) {
      glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
      glColor3f(back[0], back[1], back[2]);
      glRectd(box.left, box.bottom, box.right, box.top);
    }
    glColor3d(r, g, b);
    rasterAt(box.left + 1, box.bottom + 3);
    GLTextOut(listFor(*this, fontList), cut(text));
  }
  errCheck();
}

void COpenGLView::showValue(double x, double y, double z, float r, float g, float b, const char* placement,
                            CStringA text, float backR, float backG, float backB, LabelLayout* layout) {
  if (m_width == 0 || m_height == 0 || !ensureCurrent()) return;
  double wx = 0, wy = 0;
  project(x, y, z, wx, wy);
  errCheck();
  const CStringA label = cut(text);
  const TextBox box = measure(GlyphFont::systemFont().get(), label);
  const bool left = placement != nullptr && std::strcmp(placement, "lr") == 0;
  double tx = left ? wx - box.cx - 5 : wx + 5;
  double ty = wy + 5;
  if (layout != nullptr) {
    const PixelBox cross = valueCrossBox(x, y, z);
    layout->reserve(cross);
    // The text's box reaches a pixel past it; its places are diagonal
    // to the cross, clear of its reserved box.
    const double off = cross.right - wx + kLabelGap;
    std::vector<PixelBox> wanted = placesAround(wx, wy, box.cx + 2.0, box.h + 2.0, off, off);
    if (left) std::swap(wanted[0], wanted[1]), std::swap(wanted[2], wanted[3]);
    const PixelBox at = layout->place(box.cx + 2.0, box.h + 2.0, wanted);
    tx = at.left + 1;
    ty = at.bottom + 1;
  }
  {
    PixelOverlay overlay(m_width, m_height);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    const double d = crossHalf(m_height);
    for (const auto& [width, shade] : {std::pair{4.0f, 0.0f}, std::pair{1.0f, 1.0f}}) {
      glLineWidth(width);
      glColor3f(shade, shade, shade);
      glBegin(GL_LINES);
      glVertex2d(wx - d, wy);
      glVertex2d(wx + d, wy);
      glVertex2d(wx, wy - d);
      glVertex2d(wx, wy + d);
      glEnd();
    }
    glLineWidth(1);
    glColor3f(backR, backG, backB);
    glRectd(tx - 1, ty - 1, tx + box.cx + 1, ty + box.h + 1);
    glColor3d(r, g, b);
    rasterAt(tx, ty);
    GLTextOut(listFor(*this, -1), label);
  }
  errCheck();
}

std::vector<PixelBand> COpenGLView::arrowStrokes(double x, double y, double z, double angle, float length,
                                                 float headLength, float headWidth, bool doubleHead) const {
  const double theta = angle * 3.141592653589793 / 180;
  const int L = static_cast<int>(m_width * 0.01 * length);
  const double hl = headLength * 0.01 * L;
  const double hw = headWidth * 0.01 * L;
  double px = 0, py = 0;
  project(x, y, z, px, py);
  const double ux = std::cos(theta), uy = std::sin(theta);
  const double tx = px + L * ux, ty = py + L * uy;
  const double bx = px + (L - hl) * ux, by = py + (L - hl) * uy;
  std::vector<PixelBand> strokes{{px, py, tx, ty, 1.0}, {bx, by, tx, ty, hw}};
  if (doubleHead) strokes.push_back({bx - hl * ux, by - hl * uy, bx, by, hw});
  return strokes;
}

void COpenGLView::drawArrowWithLabel(double x, double y, double z, double angle, float length, float headLength,
                                     float headWidth, float r, float g, float b, CStringA label, bool doubleHead,
                                     LabelLayout* layout) {
  if (m_width == 0 || m_height == 0 || !ensureCurrent()) return;
  const std::vector<PixelBand> strokes = arrowStrokes(x, y, z, angle, length, headLength, headWidth, doubleHead);
  errCheck();
  const double hw = strokes[1].halfWidth;
  const PixelBand& shaft = strokes[0];
  {
    PixelOverlay overlay(m_width, m_height);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glLineWidth(2);
    glColor3f(r, g, b);
    glBegin(GL_LINES);
    glVertex2d(shaft.x0, shaft.y0);
    glVertex2d(shaft.x1, shaft.y1);
    glEnd();
    // A head from its base to its tip, hw to each side.
    for (std::size_t i = 1; i < strokes.size(); ++i) {
      const PixelBand& h = strokes[i];
      const double len = std::hypot(h.x1 - h.x0, h.y1 - h.y0);
      const double nx = len > 0 ? -(h.y1 - h.y0) / len : 0, ny = len > 0 ? (h.x1 - h.x0) / len : 0;
      glBegin(GL_TRIANGLES);
      glVertex2d(h.x1, h.y1);
      glVertex2d(h.x0 + hw * nx, h.y0 + hw * ny);
      glVertex2d(h.x0 - hw * nx, h.y0 - hw * ny);
      glEnd();
    }
    glLineWidth(1);
  }
  const CStringA text = cut(label);
  // An arrow wholly outside the view (a point far off) takes no label
  // into it.
  const PixelBox view{0.0, 0.0, static_cast<double>(m_width), static_cast<double>(m_height)};
  const bool seen = std::any_of(strokes.begin(), strokes.end(), [&](const PixelBand& s) { return s.touches(view); });
  if (text.IsEmpty() || !seen) return;
  LabelLayout own(m_width, m_height);
  LabelLayout& lay = layout != nullptr ? *layout : own;
  for (const PixelBand& s : strokes) lay.reserve(s);
  const PixelBox size = labelBox(text, -1);
  const PixelBox at =
      lay.place(size.width(), size.height(), placesBeside(shaft, size.width(), size.height(), kLabelGap));
  const float black[3] = {0, 0, 0};
  drawLabel(at, text, 1, 1, 1, black, -1);
}

void COpenGLView::number(Point<double>* p, const char* placement, double v) {
  if (p == nullptr) return;
  CStringA text;
  if (std::fabs(v) > 100000 || std::fabs(v) < 1e-5)
    text.Format("%3.2e", v);
  else
    text.Format("%5.3f", v);
  text3D(p->x, p->y, p->z, 0, 0, 0, placement, text, -1);
}

void COpenGLView::computeLinePolygon(const Point<double>* p1, const Point<double>* p2, Point<float>* out,
                                     double width) {
  if (p1 == nullptr || p2 == nullptr || out == nullptr) return;
  if ((*p2 - *p1).length() < 1e-5) return;
  const Point<float> a(static_cast<float>(p1->x), static_cast<float>(p1->y), static_cast<float>(p1->z));
  const Point<float> b(static_cast<float>(p2->x), static_cast<float>(p2->y), static_cast<float>(p2->z));
  Point<float> n = cross(b - a, Point<float>(0.0f, 0.0f, 1.0f));
  n.normalize();
  const Point<float> h = n * static_cast<float>(width / 2);
  out[0] = a - h;
  out[1] = b - h;
  out[2] = b + h;
  out[3] = a + h;
  out[4] = a - h;
}
