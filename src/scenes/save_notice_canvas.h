// The save notice's own canvas, over the panels of the menu and the race HUD
// (under the loading panel): a strip at the bottom of the screen.
#pragma once

#include "platform/core/engine.h"

namespace rf::scenes {

/// Builds the canvas with the notice (hidden until the store cannot save).
void build_save_notice(Engine& e);

}  // namespace rf::scenes
