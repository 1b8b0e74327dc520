// The GL functions the renderer uses: the GL ES 3.0 subset, which desktop GL
// 3.3 core also has. The desktop loads them through epoxy; a browser's
// WebGL 2 comes with Emscripten's ES 3.0 headers.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
