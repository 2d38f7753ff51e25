// The OpenGL view: construction, the off-screen context and its buffer,
// sizing and copying the picture to the window.
#include "analysis/views/COpenGLView.h"

#include <new>
#include <stdexcept>

#include "platform/core/Hooks.h"

IMPLEMENT_DYNCREATE(COpenGLView, CBaseViewer)

namespace {

// The largest buffer side the renderer draws in full: its largest viewport
// and renderbuffer size. A larger window would show a clipped picture.
constexpr int kMaxBufferSide = 16384;

// Draws a few primitives in the states of a section picture: faces lit
// head-on by one light with their colours tracked, culled and depth-tested
// (flat and smooth); unlit lines of one and three pixels; the grid's
// stippled lines of half a pixel without the depth test; a label's glyph.
// The renderer compiles a program for each such state at its first use;
// drawn here first, the first picture of a 64,000-node mesh took about a
// third less CPU (some 100 ms) after it.
void drawInPictureStates() {
  const GLfloat ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
  const GLfloat diffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
  const GLfloat none[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  const GLfloat towardsViewer[4] = {0.0f, 0.0f, 1.0f, 0.0f};
  const auto triangle = [](GLenum kind) {
    glBegin(kind);
    glVertex3d(-0.5, -0.5, 0.0);
    glVertex3d(0.5, -0.5, 0.0);
    glVertex3d(0.0, 0.5, 0.0);
    glEnd();
  };
  glClearColor(0.84f, 0.84f, 0.84f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDepthFunc(GL_LEQUAL);
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
  glLightfv(GL_LIGHT0, GL_POSITION, towardsViewer);
  glLightfv(GL_LIGHT0, GL_AMBIENT, none);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
  glLightfv(GL_LIGHT0, GL_SPECULAR, none);
  glEnable(GL_LIGHT0);
  glFrontFace(GL_CCW);
  glEnable(GL_CULL_FACE);
  glEnable(GL_LIGHTING);
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  glEnable(GL_COLOR_MATERIAL);
  glEnable(GL_DEPTH_TEST);
  glPolygonMode(GL_FRONT, GL_FILL);
  glColor3f(0.5f, 0.6f, 0.7f);
  for (GLenum shading : {GL_FLAT, GL_SMOOTH}) {
    glShadeModel(shading);
    triangle(GL_TRIANGLES);
  }
  glShadeModel(GL_FLAT);
  glDisable(GL_LIGHTING);
  glColor3f(0.0f, 0.0f, 0.0f);
  for (GLfloat width : {1.0f, 3.0f}) {
    glLineWidth(width);
    triangle(GL_LINE_STRIP);
    triangle(GL_LINES);
  }
  glDisable(GL_COLOR_MATERIAL);
  glDisable(GL_DEPTH_TEST);
  glLineWidth(0.5f);
  triangle(GL_LINES);
  glEnable(GL_LINE_STIPPLE);
  glLineStipple(1, 0xAAAA);
  triangle(GL_LINES);
  glDisable(GL_LINE_STIPPLE);
  for (GLenum cap : {GL_TEXTURE_2D, GL_CULL_FACE, GL_DITHER}) glDisable(cap);
  const GLubyte glyph[8] = {0x18, 0x24, 0x42, 0x7E, 0x42, 0x42, 0x42, 0x00};
  glRasterPos3d(0.0, 0.0, 0.0);
  glBitmap(8, 8, 0.0f, 0.0f, 8.0f, 0.0f, glyph);
  glFinish();
}

// Takes a context for width x height from the pool, makes it current once
// (drawing in it when warm), and gives it back.
void prepareContext(int width, int height, bool warm) {
  // The format OnSizeBitmap asks for.
  PixelFormatDevice memory{PixelDeviceKind::Memory, osmesaPixelFormats(), 0};
  PIXELFORMATDESCRIPTOR format;
  if (!InitBitmapPixelFormat(&memory, 32, &format)) return;
  const PooledOffscreenContext context = takeOffscreenContext(width, height, PixelOrder::BGRA, format.cDepthBits);
  // Made current, it keeps its initial state; going back to the pool brings
  // it back to that state and clears its buffer.
  if (!context->isValid() || !context->makeCurrent()) return;
  if (warm) drawInPictureStates();
  COffscreenContext::releaseCurrent();
}

}  // namespace

COpenGLView::COpenGLView() : m_pixelFormats(osmesaPixelFormats()) { m_DefaultFlatTextID = -1; }

COpenGLView::~COpenGLView() {
  bindForDeletion();
  deleteRecords(m_displayList);
  deleteRecords(m_overlayList);
  m_pickList.RemoveAll();
  m_context.reset();
}

int COpenGLView::OnCreate() { return bitmapCreate(); }

int COpenGLView::bitmapCreate() {
  // The buffer is 32 bits per pixel whatever the display, so the window
  // needs neither a pixel format nor a palette of its own.
  if (m_pHost == nullptr) message(L"OnCreate - GetDC failed", L"GLDib");
  return 0;
}

void COpenGLView::OnSize(UINT type, int cx, int cy) {
  if (cx <= 0 || cy <= 0) return;
  OnSizeBitmap(type, cx, cy);
  fullView();
}

void COpenGLView::PrepareOffscreenContext(int width, int height) { prepareContext(width, height, false); }

void COpenGLView::PrepareOffscreenDrawing(int width, int height) { prepareContext(width, height, true); }

bool COpenGLView::OnSizeBitmap(UINT /*type*/, int cx, int cy) {
  const CRect client = clientRect();
  if (client.IsRectEmpty()) {
    if (m_pHost != nullptr) m_pHost->invalidate(false);
    return true;
  }
  if (m_context && m_context->isCurrent()) COffscreenContext::releaseCurrent();

  const int w = client.Width();
  const int h = client.Height();
  if (w > kMaxBufferSide || h > kMaxBufferSide) {
    bufferFailure(L"WM_SIZE - Create24bppDIBSection failed");
    return false;
  }
  PixelFormatDevice memory{PixelDeviceKind::Memory, m_pixelFormats, 0};
  PIXELFORMATDESCRIPTOR format;
  if (!InitBitmapPixelFormat(&memory, 32, &format)) {
    bufferFailure(L"WM_SIZE - InitPixelFormat failed");
    return false;
  }
  try {
    if (!m_context) {
      auto context = takeOffscreenContext(w, h, PixelOrder::BGRA, format.cDepthBits);
      if (!context->isValid()) {
        bufferFailure(L"WM_SIZE - wglCreateContext failed");
        return false;
      }
      m_context = std::move(context);
      m_DefaultFlatTextID = -1;  // the default fonts are built for the new context
    } else {
      m_context->resize(w, h);  // keeps the display lists
    }
  } catch (const std::bad_alloc&) {
    bufferFailure(L"WM_SIZE - Create24bppDIBSection failed: out of memory");
    return false;
  }
  if (!m_context->makeCurrent()) {
    bufferFailure(L"WM_SIZE - wglMakeCurrent failed");
    return false;
  }

  // The font lists live in the context's display lists: built once per
  // context, carried over by a resize.
  if (m_DefaultFlatTextID == -1) SetDefaultFonts(L"Ariel", nullptr);

  m_width = cx;
  m_height = cy;
  if (cx > 0) m_ratio = static_cast<float>(cy) / static_cast<float>(cx);
  if (cy > 0) {
    glViewport(0, 0, cx, cy);
    glLoadIdentity();
    if (cx < m_clientRect.right || cy < m_clientRect.bottom) {
      if (m_pHost != nullptr) m_pHost->updateWindow();
    }
    m_clientRect.right = cx;
    m_clientRect.bottom = cy;
  }

  projection();
  cameraPosition();
  if (m_pHost != nullptr) m_pHost->invalidate(false);
  return true;
}

void COpenGLView::bufferFailure(const wchar_t* text) {
  message(text, L"GLDib");
  if (m_context) {
    if (m_context->isCurrent()) COffscreenContext::releaseCurrent();
    // An empty buffer cannot be bound: the view draws nothing, and its
    // display lists wait for a size that works.
    m_context->resize(0, 0);
  }
}

void COpenGLView::OnDestroy() { m_context.reset(); }

void COpenGLView::OnInitialUpdate() {
  if (m_initialised) return;
  if (ensureCurrent()) errCheck();
  m_initialised = 1;
  m_panning = 0;
  m_rubberBanding = 0;
  m_bDoubleBuffer = 1;
  OnUpdate(nullptr, 0, nullptr);
  // No picture is held from before (freed, not merely forgotten).
  releasePicture();
}

void COpenGLView::OnActivateView(BOOL activate) {
  if (activate) makeCurrent();
}

void COpenGLView::OnDraw(CDC* /*dc*/) { RenderScene(); }

BOOL COpenGLView::makeCurrent() { return ensureCurrent() ? TRUE : FALSE; }

void COpenGLView::setCurrentContext() {
  if (makeCurrent()) errCheck();
}

bool COpenGLView::ensureCurrent() {
  if (!m_context || m_context->width() <= 0 || m_context->height() <= 0) return false;
  return m_context->isCurrent() || m_context->makeCurrent();
}

void COpenGLView::bindForDeletion() {
  if (!ensureCurrent()) COffscreenContext::releaseCurrent();
}

void COpenGLView::errCheck() { ThrowPendingGlError(); }

void COpenGLView::background(float r, float g, float b) {
  m_background[0] = r / 255.0f;
  m_background[1] = g / 255.0f;
  m_background[2] = b / 255.0f;
}

void COpenGLView::resetBackgroundColor() {
  for (float& c : m_background) c = 214.0f / 255.0f;
}

void COpenGLView::bitmapRedraw(UINT mode, UINT typeMask, int redraw) {
  if (!m_context || m_context->width() <= 0 || m_context->height() <= 0) return;
  if (clientRect().IsRectEmpty()) return;
  if (redraw) ExecuteDisplayList(mode, typeMask, 0, 1);
  // The renderer writes its drawing into the buffer only when it finishes:
  // what the derived view drew itself is shown too.
  if (ensureCurrent()) glFinish();
  if (m_pHost != nullptr) m_pHost->presentBuffer();
}

void COpenGLView::deviceRedraw(UINT mode, UINT typeMask, int redraw) {
  if (redraw) ExecuteDisplayList(mode, typeMask, 0, 1);
}

void COpenGLView::HardwareOrBitmapRedraw(UINT mode, UINT typeMask, int /*unused*/, int redraw) {
  bitmapRedraw(mode, typeMask, redraw);
}

void COpenGLView::RenderScene() {}

void COpenGLView::lightsOn() {}

void COpenGLView::pick(int /*x*/, int /*y*/, UINT /*typeMask*/) {}

CRect COpenGLView::clientRect() const { return m_pHost != nullptr ? m_pHost->clientRect() : CRect(); }

int COpenGLView::message(const wchar_t* text, const wchar_t* caption) {
  if (m_pHost != nullptr) return m_pHost->messageBox(CString(text), CString(caption), MB_OK);
  return AfxMessageBox(text, caption, MB_OK);
}
