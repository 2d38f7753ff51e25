// Off-screen OpenGL contexts: buffer layout, depth, GLU drawing into the
// buffer, and a process with a single GL implementation.
#include <gtest/gtest.h>

#include <GL/osmesa.h>
#include <link.h>

#include <string>
#include <vector>

#include "platform/gl/COffscreenContext.h"
#include "platform/gl/OffscreenContextPool.h"

namespace {

const Rgba8 kBlack{0, 0, 0, 255};
const Rgba8 kRed{255, 0, 0, 255};
const Rgba8 kGreen{0, 255, 0, 255};
const Rgba8 kBlue{0, 0, 255, 255};

// Pixel coordinates map to window coordinates one to one.
void pixelProjection(int width, int height) {
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, width, 0, height, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void clearTo(float r, float g, float b) {
  glClearColor(r, g, b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void rect(float x0, float y0, float x1, float y1, float z = 0.0f) {
  glBegin(GL_QUADS);
  glVertex3f(x0, y0, z);
  glVertex3f(x1, y0, z);
  glVertex3f(x1, y1, z);
  glVertex3f(x0, y1, z);
  glEnd();
}

}  // namespace

TEST(GlOffscreen, BytesFollowThePixelOrderBottomRowFirst) {
  struct Case {
    PixelOrder order;
    std::vector<std::uint8_t> redBytes;
  };
  for (const Case& c : {Case{PixelOrder::RGBA, {255, 0, 0, 255}}, Case{PixelOrder::BGRA, {0, 0, 255, 255}}}) {
    COffscreenContext context(4, 2, c.order);
    ASSERT_TRUE(context.isValid());
    ASSERT_TRUE(context.makeCurrent());
    EXPECT_TRUE(context.isCurrent());
    pixelProjection(4, 2);
    clearTo(0, 0, 1);
    glColor3f(1, 0, 0);
    rect(0, 0, 4, 1);  // the bottom row only
    glFinish();
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    const std::vector<std::uint8_t> first(context.bits(), context.bits() + 4);
    EXPECT_EQ(first, c.redBytes);
    EXPECT_EQ(context.pixel(3, 0), kRed);
    EXPECT_EQ(context.pixel(0, 1), kBlue);
    EXPECT_EQ(context.rowBytes(), 16u);
    EXPECT_EQ(context.pixel(4, 0), Rgba8{});
  }
}

TEST(GlOffscreen, DepthBufferKeepsTheNearerSurface) {
  COffscreenContext context(8, 8);
  ASSERT_TRUE(context.makeCurrent());
  GLint depthBits = 0;
  glGetIntegerv(GL_DEPTH_BITS, &depthBits);
  EXPECT_GE(depthBits, 24);

  pixelProjection(8, 8);
  glEnable(GL_DEPTH_TEST);
  clearTo(0, 0, 0);
  glColor3f(0, 1, 0);
  rect(0, 0, 8, 8, 0.5f);  // glOrtho looks down -z: larger z is nearer
  glColor3f(1, 0, 0);
  rect(0, 0, 8, 8, -0.5f);
  glFinish();
  EXPECT_EQ(context.pixel(4, 4), kGreen);
}

// GLU sets the projection and draws the disk with its own GL calls; both
// must reach the context's buffer.
TEST(GlOffscreen, GluCallsDrawIntoTheBuffer) {
  COffscreenContext context(32, 32);
  ASSERT_TRUE(context.makeCurrent());
  glViewport(0, 0, 32, 32);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluOrtho2D(-1, 1, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  clearTo(0, 0, 0);
  glColor3f(1, 0, 0);
  GLUquadric* quadric = gluNewQuadric();
  ASSERT_NE(quadric, nullptr);
  gluDisk(quadric, 0.0, 0.5, 32, 1);
  gluDeleteQuadric(quadric);
  glFinish();
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

  EXPECT_EQ(context.pixel(16, 16), kRed);  // inside the disk
  EXPECT_EQ(context.pixel(1, 1), kBlack);  // outside it
  EXPECT_EQ(context.pixel(16, 30), kBlack);
}

TEST(GlOffscreen, NoSecondGlLibraryIsLoaded) {
  // The rendering libraries open with the process's first context.
  COffscreenContext context(4, 4);
  ASSERT_TRUE(context.isValid());
  std::vector<std::string> loaded;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        static_cast<std::vector<std::string>*>(data)->emplace_back(info->dlpi_name ? info->dlpi_name : "");
        return 0;
      },
      &loaded);
  bool osmesa = false;
  for (const std::string& name : loaded) {
    const std::string file = name.substr(name.find_last_of('/') + 1);
    EXPECT_NE(file.rfind("libGL.so", 0), 0u) << name;
    EXPECT_NE(file.rfind("libGLX", 0), 0u) << name;
    osmesa = osmesa || file.rfind("libOSMesa.so", 0) == 0;
  }
  EXPECT_TRUE(osmesa);
}

TEST(GlOffscreen, CurrentContextFollowsMakeCurrentAndRelease) {
  COffscreenContext a(4, 4);
  COffscreenContext b(4, 4);
  ASSERT_TRUE(a.makeCurrent());
  ASSERT_TRUE(b.makeCurrent());
  EXPECT_FALSE(a.isCurrent());
  EXPECT_TRUE(b.isCurrent());

  // Drawing in b leaves a's buffer alone.
  clearTo(1, 0, 0);
  glFinish();
  EXPECT_EQ(b.pixel(0, 0), kRed);
  EXPECT_EQ(a.pixel(0, 0), Rgba8{});

  COffscreenContext::releaseCurrent();
  EXPECT_FALSE(b.isCurrent());
}

TEST(GlOffscreen, ResizeKeepsDisplayListsAndRebindsACurrentContext) {
  COffscreenContext context(4, 4);
  ASSERT_TRUE(context.makeCurrent());
  const GLuint list = glGenLists(1);
  glNewList(list, GL_COMPILE);
  glColor3f(0, 1, 0);
  rect(-1, -1, 1, 1);  // the whole viewport under identity matrices
  glEndList();

  ASSERT_TRUE(context.resize(8, 2));
  EXPECT_TRUE(context.isCurrent());
  EXPECT_EQ(context.width(), 8);
  EXPECT_EQ(context.height(), 2);
  EXPECT_TRUE(glIsList(list));
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 8);
  EXPECT_EQ(viewport[3], 2);

  clearTo(0, 0, 0);
  glCallList(list);
  glFinish();
  EXPECT_EQ(context.pixel(0, 0), kGreen);
  EXPECT_EQ(context.pixel(7, 1), kGreen);

  // An empty buffer cannot be bound: nothing draws.
  EXPECT_FALSE(context.resize(0, 5));
  EXPECT_EQ(context.width(), 0);
  EXPECT_EQ(context.height(), 0);
  EXPECT_FALSE(context.makeCurrent());
}

namespace {

constexpr int kPoolWidth = 24;
constexpr int kPoolHeight = 16;

// Draws with whatever state the context holds, setting none: the clear
// colour, the current colour, line width and point size, the matrices and
// a display list of its own all come from the context.
std::vector<std::uint8_t> drawWithCurrentState(COffscreenContext& context) {
  EXPECT_TRUE(context.makeCurrent());
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  const GLuint list = glGenLists(1);
  glNewList(list, GL_COMPILE);
  glBegin(GL_TRIANGLES);
  glVertex2f(-0.9f, -0.9f);
  glVertex2f(0.1f, -0.9f);
  glVertex2f(-0.9f, 0.5f);
  glEnd();
  glEndList();
  glCallList(list);
  glBegin(GL_LINES);
  glVertex2f(0.3f, -1.0f);
  glVertex2f(0.3f, 1.0f);
  glEnd();
  glBegin(GL_POINTS);
  glVertex2f(0.7f, 0.5f);
  glEnd();
  glRasterPos2f(0.6f, -0.6f);
  const GLubyte mark[16] = {0xF0, 0, 0, 0, 0xF0, 0, 0, 0, 0xF0, 0, 0, 0, 0xF0, 0, 0, 0};  // rows of 4 bytes
  glBitmap(4, 4, 0, 0, 0, 0, mark);
  glFinish();
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  return {context.bits(), context.bits() + context.rowBytes() * static_cast<std::size_t>(context.height())};
}

// Leaves almost every kind of state a view may set changed, some of it
// half done (a list being compiled, selection mode, pushed stacks). Gives
// the id of a display list it made.
GLuint leaveStateChanged(std::vector<GLuint>& selection, const std::vector<GLfloat>& vertices) {
  glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
  glClearDepth(0.0);
  glColor3f(1, 0, 0);
  glLineWidth(5);
  glPointSize(7);
  glEnable(GL_LIGHTING);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_NEVER);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  glEnable(GL_SCISSOR_TEST);
  glScissor(1, 1, 2, 2);
  glViewport(2, 2, 5, 5);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
  glPixelStorei(GL_UNPACK_LSB_FIRST, GL_TRUE);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glOrtho(-5, 5, -5, 5, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glScalef(0.5f, 0.25f, 1);
  glPushMatrix();
  glRotatef(30, 0, 0, 1);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  const GLubyte texel[4] = {0, 255, 0, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
  glEnable(GL_TEXTURE_2D);
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(2, GL_FLOAT, 0, vertices.data());
  glListBase(100);
  glPushAttrib(GL_ENABLE_BIT);
  glDisable(GL_CULL_FACE);
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  const GLuint kept = glGenLists(3);
  glNewList(kept, GL_COMPILE);
  glColor3f(0, 0, 1);
  glEndList();
  glNewList(kept + 1, GL_COMPILE);  // never ended
  glSelectBuffer(static_cast<GLsizei>(selection.size()), selection.data());
  glRenderMode(GL_SELECT);
  glInitNames();
  glPushName(3);
  return kept;
}

}  // namespace

// A context a user gives back is lent again as a new one: the same object,
// drawing the same bytes as a context that never served anyone.
TEST(GlOffscreenPool, AContextGivenBackIsLentAgainInTheStateOfANewOne) {
  endFreeOffscreenContexts();
  COffscreenContext fresh(kPoolWidth, kPoolHeight);
  const std::vector<std::uint8_t> expected = drawWithCurrentState(fresh);
  COffscreenContext::releaseCurrent();
  // The picture shows each piece (white on black), so a stale state shows.
  EXPECT_EQ(fresh.pixel(4, 4), (Rgba8{255, 255, 255, 255}));
  EXPECT_EQ(fresh.pixel(kPoolWidth - 1, kPoolHeight - 1), Rgba8{});

  std::vector<GLuint> selection(64);
  const std::vector<GLfloat> vertices{0, 0, 1, 0, 0, 1};
  const COffscreenContext* first = nullptr;
  GLuint kept = 0;
  {
    PooledOffscreenContext used = takeOffscreenContext(kPoolWidth, kPoolHeight, PixelOrder::BGRA, 24);
    ASSERT_TRUE(used->isValid());
    ASSERT_TRUE(used->makeCurrent());
    drawWithCurrentState(*used);
    kept = leaveStateChanged(selection, vertices);
    first = used.get();
  }
  EXPECT_FALSE(first->isCurrent());

  PooledOffscreenContext again = takeOffscreenContext(kPoolWidth, kPoolHeight, PixelOrder::BGRA, 24);
  EXPECT_EQ(again.get(), first);
  EXPECT_EQ(std::vector<std::uint8_t>(again->bits(), again->bits() + expected.size()),
            std::vector<std::uint8_t>(expected.size(), 0));
  EXPECT_EQ(drawWithCurrentState(*again), expected);
  GLint depth = -1;
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
  EXPECT_EQ(depth, 1);
  glGetIntegerv(GL_RENDER_MODE, &depth);
  EXPECT_EQ(depth, GL_RENDER);
  glGetIntegerv(GL_LIST_BASE, &depth);
  EXPECT_EQ(depth, 0);
  EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_FALSE(glIsList(kept));
  EXPECT_FALSE(glIsList(kept + 1));

  // Lent a third time: what the second user made is gone as well.
  const GLuint second = glGenLists(1);
  glNewList(second, GL_COMPILE);
  glEndList();
  const COffscreenContext* secondHolder = again.get();
  again.reset();
  again = takeOffscreenContext(kPoolWidth, kPoolHeight, PixelOrder::BGRA, 24);
  ASSERT_EQ(again.get(), secondHolder);
  ASSERT_TRUE(again->makeCurrent());
  EXPECT_FALSE(glIsList(second));
  EXPECT_FALSE(glIsList(second - 1));  // the list drawWithCurrentState made

  // None free: another size or format is another context.
  PooledOffscreenContext other = takeOffscreenContext(kPoolWidth, kPoolHeight + 1, PixelOrder::BGRA, 24);
  EXPECT_NE(other.get(), again.get());
  EXPECT_EQ(other->height(), kPoolHeight + 1);
}

// The picture a context that never served anyone draws at width x height.
std::vector<std::uint8_t> freshPicture(int width, int height) {
  COffscreenContext fresh(width, height);
  std::vector<std::uint8_t> picture = drawWithCurrentState(fresh);
  COffscreenContext::releaseCurrent();
  return picture;
}

// A free context of another size is lent rather than a new one made, and
// draws what a new context of the size asked for draws: the viewport and
// scissor box are those of its new size, not of the size it was made at.
TEST(GlOffscreenPool, AFreeContextOfAnotherSizeIsLentResizedInTheStateOfANewOne) {
  endFreeOffscreenContexts();
  std::vector<GLuint> selection(64);
  const std::vector<GLfloat> vertices{0, 0, 1, 0, 0, 1};
  const COffscreenContext* first = nullptr;
  {
    PooledOffscreenContext used = takeOffscreenContext(kPoolWidth, kPoolHeight, PixelOrder::BGRA, 24);
    ASSERT_TRUE(used->makeCurrent());
    drawWithCurrentState(*used);
    leaveStateChanged(selection, vertices);
    first = used.get();
  }
  const std::vector<std::uint8_t> expected = freshPicture(kPoolWidth + 5, kPoolHeight + 3);
  PooledOffscreenContext again = takeOffscreenContext(kPoolWidth + 5, kPoolHeight + 3, PixelOrder::BGRA, 24);
  ASSERT_EQ(again.get(), first);
  EXPECT_EQ(again->width(), kPoolWidth + 5);
  EXPECT_EQ(again->height(), kPoolHeight + 3);
  EXPECT_EQ(std::vector<std::uint8_t>(again->bits(), again->bits() + expected.size()),
            std::vector<std::uint8_t>(expected.size(), 0));
  EXPECT_EQ(drawWithCurrentState(*again), expected);

  // Another format is never lent.
  const COffscreenContext* second = again.get();
  again.reset();
  PooledOffscreenContext rgba = takeOffscreenContext(kPoolWidth, kPoolHeight, PixelOrder::RGBA, 24);
  EXPECT_NE(rgba.get(), second);
  EXPECT_EQ(rgba->order(), PixelOrder::RGBA);
}

// A view's context resized keeps its rendering context (and what the
// library compiled for it) for its first few sizes, with the state of a
// new context of the new size but its display lists; past those sizes it
// is another rendering context, drawing the same.
TEST(GlOffscreenPool, AResizedContextStartsAfreshAndKeepsItsRenderingContextForAFewSizes) {
  endFreeOffscreenContexts();
  PooledOffscreenContext view = takeOffscreenContext(kPoolWidth, kPoolHeight, PixelOrder::BGRA, 24);
  ASSERT_TRUE(view->makeCurrent());
  const OSMesaContext rendering = OSMesaGetCurrentContext();
  std::vector<GLuint> selection(64);
  const std::vector<GLfloat> vertices{0, 0, 1, 0, 0, 1};
  const GLuint kept = leaveStateChanged(selection, vertices);
  std::size_t sizes = 1;
  for (int extra = 1; extra <= static_cast<int>(COffscreenContext::kSizesPerContext) + 1; ++extra) {
    SCOPED_TRACE(extra);
    const int width = kPoolWidth + extra;
    const int height = kPoolHeight + 2 * extra;
    ASSERT_TRUE(view->resize(width, height));
    EXPECT_TRUE(view->isCurrent());
    ++sizes;
    EXPECT_EQ(OSMesaGetCurrentContext() == rendering, sizes <= COffscreenContext::kSizesPerContext);
    EXPECT_TRUE(glIsList(kept));
    const std::vector<std::uint8_t> drawn = drawWithCurrentState(*view);
    EXPECT_EQ(drawn, freshPicture(width, height));
    ASSERT_TRUE(view->makeCurrent());
    leaveStateChanged(selection, vertices);
  }
  COffscreenContext::releaseCurrent();
}

// A pending GL error stops a drawing with "OpenGL display failure"; when
// the library ran out of memory, the text says so.
TEST(GlOffscreen, PendingErrorThrowsAndAnExhaustedMemoryIsNamed) {
  COffscreenContext context(4, 4, PixelOrder::RGBA, 16);
  ASSERT_TRUE(context.makeCurrent());
  EXPECT_NO_THROW(ThrowPendingGlError());
  glEnable(0xFFFF);  // no such capability: GL_INVALID_ENUM
  try {
    ThrowPendingGlError();
    ADD_FAILURE() << "no failure";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "OpenGL display failure");
  }
  EXPECT_NO_THROW(ThrowPendingGlError());  // reading the error cleared it
  EXPECT_EQ(GlFailureText(GL_OUT_OF_MEMORY),
            "OpenGL display failure: the drawing library ran out of memory (GL_OUT_OF_MEMORY)");
  COffscreenContext::releaseCurrent();
}
