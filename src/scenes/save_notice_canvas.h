// The save notice's own canvas, over the panels of the menu and the race HUD
// (under the loading panel).
#pragma once

#include "platform/core/engine.h"
#include "platform/ui/rect_transform.h"

namespace rf::scenes {

/// Builds the canvas with the notice at `where` (hidden until the store cannot save).
void build_save_notice(Engine& e, const ui::Layout& where);

}  // namespace rf::scenes
