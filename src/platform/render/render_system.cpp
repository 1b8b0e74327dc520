#include "platform/render/render_system.h"

#include <algorithm>

namespace rf {
namespace {
RenderSystem* g_render = nullptr;
}

Camera* Camera::main() {
  Engine* e = Engine::current();
  if (!e) return nullptr;
  Camera* best = nullptr;
  for (GameObject* o : e->find_all_with_tag("MainCamera"))
    for (Camera* c : o->get_all<Camera>())
      if (c->is_active_and_enabled() && (!best || c->depth < best->depth)) best = c;
  if (best) return best;
  for (Camera* c : e->find_objects_of_type<Camera>())
    if (c->is_active_and_enabled() && (!best || c->depth < best->depth)) best = c;
  return best;
}

ParticleSystem::ParticleSystem(const render::ParticleConfig& config) : emitter(config, 1) {}

void ParticleSystem::on_enabled() {
  emitter.set_position(object().position());
  if (play_on_enable) emitter.play();
}

void ParticleSystem::update() {
  if (follow) emitter.set_position(object().position());
  emitter.update(engine().time().delta);
}

RenderSystem::RenderSystem(Engine& engine, std::unique_ptr<render::Renderer> renderer)
    : engine_(engine), renderer_(std::move(renderer)) {
  g_render = this;
  engine_.set_render_hook(this);
}

RenderSystem::~RenderSystem() {
  engine_.set_render_hook(nullptr);
  if (g_render == this) g_render = nullptr;
}

RenderSystem* RenderSystem::current() { return g_render; }

render::MeshHandle RenderSystem::shared_mesh(const std::string& name, const std::function<render::MeshData()>& make) {
  auto it = meshes_.find(name);
  if (it != meshes_.end() && renderer_->valid(it->second)) return it->second;
  render::MeshHandle h = renderer_->create_mesh(make());
  meshes_[name] = h;
  return h;
}

render::MaterialHandle RenderSystem::shared_material(const std::string& name,
                                                     const std::function<render::MaterialDesc()>& make) {
  auto it = materials_.find(name);
  if (it != materials_.end() && renderer_->valid(it->second)) return it->second;
  render::MaterialHandle h = renderer_->create_material(make());
  materials_[name] = h;
  return h;
}

void RenderSystem::collect(Engine& engine) {
  list_.clear();
  std::vector<Camera*> cams = engine.find_objects_of_type<Camera>();
  for (Camera* c : cams) {
    if (!c->is_active_and_enabled()) continue;
    engine.run_pre_render(c->object());
    render::Camera rc;
    rc.position = c->object().position();
    rc.rotation = c->object().rotation();
    rc.fov_y_degrees = c->fov;
    rc.near_clip = c->near_clip;
    rc.far_clip = c->far_clip;
    rc.orthographic = c->orthographic;
    rc.ortho_half_height = c->ortho_half_height;
    rc.viewport = c->viewport;
    rc.depth = c->depth;
    rc.clear = c->clear;
    rc.clear_colour = c->clear_colour;
    rc.layer_mask = c->layer_mask;
    rc.fog = list_.settings.fog.mode != render::FogMode::off;  // a pre-render hook may have turned it off
    list_.add_camera(rc);
    engine.run_post_render(c->object());
  }
  for (MeshRenderer* m : engine.find_objects_of_type<MeshRenderer>()) {
    if (!m->is_active_and_enabled()) continue;
    glm::mat4 w = m->object().world_matrix();
    if (m->scale != glm::vec3(1.0f)) w = w * render::compose(glm::vec3(0.0f), glm::quat(1, 0, 0, 0), m->scale);
    list_.add(w, m->mesh, m->material, static_cast<std::uint8_t>(m->object().layer()), m->tint);
  }
  for (ParticleSystem* p : engine.find_objects_of_type<ParticleSystem>())
    if (p->is_active_and_enabled() && p->emitter.alive())
      list_.add_particles(p->emitter, static_cast<std::uint8_t>(p->object().layer()));
}

void RenderSystem::render(Engine& engine) {
  // Per-camera fog: cameras whose pre-render hook turns fog off draw without it.
  collect(engine);
  engine.run_interface_pass();
  if (ui_) ui_(list_.ui, render::canvas_metrics(size_));
  renderer_->render(list_, size_);
}

}  // namespace rf
