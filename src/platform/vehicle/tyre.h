// The tyre model of a raycast wheel: forward and sideways forces from the
// contact patch's sliding velocity, the load, the drive and the brakes,
// limited by a friction ellipse. Pure math so that it can be checked alone.
#pragma once

namespace rf::vehicle {

struct TyreInput {
  float forward_speed = 0.0f;   // m/s of the contact patch along the wheel's heading
  float side_speed = 0.0f;      // m/s across it (positive to the right)
  float load = 0.0f;            // N pressing the tyre on the road
  float drive_force = 0.0f;     // N from the engine, positive forward
  float brake_force = 0.0f;     // N of brakes, always against the rolling direction
  float traction = 2.0f;        // friction coefficient along the wheel
  float grip = 1.5f;            // friction coefficient across it
  float peak_slip_angle = 0.12f;
  float rolling_resistance = 0.0f;  // share of the load
  float mass_share = 0.0f;      // kg of the car this wheel carries
  float dt = 0.02f;
};

struct TyreForces {
  float forward = 0.0f;  // N along the wheel's heading
  float side = 0.0f;     // N across it (positive to the right)
  float skid = 0.0f;     // 0..1 how loudly it slides
};

/// Forces for one step. Brakes and sideways grip never push the patch past
/// standing still in one step, so a car at rest on its brakes stays at rest.
TyreForces tyre_forces(const TyreInput& in);

}  // namespace rf::vehicle
