/*
 * Moves a grenade frame by frame until it meets the ground or its fuse runs out, then sets off one
 * battle blast and destroys the object.
 */
#include "hud/ThrownGrenade.h"

#include "hud/battle_blast.h"
#include "platform/physics/physics_system.h"

namespace rf {

void ThrownGrenade::update() {
  if (exploded_) return;
  const float dt = static_cast<float>(engine().time().delta);
  // A frame without game time neither moves nor ages the grenade.
  if (dt <= 0.0f) return;
  age_ += dt;
  PhysicsSystem* ps = engine().physics();
  const glm::vec3 g = ps ? ps->gravity() : glm::vec3(0.0f, -9.81f, 0.0f);
  const glm::vec3 from = object().position();
  velocity += g * dt;
  const glm::vec3 step = velocity * dt;
  glm::vec3 to = from + step;
  if (ps && velocity.y < 0.0f) {
    const int ground = ps->layer_by_name("Ground");
    const float len = glm::length(step);
    // The ray covers just this frame's step: at 30 m/s and 0.02 s it is 0.6 m long. The length
    // check keeps the division below from meeting zero.
    if (ground >= 0 && len > 1e-5f)
      if (auto hit = ps->raycast(from, step / len, len, physics::layer_bit(ground))) {
        object().set_position(hit->point + glm::vec3(0.0f, 0.3f, 0.0f));
        go_off();
        return;
      }
  }
  object().set_position(to);
  object().set_local_rotation(object().local_rotation() * glm::angleAxis(dt * 9.0f, glm::vec3(1, 0, 0)));
  if (age_ >= fuse) go_off();
}

void ThrownGrenade::go_off() {
  // Set first, so that another update before the object is gone cannot set off a second blast.
  exploded_ = true;
  battle_blast(engine(), object().position(), radius, damage);
  engine().destroy(&object());
}

}  // namespace rf
