// OpenGL 1.x and GLU as the views and display records use them. Both come
// from Mesa: libOSMesa supplies the GL entry points (there is no libGL or
// libGLX in the process), and GLU's own GL calls resolve to the same ones,
// so everything draws into the current COffscreenContext.
//
// The two libraries (and the compiler libraries OSMesa brings, a large part
// of a process's start) are not linked: they are opened when the first
// entry point is called, which the first context's creation does. A run
// that draws nothing never loads them. Each entry point below is a macro
// that names the library's function through GlLibrary::Entry, so the code
// calls them by their usual names; a GL or GLU function not listed here
// fails to link (add its line).
#pragma once

#include <cstddef>
#include <string>

// The entry points past OpenGL 1.1 that the views use (occlusion queries)
// are declared by the extension header.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/osmesa.h>

// Declared again here: a file that included <GL/gl.h> before this header
// (in the same unit) left the extension prototypes out, and the include
// guards keep them out for good. The same declarations as glext.h's.
extern "C" {
GLAPI void APIENTRY glGenQueries(GLsizei n, GLuint* ids);
GLAPI void APIENTRY glDeleteQueries(GLsizei n, const GLuint* ids);
GLAPI void APIENTRY glBeginQuery(GLenum target, GLuint id);
GLAPI void APIENTRY glEndQuery(GLenum target);
GLAPI void APIENTRY glGetQueryObjectuiv(GLuint id, GLenum pname, GLuint* params);
GLAPI void APIENTRY glGetQueryiv(GLenum target, GLenum pname, GLint* params);
}
#ifndef GL_SAMPLES_PASSED
#define GL_SAMPLES_PASSED 0x8914
#endif
#ifndef GL_CURRENT_QUERY
#define GL_CURRENT_QUERY 0x8865
#endif
#ifndef GL_QUERY_RESULT
#define GL_QUERY_RESULT 0x8866
#endif

namespace GlLibrary {

// Opens OSMesa and GLU if they are not open yet; true when both are. On
// false, *problem (when given) says which library failed and why. Safe to
// call from any thread, any number of times: the libraries open once.
bool Load(std::string* problem = nullptr);

// True once Load has opened the libraries; never opens them.
bool IsLoaded();

// The address of the named GL, GLU or OSMesa function, opening the
// libraries first. A library or function that cannot be found ends the
// program with a message on the error output: the code calling it has
// no way to go on.
void* EntryPoint(const char* name);

// The context current on this thread, without opening the libraries: none
// before they are open.
OSMesaContext CurrentContext();

// A function's name as a template argument.
template <std::size_t N>
struct EntryName {
  char text[N];
  constexpr EntryName(const char (&name)[N]) {
    for (std::size_t i = 0; i < N; ++i) text[i] = name[i];
  }
};

// The entry point Name of type F, looked up at its first call.
template <EntryName Name, typename F>
F Entry() {
  static const F function = reinterpret_cast<F>(EntryPoint(Name.text));
  return function;
}

}  // namespace GlLibrary

// The entry point `name`, of the type its header declares.
#define LORIMANT_GL(name) (::GlLibrary::Entry<#name, decltype(&::name)>())

// Asking for the current context opens nothing.
#define OSMesaGetCurrentContext ::GlLibrary::CurrentContext
// OSMesa
#define OSMesaCreateContextExt LORIMANT_GL(OSMesaCreateContextExt)
#define OSMesaDestroyContext LORIMANT_GL(OSMesaDestroyContext)
#define OSMesaMakeCurrent LORIMANT_GL(OSMesaMakeCurrent)
#define OSMesaPixelStore LORIMANT_GL(OSMesaPixelStore)
// OpenGL
#define glActiveTexture LORIMANT_GL(glActiveTexture)
#define glBegin LORIMANT_GL(glBegin)
#define glBeginQuery LORIMANT_GL(glBeginQuery)
#define glBindTexture LORIMANT_GL(glBindTexture)
#define glBitmap LORIMANT_GL(glBitmap)
#define glBlendFunc LORIMANT_GL(glBlendFunc)
#define glCallList LORIMANT_GL(glCallList)
#define glCallLists LORIMANT_GL(glCallLists)
#define glClear LORIMANT_GL(glClear)
#define glClearColor LORIMANT_GL(glClearColor)
#define glClearDepth LORIMANT_GL(glClearDepth)
#define glColor3d LORIMANT_GL(glColor3d)
#define glColor3dv LORIMANT_GL(glColor3dv)
#define glColor3f LORIMANT_GL(glColor3f)
#define glColor4d LORIMANT_GL(glColor4d)
#define glColor4f LORIMANT_GL(glColor4f)
#define glColor4fv LORIMANT_GL(glColor4fv)
#define glColorMask LORIMANT_GL(glColorMask)
#define glColorMaterial LORIMANT_GL(glColorMaterial)
#define glCullFace LORIMANT_GL(glCullFace)
#define glDeleteLists LORIMANT_GL(glDeleteLists)
#define glDeleteQueries LORIMANT_GL(glDeleteQueries)
#define glDeleteTextures LORIMANT_GL(glDeleteTextures)
#define glDepthFunc LORIMANT_GL(glDepthFunc)
#define glDepthMask LORIMANT_GL(glDepthMask)
#define glDisable LORIMANT_GL(glDisable)
#define glEdgeFlag LORIMANT_GL(glEdgeFlag)
#define glEnable LORIMANT_GL(glEnable)
#define glEnableClientState LORIMANT_GL(glEnableClientState)
#define glEnd LORIMANT_GL(glEnd)
#define glEndList LORIMANT_GL(glEndList)
#define glEndQuery LORIMANT_GL(glEndQuery)
#define glFeedbackBuffer LORIMANT_GL(glFeedbackBuffer)
#define glFinish LORIMANT_GL(glFinish)
#define glFlush LORIMANT_GL(glFlush)
#define glFogCoordf LORIMANT_GL(glFogCoordf)
#define glFrontFace LORIMANT_GL(glFrontFace)
#define glGenLists LORIMANT_GL(glGenLists)
#define glGenQueries LORIMANT_GL(glGenQueries)
#define glGenTextures LORIMANT_GL(glGenTextures)
#define glGetDoublev LORIMANT_GL(glGetDoublev)
#define glGetError LORIMANT_GL(glGetError)
#define glGetFloatv LORIMANT_GL(glGetFloatv)
#define glGetIntegerv LORIMANT_GL(glGetIntegerv)
#define glGetMaterialfv LORIMANT_GL(glGetMaterialfv)
#define glGetQueryObjectuiv LORIMANT_GL(glGetQueryObjectuiv)
#define glGetQueryiv LORIMANT_GL(glGetQueryiv)
#define glIndexf LORIMANT_GL(glIndexf)
#define glInitNames LORIMANT_GL(glInitNames)
#define glIsEnabled LORIMANT_GL(glIsEnabled)
#define glIsList LORIMANT_GL(glIsList)
#define glLightModelfv LORIMANT_GL(glLightModelfv)
#define glLightModeli LORIMANT_GL(glLightModeli)
#define glLightfv LORIMANT_GL(glLightfv)
#define glLineStipple LORIMANT_GL(glLineStipple)
#define glLineWidth LORIMANT_GL(glLineWidth)
#define glListBase LORIMANT_GL(glListBase)
#define glLoadIdentity LORIMANT_GL(glLoadIdentity)
#define glLoadName LORIMANT_GL(glLoadName)
#define glLogicOp LORIMANT_GL(glLogicOp)
#define glMaterialf LORIMANT_GL(glMaterialf)
#define glMaterialfv LORIMANT_GL(glMaterialfv)
#define glMatrixMode LORIMANT_GL(glMatrixMode)
#define glMultMatrixd LORIMANT_GL(glMultMatrixd)
#define glMultiTexCoord4f LORIMANT_GL(glMultiTexCoord4f)
#define glNewList LORIMANT_GL(glNewList)
#define glNormal3f LORIMANT_GL(glNormal3f)
#define glOrtho LORIMANT_GL(glOrtho)
#define glPixelStorei LORIMANT_GL(glPixelStorei)
#define glPointSize LORIMANT_GL(glPointSize)
#define glPolygonMode LORIMANT_GL(glPolygonMode)
#define glPopAttrib LORIMANT_GL(glPopAttrib)
#define glPopClientAttrib LORIMANT_GL(glPopClientAttrib)
#define glPopMatrix LORIMANT_GL(glPopMatrix)
#define glPushAttrib LORIMANT_GL(glPushAttrib)
#define glPushClientAttrib LORIMANT_GL(glPushClientAttrib)
#define glPushMatrix LORIMANT_GL(glPushMatrix)
#define glPushName LORIMANT_GL(glPushName)
#define glRasterPos2d LORIMANT_GL(glRasterPos2d)
#define glRasterPos2f LORIMANT_GL(glRasterPos2f)
#define glRasterPos2i LORIMANT_GL(glRasterPos2i)
#define glReadPixels LORIMANT_GL(glReadPixels)
#define glRectd LORIMANT_GL(glRectd)
#define glRectf LORIMANT_GL(glRectf)
#define glRecti LORIMANT_GL(glRecti)
#define glRenderMode LORIMANT_GL(glRenderMode)
#define glRotatef LORIMANT_GL(glRotatef)
#define glScalef LORIMANT_GL(glScalef)
#define glScissor LORIMANT_GL(glScissor)
#define glSecondaryColor3f LORIMANT_GL(glSecondaryColor3f)
#define glSelectBuffer LORIMANT_GL(glSelectBuffer)
#define glShadeModel LORIMANT_GL(glShadeModel)
#define glTexImage2D LORIMANT_GL(glTexImage2D)
#define glVertex2d LORIMANT_GL(glVertex2d)
#define glVertex2f LORIMANT_GL(glVertex2f)
#define glVertex3d LORIMANT_GL(glVertex3d)
#define glVertex3dv LORIMANT_GL(glVertex3dv)
#define glVertex3f LORIMANT_GL(glVertex3f)
#define glVertexPointer LORIMANT_GL(glVertexPointer)
#define glViewport LORIMANT_GL(glViewport)
#define glWindowPos2f LORIMANT_GL(glWindowPos2f)
// GLU
#define gluBeginSurface LORIMANT_GL(gluBeginSurface)
#define gluDeleteNurbsRenderer LORIMANT_GL(gluDeleteNurbsRenderer)
#define gluDeleteQuadric LORIMANT_GL(gluDeleteQuadric)
#define gluDeleteTess LORIMANT_GL(gluDeleteTess)
#define gluDisk LORIMANT_GL(gluDisk)
#define gluEndSurface LORIMANT_GL(gluEndSurface)
#define gluErrorString LORIMANT_GL(gluErrorString)
#define gluLookAt LORIMANT_GL(gluLookAt)
#define gluNewNurbsRenderer LORIMANT_GL(gluNewNurbsRenderer)
#define gluNewQuadric LORIMANT_GL(gluNewQuadric)
#define gluNewTess LORIMANT_GL(gluNewTess)
#define gluNurbsProperty LORIMANT_GL(gluNurbsProperty)
#define gluNurbsSurface LORIMANT_GL(gluNurbsSurface)
#define gluOrtho2D LORIMANT_GL(gluOrtho2D)
#define gluPickMatrix LORIMANT_GL(gluPickMatrix)
#define gluProject LORIMANT_GL(gluProject)
#define gluTessBeginContour LORIMANT_GL(gluTessBeginContour)
#define gluTessBeginPolygon LORIMANT_GL(gluTessBeginPolygon)
#define gluTessCallback LORIMANT_GL(gluTessCallback)
#define gluTessEndContour LORIMANT_GL(gluTessEndContour)
#define gluTessEndPolygon LORIMANT_GL(gluTessEndPolygon)
#define gluTessNormal LORIMANT_GL(gluTessNormal)
#define gluTessProperty LORIMANT_GL(gluTessProperty)
#define gluTessVertex LORIMANT_GL(gluTessVertex)
#define gluUnProject LORIMANT_GL(gluUnProject)

#include <stdexcept>
#include <string>

// The text of a drawing that failed with GL error error: "OpenGL display
// failure", and when the library ran out of memory (GL_OUT_OF_MEMORY) what
// ran out.
inline std::string GlFailureText(GLenum error) {
  const std::string text = "OpenGL display failure";
  return error == GL_OUT_OF_MEMORY ? text + ": the drawing library ran out of memory (GL_OUT_OF_MEMORY)" : text;
}

// Throws std::logic_error with GlFailureText when a GL error is pending.
inline void ThrowPendingGlError() {
  if (const GLenum error = glGetError(); error != GL_NO_ERROR) throw std::logic_error(GlFailureText(error));
}
