// What the run report measures of a race as the player sees it: whether the
// chase camera frames the player's car (in the lower middle of the screen,
// clear of the driving pads) and whether a living opponent is ahead of the
// player along the route.
#pragma once

#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/engine.h"
#include "platform/ui/draw_list.h"

namespace rf::scenes {

/// The box the car should sit in, window px from the top-left: the middle
/// third across, the lower half down.
ui::Rect framing_box(glm::ivec2 window);

/// Window rects of the driving pads on screen now (the active layout's).
std::vector<ui::Rect> pad_rects(Engine& e);

/// Whether `world` shows inside the framing box of the main camera and
/// behind none of `pads`.
bool framed(Engine& e, glm::vec3 world, const std::vector<ui::Rect>& pads);

/// Whether an opponent that races now (its status enabled, health left) lies
/// between 0 and `metres` ahead of `player` along the level's route.
bool opponent_ahead(Engine& e, GameObject& player, float metres);

}  // namespace rf::scenes
