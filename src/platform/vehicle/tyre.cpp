// Tyre forces of a raycast wheel.
#include "platform/vehicle/tyre.h"

#include <algorithm>
#include <cmath>

namespace rf::vehicle {

TyreForces tyre_forces(const TyreInput& in) {
  TyreForces out;
  if (!(in.load > 0.0f)) return out;
  const float dt = std::max(in.dt, 1e-4f);
  const float max_x = in.traction * in.load;
  const float max_y = in.grip * in.load;
  // Force that would stop the patch's motion in this step on that axis.
  const float stop_x = in.mass_share * std::abs(in.forward_speed) / dt;
  const float stop_y = in.mass_share * std::abs(in.side_speed) / dt;

  // Along the wheel: drive, then brakes and rolling resistance against the roll.
  const float resist = in.brake_force + in.rolling_resistance * in.load;
  const float against = in.forward_speed > 0.0f ? -1.0f : 1.0f;
  float fx = in.drive_force;
  if (resist > 0.0f) {
    // Brakes hold a car at rest (up to the drive they must overcome) but never
    // roll it backwards.
    const float braking = std::min(resist, stop_x + std::abs(in.drive_force));
    fx += against * braking;
    // Brakes stronger than the drive hold a car that has (nearly) stopped.
    if (in.brake_force > std::abs(in.drive_force) && std::abs(in.forward_speed) < 0.5f) {
      fx = -in.forward_speed * in.mass_share / dt;
    }
  }

  // Across the wheel: a saturating curve of the slip angle. The speed floor
  // keeps the angle meaningful when the car barely rolls.
  const float slip_angle = std::atan2(in.side_speed, std::max(std::abs(in.forward_speed), 3.0f));
  float fy = -max_y * std::tanh(slip_angle / std::max(in.peak_slip_angle, 0.01f));
  fy = std::clamp(fy, -stop_y, stop_y);

  // Friction ellipse: both together cannot exceed what the tyre holds.
  const float ux = fx / std::max(max_x, 1e-3f);
  const float uy = fy / std::max(max_y, 1e-3f);
  const float use = std::sqrt(ux * ux + uy * uy);
  if (use > 1.0f) {
    fx /= use;
    fy /= use;
  }
  out.forward = fx;
  out.side = fy;

  const float slide = std::max(0.0f, std::abs(in.side_speed) - 1.0f);
  const float spin_or_lock = use > 1.0f ? (use - 1.0f) : 0.0f;
  out.skid = std::clamp(slide / 6.0f + spin_or_lock, 0.0f, 1.0f);
  return out;
}

}  // namespace rf::vehicle
