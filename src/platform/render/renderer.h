// The render server: owns meshes, textures and materials behind checked
// handles and draws a DrawList per frame. One implementation draws with
// OpenGL; the null one keeps the same resources and counts the same draws
// without a device, for headless runs and tests.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/draw_list.h"
#include "platform/render/gpu_device.h"
#include "platform/render/material.h"
#include "platform/render/mesh_data.h"

namespace rf::render {

/// What the last frame cost.
struct FrameStats {
  int draw_calls = 0;        // every API draw: meshes, sky, particles, 2D batches
  int mesh_draws = 0;        // instanced mesh draws
  int instances_drawn = 0;
  int instances_culled = 0;  // outside a camera's view or layer mask
  int triangles = 0;
  int particle_draws = 0;
  int particles = 0;
  int ui_draws = 0;
  int cameras = 0;
};

/// Information about a live mesh.
struct MeshInfo {
  std::uint32_t vertex_count = 0;
  std::uint32_t index_count = 0;
  Bounds bounds;
  glm::vec3 sphere_centre{0.0f};
  float sphere_radius = 0.0f;
};

class Renderer {
 public:
  explicit Renderer(std::unique_ptr<GpuDevice> device);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// False for the null renderer.
  [[nodiscard]] bool draws() const;

  // Meshes -------------------------------------------------------------
  /// Uploads a mesh; an empty or malformed one logs and gives an unset handle.
  MeshHandle create_mesh(const MeshData& data);
  /// Frees the mesh; a dead or unset handle is ignored.
  void destroy_mesh(MeshHandle mesh);
  /// True while the mesh lives.
  [[nodiscard]] bool valid(MeshHandle mesh) const;
  /// Null for a dead handle.
  [[nodiscard]] const MeshInfo* mesh_info(MeshHandle mesh) const;
  /// Live meshes.
  [[nodiscard]] int mesh_count() const;

  // Textures -----------------------------------------------------------
  /// RGBA8 pixels, rows from the top (v = 0 samples the top row), width * height * 4 bytes.
  TextureHandle create_texture(int width, int height, std::span<const std::uint8_t> rgba,
                               const TextureOptions& options = {});
  /// A single-channel texture drawn as white with that alpha (glyph atlases).
  TextureHandle create_alpha_texture(int width, int height, std::span<const std::uint8_t> alpha,
                                     const TextureOptions& options = {false, true, false});
  /// Replaces an alpha texture's pixels when `version` differs from the last
  /// upload (so an atlas that did not change costs nothing). Size may change.
  bool update_alpha_texture(TextureHandle texture, int width, int height, std::span<const std::uint8_t> alpha,
                            std::uint64_t version);
  /// Loads PNG/JPEG/... through stb_image as RGBA8; unset handle (logged) on failure.
  TextureHandle load_texture(const std::string& path, const TextureOptions& options = {});
  /// Decodes an image file already in memory (a downloaded picture); unset (logged) on failure.
  TextureHandle decode_texture(std::span<const std::uint8_t> file_bytes, const TextureOptions& options = {});
  /// Frees the texture; materials still naming it draw untextured.
  void destroy_texture(TextureHandle texture);
  /// True while the texture lives.
  [[nodiscard]] bool valid(TextureHandle texture) const;
  /// Pixel size, (0, 0) for a dead handle.
  [[nodiscard]] glm::ivec2 texture_size(TextureHandle texture) const;

  // Materials ----------------------------------------------------------
  /// A material with the named shader; an unknown name logs a problem and uses "Standard".
  MaterialHandle create_material(std::string_view shader = "Standard", Colour colour = Colour(1.0f));
  /// A material with every value given.
  MaterialHandle create_material(const MaterialDesc& desc);
  /// A new material with the same values.
  MaterialHandle clone_material(MaterialHandle source);
  /// Frees the material; instances still naming it are skipped.
  void destroy_material(MaterialHandle material);
  /// True while the material lives.
  [[nodiscard]] bool valid(MaterialHandle material) const;
  /// Swaps the shader at run time; false (logged) for an unknown name or dead handle.
  bool set_shader(MaterialHandle material, std::string_view shader);
  // The setters below ignore a dead handle.
  /// Main colour, multiplied into vertex colours and the texture.
  void set_colour(MaterialHandle material, Colour colour);
  /// Main texture (unset: none).
  void set_main_texture(MaterialHandle material, TextureHandle texture);
  /// Main texture offset in uv units (scrolling textures).
  void set_texture_offset(MaterialHandle material, glm::vec2 offset);
  /// Main texture repeat count along u and v.
  void set_texture_scale(MaterialHandle material, glm::vec2 scale);
  /// Draw back faces too.
  void set_double_sided(MaterialHandle material, bool on);
  /// Named float ("_Brightness", "_Transparency", "_Rotation" in degrees, ...).
  void set_float(MaterialHandle material, std::string_view name, float value);
  /// Named colour ("_TopColor" of a sky, ...).
  void set_colour_value(MaterialHandle material, std::string_view name, Colour value);
  /// Named float, or `fallback` when unset or the handle is dead.
  [[nodiscard]] float get_float(MaterialHandle material, std::string_view name, float fallback = 0.0f) const;
  /// Named colour, or `fallback` when unset or the handle is dead.
  [[nodiscard]] Colour get_colour_value(MaterialHandle material, std::string_view name,
                                        Colour fallback = Colour(0.0f)) const;
  /// Null for a dead handle.
  [[nodiscard]] const MaterialDesc* material(MaterialHandle material) const;

  // Frames -------------------------------------------------------------
  /// Draws every camera (by depth), then the 2D layer, into a framebuffer of
  /// `size` pixels. Instances with dead handles are skipped silently.
  void render(const DrawList& list, glm::ivec2 size);
  /// The share of the window's resolution the cameras draw at, from the next
  /// frame on: 1 draws every pixel; less draws the 3D scene smaller and
  /// stretches it over the window, under a 2D layer kept at full resolution.
  /// Kept within [kMinRenderScale, 1]; a value that is not a number gives 1.
  void set_render_scale(float scale);
  [[nodiscard]] float render_scale() const { return render_scale_; }
  /// Figures of the last `render`.
  [[nodiscard]] const FrameStats& stats() const { return stats_; }
  /// Blocks until the GPU is done (whole-frame timing).
  void finish();
  /// The frame just rendered (call before the window swaps), RGBA8 rows from the top.
  bool read_pixels(std::vector<std::uint8_t>& rgba, glm::ivec2& size);
  /// Writes the frame just rendered as a PNG; false (logged) on failure.
  bool save_screenshot(const std::string& path);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  FrameStats stats_;
  float render_scale_ = 1.0f;
};

/// Below this the scene is too blurred to drive by.
inline constexpr float kMinRenderScale = 0.25f;

/// The render scale a build starts with when the player has chosen none: the
/// desktop draws every pixel; the browser's frame is bound by filling them.
float default_render_scale();

/// A renderer drawing through OpenGL on the current context; null (logged)
/// when the context cannot run the shaders.
std::unique_ptr<Renderer> create_gl_renderer(GlApi api = GlApi::desktop_core);
/// A renderer with no device, same behaviour otherwise.
std::unique_ptr<Renderer> create_null_renderer();

/// Writes RGBA8 rows from the top as a PNG file.
bool write_png(const std::string& path, glm::ivec2 size, std::span<const std::uint8_t> rgba);

}  // namespace rf::render
