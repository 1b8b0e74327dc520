// Where a point lies along a level's route: the distance along the
// polyline of its nearest point, and how far off it the point is. The race
// report and the opponents' pace both measure the race this way.
#pragma once

#include <cstddef>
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

/// A route prepared for many `route_spot` questions: the same answers, to the
/// bit, found without visiting the far parts of a long route. The race asks
/// every frame where the player and the cars near it are.
class RouteIndex {
 public:
  RouteIndex() = default;
  explicit RouteIndex(const std::vector<glm::vec3>& route);

  /// The spot of `p`, exactly as `route_spot` on the points it was made from.
  std::optional<RouteSpot> spot(glm::vec3 p) const;
  /// Whether it was made from exactly these points.
  bool made_from(const std::vector<glm::vec3>& route) const { return route == points_; }

 private:
  struct Segment {
    glm::vec3 a{0.0f}, ab{0.0f};
    float len2 = 0.0f, len = 0.0f;
    float along = 0.0f;  // m from the first point to `a`, summed as route_spot sums it
  };
  // A run of neighbouring segments inside one ball: when the ball is farther
  // away than a spot already found, none of its segments can be nearer.
  struct Run {
    glm::vec3 centre{0.0f};
    float radius = 0.0f;
    std::size_t first = 0, end = 0;
  };
  float nearest_in(const Run& run, glm::vec3 p, RouteSpot& best) const;

  std::vector<glm::vec3> points_;
  std::vector<Segment> segments_;
  std::vector<Run> runs_;
};

/// Length of a route polyline (closed: back to its first point), metres.
float route_length(const std::vector<glm::vec3>& route, bool closed);

}  // namespace rf
