// The OpenGL view's mouse loops: zoom to a dragged box, a dragged box, and
// the camera drag. Each is a small state machine that the window feeds
// with mouse events while it runs; the loop owns every event meanwhile.
#include <cstdlib>

#include "analysis/views/COpenGLView.h"
#include "platform/gl/GlMatrices.h"

// Only arms the loop; mouseLoopEvent does the work as events arrive.
void COpenGLView::rubberZoom() { startLoop(Loop::RubberZoom); }

// The callback is stored after startLoop, because startLoop resets the loop state.
void COpenGLView::rubberBox(BoxDone done) {
  startLoop(Loop::RubberBox);
  m_loop.done = std::move(done);
}

void COpenGLView::pickCtr() { startLoop(Loop::PickCentre); }

// A running loop is cancelled first, which erases its box or restores its camera. Only the two box
// loops turn rubber banding on.
void COpenGLView::startLoop(Loop kind) {
  if (m_loop.kind != Loop::None) loopCancel();
  m_loop = LoopState{};
  m_loop.kind = kind;
  if (kind != Loop::PickCentre) m_rubberBanding = 1;
}

// Acts only while captured. It restores the cursor saved at the press, and clearing the flag makes
// repeat calls harmless.
void COpenGLView::releaseLoopMouse() {
  if (!m_loop.captured || m_pHost == nullptr) return;
  m_pHost->releaseMouse();
  m_pHost->setCursor(m_loop.savedCursor);
  m_loop.captured = false;
}

// Releases the mouse before the state reset, because the reset discards the saved cursor.
void COpenGLView::endLoop(bool rubberBandingOff) {
  releaseLoopMouse();
  m_loop = LoopState{};
  if (rubberBandingOff) m_rubberBanding = 0;
}

// Returns false when no loop runs, so the window handles the event itself. Otherwise every event
// is consumed, even ones the loop ignores.
bool COpenGLView::mouseLoopEvent(ViewMouseEvent event, CPoint p) {
  if (m_loop.kind == Loop::None) return false;
  switch (event) {
    case ViewMouseEvent::LeftDown: loopPress(p); break;
    case ViewMouseEvent::Move: loopMove(p); break;
    case ViewMouseEvent::LeftUp: loopRelease(p); break;
    case ViewMouseEvent::DoubleClick: loopDoubleClick(); break;
    case ViewMouseEvent::Escape:
    case ViewMouseEvent::CaptureLost: loopCancel(); break;
  }
  return true;
}

// A second press is ignored. Capture keeps moves and the release coming even outside the window.
void COpenGLView::loopPress(CPoint p) {
  if (m_loop.pressed) return;
  m_loop.pressed = true;
  m_loop.press = m_loop.corner = p;
  if (m_pHost != nullptr) {
    m_loop.savedCursor = m_pHost->setCursor(ViewCursor::Cross);
    m_pHost->captureMouse();
    m_loop.captured = true;
  }
  // The camera loop saves centre and eye so that a cancel can put them back.
  if (m_loop.kind == Loop::PickCentre) {
    m_loop.savedCentre = m_center;
    m_loop.savedEye = m_eye;
    return;
  }
  int pixel[2] = {p.x, p.y};
  pixel2Model(pixel, m_loop.anchor);
  // previous starts equal to the anchor, so the first XOR pass erases only a zero-size box.
  for (int i = 0; i < 2; ++i) m_loop.previous[i] = m_loop.current[i] = m_loop.anchor[i];
}

void COpenGLView::loopMove(CPoint p) {
  if (!m_loop.pressed) return;  // moves before the press are dropped
  if (m_loop.kind == Loop::PickCentre) {
    dragCamera(p);
    return;
  }
  loopCorner(p);
  // One call erases the previous box and draws the current one; previous then follows current.
  XORRect(m_loop.anchor, m_loop.previous, m_loop.current);
  m_loop.boxShown = true;
  m_loop.previous[0] = m_loop.current[0];
  m_loop.previous[1] = m_loop.current[1];
}

// The box's far corner at pointer p, in pixels and in the model.
void COpenGLView::loopCorner(CPoint p) {
  // In a zoom loop, the height is set to width times the ratio, on the pointer's side of the
  // press. A press at (100,100), a pointer at (180,150) and a ratio of 0.75 give y = 160.
  CPoint corner = p;
  if (m_loop.kind == Loop::RubberZoom) {
    // The box keeps the view's aspect ratio.
    const int side = m_loop.press.y < p.y ? 1 : -1;
    corner.y = m_loop.press.y + side * static_cast<int>(std::abs(p.x - m_loop.press.x) * m_ratio);
  }
  m_loop.corner = corner;
  int pixel[2] = {corner.x, corner.y};
  pixel2Model(pixel, m_loop.current);
}

// The loop ends where the button came up: a busy program may be handed the
// release without the last moves before it, and the box or the camera must
// still end under the pointer.
void COpenGLView::loopRelease(CPoint p) {
  if (!m_loop.pressed) return;
  if (m_loop.kind == Loop::PickCentre) {
    // No extra drag is done when the pointer has not moved since the last one.
    if (p != m_loop.corner) dragCamera(p);
  } else if (m_loop.kind != Loop::None) {
    loopCorner(p);
  }
  switch (m_loop.kind) {
    case Loop::PickCentre:
      endLoop(false);
      // endLoop(false) is used here because the camera loop never set rubber banding.
      resetCameraPostDisplayList(0, 1, 1);
      return;
    case Loop::RubberBox: {
      eraseBox();
      const Point<double> a(m_loop.anchor[0], m_loop.anchor[1], 0.0);
      const Point<double> b(m_loop.current[0], m_loop.current[1], 0.0);
      // The callback is moved out before endLoop resets the state, and runs after the loop has
      // ended.
      BoxDone done = std::move(m_loop.done);
      endLoop(true);
      if (done) done(a, b);
      return;
    }
    case Loop::RubberZoom: {
      const long dx = std::labs(static_cast<long>(m_loop.press.x) - m_loop.corner.x);
      const long dy = std::labs(static_cast<long>(m_loop.corner.y) - m_loop.press.y);
      releaseLoopMouse();
      // A drag whose pixel width or height falls below m_windowMax / 1e5 shows a message and does
      // not zoom.
      if (dx < m_windowMax.x / 1e5 || dy < m_windowMax.y / 1e5) {
        eraseBox();
        message(L"Drag mouse to define the view area", L"");
        endLoop(true);
        return;
      }
      finishZoom();
      endLoop(true);
      resetCameraPostDisplayList(0, 1, 1);
      return;
    }
    case Loop::None: return;
  }
}

// Moves the camera onto the box's centre, then shrinks the window by the box's share of the
// viewport width. Nothing changes for an empty viewport.
void COpenGLView::finishZoom() {
  if (!ensureCurrent()) return;
  const GlMatrices m = GlMatrices::current();
  const int vw = m.viewport[2];
  const int vh = m.viewport[3];
  if (vw == 0 || vh == 0) return;
  const int px = m_loop.press.x;
  const int py = m_loop.press.y;
  const int x = m_loop.corner.x;
  const int y = m_loop.corner.y;

  // Move the camera onto the box's centre.
  const double cx = (x + px) / 2.0;
  // The box centre's offset from the viewport centre, as a fraction of the viewport width, times
  // the window width. A 400-pixel viewport with x from 100 to 300 gives 0.
  const double ox = (cx - vw / 2) / vw * (double(m_windowMax.x) - m_windowMin.x);
  // y is flipped for GL rows. With vh 300 and pixel rows 100 and 160, (300 - 130 - 150) / 300
  // gives 1/15 of the window height.
  const double oy = double(vh - (y + py) / 2 - vh / 2) / vh * (double(m_windowMax.y) - m_windowMin.y);
  Point<float> direction = m_eye - m_center;
  if (direction.length() >= 1e-12f) {
    direction.normalize();
    m_direction = direction;
  }
  Point<float> right = cross(m_up, m_direction);
  right.normalize();
  const Point<float> offset = right * static_cast<float>(ox) + m_up * static_cast<float>(oy);
  m_center += offset;
  m_eye += offset;

  // Shrink the window to the box, centred.
  const double s = std::abs(x - px) / double(std::abs(vw));
  const double width = (double(m_windowMax.x) - m_windowMin.x) * s;
  const double height = (double(m_windowMax.y) - m_windowMin.y) * s;
  m_windowMin.x = static_cast<float>(-width / 2);
  m_windowMax.x = static_cast<float>(width / 2);
  m_windowMin.y = static_cast<float>(-height / 2);
  m_windowMax.y = static_cast<float>(height / 2);
}

// In a zoom loop, a double-click ends the loop and redraws without zooming. In a box loop it
// erases the box and ends without calling the callback.
void COpenGLView::loopDoubleClick() {
  switch (m_loop.kind) {
    case Loop::RubberZoom:
      endLoop(true);
      resetCameraPostDisplayList(0, 1, 1);
      return;
    case Loop::RubberBox:
      eraseBox();
      endLoop(true);
      return;
    default: return;  // the camera drag ignores it
  }
}

// The camera is restored only if a drag actually moved it. Rubber banding is turned off only for
// the box loops.
void COpenGLView::loopCancel() {
  eraseBox();
  const bool camera = m_loop.kind == Loop::PickCentre;
  const bool moved = m_loop.cameraMoved;
  if (moved) {
    m_center = m_loop.savedCentre;
    m_eye = m_loop.savedEye;
  }
  endLoop(!camera);
  if (moved) resetCameraPostDisplayList(0, 1, 1);
}

// Draws the previous box again to erase it; the new box collapses onto the anchor.
void COpenGLView::eraseBox() {
  if (!m_loop.boxShown) return;
  XORRect(m_loop.anchor, m_loop.previous, m_loop.anchor);
  m_loop.boxShown = false;
}

// Projects centre and eye to the window, shifts them by (-dx, +dy), where y flips for GL, and
// unprojects them again. Moving the camera against the pointer makes the scene follow the pointer.
void COpenGLView::dragCamera(CPoint p) {
  const double dx = p.x - m_loop.corner.x;
  const double dy = p.y - m_loop.corner.y;
  // The corner advances before any early return, so the next drag measures from this point.
  m_loop.corner = p;
  if (!ensureCurrent()) return;
  const GlMatrices m = GlMatrices::current();
  Point<float>* const points[2] = {&m_center, &m_eye};
  for (Point<float>* point : points) {
    double wx = 0, wy = 0, wz = 0;
    double x = 0, y = 0, z = 0;
    if (!m.project(point->x, point->y, point->z, &wx, &wy, &wz)) return;
    if (!m.unProject(wx - dx, wy + dy, wz, &x, &y, &z)) return;
    *point = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
  }
  // Marks the camera as moved, so that a cancel restores the saved centre and eye.
  m_loop.cameraMoved = true;
  resetCameraPostDisplayList(0, 1, 1);
}
