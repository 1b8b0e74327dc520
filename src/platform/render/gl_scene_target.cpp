/*
 * Owns an offscreen framebuffer and the small program that stretches it over the window. begin
 * builds both on demand and clears the target, the scene's passes then draw into framebuffer(),
 * and resolve copies the result to the window and ends the active state. init has to supply the
 * header before the first begin, since the program is compiled there. One failure to build either
 * part turns the whole path off for this object's lifetime.
 */
#include "platform/render/gl_scene_target.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/render/gl_program.h"

namespace rf::render {
namespace {

const char* const kFragment = R"(
in vec2 v_uv;
uniform sampler2D u_texture;
layout(location = 0) out vec4 o_colour;
void main() { o_colour = vec4(texture(u_texture, v_uv).rgb, 1.0); }
)";

int scale_edge(int x, float scale) { return static_cast<int>(std::lround(static_cast<float>(x) * scale)); }

}  // namespace

// At scale 0.5 a pass ending at x = 101 and one starting there both round 50.5 to 51, so they
// still meet. A rect with x = 1 and width 1 rounds both edges to 1, and x1 is then pushed to 2.
glm::ivec4 scale_rect(glm::ivec4 rect, float scale) {
  const int x0 = scale_edge(rect.x, scale), y0 = scale_edge(rect.y, scale);
  int x1 = scale_edge(rect.x + rect.z, scale), y1 = scale_edge(rect.y + rect.w, scale);
  if (rect.z > 0) x1 = std::max(x1, x0 + 1);
  if (rect.w > 0) y1 = std::max(y1, y0 + 1);
  return {x0, y0, x1 - x0, y1 - y0};
}

GlSceneTarget::~GlSceneTarget() {
  free_target();
  if (program_) glDeleteProgram(program_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

void GlSceneTarget::init(const std::string& header) { header_ = header; }

bool GlSceneTarget::make_program() {
  // Set before the build, so a failed compile is not tried again on a later frame.
  made_ = true;
  program_ = build_program(header_, kFullScreenVertex, kFragment, "scene scaling");
  if (!program_) return false;
  glUseProgram(program_);
  glUniform1i(glGetUniformLocation(program_, "u_texture"), 0);
  glGenVertexArrays(1, &vao_);
  return true;
}

void GlSceneTarget::free_target() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (colour_) glDeleteTextures(1, &colour_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  fbo_ = colour_ = depth_ = 0;
  size_ = {0, 0};
}

// Reuses the target while the size holds, otherwise rebuilds it from nothing. size_ is recorded
// after the completeness check, and an incomplete target is freed again.
bool GlSceneTarget::ensure_target(glm::ivec2 size) {
  if (fbo_ && size == size_) return true;
  free_target();
  glActiveTexture(GL_TEXTURE0);
  glGenTextures(1, &colour_);
  glBindTexture(GL_TEXTURE_2D, colour_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    free_target();
    return false;
  }
  size_ = size;
  return true;
}

bool GlSceneTarget::begin(glm::ivec2 window, float scale) {
  if (broken_) return false;
  if (!made_ && !make_program()) broken_ = true;
  const glm::ivec4 r = scale_rect({0, 0, window.x, window.y}, scale);
  if (!broken_ && !ensure_target({r.z, r.w})) broken_ = true;
  // Logged once: later calls leave at the broken_ test on entry.
  if (broken_) {
    log::error("render: the reduced-resolution scene target cannot be made; the scene draws at full resolution");
    return false;
  }
  window_ = window;
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, size_.x, size_.y);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  // glClear obeys the depth mask and the scissor box, so a mask left off by an earlier draw would
  // keep old depth values.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  active_ = true;
  return true;
}

void GlSceneTarget::resolve() {
  if (!active_) return;
  active_ = false;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, window_.x, window_.y);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glUseProgram(program_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, colour_);
  // The triangle reads no attributes, but a core profile refuses to draw without a vertex array
  // bound.
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace rf::render
