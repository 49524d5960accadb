#pragma once
// The OpenGL API as the renderer calls it: the GL 3.3 core subset that OpenGL ES 3.0 (WebGL2
// in a browser) also has. On the desktop the system's GL library exports every core entry
// point (with GLVND it dispatches to whichever context is current, GLX or EGL), so the
// prototypes are declared directly instead of loaded one by one.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#endif
