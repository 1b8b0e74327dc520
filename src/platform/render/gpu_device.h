// The narrow interface between the renderer and the graphics API. The
// renderer decides every draw (culling, sorting, batching); a device only
// executes them, so the null device sees exactly the draws the GL one makes.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/render/draw_list.h"
#include "platform/render/material.h"
#include "platform/render/mesh_data.h"

namespace rf::render {

enum class TextureFormat { rgba8, alpha8 };

struct TextureOptions {
  bool repeat = true;
  bool smooth = true;   // linear filtering; false for crisp pixel art
  bool mipmaps = true;
};

/// Per-instance data as the shaders read it.
struct InstanceData {
  glm::mat4 model;
  glm::vec4 normal_matrix[3];  // columns of the inverse transpose, w unused
  glm::vec4 tint;
};

/// One corner of a particle quad.
struct ParticleVertex {
  glm::vec3 centre;
  glm::vec2 corner;         // -1..1
  glm::vec2 size_rotation;  // quad width, rotation in radians
  std::uint32_t colour;     // RGBA8
};

struct GpuMaterial {
  ShaderKind kind = ShaderKind::standard;
  Colour colour{1.0f};
  std::uint32_t texture = 0;  // 0: white
  glm::vec4 texture_st{1, 1, 0, 0};
  float flash = 0.0f;  // 0..1 toward white
  float alpha = 1.0f;
  bool double_sided = false;
};

struct GpuPass {
  glm::ivec4 viewport{0};  // x, y (from the bottom), w, h in pixels
  ClearMode clear = ClearMode::sky;
  Colour clear_colour{0.0f};
  glm::mat4 view_proj{1.0f};
  glm::vec3 camera_position{0.0f}, camera_right{1, 0, 0}, camera_up{0, 1, 0}, camera_forward{0, 0, -1};
  glm::vec2 tan_half_fov{1.0f};
  bool orthographic = false;
  Fog fog;  // mode off when the camera has fog off
  glm::vec3 to_light{0, 1, 0};
  glm::vec3 light{1.0f};
  glm::vec3 ambient{0.4f};
  float near_clip = 0.3f, far_clip = 1000.0f;
  DepthOfFieldSettings dof;  ///< drawn offscreen, then blurred into the window
};

struct GpuMeshDraw {
  std::uint32_t mesh = 0;
  GpuMaterial material;
  std::uint32_t first_instance = 0, instance_count = 0;
};

struct GpuSky {
  Colour top, horizon, ground, sun, cloud;
  float clouds = 0.0f, sun_size = 0.0f, rotation = 0.0f;  // rotation in radians
  glm::vec3 sun_direction{0, 1, 0};
};

struct GpuParticleDraw {
  std::uint32_t first_quad = 0, quad_count = 0;
  ParticleBlend blend = ParticleBlend::alpha;
};

struct GpuUiBatch {
  std::uint32_t texture = 0;
  glm::ivec4 scissor{0, 0, -1, -1};  // pixels from the bottom-left; w < 0 none
  std::uint32_t first_vertex = 0, vertex_count = 0;
};

class GpuDevice {
 public:
  virtual ~GpuDevice() = default;
  /// False for the null device.
  [[nodiscard]] virtual bool draws() const = 0;

  virtual bool create_mesh(std::uint32_t slot, const MeshData& mesh) = 0;
  virtual void destroy_mesh(std::uint32_t slot) = 0;
  /// Creates or replaces the texture in `slot` (slot 0 is the device's white).
  virtual bool set_texture(std::uint32_t slot, int width, int height, TextureFormat format,
                           const std::uint8_t* pixels, const TextureOptions& options) = 0;
  virtual void destroy_texture(std::uint32_t slot) = 0;

  /// Draws the cameras at `scale` (0..1] of the window's resolution from the
  /// next frame on; the 2D layer keeps the window's. Devices that cannot
  /// draw at a lower resolution ignore it.
  virtual void set_scene_scale(float scale) { (void)scale; }
  /// Starts a frame of `size` pixels; `clear` blanks the whole window first
  /// (when no camera covers it, e.g. a menu drawn only in 2D).
  virtual void begin_frame(glm::ivec2 size, bool clear) = 0;
  virtual void upload_instances(std::span<const InstanceData> data) = 0;
  virtual void upload_particles(std::span<const ParticleVertex> data) = 0;
  virtual void begin_pass(const GpuPass& pass) = 0;
  virtual void draw_mesh(const GpuMeshDraw& draw) = 0;
  virtual void draw_sky(const GpuSky& sky) = 0;
  virtual void draw_particles(const GpuParticleDraw& draw) = 0;
  virtual void draw_ui(std::span<const UiVertex> vertices, std::span<const GpuUiBatch> batches,
                       glm::vec2 canvas_size) = 0;
  virtual void end_frame() = 0;
  /// Waits until the GPU has finished the frame (for timing).
  virtual void finish() = 0;
  /// The back buffer as RGBA8 rows from the top; false when there is none.
  virtual bool read_pixels(std::vector<std::uint8_t>& rgba, glm::ivec2& size) = 0;
  /// API draw calls issued since `begin_frame`.
  [[nodiscard]] virtual int draw_calls() const = 0;
};

enum class GlApi { desktop_core, es3 };

/// The OpenGL device; needs a current GL context. Null when setup fails.
std::unique_ptr<GpuDevice> make_gl_device(GlApi api);
/// A device that draws nothing and counts what it would draw.
std::unique_ptr<GpuDevice> make_null_device();

}  // namespace rf::render
