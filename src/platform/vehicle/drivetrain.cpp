// Engine torque curve, clutch slip at launch and automatic shifting.
#include "platform/vehicle/drivetrain.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace rf::vehicle {

namespace {

constexpr float kRpmPerRadPerSecond = 60.0f / 6.2831853f;
// Room above the cap in the top gear: nitro lifts the cap a little.
constexpr float kTopGearHeadroom = 1.12f;

}  // namespace

float torque_curve(float rpm, float peak_rpm, float redline_rpm) {
  if (rpm > redline_rpm || !(peak_rpm > 0.0f)) return 0.0f;
  // Share of peak torque against rpm / peak rpm: a broad, forgiving curve.
  static constexpr std::array<std::array<float, 2>, 8> kCurve{{
      {0.0f, 0.45f}, {0.2f, 0.6f}, {0.5f, 0.82f}, {0.8f, 0.96f},
      {1.0f, 1.0f}, {1.25f, 0.93f}, {1.5f, 0.8f}, {2.0f, 0.55f}}};
  const float x = std::max(0.0f, rpm / peak_rpm);
  for (std::size_t i = 1; i < kCurve.size(); ++i) {
    if (x <= kCurve[i][0]) {
      const float t = (x - kCurve[i - 1][0]) / (kCurve[i][0] - kCurve[i - 1][0]);
      return kCurve[i - 1][1] + t * (kCurve[i][1] - kCurve[i - 1][1]);
    }
  }
  return kCurve.back()[1];
}

void Drivetrain::configure(const CarParams& params) {
  p_ = params;
  if (p_.gears.empty()) p_.gears = {1.0f};
  const float cap = std::max(5.0f, p_.max_speed_kmh) / 3.6f;
  const float redline_wheel = p_.redline_rpm / kRpmPerRadPerSecond;  // engine rad/s
  // Top gear at the redline moves the car at the cap plus headroom.
  final_drive_ = redline_wheel * p_.wheel_radius / (cap * kTopGearHeadroom * p_.gears.back());
  // Pull of the top gear at the cap: the drag takes a share of it.
  const float rpm_at_cap = cap / p_.wheel_radius * p_.gears.back() * final_drive_ * kRpmPerRadPerSecond;
  const float pull = torque_curve(rpm_at_cap, p_.peak_rpm, p_.redline_rpm) * p_.engine_torque *
                     p_.gears.back() * final_drive_ * p_.drive_efficiency / p_.wheel_radius;
  drag_ = std::clamp(p_.drag_share, 0.0f, 0.95f) * pull / (cap * cap);
  gear_ = std::clamp(gear_, 1, static_cast<int>(p_.gears.size()));
}

float Drivetrain::overall_ratio() const {
  const float g = gear_ < 0 ? p_.reverse_gear : p_.gears[static_cast<std::size_t>(gear_ - 1)];
  return g * final_drive_;
}

void Drivetrain::update(float dt, float throttle, bool reverse, float wheel_speed, bool running) {
  throttle = std::clamp(throttle, 0.0f, 1.0f);
  const int top = static_cast<int>(p_.gears.size());
  if (reverse && gear_ > 0) {
    gear_ = -1;
    shift_timer_ = p_.shift_time;
  } else if (!reverse && gear_ < 0) {
    gear_ = 1;
    shift_timer_ = p_.shift_time;
  }
  shift_timer_ = std::max(0.0f, shift_timer_ - dt);

  const float rolling = std::abs(wheel_speed) / p_.wheel_radius;  // wheel rad/s
  float gearbox_rpm = rolling * overall_ratio() * kRpmPerRadPerSecond;

  if (gear_ > 0 && !shifting()) {
    if (gearbox_rpm > 0.92f * p_.redline_rpm && gear_ < top) {
      ++gear_;
      shift_timer_ = p_.shift_time;
    } else if (gear_ > 1) {
      const float lower = gearbox_rpm * p_.gears[static_cast<std::size_t>(gear_ - 2)] /
                          p_.gears[static_cast<std::size_t>(gear_ - 1)];
      if (gearbox_rpm < 0.5f * p_.redline_rpm && lower < 0.85f * p_.redline_rpm) {
        --gear_;
        shift_timer_ = 0.5f * p_.shift_time;
      }
    }
    gearbox_rpm = rolling * overall_ratio() * kRpmPerRadPerSecond;
  }

  if (!running) {
    rpm_ = 0.0f;
    wheel_torque_ = 0.0f;
    return;
  }
  // Below the launch speed the clutch slips and lets the engine rev up to
  // where it pulls well.
  const float launch_rpm = 0.85f * p_.peak_rpm;
  const float free_rpm = p_.idle_rpm + throttle * (launch_rpm - p_.idle_rpm);
  const float target_rpm = std::max(gearbox_rpm, shifting() ? p_.idle_rpm : free_rpm);
  // The needle follows quickly but not instantly (for the sound).
  rpm_ += (target_rpm - rpm_) * std::min(1.0f, 12.0f * dt);
  rpm_ = std::clamp(rpm_, 0.0f, p_.redline_rpm * 1.02f);

  if (shifting() || throttle <= 0.0f || gearbox_rpm >= p_.redline_rpm) {
    wheel_torque_ = 0.0f;
    return;
  }
  const float engine = torque_curve(std::max(rpm_, gearbox_rpm), p_.peak_rpm, p_.redline_rpm) *
                       p_.engine_torque * throttle;
  wheel_torque_ = engine * overall_ratio() * p_.drive_efficiency * (gear_ < 0 ? -1.0f : 1.0f);
}

}  // namespace rf::vehicle
