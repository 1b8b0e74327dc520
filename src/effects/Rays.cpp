/*
 * Turns a touch, click or left Ctrl press into a ray through that screen point and hands a
 * qualifying hit to the rotation as its target. The ray comes from the main camera, while the
 * camera passed in only gives access to the engine.
 */
#include "effects/Rays.h"

#include "effects/CamRotation.h"
#include "platform/input/input.h"
#include "platform/physics/camera_ray.h"
#include "platform/render/render_system.h"

namespace rf {

GameObject* Rays::castray(Engine& engine, const glm::vec3& position, const glm::vec3& direction) {
  PhysicsSystem* ps = engine.physics();
  // A zero direction has no length to normalize by, so it counts as no hit and leaves the previous
  // one stored.
  if (!ps || glm::length(direction) <= 0.0f) return nullptr;
  hit = ps->raycast(position, glm::normalize(direction), 100.0f);
  return hit ? hit->object : nullptr;
}

bool Rays::qualifies(const GameObject& o) const {
  if (layer == 0 && !Tag.empty() && o.compare_tag(Tag)) return true;
  if (Tag.empty() && layer != 0 && o.layer() == layer) return true;
  // With both a tag and a nonzero layer set, as by default, the object must match both.
  return o.compare_tag(Tag) && o.layer() == layer;
}

void Rays::tick(GameObject& camera, CamRotation& rotation, const Input& in) {
  const bool fire = in.mouse_pressed(0) || in.key_pressed(SDL_SCANCODE_LCTRL);
  if (in.touch_count() == 0 && !fire) return;
  Camera* main = Camera::main(camera.engine());
  if (!main) return;
  const glm::vec2 at = in.touch_count() > 0 ? in.touches()[0].position : in.mouse_position();
  const physics::Ray ray = physics::camera_ray({main->object().position(), main->object().rotation()}, main->fov, at,
                                               glm::vec2(in.window_size()));
  GameObject* o = castray(camera.engine(), ray.origin, ray.direction);
  if (!o) return;
  hitted = o;
  // A held finger casts again on every tick; skipping the current target keeps that from
  // restarting the glide.
  if (qualifies(*o) && rotation.targetObject.get() != o) {
    rotation.targetObject = o;
    rotation.Arrange = true;
  }
}

}  // namespace rf
