// The AI driver: follows an ordered route of waypoints, steering at a point
// ahead on the route, slowing for corners by their curvature and its speed,
// flat out over ramps, and recovering when stuck (reverse, again at every
// new stall, then a reset onto the route). It drives only through the car's CarInput, plus a placement
// back on the route when recovery needs one.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/vehicle/car.h"

namespace rf::vehicle {

struct AiDriverParams {
  bool loop = true;                  // after the last waypoint comes the first again
  float reach_radius = 4.0f;         // m: a waypoint this close counts as reached
  float lookahead_min = 7.0f;        // m ahead on the route it steers at, at a standstill
  float lookahead_per_speed = 0.45f; // s: extra look-ahead per m/s of speed
  float corner_grip = 0.62f;         // share of the tyres' sideways grip it uses in corners
  float braking = 0.7f;              // share of the car's braking it plans with
  float speed_share = 1.0f;          // share of the car's top speed it aims at on straights
  float stuck_time = 1.5f;           // s without progress before it reverses
  float reverse_time = 1.3f;         // s it reverses for
  float reset_time = 6.0f;           // s without progress before it puts the car back on the route
  float off_route_distance = 30.0f;  // m off the route (or 10 m below it) that counts as lost
};

class AiDriver {
 public:
  explicit AiDriver(AiDriverParams params = {}) : p_(params) {}

  /// The route, in order. Fewer than two points: the driver only stands still.
  void set_waypoints(std::vector<glm::vec3> points);
  const std::vector<glm::vec3>& waypoints() const { return points_; }
  /// Index of the waypoint it drives to now.
  int current_waypoint() const { return current_; }
  /// Makes it drive to waypoint `index` next (clamped to the route).
  void set_current_waypoint(int index);

  /// A disabled driver lets go of the controls once and then does nothing.
  void set_enabled(bool enabled);
  /// Share of its usual speed it drives at (0.2..1): a game may hold a car
  /// back, say one that has run far ahead. 1 when made.
  void set_pace(float share) { pace_ = share < 0.2f ? 0.2f : (share > 1.0f ? 1.0f : share); }
  float pace() const { return pace_; }
  bool enabled() const { return enabled_; }

  /// Laps finished: times it came back round to waypoint 0.
  int laps() const { return laps_; }
  /// Times it had to put the car back on the route.
  int resets() const { return resets_; }
  /// Times it started backing out of a place where it was stuck.
  int reversals() const { return reversals_; }
  /// True while it backs out of a place where it was stuck.
  bool reversing() const { return reverse_left_ > 0.0f; }

  /// One step: reads the car, fills its CarInput (also returned).
  CarInput update(Car& car, float dt);

 private:
  void prepare_route();
  int wrap(int i) const;
  void advance(const glm::vec3& pos);
  float progress_of(const glm::vec3& pos) const;
  glm::vec3 point_ahead(const glm::vec3& pos, float distance) const;
  float safe_speed(const Car& car, const glm::vec3& pos, float speed) const;
  void recover(Car& car);

  AiDriverParams p_;
  std::vector<glm::vec3> points_;
  std::vector<float> corner_radius_;  // m, per waypoint
  std::vector<float> along_;          // m of route from waypoint 0 to each waypoint
  float route_length_ = 0.0f;

  int current_ = 0;
  bool enabled_ = false;
  float pace_ = 1.0f;
  bool release_pending_ = false;
  int laps_ = 0;
  bool left_start_ = false;
  int resets_ = 0;

  float best_progress_ = -1e9f;
  float idle_time_ = 0.0f;
  float reverse_left_ = 0.0f;
  float lost_time_ = 0.0f;
  float stall_best_ = -1e9f;  // progress since the last reversal ended, m
  float stall_time_ = 0.0f;   // s without progress past stall_best_
  int reversals_ = 0;
};

}  // namespace rf::vehicle
