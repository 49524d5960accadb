#pragma once
// The OpenGL 3.3 core API as the renderer calls it. The system's GL library exports every
// core entry point (with GLVND it dispatches to whichever context is current, GLX or EGL), so
// the prototypes are declared directly instead of loaded one by one.

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
