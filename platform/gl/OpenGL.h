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
