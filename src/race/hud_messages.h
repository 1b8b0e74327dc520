// Named messages answered by the race HUD (the object tagged "ingamegui").
// Declared with the race, below the HUD, because the race and the menus send them.
#pragma once

#include "platform/core/message.h"

namespace rf {
class GameObject;
}

namespace rf::msg {

inline constexpr Message<bool> game_is_ended{"game_is_ended"};
inline constexpr Message<> enable_para_objs{"enable_para_objs"};
inline constexpr Message<> enable_Controls_Tick{"enable_Controls_Tick"};
inline constexpr Message<> refresh_values{"refresh_values"};
inline constexpr Message<> start_play{"start_play"};
inline constexpr Message<> make_game_end_mode{"make_game_end_mode"};

}  // namespace rf::msg
