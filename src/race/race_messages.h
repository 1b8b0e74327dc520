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
inline constexpr Message<> send_msg_for_game_end{"send_msg_for_game_end"};
// Level_Start_Countdown (raised by its countdown animation)
inline constexpr Message<int> PlaySFX{"PlaySFX"};
inline constexpr Message<> Start_Race{"Start_Race"};
inline constexpr Message<> destroy{"destroy"};

}  // namespace rf::msg
