// The race scene's battlefield items and their panels: the item controller
// with the objects that carry out the grenade, the air strike and the medic
// kit, the HUD item buttons with their count badges, the in-race item store
// (which pauses the race), the success panel's slide-in, the pop of the pause
// panel, and the loading tips. Adds the report section "player_car".
#pragma once

#include "platform/core/engine.h"

namespace rf {
class InGameGUI;
}

namespace rf::scenes {

/// Call after the HUD is built (its item buttons, panels and loading panel exist).
void build_race_items(Engine& e, InGameGUI& gui);

}  // namespace rf::scenes
