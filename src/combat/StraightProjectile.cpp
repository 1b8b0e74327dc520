/*
 * Flies a pooled projectile one step per frame. Each switch-on starts a new flight, so on_enabled
 * resets the counters; update then tests the player's car, the ground and the limits in that
 * order, and each ending goes through end, which returns the object to the pool.
 */
#include "combat/StraightProjectile.h"

#include "audio/sound_messages.h"
#include "combat/ProjectilePool.h"
#include "platform/physics/physics_system.h"
#include "race/race_layers.h"

namespace rf {

void StraightProjectile::on_enabled() {
  travelled_ = 0.0f;
  age_ = 0.0f;
  ground_at_ = -1.0f;
  // The ground does not move: one ray when fired tells where the flight meets it.
  if (PhysicsSystem* ps = engine().physics())
    if (auto hit = ps->raycast(object().position(), object().forward(), range, physics::layer_bit(layers::Ground)))
      ground_at_ = hit->distance;
}

void StraightProjectile::update() {
  const float dt = engine().time().delta;
  if (dt <= 0.0f) return;
  GameObject& self = object();
  const glm::vec3 from = self.position();
  const glm::vec3 dir = self.forward();
  float step = speed * dt;
  const bool to_ground = ground_at_ >= 0.0f && travelled_ + step >= ground_at_;
  // Cut to stop on the ground: with ground at 10 and 9 flown, a step of 2.5 becomes 1. The car is
  // tested along the cut step.
  if (to_ground) step = ground_at_ - travelled_;
  const glm::vec3 next = from + dir * step;
  if (auto at = ProjectilePool::of(engine()).sweep_player_car(from, next)) {
    send_event_sound(engine(), msg::player_hit);
    return end(*at, true);
  }
  if (to_ground) return end(next, true);
  self.set_position(next);
  travelled_ += step;
  age_ += dt;
  // The small margins keep rounding from costing an extra frame.
  if (travelled_ >= range - 1e-3f || age_ >= lifetime - 1e-4f) end(next, false);
}

void StraightProjectile::end(const glm::vec3& at, bool hit) {
  if (impact && (hit || impact_at_range)) {
    ProjectilePool::of(engine()).spawn(impact, at, glm::quat(1, 0, 0, 0));
    if (loud)
      if (GameObject* s = engine().find_with_tag(tags::interactive_sound)) engine().send(s, msg::play_explode);
  }
  ProjectilePool::finish(object());
}

}  // namespace rf
