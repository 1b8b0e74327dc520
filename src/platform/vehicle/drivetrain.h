// Engine, clutch and automatic gearbox of a car: turns the throttle and the
// speed of the driven wheels into drive torque at the wheels, and keeps the
// rpm and gear that the sounds and the dashboard show.
#pragma once

#include "platform/vehicle/car_params.h"

namespace rf::vehicle {

/// Share of the peak torque the engine gives at `rpm` (zero past the redline).
float torque_curve(float rpm, float peak_rpm, float redline_rpm);

class Drivetrain {
 public:
  /// Takes the engine and gearbox from the parameters. The final drive is
  /// chosen so that the top gear reaches the top speed cap (with room for the
  /// nitro bonus) at the redline, and the air drag so that the cap is reached
  /// with pull to spare: a higher cap is a taller gearbox, not only a limiter.
  void configure(const CarParams& params);

  /// One step. `throttle` 0..1; `reverse` selects the reverse gear (the car
  /// decides when); `wheel_speed` is the driven wheels' rolling speed along
  /// the car's forward axis, m/s; an engine that is not running gives nothing.
  void update(float dt, float throttle, bool reverse, float wheel_speed, bool running);

  /// Drive torque at the wheels in N*m summed over the driven wheels, before
  /// any boost or limiter; positive pushes forward.
  float wheel_torque() const { return wheel_torque_; }
  float rpm() const { return rpm_; }
  /// -1 reverse, 1..n forward gears.
  int gear() const { return gear_; }
  bool shifting() const { return shift_timer_ > 0.0f; }
  float final_drive() const { return final_drive_; }
  /// Air drag coefficient in N per (m/s)^2 that goes with the top speed.
  float drag_coefficient() const { return drag_; }
  /// Overall ratio of the gear in use (gear times final drive).
  float overall_ratio() const;

 private:
  CarParams p_;
  float final_drive_ = 3.5f;
  float drag_ = 0.4f;
  float rpm_ = 0.0f;
  int gear_ = 1;
  float shift_timer_ = 0.0f;
  float wheel_torque_ = 0.0f;
};

}  // namespace rf::vehicle
