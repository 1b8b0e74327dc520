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

/// Distance along a route polyline of its point nearest to `p`, metres, and
/// how far `p` lies from it.
struct RouteSpot {
  float along = 0.0f;
  float off = 0.0f;
};
std::optional<RouteSpot> route_spot(const std::vector<glm::vec3>& route, glm::vec3 p);
/// Length of a route polyline (closed: back to its first point), metres.
float route_length(const std::vector<glm::vec3>& route, bool closed);

/// Whether an opponent that races now (its status enabled, health left) lies
/// between 0 and `metres` ahead of `player` along the level's route.
bool opponent_ahead(Engine& e, GameObject& player, float metres);

}  // namespace rf::scenes
