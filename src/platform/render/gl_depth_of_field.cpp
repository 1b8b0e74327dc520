/*
 * Redirects a camera's drawing into an offscreen colour and depth texture, then redraws the result
 * over the camera's viewport through a shader that reads both. begin() builds the program on its
 * first call, fits the target to the viewport and stores the pass and the destination framebuffer;
 * resolve() works from those stored values, so it belongs after the pass's draws and does nothing
 * without a successful begin(). init() has to come first, because the header it stores is used for
 * that build. Neither a failed program nor a failed target is tried again: begin() then keeps
 * returning false and the caller draws directly.
 */
#include "platform/render/gl_depth_of_field.h"

#include "platform/core/log.h"
#include "platform/render/gl_program.h"

namespace rf::render {
namespace {

// distance_at() undoes the perspective depth: z = -1 gives n and z = 1 gives f. With a focus of
// (10, 0.1, 0.5, 10), a point at 20 m is off by 10/20 - 0.1 = 0.4, so its blur is 0.4 * 0.5 * 2 =
// 0.4 and its radius 4 px. A tap counts fully from a blur of 0.25 and not at all when sharp. The
// centre's weight of 1 keeps the final division away from zero.
const char* const kFragment = R"(
in vec2 v_uv;
uniform sampler2D u_texture;
uniform sampler2D u_depth;
uniform vec2 u_texel;   // one pixel of the target in uv
uniform vec2 u_clip;    // near, far (m)
uniform vec4 u_focus;   // focal length (m), focal size, aperture, radius at full blur (px)
layout(location = 0) out vec4 o_colour;

float distance_at(vec2 uv) {
  float z = texture(u_depth, uv).r * 2.0 - 1.0;
  float n = u_clip.x;
  float f = u_clip.y;
  return 2.0 * n * f / (f + n - z * (f - n));
}

float blur_at(float d) {
  float off_focus = abs(d - u_focus.x) / max(d, 0.001) - u_focus.y;
  return clamp(off_focus * u_focus.z * 2.0, 0.0, 1.0);
}

void main() {
  float own = blur_at(distance_at(v_uv));
  vec3 sum = texture(u_texture, v_uv).rgb;
  float weight = 1.0;
  float radius = own * u_focus.w;
  if (radius > 0.5) {
    // Taps on a golden-angle spiral fill the disc evenly.
    for (int i = 1; i <= 16; ++i) {
      float t = float(i) / 16.0;
      float a = float(i) * 2.39996;
      vec2 uv = v_uv + vec2(cos(a), sin(a)) * sqrt(t) * radius * u_texel;
      float w = clamp(blur_at(distance_at(uv)) * 4.0, 0.0, 1.0);
      sum += texture(u_texture, uv).rgb * w;
      weight += w;
    }
  }
  o_colour = vec4(sum / weight, 1.0);
}
)";

}  // namespace

GlDepthOfField::~GlDepthOfField() {
  free_target();
  if (program_) glDeleteProgram(program_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

void GlDepthOfField::init(const std::string& header) { header_ = header; }

bool GlDepthOfField::make_program() {
  // Set before the build, so a program that fails is not compiled again, nor its error logged
  // again, on each later begin().
  made_ = true;
  program_ = build_program(header_, kFullScreenVertex, kFragment, "depth-of-field");
  if (!program_) return false;
  glUseProgram(program_);
  glUniform1i(glGetUniformLocation(program_, "u_texture"), 0);
  glUniform1i(glGetUniformLocation(program_, "u_depth"), 1);
  u_texel_ = glGetUniformLocation(program_, "u_texel");
  u_clip_ = glGetUniformLocation(program_, "u_clip");
  u_focus_ = glGetUniformLocation(program_, "u_focus");
  // No attributes are ever set on this vertex array; a core profile still refuses to draw without
  // one bound.
  glGenVertexArrays(1, &vao_);
  return true;
}

void GlDepthOfField::free_target() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (colour_) glDeleteTextures(1, &colour_);
  if (depth_) glDeleteTextures(1, &depth_);
  // Zeroed names and sizes make ensure_target() build afresh and let this run twice without harm.
  fbo_ = colour_ = depth_ = 0;
  width_ = height_ = 0;
}

bool GlDepthOfField::ensure_target(int width, int height) {
  // The target is kept while the size stays the same; two cameras with different viewport sizes
  // rebuild it at each switch.
  if (fbo_ && width == width_ && height == height_) return true;
  free_target();
  glActiveTexture(GL_TEXTURE0);
  glGenTextures(1, &colour_);
  glBindTexture(GL_TEXTURE_2D, colour_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenTextures(1, &depth_);
  glBindTexture(GL_TEXTURE_2D, depth_);
  // The depth is a texture and not a renderbuffer because the blur shader samples it. It uses
  // nearest filtering, since OpenGL ES 3.0 does not filter depth formats.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    log::error("render: the depth-of-field target cannot be made; cameras draw without it");
    free_target();
    return false;
  }
  // The size is recorded only once the framebuffer is complete, so a match in the test at the top
  // means a usable target.
  width_ = width;
  height_ = height;
  return true;
}

bool GlDepthOfField::begin(const GpuPass& pass, GLuint into) {
  if (!made_ && !make_program()) log::error("render: depth of field unavailable; cameras draw without it");
  if (broken_ || !program_) return false;
  const int w = pass.viewport.z, h = pass.viewport.w;
  if (w <= 0 || h <= 0) return false;
  if (!ensure_target(w, h)) {
    // Remembered for the life of the object, so the allocation and its error message do not repeat
    // every frame.
    broken_ = true;
    return false;
  }
  pass_ = pass;
  into_ = into;
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  if (pass.clear == ClearMode::depth_only || pass.clear == ClearMode::none) {
    // It draws over what earlier cameras left: start from that.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, into_);
    // Both rectangles are w by h, so pixels are copied one to one from the viewport's place to the
    // target's origin. Only colour is copied, not depth.
    glBlitFramebuffer(pass.viewport.x, pass.viewport.y, pass.viewport.x + w, pass.viewport.y + h, 0, 0, w, h,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  }
  active_ = true;
  return true;
}

void GlDepthOfField::resolve() {
  if (!active_) return;
  active_ = false;
  glBindFramebuffer(GL_FRAMEBUFFER, into_);
  const glm::ivec4 vp = pass_.viewport;
  // The pass drew at the target's origin; the blurred picture goes back to the viewport's real
  // position.
  glViewport(vp.x, vp.y, vp.z, vp.w);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glUseProgram(program_);
  glUniform2f(u_texel_, 1.0f / static_cast<float>(width_), 1.0f / static_cast<float>(height_));
  glUniform2f(u_clip_, pass_.near_clip, pass_.far_clip);
  const DepthOfFieldSettings& d = pass_.dof;
  // The largest blur is given for a viewport 720 pixels high and scaled with the height: a
  // max_blur of 8 becomes 16 px at a height of 1440, which keeps the look the same at any
  // resolution.
  glUniform4f(u_focus_, d.focal_length, d.focal_size, d.aperture, d.max_blur * static_cast<float>(vp.w) / 720.0f);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, depth_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, colour_);
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  // Unbinding both textures keeps them from being sampled while a later begin() draws into them.
  // Unit 0 is left active for callers that bind without choosing a unit.
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace rf::render
