// The race scene's interface: the HUD (clock, level, coins, pause, pop-ups,
// item buttons), the on-screen driving controls of the four layouts, the
// start panel and countdown, the pause menu, the end-of-level panels, the
// revive offer and the loading panel — each bound to its component.
#pragma once

#include "platform/core/engine.h"

namespace rf {
class InGameGUI;
class game_starter;
}  // namespace rf

namespace rf::scenes {

struct RaceHud {
  GameObject* canvas = nullptr;
  GameObject* controls_canvas = nullptr;  ///< tagged "Dvx_Canvas"
  GameObject* loading = nullptr;
};

/// Builds the interface and binds it to the HUD controller and the bootstrap.
RaceHud build_race_hud(Engine& e, InGameGUI& gui, game_starter& starter);

}  // namespace rf::scenes
