#include "combat/checkAI.h"

#include "combat/enemy_bullet_mover.h"
#include "combat/enemy_weapon_controller.h"
#include "platform/physics/physics_system.h"

namespace rf {

glm::vec3 checkAI::lead(const glm::vec3& muzzle, const glm::vec3& position, const glm::vec3& velocity) {
  // Two rounds close in on the meeting point well enough at car speeds.
  glm::vec3 at = position;
  for (int i = 0; i < 2; ++i) at = position + velocity * (glm::distance(muzzle, at) / enemy_bullet_mover::kSpeed);
  return at;
}

void checkAI::aim(GameObject& other) {
  if (!other.compare_tag(tags::AI_Car) && !other.compare_tag(tags::Enemy)) return;
  GameObject* w = playerWeapon.get();
  auto* gun = w ? w->get<enemy_weapon_controller>() : nullptr;
  if (!gun) return;
  glm::vec3 at = other.position();
  if (auto* box = other.get<BoxCollider>()) at = other.to_world(box->center);
  // Bullets take a while to get there: aim where a moving car will be, so a
  // bullet that ends at its target point meets it.
  glm::vec3 velocity(0.0f);
  if (auto* body = other.get_in_parent<RigidBody>(); body && body->is_active_and_enabled() && !body->is_kinematic)
    velocity = body->velocity();
  gun->_target = lead(w->position(), at, velocity);
  gun->start_firing();
}

}  // namespace rf
