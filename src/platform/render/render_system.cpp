/*
 * Keeps registries of enabled mesh renderers, cameras and particle systems, and turns them into
 * one draw list per frame. Components find the engine's RenderSystem when they are enabled or
 * disabled and add or remove themselves; its constructor picks up those enabled earlier. Each
 * frame render() has collect() clear and refill the list, runs the interface pass, lets the UI
 * provider add 2D vertices, then submits the list. With drawing off it stops after the camera
 * hooks and the interface pass.
 */
#include "platform/render/render_system.h"

#include <algorithm>
#include <time.h>

#include "platform/render/depth_of_field.h"

namespace rf {
namespace {

// Creation order of objects, then the order of components on an object: the
// order Engine::find_objects_of_type lists them in.
bool before(const Component* a, const Component* b) {
  // Expects two different components. On a shared object the scan decides: whichever is met first
  // comes first.
  const GameObject& oa = a->object();
  const GameObject& ob = b->object();
  if (&oa != &ob) return oa.id() < ob.id();
  for (const auto& c : oa.components()) {
    if (c.get() == a) return true;
    if (c.get() == b) return false;
  }
  return false;
}

// Drawn this frame: enabled, its object active, not being destroyed.
bool drawn(const Component* c) { return c->is_active_and_enabled() && c->alive() && c->object().active_in_hierarchy(); }
}  // namespace

// A component already listed is ignored, so the constructor's scan and on_enabled() cannot
// register it twice. Only the last item is compared: with ids 3 and 7 listed, adding 9 keeps the
// order, while adding 5 clears `sorted` and leaves the sorting to in_order().
template <class T>
void RenderSystem::Registry<T>::add(T* c) {
  if (std::find(items.begin(), items.end(), c) != items.end()) return;
  if (!items.empty() && !before(items.back(), c)) sorted = false;
  items.push_back(c);
}

// Erasing keeps the remaining items in order, so `sorted` still holds. An unlisted pointer is
// ignored, which lets on_destroyed() repeat on_disabled().
template <class T>
void RenderSystem::Registry<T>::remove(T* c) {
  auto it = std::find(items.begin(), items.end(), c);
  if (it != items.end()) items.erase(it);
}

// Sorts at most once after a run of out-of-order adds. The result refers to the live vector, so
// callers must not add or remove while walking it.
template <class T>
const std::vector<T*>& RenderSystem::Registry<T>::in_order() {
  if (!sorted) {
    std::stable_sort(items.begin(), items.end(), [](const T* a, const T* b) { return before(a, b); });
    sorted = true;
  }
  return items;
}

RenderSystem* RenderSystem::of(const Component& c) { return c.engine().render_system(); }

void MeshRenderer::on_enabled() {
  // Forces collect() to rebuild the cached matrix the next time this renderer is drawn.
  world_known_ = false;
  if (RenderSystem* rs = RenderSystem::of(*this)) rs->mesh_renderers_.add(this);
}
void MeshRenderer::on_disabled() {
  if (RenderSystem* rs = RenderSystem::of(*this)) rs->mesh_renderers_.remove(this);
}
void MeshRenderer::on_destroyed() { on_disabled(); }

void Camera::on_enabled() {
  if (RenderSystem* rs = RenderSystem::of(*this)) rs->cameras_.add(this);
}
void Camera::on_disabled() {
  if (RenderSystem* rs = RenderSystem::of(*this)) rs->cameras_.remove(this);
}
void Camera::on_destroyed() { on_disabled(); }

render::Camera Camera::view() const {
  render::Camera rc;
  rc.position = object().position();
  rc.rotation = object().rotation();
  rc.fov_y_degrees = fov;
  rc.near_clip = near_clip;
  rc.far_clip = far_clip;
  rc.orthographic = orthographic;
  rc.ortho_half_height = ortho_half_height;
  rc.viewport = viewport;
  rc.depth = depth;
  rc.clear = clear;
  rc.clear_colour = clear_colour;
  rc.layer_mask = layer_mask;
  return rc;
}

// The strict comparison keeps the first camera found on equal depth: depths 1, 0, 0 give the
// second. Untagged cameras are considered only when no tagged one is enabled.
Camera* Camera::main(const Engine& engine) {
  Camera* best = nullptr;
  for (GameObject* o : engine.find_all_with_tag(tags::MainCamera))
    for (Camera* c : o->get_all<Camera>())
      if (c->is_active_and_enabled() && (!best || c->depth < best->depth)) best = c;
  if (best) return best;
  for (Camera* c : engine.find_objects_of_type<Camera>())
    if (c->is_active_and_enabled() && (!best || c->depth < best->depth)) best = c;
  return best;
}

ParticleSystem::ParticleSystem(const render::ParticleConfig& config) : emitter(config, 1) {}

void ParticleSystem::on_enabled() {
  // The position goes in before play(), so the opening burst starts at the object.
  emitter.set_position(object().position());
  if (play_on_enable) emitter.play();
  if (RenderSystem* rs = RenderSystem::of(*this)) rs->particle_systems_.add(this);
}
void ParticleSystem::on_disabled() {
  if (RenderSystem* rs = RenderSystem::of(*this)) rs->particle_systems_.remove(this);
}
void ParticleSystem::on_destroyed() { on_disabled(); }

void ParticleSystem::update() {
  if (follow) emitter.set_position(object().position());
  emitter.update(engine().time().delta);
}

RenderSystem::RenderSystem(Engine& engine, std::unique_ptr<render::Renderer> renderer)
    : engine_(engine), renderer_(std::move(renderer)) {
  engine_.set_render_hook(this);
  engine_.set_render_system(this);
  // Components enabled before the system existed.
  for (MeshRenderer* m : engine_.find_objects_of_type<MeshRenderer>())
    if (m->is_active_and_enabled()) mesh_renderers_.add(m);
  for (Camera* c : engine_.find_objects_of_type<Camera>())
    if (c->is_active_and_enabled()) cameras_.add(c);
  for (ParticleSystem* p : engine_.find_objects_of_type<ParticleSystem>())
    if (p->is_active_and_enabled()) particle_systems_.add(p);
}

// Once the engine's pointer is null, components that outlive the system get null from of() and
// skip unregistering.
RenderSystem::~RenderSystem() {
  engine_.set_render_hook(nullptr);
  if (engine_.render_system() == this) engine_.set_render_system(nullptr);
}

// `make` runs only when the name is new or its handle is no longer valid. Later callers with the
// same name get the existing mesh, whatever their own `make` would build.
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
  // A pre- or post-render hook may enable or disable cameras: walk a copy.
  const std::vector<Camera*> cams = cameras_.in_order();
  // drawn() is asked at each camera's turn, so one disabled by an earlier hook is skipped, and one
  // enabled during the walk waits for the next frame.
  for (Camera* c : cams) {
    if (!drawn(c)) continue;
    engine.run_pre_render(c->object());
    // Read after the pre-render hook so that its changes to the camera count. The post-render hook
    // can then restore settings without altering the queued camera.
    render::Camera rc = c->view();
    rc.fog = list_.settings.fog.mode != render::FogMode::off;  // a pre-render hook may have turned it off
    if (const DepthOfField* dof = c->object().get<DepthOfField>()) rc.dof = dof->settings();
    list_.add_camera(rc);
    engine.run_post_render(c->object());
  }
  if (!drawing_) return;  // nobody sees the meshes: the cameras' hooks were all that mattered
  for (MeshRenderer* m : mesh_renderers_.in_order()) {
    if (!drawn(m)) continue;
    const std::uint64_t version = m->object().pose_version();
    // The cached matrix is reused only while both pose version and scale match.
    if (!m->world_known_ || version != m->world_version_ || m->scale != m->world_scale_) {
      m->world_ = m->object().world_matrix();
      // The scale is multiplied on the right, so it acts in mesh space before the object's pose:
      // with scale (2, 1, 1), vertex (1, 0, 0) becomes (2, 0, 0) and is then rotated and moved.
      if (m->scale != glm::vec3(1.0f))
        m->world_ = m->world_ * render::compose(glm::vec3(0.0f), glm::quat(1, 0, 0, 0), m->scale);
      m->world_version_ = version;
      m->world_scale_ = m->scale;
      m->world_known_ = true;
    }
    list_.add(m->world_, m->mesh, m->material, static_cast<std::uint8_t>(m->object().layer()), m->tint);
  }
  for (ParticleSystem* p : particle_systems_.in_order())
    if (drawn(p) && p->emitter.alive()) list_.add_particles(p->emitter, static_cast<std::uint8_t>(p->object().layer()));
}

namespace {
// CPU time of the calling thread: what a stage costs the game's thread, not
// counting the time other processes on a busy machine take from it.
double thread_ms() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  // For example, 2 s and 500,000 ns give 2000.5 ms.
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}
}  // namespace

void RenderSystem::render(Engine& engine) {
  // `times_` is left alone here and keeps the figures of the last drawn frame.
  if (!drawing_) {
    collect(engine);
    engine.run_interface_pass();
    return;
  }
  const double t0 = thread_ms();
  // Per-camera fog: cameras whose pre-render hook turns fog off draw without it.
  collect(engine);
  const double t1 = thread_ms();
  engine.run_interface_pass();
  const double t2 = thread_ms();
  // The provider is optional, and calling an empty std::function would throw. It must follow
  // collect(), which clears the list it writes into.
  if (ui_) ui_(list_.ui, render::canvas_metrics(size_));
  const double t3 = thread_ms();
  renderer_->render(list_, size_);
  const double t4 = thread_ms();
  times_.collect_ms = t1 - t0;
  times_.immediate_ms = t2 - t1;
  times_.interface_ms = t3 - t2;
  times_.submit_ms = t4 - t3;
  times_.total_ms = t4 - t0;
}

}  // namespace rf
