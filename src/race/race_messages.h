// Named messages answered by the race components.
#pragma once

#include "platform/core/message.h"

namespace rf {
class GameObject;
}

namespace rf::msg {

// game_starter (the object tagged "gamestarter")
inline constexpr Message<> start_Engine{"start_Engine"};
inline constexpr Message<> revive_OnCheckPoint{"revive_OnCheckPoint"};
// CarStatus
inline constexpr Message<int> make_damage{"make_damage"};
// GameManager (the HUD object)
inline constexpr Message<> player_won{"player_won"};

}  // namespace rf::msg
