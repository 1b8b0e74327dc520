// The named messages the race sends to the event-sound player (the object
// tagged "interactive_sound"). The player answers them; nothing answering is
// fine.
#pragma once

#include "platform/core/message.h"

namespace rf::msg {

inline constexpr Message<> play_mission_accomplished{"play_mission_accomplished"};
inline constexpr Message<> play_generic_mission_fail{"play_generic_mission_fail"};
inline constexpr Message<> play_update{"play_update"};
inline constexpr Message<> play_explode{"play_explode"};
inline constexpr Message<> play_CheckPoint{"play_CheckPoint"};
inline constexpr Message<> play_fire{"play_fire"};
inline constexpr Message<> play_hit{"play_hit"};
inline constexpr Message<> Click{"Click"};

}  // namespace rf::msg
