// Registers every scene of the game with the engine.
#pragma once

#include "platform/core/engine.h"

namespace rf {

/// Name of the first scene of every run.
inline constexpr const char* startup_scene_name = "startup";

/// Adds the builders of all scenes.
void register_scenes(Engine& engine);

}  // namespace rf
