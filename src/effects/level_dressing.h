// The effects' part of a built level: the XP gems' glow turns (rotate) and
// each position sensor carries the development overlay's disc (draw_gizmos).
// Whoever builds a level for play passes these with its build options.
#pragma once

#include "race/level/level_builder.h"

namespace rf {

/// Fills `options`' dressing (spin_glow, mark_sensor) with the effects' components.
void dress_level(level::LevelBuildOptions& options);

}  // namespace rf
