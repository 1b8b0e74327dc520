/*
 * Each frame picks a wanted rotation, toward the weapon's target shortly after a shot and straight
 * ahead otherwise, and eases the gun's local rotation toward it.
 */
#include "combat/GunMount.h"

#include <algorithm>
#include <cmath>

#include "combat/enemy_weapon_controller.h"

namespace rf {

void GunMount::update() {
  auto* gun = object().get<enemy_weapon_controller>();
  GameObject* parent = object().parent();
  if (!gun || !parent) return;
  const float dt = engine().time().delta;
  glm::quat want(1, 0, 0, 0);
  if (gun->last_shot_time >= 0.0 && engine().time().game - gun->last_shot_time <= hold_seconds) {
    const glm::vec3 d = glm::inverse(parent->rotation()) * (gun->_target - object().position());
    if (glm::length(d) > 0.5f) {
      // Forward is -Z, so a target at (-10, 0, -10) gives a yaw of +45 degrees, inside the default
      // limit of 50.
      const float yaw = std::clamp(std::atan2(-d.x, -d.z), -glm::radians(max_yaw_degrees), glm::radians(max_yaw_degrees));
      const float pitch = std::clamp(std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)), -glm::radians(max_pitch_degrees),
                                     glm::radians(max_pitch_degrees));
      want = glm::angleAxis(yaw, glm::vec3(0, 1, 0)) * glm::angleAxis(pitch, glm::vec3(1, 0, 0));
    }
  }
  // At dt 0.02 this covers 28% of the remaining turn; the clamp stops a long frame from
  // overshooting.
  object().set_local_rotation(glm::slerp(object().local_rotation(), want, std::clamp(dt * 14.0f, 0.0f, 1.0f)));
}

}  // namespace rf
