// Route following, corner speed planning and stuck recovery of the AI driver.
#include "platform/vehicle/ai_driver.h"

#include <algorithm>
#include <cmath>

namespace rf::vehicle {

namespace {

constexpr float kGravity = 9.81f;
// Half the arc over which a waypoint's corner radius is measured, m.
constexpr float kCornerSpan = 12.0f;

glm::vec2 flat(const glm::vec3& v) { return {v.x, v.z}; }

// Radius of the circle through three points in plan view (huge when straight).
float circle_radius(glm::vec2 a, glm::vec2 b, glm::vec2 c) {
  const float ab = glm::length(b - a);
  const float bc = glm::length(c - b);
  const float ca = glm::length(a - c);
  const float cross = std::abs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
  if (cross < 1e-4f) return 1e6f;
  return std::min(1e6f, ab * bc * ca / (2.0f * cross));
}

}  // namespace

void AiDriver::set_waypoints(std::vector<glm::vec3> points) {
  points_ = std::move(points);
  prepare_route();
  current_ = 0;
  laps_ = 0;
  left_start_ = false;
  best_progress_ = -1e9f;
  idle_time_ = 0.0f;
  reverse_left_ = 0.0f;
  stall_best_ = -1e9f;
  stall_time_ = 0.0f;
}

void AiDriver::set_current_waypoint(int index) {
  if (points_.empty()) {
    current_ = 0;
    return;
  }
  current_ = std::clamp(index, 0, static_cast<int>(points_.size()) - 1);
  best_progress_ = -1e9f;
  idle_time_ = 0.0f;
  stall_best_ = -1e9f;
  stall_time_ = 0.0f;
}

void AiDriver::set_enabled(bool enabled) {
  if (enabled_ && !enabled) release_pending_ = true;
  if (!enabled_ && enabled) {
    best_progress_ = -1e9f;
    idle_time_ = 0.0f;
    stall_best_ = -1e9f;
    stall_time_ = 0.0f;
  }
  enabled_ = enabled;
}

int AiDriver::wrap(int i) const {
  const int n = static_cast<int>(points_.size());
  if (!p_.loop) return std::clamp(i, 0, n - 1);
  return ((i % n) + n) % n;
}

void AiDriver::prepare_route() {
  const int n = static_cast<int>(points_.size());
  along_.assign(static_cast<std::size_t>(n), 0.0f);
  corner_radius_.assign(static_cast<std::size_t>(n), 1e6f);
  route_length_ = 0.0f;
  if (n < 2) return;
  for (int i = 1; i < n; ++i) {
    along_[static_cast<std::size_t>(i)] =
        along_[static_cast<std::size_t>(i - 1)] +
        glm::length(flat(points_[static_cast<std::size_t>(i)]) - flat(points_[static_cast<std::size_t>(i - 1)]));
  }
  route_length_ = along_.back() + (p_.loop ? glm::length(flat(points_.front()) - flat(points_.back())) : 0.0f);
  if (n < 3) return;
  // The corner at each waypoint, measured over neighbours about kCornerSpan
  // away, so that dense and sparse routes read the same.
  for (int i = 0; i < n; ++i) {
    if (!p_.loop && (i == 0 || i == n - 1)) continue;
    const glm::vec2 mid = flat(points_[static_cast<std::size_t>(i)]);
    int back = i, fwd = i;
    float db = 0.0f, df = 0.0f;
    for (int k = 0; k < n - 1 && db < kCornerSpan; ++k) {
      const int j = wrap(back - 1);
      if (!p_.loop && j == back) break;
      db += glm::length(flat(points_[static_cast<std::size_t>(back)]) - flat(points_[static_cast<std::size_t>(j)]));
      back = j;
    }
    for (int k = 0; k < n - 1 && df < kCornerSpan; ++k) {
      const int j = wrap(fwd + 1);
      if (!p_.loop && j == fwd) break;
      df += glm::length(flat(points_[static_cast<std::size_t>(fwd)]) - flat(points_[static_cast<std::size_t>(j)]));
      fwd = j;
    }
    if (back == i || fwd == i || back == fwd) continue;
    // The wide circle reads dense routes without noise; the one through the
    // next neighbours keeps a sharp kink of a sparse route from being smoothed away.
    const float wide =
        circle_radius(flat(points_[static_cast<std::size_t>(back)]), mid, flat(points_[static_cast<std::size_t>(fwd)]));
    const float near = circle_radius(flat(points_[static_cast<std::size_t>(wrap(i - 1))]), mid,
                                     flat(points_[static_cast<std::size_t>(wrap(i + 1))]));
    corner_radius_[static_cast<std::size_t>(i)] = std::min(wide, near);
  }
}

// Moves the current waypoint on past every point the car has reached or passed.
void AiDriver::advance(const glm::vec3& pos) {
  const int n = static_cast<int>(points_.size());
  for (int guard = 0; guard < n; ++guard) {
    const glm::vec2 target = flat(points_[static_cast<std::size_t>(current_)]);
    const glm::vec2 prev = current_ == 0 && !p_.loop ? flat(pos) : flat(points_[static_cast<std::size_t>(wrap(current_ - 1))]);
    const glm::vec2 seg = target - prev;
    const float len2 = glm::dot(seg, seg);
    const float t = len2 > 1e-6f ? glm::dot(flat(pos) - prev, seg) / len2 : 1.0f;
    const bool reached = glm::length(flat(pos) - target) < p_.reach_radius || t > 1.0f;
    if (!reached) return;
    if (!p_.loop && current_ == n - 1) return;  // end of the route: keep aiming at it
    // Coming round to waypoint 0 is a lap, unless the car was standing at it
    // when it set off.
    if (current_ == 0 && left_start_) ++laps_;
    left_start_ = true;
    current_ = wrap(current_ + 1);
  }
}

float AiDriver::progress_of(const glm::vec3& pos) const {
  const int prev_i = wrap(current_ - 1);
  const glm::vec2 prev = flat(points_[static_cast<std::size_t>(prev_i)]);
  const glm::vec2 target = flat(points_[static_cast<std::size_t>(current_)]);
  const glm::vec2 seg = target - prev;
  const float len = glm::length(seg);
  // Before the first waypoint is reached, short of the leg's start counts as
  // less progress, not as none: a car set down behind its first waypoint is
  // moving on while it closes in on it.
  const float lo = left_start_ ? 0.0f : -1e6f;
  const float t = len > 1e-4f ? std::clamp(glm::dot(flat(pos) - prev, seg) / (len * len), lo, 1.0f) : 1.0f;
  const float lap_base = static_cast<float>(laps_) * route_length_;
  const float base = current_ == 0 ? (left_start_ ? along_.back() : 0.0f) : along_[static_cast<std::size_t>(prev_i)];
  return lap_base + base + t * len;
}

// The point `distance` metres further along the route from where the car is
// (measured from its projection on the current leg).
glm::vec3 AiDriver::point_ahead(const glm::vec3& pos, float distance) const {
  int to = current_;
  glm::vec3 from = points_[static_cast<std::size_t>(wrap(to - 1))];
  {
    const glm::vec3 target = points_[static_cast<std::size_t>(to)];
    const glm::vec2 seg = flat(target) - flat(from);
    const float len2 = glm::dot(seg, seg);
    const float t = len2 > 1e-6f ? std::clamp(glm::dot(flat(pos) - flat(from), seg) / len2, 0.0f, 1.0f) : 1.0f;
    from = from + (target - from) * t;
  }
  const int n = static_cast<int>(points_.size());
  for (int guard = 0; guard <= n; ++guard) {
    const glm::vec3 target = points_[static_cast<std::size_t>(to)];
    const float leg = glm::length(flat(target) - flat(from));
    if (leg >= distance) return from + (target - from) * (distance / std::max(leg, 1e-4f));
    distance -= leg;
    from = target;
    const int next = wrap(to + 1);
    if (next == to) return target;
    to = next;
  }
  return from;
}

// Fastest speed now from which every corner ahead can still be taken, m/s.
float AiDriver::safe_speed(const Car& car, const glm::vec3& pos, float speed) const {
  const CarParams& cp = car.params();
  const float lateral = std::max(2.0f, p_.corner_grip * cp.grip * kGravity);
  const float brake_decel =
      std::min(cp.traction * kGravity, cp.brake_torque / (cp.wheel_radius * std::max(cp.mass, 1.0f)));
  const float decel = std::max(2.0f, p_.braking * brake_decel);
  float allowed = p_.speed_share * cp.max_speed_kmh / 3.6f;
  const float horizon = speed * speed / (2.0f * decel) + 40.0f;

  const int n = static_cast<int>(points_.size());
  // The corner the car is still in counts too, not only the ones ahead.
  const float v_here = std::sqrt(lateral * corner_radius_[static_cast<std::size_t>(wrap(current_ - 1))]);
  allowed = std::min(allowed, v_here);
  float dist = glm::length(flat(points_[static_cast<std::size_t>(current_)]) - flat(pos));
  int i = current_;
  for (int guard = 0; guard < n && dist < horizon; ++guard) {
    const float v_corner = std::sqrt(lateral * corner_radius_[static_cast<std::size_t>(i)]);
    allowed = std::min(allowed, std::sqrt(v_corner * v_corner + 2.0f * decel * dist));
    const int next = wrap(i + 1);
    if (next == i) break;
    dist += glm::length(flat(points_[static_cast<std::size_t>(next)]) - flat(points_[static_cast<std::size_t>(i)]));
    i = next;
  }
  return allowed * pace_;
}

void AiDriver::recover(Car& car) {
  // Back on the route at the last waypoint passed, facing the next one.
  const glm::vec3 from = points_[static_cast<std::size_t>(wrap(current_ - 1))];
  const glm::vec3 to = points_[static_cast<std::size_t>(current_)];
  glm::vec3 dir = to - from;
  dir.y = 0.0f;
  const float yaw = glm::dot(dir, dir) > 1e-6f ? std::atan2(-dir.x, -dir.z) : 0.0f;
  car.place({from + glm::vec3(0.0f, 1.0f, 0.0f), glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f))});
  ++resets_;
  idle_time_ = 0.0f;
  reverse_left_ = 0.0f;
  lost_time_ = 0.0f;
  best_progress_ = -1e9f;
  stall_best_ = -1e9f;
  stall_time_ = 0.0f;
}

CarInput AiDriver::update(Car& car, float dt) {
  CarInput in;
  if (!enabled_) {
    if (release_pending_) {
      car.set_input(in);
      release_pending_ = false;
    }
    return in;
  }
  if (points_.size() < 2) {
    in.brake = 0.0f;
    car.set_input(in);
    return in;
  }

  const physics::Pose pose = car.pose();
  const glm::vec3 pos = pose.position;
  const float speed = std::max(0.0f, car.forward_speed_kmh() / 3.6f);
  advance(pos);

  // Progress along the route decides whether it is stuck.
  const float progress = progress_of(pos);
  if (progress > best_progress_ + 0.5f) {
    best_progress_ = progress;
    idle_time_ = 0.0f;
  } else {
    idle_time_ += dt;
  }
  const glm::vec3 on_route = point_ahead(pos, 0.0f);
  const bool lost = glm::length(flat(on_route) - flat(pos)) > p_.off_route_distance || pos.y < on_route.y - 10.0f;
  lost_time_ = lost ? lost_time_ + dt : 0.0f;
  if (idle_time_ > p_.reset_time || lost_time_ > 1.0f) {
    recover(car);
    car.set_input(in);
    return in;
  }
  // Backing out is tried again each time the car stalls anew. Progress after
  // a reversal counts from where the reversal left the car, and while it
  // still rolls back from it nothing counts as stalling: the metres it backed
  // up must not read as another stall.
  if (reverse_left_ <= 0.0f) {
    if (car.forward_speed_kmh() < -2.0f) {
      stall_best_ = std::min(stall_best_, progress);
      stall_time_ = 0.0f;
    } else if (progress > stall_best_ + 0.5f) {
      stall_best_ = progress;
      stall_time_ = 0.0f;
    } else {
      stall_time_ += dt;
    }
    if (stall_time_ > p_.stuck_time) {
      reverse_left_ = p_.reverse_time;
      stall_time_ = 0.0f;
      ++reversals_;
    }
  }

  // Steer at a point ahead: pure pursuit on the car's wheelbase.
  const float look = p_.lookahead_min + p_.lookahead_per_speed * speed;
  const glm::vec3 aim = point_ahead(pos, look);
  const glm::vec3 local = glm::inverse(pose.rotation) * (aim - pos);
  const float alpha = std::atan2(local.x, -local.z);
  const float reach = std::max(1.0f, std::sqrt(local.x * local.x + local.z * local.z));
  const float wheel_angle = std::atan(2.0f * std::sin(alpha) * car.wheelbase() / reach);
  in.steer = std::clamp(wheel_angle / std::max(car.steer_limit(), 1e-3f), -1.0f, 1.0f);
  // Pointing away from the route (spun round, or bounced off a wreck), the
  // pursuit's sine would all but straighten the wheel: full lock toward the
  // route instead, so that forward and reverse legs make a turn.
  if (std::abs(alpha) > 1.5707964f) in.steer = local.x >= 0.0f ? 1.0f : -1.0f;

  if (reverse_left_ > 0.0f) {
    reverse_left_ -= dt;
    if (reverse_left_ <= 0.0f) stall_best_ = progress;
    in.steer = -in.steer;
    in.brake = 1.0f;  // held at a standstill, the brake reverses
    car.set_input(in);
    return in;
  }

  if (car.grounded_wheels() == 0) {
    // Flying: hold the wheels straight and the engine on, land where it points.
    in.steer = 0.0f;
    in.gas = 1.0f;
    car.set_input(in);
    return in;
  }

  const float allowed = safe_speed(car, pos, speed);
  const float margin = allowed - speed;
  // Sliding sideways: no more power until the tyres bite again.
  const glm::vec3 right = pose.rotation * glm::vec3(1.0f, 0.0f, 0.0f);
  const float sliding = std::abs(glm::dot(car.velocity(), right));
  if (margin > 1.5f) {
    in.gas = 1.0f;
  } else if (margin > -1.0f) {
    in.gas = std::clamp(0.3f + 0.45f * margin, 0.0f, 1.0f);
  } else {
    in.brake = std::clamp(-margin / 4.0f, 0.25f, 1.0f);
  }
  if (sliding > 2.0f) in.gas = std::min(in.gas, 0.2f);
  // Sharp turns at low speed: ease off rather than plough on.
  if (std::abs(alpha) > 1.2f && speed > 8.0f) in.gas = std::min(in.gas, 0.3f);
  car.set_input(in);
  return in;
}

}  // namespace rf::vehicle
