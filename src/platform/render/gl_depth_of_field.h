// The depth-of-field pass of the OpenGL device. A camera with the effect
// draws into an offscreen colour and depth target the size of its viewport;
// the target is then drawn into the window with each pixel blurred over a
// disc that grows with its distance from the focus. Sharp neighbours are kept
// out of a blurred pixel, so in-focus edges do not leave halos behind them.
#pragma once

#include <string>

#include "platform/render/gl_api.h"

#include "platform/render/gpu_device.h"

namespace rf::render {

class GlDepthOfField {
 public:
  GlDepthOfField() = default;
  ~GlDepthOfField();
  GlDepthOfField(const GlDepthOfField&) = delete;
  GlDepthOfField& operator=(const GlDepthOfField&) = delete;

  /// Keeps the GLSL version line(s) for the blur program, which is compiled
  /// when a camera first asks for the effect.
  void init(const std::string& header);
  /// Sends the pass's drawing to the offscreen target (at 0, 0 of it); the
  /// pass's viewport is in `into`, the framebuffer it would have drawn into
  /// (0: the window). False when the target cannot be made: the pass then
  /// draws straight into `into`.
  bool begin(const GpuPass& pass, GLuint into = 0);
  /// A pass is drawing into the target.
  bool active() const { return active_; }
  /// Draws the target blurred into `into` over the pass's viewport and
  /// binds `into` again. Leaves blending and depth testing off and
  /// texture unit 0 active with nothing known bound.
  void resolve();

 private:
  bool make_program();
  bool ensure_target(int width, int height);
  void free_target();

  std::string header_;
  bool made_ = false;
  GLuint program_ = 0, vao_ = 0;
  GLuint fbo_ = 0, colour_ = 0, depth_ = 0;
  GLuint into_ = 0;
  GLint u_texel_ = -1, u_clip_ = -1, u_focus_ = -1;
  int width_ = 0, height_ = 0;
  bool active_ = false;
  bool broken_ = false;
  GpuPass pass_;
};

}  // namespace rf::render
