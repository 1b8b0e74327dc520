// The race scene's lap and position system and its camera and scene
// effects. On a circuit level (one that brings a position sensor ring) the
// lap system wires the trackers onto the cars, shows the lap ("2/3",
// "Finished") and the player's position, wakes the level's computer cars with
// the bootstrap's opponent and arms the finish for the end of the last lap.
// On any level the effects put a shaking second camera under the main
// camera, slow motion on every opponent's wreck and a slowly turning sky.
#pragma once

#include "platform/core/engine.h"

namespace rf {
class InGameGUI;
}

namespace rf::scenes {

/// "Storage", the lap counter, the finishing watcher and the lap display in
/// `hud_canvas`; built on every race, idle on levels without laps.
void build_race_laps(Engine& e, InGameGUI& gui, GameObject* hud_canvas);

/// The shaking second camera under `main_camera` and the hard-hit rule, slow
/// motion bound to destroyed opponents (their wrecks burst into parts), and
/// the sky's turning.
void build_race_effects(Engine& e, GameObject& main_camera);

}  // namespace rf::scenes
