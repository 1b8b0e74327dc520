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

namespace {
constexpr std::size_t kRunLength = 16;  // segments per ball
// Room for rounding in the ball test, m: far more than a float distance on a
// level's scale can be off, far less than the gaps the test skips.
constexpr float kSlack = 0.5f;

// One segment's answer, written exactly as route_spot writes it.
inline void visit(const glm::vec3& a, const glm::vec3& ab, float len2, float len, float along, glm::vec3 p,
                  RouteSpot& best) {
  const float t = len2 > 1e-6f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  const float d = glm::distance(a + ab * t, p);
  if (d < best.off) best = {along + t * len, d, len > 1e-3f ? ab / len : glm::vec3(0.0f)};
}
}  // namespace

RouteIndex::RouteIndex(const std::vector<glm::vec3>& route) : points_(route) {
  if (route.size() < 2) return;
  float along = 0.0f;
  segments_.reserve(route.size() - 1);
  for (std::size_t i = 0; i + 1 < route.size(); ++i) {
    Segment s;
    s.a = route[i];
    s.ab = route[i + 1] - route[i];
    s.len2 = glm::dot(s.ab, s.ab);
    s.len = std::sqrt(s.len2);
    s.along = along;
    segments_.push_back(s);
    along += s.len;
  }
  for (std::size_t first = 0; first < segments_.size(); first += kRunLength) {
    Run run;
    run.first = first;
    run.end = std::min(first + kRunLength, segments_.size());
    glm::vec3 lo = route[first], hi = route[first];
    for (std::size_t i = first; i <= run.end; ++i) {
      lo = glm::min(lo, route[i]);
      hi = glm::max(hi, route[i]);
    }
    run.centre = 0.5f * (lo + hi);
    // A segment lies between its ends, so a ball round all the ends holds it.
    for (std::size_t i = first; i <= run.end; ++i) run.radius = std::max(run.radius, glm::distance(run.centre, route[i]));
    run.radius += kSlack;
    runs_.push_back(run);
  }
}

float RouteIndex::nearest_in(const Run& run, glm::vec3 p, RouteSpot& best) const {
  for (std::size_t i = run.first; i < run.end; ++i) {
    const Segment& s = segments_[i];
    visit(s.a, s.ab, s.len2, s.len, s.along, p, best);
  }
  return best.off;
}

std::optional<RouteSpot> RouteIndex::spot(glm::vec3 p) const {
  if (runs_.empty()) return std::nullopt;
  // A first answer from the run whose ball comes nearest bounds the search.
  std::size_t nearest = 0;
  float nearest_gap = 1e30f;
  for (std::size_t r = 0; r < runs_.size(); ++r) {
    const float gap = glm::distance(runs_[r].centre, p) - runs_[r].radius;
    if (gap < nearest_gap) {
      nearest_gap = gap;
      nearest = r;
    }
  }
  RouteSpot probe{0.0f, 1e30f};
  const float bound = nearest_in(runs_[nearest], p, probe) + kSlack;
  // Then the runs in route order, as route_spot visits them: only the ones
  // that may hold a segment at least as near as the bound. Each segment
  // nearer than every one before it is met in the same order as there, so
  // the first nearest segment wins here too.
  RouteSpot best{0.0f, 1e30f};
  for (const Run& run : runs_)
    if (glm::distance(run.centre, p) - run.radius <= bound) nearest_in(run, p, best);
  return best;
}

float route_length(const std::vector<glm::vec3>& route, bool closed) {
  float len = 0.0f;
  for (std::size_t i = 0; i + 1 < route.size(); ++i) len += glm::distance(route[i], route[i + 1]);
  if (closed && route.size() > 2) len += glm::distance(route.back(), route.front());
  return len;
}

}  // namespace rf
