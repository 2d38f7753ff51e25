// OpenGL 1.x and GLU as the views and display records use them. Both come
// from Mesa: libOSMesa supplies the GL entry points (there is no libGL or
// libGLX in the process), and GLU's own GL calls resolve to the same ones,
// so everything draws into the current COffscreenContext.
#pragma once

// The entry points past OpenGL 1.1 that the views use (occlusion queries)
// are declared by the extension header.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glu.h>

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

#include <stdexcept>
#include <string>

// The text of a drawing that failed with GL error error: "OpenGL display
// failure", and when the library ran out of memory (GL_OUT_OF_MEMORY) what
// ran out.
inline std::string GlFailureText(GLenum error)
{
    const std::string text = "OpenGL display failure";
    return error == GL_OUT_OF_MEMORY ? text + ": the drawing library ran out of memory (GL_OUT_OF_MEMORY)" : text;
}

// Throws std::logic_error with GlFailureText when a GL error is pending.
inline void ThrowPendingGlError()
{
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) throw std::logic_error(GlFailureText(error));
}
