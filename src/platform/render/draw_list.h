// One frame's worth of drawing: the scene settings (sun, ambient, fog, sky),
// the cameras, the mesh instances, the particle emitters and the 2D layer.
// The caller fills it each frame and hands it to the renderer.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/render/depth_of_field_settings.h"
#include "platform/render/particles.h"
#include "platform/render/render_types.h"
#include "platform/render/ui_layer.h"

namespace rf::render {

enum class ClearMode {
  sky,         // depth cleared, the sky material (or the fog colour) behind everything
  colour,      // depth and colour cleared to the camera's colour
  depth_only,  // draws over what earlier cameras drew
  none,
};

enum class FogMode { off, linear, exponential };

struct Fog {
  FogMode mode = FogMode::off;
  Colour colour{0.6f, 0.7f, 0.8f, 1.0f};
  float start = 0.0f, end = 300.0f;  // linear, units from the camera
  float density = 0.01f;             // exponential: factor exp(-density * distance)
};

/// Lighting and atmosphere shared by every camera of the frame.
struct SceneSettings {
  /// Direction the sunlight travels (pointing away from the sun).
  glm::vec3 light_direction = glm::normalize(glm::vec3(-0.4f, -0.8f, -0.45f));
  Colour light_colour{1.0f, 0.97f, 0.9f, 1.0f};
  float light_intensity = 0.85f;
  Colour ambient{0.42f, 0.45f, 0.5f, 1.0f};
  Fog fog;
  /// A "Skybox" material; unset draws the fog colour (or the clear colour).
  MaterialHandle sky;
};

struct Camera {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // looks along its local -Z
  float fov_y_degrees = 60.0f;
  float near_clip = 0.3f, far_clip = 1000.0f;
  bool orthographic = false;
  float ortho_half_height = 10.0f;  // units
  /// Part of the window, fractions 0..1 from the bottom-left corner.
  Rect viewport{0.0f, 0.0f, 1.0f, 1.0f};
  /// Cameras draw in ascending depth; equal depths keep their order.
  int depth = 0;
  ClearMode clear = ClearMode::sky;
  Colour clear_colour{0.0f, 0.0f, 0.0f, 1.0f};
  /// Bit n set: draws instances on layer n.
  std::uint32_t layer_mask = 0xFFFFFFFFu;
  /// False draws this camera without fog (the minimap's before-render hook).
  bool fog = true;
  /// The camera's depth-of-field effect (off unless its component is live).
  DepthOfFieldSettings dof;
};

struct MeshInstance {
  glm::mat4 world{1.0f};
  MeshHandle mesh;
  MaterialHandle material;
  std::uint8_t layer = 0;  // 0..31
  /// Multiplied into the material colour (lets equal meshes batch in many colours).
  Colour tint{1.0f};
};

struct ParticleDraw {
  const ParticleEmitter* emitter = nullptr;
  std::uint8_t layer = 0;
};

class DrawList {
 public:
  SceneSettings settings;
  std::vector<Camera> cameras;
  std::vector<MeshInstance> instances;
  std::vector<ParticleDraw> particles;
  UiDrawList ui;

  /// Empties cameras, instances, particles and the 2D layer; keeps settings.
  void clear();
  /// Adds a camera for this frame.
  void add_camera(const Camera& c) { cameras.push_back(c); }
  /// Adds a mesh instance; dead handles are skipped when drawing.
  void add(const glm::mat4& world, MeshHandle mesh, MaterialHandle material, std::uint8_t layer = 0,
           Colour tint = Colour(1.0f)) {
    instances.push_back({world, mesh, material, layer, tint});
  }
  /// The emitter must stay alive until the frame is rendered.
  void add_particles(const ParticleEmitter& e, std::uint8_t layer = 0) { particles.push_back({&e, layer}); }
};

/// The camera's view and projection for a window of `window` pixels (its
/// viewport's share of it sets the aspect).
struct CameraMatrices {
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  glm::mat4 view_projection{1.0f};
  glm::ivec4 viewport{0};  // pixels from the bottom-left
};
CameraMatrices camera_matrices(const Camera& camera, glm::ivec2 window);

/// A ray from the camera through a window pixel (origin at the near plane,
/// unit direction). `pixel` counts from the top-left, like pointer input.
struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0, 0, -1};
};
Ray screen_ray(const Camera& camera, glm::vec2 pixel, glm::ivec2 window);

/// Where a world point shows in the window, in pixels from the top-left;
/// false when it is behind the camera.
bool world_to_screen(const Camera& camera, glm::vec3 world, glm::ivec2 window, glm::vec2& pixel);

/// A pose as a world matrix (position, rotation, scale).
glm::mat4 compose(glm::vec3 position, glm::quat rotation = glm::quat(1, 0, 0, 0), glm::vec3 scale = glm::vec3(1.0f));

/// The environment's sun, ambient and fog (1 cool morning, 2 dusty canyon,
/// 3 dusk city, 4 snow pass; others give 1). `sky` stays unset.
SceneSettings environment_settings(int environment);

}  // namespace rf::render
