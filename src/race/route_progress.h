// Where a point lies along a level's route: the distance along the
// polyline of its nearest point, and how far off it the point is. The race
// report and the opponents' pace both measure the race this way.
#pragma once

#include <optional>
#include <vector>

#include <glm/glm.hpp>

namespace rf {

struct RouteSpot {
  float along = 0.0f;  ///< m from the route's first point
  float off = 0.0f;    ///< m from the route
  glm::vec3 heading{0.0f};  ///< unit direction of the route there (its nearest segment), zero when degenerate
};

/// The spot of `p` on a route polyline; nullopt for fewer than two points.
std::optional<RouteSpot> route_spot(const std::vector<glm::vec3>& route, glm::vec3 p);
/// Length of a route polyline (closed: back to its first point), metres.
float route_length(const std::vector<glm::vec3>& route, bool closed);

}  // namespace rf
