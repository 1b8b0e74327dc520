// The 3D scene drawn at a share of the window's resolution. Where filling
// pixels is what a frame costs (a phone, a browser's software GL), the
// cameras draw into an offscreen colour and depth target that much smaller,
// which is then stretched over the window with linear filtering before the
// 2D layer goes on top at full resolution, so text and pads stay sharp.
#pragma once

#include <string>

#include "platform/render/gl_api.h"

#include "platform/render/gpu_device.h"

namespace rf::render {

/// `rect` (x, y from the bottom, w, h) in a window scaled by `scale`: edges
/// are rounded, so passes that share an edge in the window still share it,
/// and a rect that was not empty keeps at least one pixel each way.
glm::ivec4 scale_rect(glm::ivec4 rect, float scale);

class GlSceneTarget {
 public:
  GlSceneTarget() = default;
  ~GlSceneTarget();
  GlSceneTarget(const GlSceneTarget&) = delete;
  GlSceneTarget& operator=(const GlSceneTarget&) = delete;

  /// Keeps the GLSL version line(s); the stretching program is compiled
  /// when a frame first draws at a reduced scale.
  void init(const std::string& header);
  /// Binds a cleared (black) target of `window` scaled by `scale`. False,
  /// with the window left bound, when the target or its program cannot be
  /// made: the frame then draws at full resolution.
  bool begin(glm::ivec2 window, float scale);
  /// The scene is being drawn into the target.
  bool active() const { return active_; }
  /// The framebuffer the scene's passes draw into (0: the window).
  GLuint framebuffer() const { return active_ ? fbo_ : 0; }
  /// Stretches the target over the whole window and binds the window again.
  /// Leaves blending and depth testing off and texture unit 0 active with
  /// nothing known bound.
  void resolve();

 private:
  bool make_program();
  bool ensure_target(glm::ivec2 size);
  void free_target();

  std::string header_;
  bool made_ = false, broken_ = false, active_ = false;
  GLuint program_ = 0, vao_ = 0;
  GLuint fbo_ = 0, colour_ = 0, depth_ = 0;
  glm::ivec2 size_{0}, window_{0};
};

}  // namespace rf::render
