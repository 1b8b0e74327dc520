/*
 * Turns a vertex and a fragment source into one linked GL program. build_program puts the same
 * header before both sources and hands each to compile; the two shader ids are then linked and
 * dropped. A failed compile or link is logged and comes back as 0, so callers test the id.
 */
#include "platform/render/gl_program.h"

#include "platform/core/log.h"

namespace rf::render {

// Ids 0, 1 and 2 give the corners (-1,-1), (3,-1) and (-1,3). The parts beyond 1 are clipped,
// which leaves v_uv running 0..1 over the visible square.
const char* const kFullScreenVertex = R"(
out vec2 v_uv;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  v_uv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

namespace {

GLuint compile(GLenum type, const std::string& source, const char* what) {
  GLuint s = glCreateShader(type);
  const char* src = source.c_str();
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char info[2048];
    glGetShaderInfoLog(s, sizeof(info), nullptr, info);
    log::error(std::string("render: ") + what + " shader compile failed: " + info);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

GLuint build_program(const std::string& header, const char* vertex, const char* fragment, const char* what) {
  const GLuint v = compile(GL_VERTEX_SHADER, header + vertex, what);
  const GLuint f = compile(GL_FRAGMENT_SHADER, header + fragment, what);
  if (!v || !f) {
    if (v) glDeleteShader(v);
    if (f) glDeleteShader(f);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // A shader still attached is merely marked for deletion here; GL frees it along with the
  // program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char info[2048];
    glGetProgramInfoLog(p, sizeof(info), nullptr, info);
    log::error(std::string("render: ") + what + " program link failed: " + info);
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

}  // namespace rf::render
