// The player car's aiming zone: a trigger ahead of the car on the aiming
// layer. Every physics step an opponent's hit box ("AI_Car") or the
// helicopter's ("Enemy") is inside it, the gun on `playerWeapon` is aimed at
// it and asked to fire (it fires only once the race has begun).
#pragma once

#include "platform/core/engine.h"

namespace rf {

class checkAI : public Component {
 public:
  void on_trigger_enter(GameObject& other) override { aim(other); }
  void on_trigger_stay(GameObject& other) override { aim(other); }

  Handle<GameObject> playerWeapon;  ///< carries enemy_weapon_controller

  /// Where a bullet fired now from `muzzle` meets a target at `position`
  /// moving at `velocity` (units per second).
  static glm::vec3 lead(const glm::vec3& muzzle, const glm::vec3& position, const glm::vec3& velocity);

 private:
  void aim(GameObject& other);
};

}  // namespace rf
