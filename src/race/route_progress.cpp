#include "race/route_progress.h"

#include <algorithm>
#include <cmath>

namespace rf {

std::optional<RouteSpot> route_spot(const std::vector<glm::vec3>& route, glm::vec3 p) {
  if (route.size() < 2) return std::nullopt;
  RouteSpot best{0.0f, 1e30f};
  float along = 0.0f;
  for (std::size_t i = 0; i + 1 < route.size(); ++i) {
    const glm::vec3 a = route[i], b = route[i + 1];
    const glm::vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 1e-6f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    const float d = glm::distance(a + ab * t, p);
    const float len = std::sqrt(len2);
    if (d < best.off) best = {along + t * len, d, len > 1e-3f ? ab / len : glm::vec3(0.0f)};
    along += len;
  }
  return best;
}

float route_length(const std::vector<glm::vec3>& route, bool closed) {
  float len = 0.0f;
  for (std::size_t i = 0; i + 1 < route.size(); ++i) len += glm::distance(route[i], route[i + 1]);
  if (closed && route.size() > 2) len += glm::distance(route.back(), route.front());
  return len;
}

}  // namespace rf
