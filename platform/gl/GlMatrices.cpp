// Matrix snapshots and the maps of GLU over them.
#include "platform/gl/GlMatrices.h"

// Copies the model-view, projection and viewport of the context current on this thread, so later
// maps keep using these values even after the live matrices change.
GlMatrices GlMatrices::current() {
  GlMatrices m;
  glGetDoublev(GL_MODELVIEW_MATRIX, m.modelView);
  glGetDoublev(GL_PROJECTION_MATRIX, m.projection);
  glGetIntegerv(GL_VIEWPORT, m.viewport);
  return m;
}

bool GlMatrices::project(double x, double y, double z, double* wx, double* wy, double* wz) const {
  // GLU reports success as GL_TRUE, and that becomes true here.
  return gluProject(x, y, z, modelView, projection, viewport, wx, wy, wz) == GL_TRUE;
}

bool GlMatrices::unProject(double wx, double wy, double wz, double* x, double* y, double* z) const {
  return gluUnProject(wx, wy, wz, modelView, projection, viewport, x, y, z) == GL_TRUE;
}

const char* glErrorText(GLenum code) {
  // gluErrorString gives null for a code it does not know, so such codes read "unknown error".
  const GLubyte* text = gluErrorString(code);
  return text != nullptr ? reinterpret_cast<const char*>(text) : "unknown error";
}
