// Off-screen OpenGL contexts on Mesa's OSMesa.
#include "platform/gl/COffscreenContext.h"

#include <GL/osmesa.h>

#include <algorithm>

namespace {

GLenum osmesaFormat(PixelOrder order) { return order == PixelOrder::RGBA ? OSMESA_RGBA : OSMESA_BGRA; }

std::size_t bufferBytes(int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

}  // namespace

COffscreenContext::COffscreenContext(int width, int height, PixelOrder order, int depthBits)
    : m_buffer(bufferBytes(width, height)),
      m_width(width > 0 && height > 0 ? width : 0),
      m_height(width > 0 && height > 0 ? height : 0),
      m_order(order),
      m_depthBits(depthBits) {
  // The first context opens the rendering libraries; without them no
  // context is valid.
  if (!GlLibrary::Load()) return;
  m_context = OSMesaCreateContextExt(osmesaFormat(order), depthBits, 0, 0, nullptr);
}

COffscreenContext::~COffscreenContext() {
  if (m_context == nullptr) return;
  if (isCurrent()) releaseCurrent();
  OSMesaDestroyContext(m_context);
}

bool COffscreenContext::makeCurrent() {
  if (m_context == nullptr || m_buffer.empty()) return false;
  if (OSMesaMakeCurrent(m_context, m_buffer.data(), GL_UNSIGNED_BYTE, m_width, m_height) != GL_TRUE) return false;
  // Bottom row first, as in a device-independent bitmap.
  OSMesaPixelStore(OSMESA_Y_UP, 1);
  noteSizeBound();
  if (m_reusable && !m_initialStateKept) {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    m_initialStateKept = true;
  } else if (m_stateResetPending) {
    restoreInitialState();
  }
  m_stateResetPending = false;
  return true;
}

void COffscreenContext::noteSizeBound() {
  const std::pair<int, int> size{m_width, m_height};
  if (std::find(m_sizesBound.begin(), m_sizesBound.end(), size) == m_sizesBound.end()) m_sizesBound.push_back(size);
}

namespace {

// Pops the stack whose depth the query gives down to one entry, then sets
// that entry to the identity.
void identityOnly(GLenum depthQuery) {
  GLint depth = 1;
  glGetIntegerv(depthQuery, &depth);
  for (; depth > 1; --depth) glPopMatrix();
  glLoadIdentity();
}

// Pops an attribute stack down to nothing with pop: the bottom entry holds
// the initial state.
void popAll(GLenum depthQuery, void (*pop)()) {
  GLint depth = 0;
  glGetIntegerv(depthQuery, &depth);
  for (; depth > 0; --depth) pop();
}

void popAttrib() { glPopAttrib(); }

// Sets the current values (vertex attributes, raster position) and the
// materials to those of a new context. The library passes these to its
// state only when it next draws or asks, and glPopAttrib restores only the
// groups it saw change since the matching push: a colour set just before a
// nested push and pop goes unseen, so the pop of the initial state cannot
// be trusted with them.
void currentAndMaterialsAsNew(GLint units) {
  glColor4f(1, 1, 1, 1);
  glSecondaryColor3f(0, 0, 0);
  glNormal3f(0, 0, 1);
  glFogCoordf(0);
  glEdgeFlag(GL_TRUE);
  glIndexf(1);
  for (GLint unit = 0; unit < units; ++unit) glMultiTexCoord4f(static_cast<GLenum>(GL_TEXTURE0 + unit), 0, 0, 0, 1);
  const GLfloat ambient[4] = {0.2f, 0.2f, 0.2f, 1}, diffuse[4] = {0.8f, 0.8f, 0.8f, 1}, none[4] = {0, 0, 0, 1};
  const GLfloat indexes[3] = {0, 1, 1};
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, none);
  glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, none);
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0);
  glMaterialfv(GL_FRONT_AND_BACK, GL_COLOR_INDEXES, indexes);
  // The raster position at the window's origin, valid, with the colour and
  // texture coordinates just set: a new context's.
  glWindowPos2f(0, 0);
}
void popClientAttrib() { glPopClientAttrib(); }

// Deletes the display lists and texture objects of the context's share
// group from the ids firstId on; gives the first id above them. Mesa hands
// out ids above the highest it ever gave, so a reset needs to go through
// only the ids given since the one before it.
GLuint deleteListsAndTextures(GLuint firstId) {
  const GLuint nextList = glGenLists(1);
  if (nextList >= firstId) glDeleteLists(firstId, static_cast<GLsizei>(nextList - firstId + 1));
  GLuint nextTexture = 0;
  glGenTextures(1, &nextTexture);
  std::vector<GLuint> textures;
  for (GLuint id = firstId; id <= nextTexture; ++id) textures.push_back(id);
  if (!textures.empty()) glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
  return std::max(nextList, nextTexture) + 1;
}

}  // namespace

void COffscreenContext::restoreInitialState() {
  GLint listIndex = 0;
  glGetIntegerv(GL_LIST_INDEX, &listIndex);
  if (listIndex != 0) glEndList();
  GLint query = 0;
  glGetQueryiv(GL_SAMPLES_PASSED, GL_CURRENT_QUERY, &query);
  if (query != 0) glEndQuery(GL_SAMPLES_PASSED);
  GLint mode = GL_RENDER;
  glGetIntegerv(GL_RENDER_MODE, &mode);
  if (mode != GL_RENDER) glRenderMode(GL_RENDER);
  glSelectBuffer(0, nullptr);
  glFeedbackBuffer(0, GL_2D, nullptr);
  glInitNames();
  // The matrix stacks are outside the attribute groups; the matrix mode and
  // the active texture unit inside them come back with the pop below.
  GLint units = 1;
  glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
  for (GLint unit = 0; unit < units; ++unit) {
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glMatrixMode(GL_TEXTURE);
    identityOnly(GL_TEXTURE_STACK_DEPTH);
  }
  glMatrixMode(GL_PROJECTION);
  identityOnly(GL_PROJECTION_STACK_DEPTH);
  glMatrixMode(GL_MODELVIEW);
  identityOnly(GL_MODELVIEW_STACK_DEPTH);
  popAll(GL_CLIENT_ATTRIB_STACK_DEPTH, popClientAttrib);
  popAll(GL_ATTRIB_STACK_DEPTH, popAttrib);
  currentAndMaterialsAsNew(units);
  // A context starts with the viewport and scissor box of the first buffer
  // it is bound to; the kept state has those of the size it then had.
  glViewport(0, 0, m_width, m_height);
  glScissor(0, 0, m_width, m_height);
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
  while (glGetError() != GL_NO_ERROR) {
  }
}

bool COffscreenContext::resetToInitialState() {
  if (!m_reusable || !m_initialStateKept || !makeCurrent()) return false;
  restoreInitialState();
  m_firstLiveId = deleteListsAndTextures(m_firstLiveId);
  while (glGetError() != GL_NO_ERROR) {
  }
  glFinish();
  releaseCurrent();
  std::fill(m_buffer.begin(), m_buffer.end(), std::uint8_t{0});
  return true;
}

bool COffscreenContext::isCurrent() const { return m_context != nullptr && OSMesaGetCurrentContext() == m_context; }

void COffscreenContext::releaseCurrent() {
  // Before the libraries are open no context can be current.
  if (GlLibrary::IsLoaded()) OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
}

bool COffscreenContext::resize(int width, int height) {
  if (width <= 0 || height <= 0) width = height = 0;
  if (width == m_width && height == m_height) return true;
  const bool wasCurrent = isCurrent();
  if (wasCurrent) releaseCurrent();
  if (keepsContextFor(width, height)) {
    // Bound to the new buffer at the next makeCurrent, which then brings
    // the state back to the kept one.
    m_stateResetPending = m_initialStateKept;
  } else if (m_context != nullptr) {
    // A new context in the same share group: display lists carry over, the
    // library's buffers for the sizes before go with the old context.
    if (osmesa_context* fresh = OSMesaCreateContextExt(osmesaFormat(m_order), m_depthBits, 0, 0, m_context)) {
      OSMesaDestroyContext(m_context);
      m_context = fresh;
      m_initialStateKept = false;
      m_stateResetPending = false;
      m_sizesBound.clear();
    }
  }
  m_buffer.assign(bufferBytes(width, height), 0);
  m_width = width;
  m_height = height;
  return !wasCurrent || makeCurrent();
}

bool COffscreenContext::keepsContextFor(int width, int height) const {
  if (m_context == nullptr) return false;
  // Never bound, it has no state of its own; nothing binds an empty buffer.
  if (m_sizesBound.empty() || width == 0) return true;
  if (!m_initialStateKept) return false;
  const std::pair<int, int> size{width, height};
  return std::find(m_sizesBound.begin(), m_sizesBound.end(), size) != m_sizesBound.end() ||
         m_sizesBound.size() < kSizesPerContext;
}

Rgba8 COffscreenContext::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return {};
  const std::uint8_t* p = m_buffer.data() + static_cast<std::size_t>(y) * rowBytes() + static_cast<std::size_t>(x) * 4;
  if (m_order == PixelOrder::RGBA) return {p[0], p[1], p[2], p[3]};
  return {p[2], p[1], p[0], p[3]};
}
