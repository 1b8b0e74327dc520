// Compiling and linking the renderer's GLSL programs, shared by the device
// and the depth-of-field pass.
#pragma once

#include <string>

#include "platform/render/gl_api.h"

namespace rf::render {

/// Compiles `header` + each source and links them; the program id, or 0 with
/// the compiler's or linker's message logged under `what` (nothing left behind).
GLuint build_program(const std::string& header, const char* vertex, const char* fragment, const char* what);

/// A vertex shader drawing one triangle over the whole target from three
/// vertex ids (no buffers), passing `v_uv` 0..1 across the target.
extern const char* const kFullScreenVertex;

}  // namespace rf::render
