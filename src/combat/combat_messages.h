// Named messages answered by the combat components: the guns
// (enemy_weapon_controller) and the helicopter (heli_controller).
#pragma once

#include "platform/core/message.h"

namespace rf::msg {

// enemy_weapon_controller: one shot attempt (fires only once the race has begun).
inline constexpr Message<> start_firing{"start_firing"};
// heli_controller
inline constexpr Message<int> damage_is{"damage_is"};
inline constexpr Message<> explode{"explode"};
inline constexpr Message<int> my_spawn_id{"my_spawn_id"};

}  // namespace rf::msg
