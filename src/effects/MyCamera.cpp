/*
 * Routes each engine tick to the rotation and the ray picker, and fades an obstacle between the
 * slower looks ahead. check stores the hit and the obstacle; fade_obstacle reads both every frame,
 * so the fade stays smooth though its goal changes only when check runs.
 */
#include "effects/MyCamera.h"

#include <algorithm>

#include "platform/input/input.h"
#include "platform/render/render_system.h"

namespace rf {

void MyCamera::on_started() {
  invoke_repeating(msg::check.name, 1.0f, RaysCaster.refreshrate);
  Rotation.setup(object());
}

void MyCamera::run(everyFrameOptions tick) {
  const Input& in = engine().input();
  // Rotation goes first, so when both share a tick, a target picked now is followed from the next
  // tick on.
  if (Rotation.Frame == tick) Rotation.Move(object(), in);
  if (RaysCaster.Frame == tick) RaysCaster.tick(object(), Rotation, in);
}

void MyCamera::update() { run(everyFrameOptions::every_frame); }

void MyCamera::late_update() {
  run(everyFrameOptions::after_every_frame);
  fade_obstacle();
}

void MyCamera::physics_step() { run(everyFrameOptions::every_physics_step); }

void MyCamera::check() {
  PhysicsSystem* ps = engine().physics();
  if (!ps) return;
  hit = ps->raycast(object().position(), object().forward(), 1.0e5f);
  // Other hits leave the old obstacle in place, because fade_obstacle still needs it to bring its
  // transparency value back to 1.
  if (hit && hit->object && hit->object->compare_tag(tags::obstacle)) obstacle = hit->object;
}

render::MaterialHandle MyCamera::obstacle_material() {
  GameObject* o = obstacle.get();
  return o ? faded_.of(o->get<MeshRenderer>()) : render::MaterialHandle{};
}

void MyCamera::fade_obstacle() {
  const render::MaterialHandle m = obstacle_material();
  if (!m.set()) return;
  render::Renderer& r = engine().render_system()->renderer();
  const bool in_view = hit && hit->object == obstacle.get();
  const float now = r.get_float(m, "_Transparency", 1.0f);
  const float to = in_view ? 0.0f : 1.0f;
  const float k = std::clamp(2.0f * engine().time().delta, 0.0f, 1.0f);
  // A frame of 0.02 s closes 0.04 of the gap, so the value goes from 1 to 0.96 first.
  r.set_float(m, "_Transparency", now + (to - now) * k);
}

}  // namespace rf
