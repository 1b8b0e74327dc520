/*
 * Moves a bullet in a straight line to a fixed point. Each update checks the stretch ahead before
 * moving; that check and the trigger callback both lead to contact(), which decides by tag whether
 * the thing hit takes damage and, if so, finishes the bullet.
 */
#include "combat/enemy_bullet_mover.h"

#include <cmath>

#include "audio/sound_messages.h"
#include "combat/ProjectilePool.h"
#include "combat/combat_record.h"
#include "combat/combat_messages.h"
#include "race/race_messages.h"

namespace rf {

void enemy_bullet_mover::on_enabled() { age_ = 0.0f; }

void enemy_bullet_mover::update() {
  const float dt = engine().time().delta;
  if (dt <= 0.0f) return;
  GameObject& self = object();
  const glm::vec3 from = self.position();
  const glm::vec3 to = target - from;
  const float dist = glm::length(to);
  const float step = kSpeed * dt;
  // A bullet already at its target counts as arriving, so the divisions by dist below never see
  // zero.
  const bool arrives = dist <= step + 1e-4f;
  const glm::vec3 next = arrives ? target : from + to * (step / dist);

  // A 0.02 s frame covers 3 units, so testing only the end point could miss a target in between.
  if (auto hit = ProjectilePool::of(engine()).sweep_targets(from, next)) {
    self.set_position(hit->point);
    // contact() has already finished the bullet, so the rest of the step must not run.
    if (contact(*hit->object, hit->point)) return;
  }
  self.set_position(next);
  if (!arrives) {
    const glm::vec3 d = to / dist;
    self.set_rotation(glm::quatLookAt(d, std::abs(d.y) > 0.999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0)));
  }
  age_ += dt;
  if (arrives || age_ >= kLifetime - 1e-4f) ProjectilePool::finish(self);
}

void enemy_bullet_mover::on_trigger_enter(GameObject& other) { contact(other, object().position()); }

bool enemy_bullet_mover::contact(GameObject& other, const glm::vec3& at) {
  const bool car = other.compare_tag(tags::AI_Car);
  if (!car && !other.compare_tag(tags::Enemy)) return false;
  const int amount = static_cast<int>(std::lround(damage));
  if (car) {
    ++combat_record(engine()).opponent_hits;
    engine().send(&other, msg::make_damage, amount);
  } else {
    ++combat_record(engine()).helicopter_hits;
    engine().send(&other, msg::damage_is, amount);
  }
  if (GameObject* s = engine().find_with_tag(tags::interactive_sound)) engine().send(s, msg::play_hit);
  if (HitParticles) ProjectilePool::of(engine()).spawn(HitParticles, at, glm::quat(1, 0, 0, 0), other.parent());
  ProjectilePool::finish(object());
  return true;
}

}  // namespace rf
