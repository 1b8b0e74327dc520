// The blast of the battlefield items: an explosion where it goes off (fire
// and smoke, its sound, gone after a few seconds) and damage to every
// opponent hit box (tagged "AI_Car") within its radius, more near its centre.
// Sends: "make_damage" (int) to the hit boxes.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/engine.h"

namespace rf {

struct BlastResult {
  int targets_hit = 0;
  int damage_dealt = 0;
};

/// Sets off a blast at `at`: `damage` at its centre falling to half at `radius` (metres).
BlastResult battle_blast(Engine& e, const glm::vec3& at, float radius, int damage);

/// Where the player's car is (the root of the object tagged "Player"); null when it is gone.
GameObject* player_car_root(Engine& e);

}  // namespace rf
