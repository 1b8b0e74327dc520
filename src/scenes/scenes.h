// The scenes of the game, assembled in code, and their registration.
#pragma once

#include "platform/core/engine.h"

namespace rf {

/// Name of the first scene of every run.
inline constexpr const char* startup_scene_name = "startup";

/// Adds the builders of all scenes.
void register_scenes(Engine& engine);

namespace scenes {
/// The start-up scene: first-run defaults, consent, the timed bar, the menu load.
void build_startup(Engine& engine);
/// "main_menu".
void build_main_menu(Engine& engine);
/// "2": the race.
void build_race(Engine& engine);
/// "1": the carousel car selection.
void build_carousel(Engine& engine);
}  // namespace scenes

}  // namespace rf
