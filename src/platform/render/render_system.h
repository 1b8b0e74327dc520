// Rendering as components: mesh renderers, cameras and particle systems on
// scene objects, drawn each frame by the RenderSystem through the engine's
// render hook. The render settings (fog, sky, ambient light, sun) live here.
// With a null renderer the same resources exist and the same draws are
// counted, so headless runs and tests see what a window would show.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/draw_list.h"
#include "platform/render/particles.h"
#include "platform/render/renderer.h"

namespace rf {

class MeshRenderer : public Component {
 public:
  render::MeshHandle mesh;
  render::MaterialHandle material;
  render::Colour tint{1.0f};
  /// Scale of the mesh on top of the object's transform.
  glm::vec3 scale{1.0f};

  void on_enabled() override;
  void on_disabled() override;
  void on_destroyed() override;

 private:
  friend class RenderSystem;
  // The world matrix of the last frame, reused while the pose is unchanged.
  glm::mat4 world_{1.0f};
  glm::vec3 world_scale_{1.0f};
  std::uint64_t world_version_ = 0;
  bool world_known_ = false;
};

class Camera : public Component {
 public:
  float fov = 60.0f;  ///< vertical field of view, degrees
  float near_clip = 0.3f;
  float far_clip = 1200.0f;
  bool orthographic = false;
  float ortho_half_height = 10.0f;
  render::Rect viewport{0.0f, 0.0f, 1.0f, 1.0f};
  int depth = 0;
  render::ClearMode clear = render::ClearMode::sky;
  render::Colour clear_colour{0.0f, 0.0f, 0.0f, 1.0f};
  std::uint32_t layer_mask = 0xFFFFFFFFu;

  /// The enabled camera with the lowest depth tagged "MainCamera", else any.
  static Camera* main(const Engine& engine);
  /// What this camera draws with: its object's world pose, its lens, viewport,
  /// depth, clearing and layers (fog and depth of field are the frame's to add).
  render::Camera view() const;

  void on_enabled() override;
  void on_disabled() override;
  void on_destroyed() override;
};

/// A particle effect that plays where its object is.
class ParticleSystem : public Component {
 public:
  explicit ParticleSystem(const render::ParticleConfig& config = {});
  render::ParticleEmitter emitter;
  bool play_on_enable = true;
  /// Follows the object's position while emitting.
  bool follow = true;

  void on_enabled() override;
  void on_disabled() override;
  void on_destroyed() override;
  void update() override;
  void play() { emitter.play(); }
  void stop() { emitter.stop(); }
};

class RenderSystem : public RenderHook {
 public:
  RenderSystem(Engine& engine, std::unique_ptr<render::Renderer> renderer);
  ~RenderSystem() override;

  render::Renderer& renderer() { return *renderer_; }
  /// The render settings (fog, sky, ambient, sun) of the scene.
  render::SceneSettings& settings() { return list_.settings; }
  bool fog_enabled() const { return list_.settings.fog.mode != render::FogMode::off; }

  /// The framebuffer size in pixels (the window's drawable).
  glm::ivec2 size() const { return size_; }
  void set_size(glm::ivec2 s) { size_ = s; }

  /// Adds 2D drawing for this frame (the interface canvases register here).
  using UiProvider = std::function<void(render::UiDrawList&, const render::CanvasMetrics&)>;
  void set_ui_provider(UiProvider p) { ui_ = std::move(p); }

  void render(Engine& engine) override;

  /// Whether frames become pictures. A run with no screen turns it off: the
  /// cameras, their hooks and the immediate-mode interface still run each
  /// frame, but no interface vertices are built and nothing is submitted.
  void set_drawing(bool on) { drawing_ = on; }
  bool drawing() const { return drawing_; }

  /// CPU milliseconds of the game's thread in each stage of the last `render`
  /// (building and submitting the frame; a software GL driver does its vertex
  /// work inside the submit).
  struct FrameTimes {
    double collect_ms = 0;    ///< cameras, mesh renderers and particles into the draw list
    double immediate_ms = 0;  ///< the immediate-mode interface pass
    double interface_ms = 0;  ///< the canvases' widgets and text into 2D vertices
    double submit_ms = 0;     ///< culling, sorting, batching and the GL calls
    double total_ms = 0;
  };
  const FrameTimes& frame_times() const { return times_; }
  /// The list drawn last (tests inspect it).
  const render::DrawList& last_list() const { return list_; }

  /// Shared meshes and materials by name, made once.
  render::MeshHandle shared_mesh(const std::string& name, const std::function<render::MeshData()>& make);
  render::MaterialHandle shared_material(const std::string& name, const std::function<render::MaterialDesc()>& make);

 private:
  friend class MeshRenderer;
  friend class Camera;
  friend class ParticleSystem;

  // The components drawn each frame, kept as they are enabled and disabled
  // (looking them up among every object each frame cost more than drawing),
  // in the order a scan of the objects would find them.
  template <class T>
  struct Registry {
    std::vector<T*> items;
    bool sorted = true;
    void add(T* c);
    void remove(T* c);
    const std::vector<T*>& in_order();
  };
  /// The system drawing this component's engine, if any.
  static RenderSystem* of(const Component& c);

  void collect(Engine& engine);
  Engine& engine_;
  Registry<MeshRenderer> mesh_renderers_;
  Registry<Camera> cameras_;
  Registry<ParticleSystem> particle_systems_;
  std::unique_ptr<render::Renderer> renderer_;
  render::DrawList list_;
  glm::ivec2 size_{1280, 720};
  UiProvider ui_;
  FrameTimes times_;
  bool drawing_ = true;
  std::unordered_map<std::string, render::MeshHandle> meshes_;
  std::unordered_map<std::string, render::MaterialHandle> materials_;
};

}  // namespace rf
