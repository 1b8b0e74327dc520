// What a car is made of and what drives it: the plain parameter struct with
// fun defaults, the control input every driver fills (player controls, AI,
// tests) and the ids the vehicle server hands out.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/physics/physics_types.h"

namespace rf::vehicle {

/// One frame's driving wish. Whoever drives fills it; the car never knows who.
struct CarInput {
  float steer = 0.0f;      // -1 full left .. 1 full right
  float gas = 0.0f;        // 0..1
  float brake = 0.0f;      // 0..1; held at a stop it reverses
  float handbrake = 0.0f;  // 0 released, 1 held
  float nitro = 0.0f;      // 0 off, 1 burning (while the tank lasts)
};

/// Checked handle of a car in the vehicle server.
struct CarId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;

  constexpr bool is_null() const { return generation == 0; }
  friend constexpr bool operator==(CarId, CarId) = default;
};

/// Everything that makes one car. Car space: +X right, +Y up, -Z forward,
/// origin at the centre of the lower body box.
struct CarParams {
  // Body
  float mass = 1400.0f;                            // kg
  glm::vec3 body_half_extents{0.9f, 0.3f, 2.15f};  // lower body box, m
  glm::vec3 cabin_half_extents{0.72f, 0.26f, 1.0f};
  glm::vec3 cabin_offset{0.0f, 0.55f, 0.2f};
  glm::vec3 center_of_mass{0.0f, -0.32f, 0.0f};    // low, for a car that stays on its wheels
  int layer = 0;                                   // physics layer of the chassis
  physics::LayerMask ground_mask = physics::kAllLayers;  // what the wheels stand on

  // Wheels and suspension
  float wheel_radius = 0.36f;         // m
  float track_half_width = 0.8f;      // x of the wheels, m
  float front_axle = -1.35f;          // z of the front wheels, m
  float rear_axle = 1.3f;             // z of the rear wheels, m
  float mount_height = -0.1f;         // y of the suspension tops, m
  float suspension_length = 0.35f;    // travel from full droop to the bump stop, m
  float suspension_frequency = 1.8f;  // Hz of one corner bouncing on its spring
  float suspension_damping = 0.5f;    // share of critical damping
  float anti_roll = 0.5f;             // anti-roll bar rate as a share of the spring rate
  float roll_influence = 0.35f;       // 0: tyre forces act at the centre of mass height, 1: at the road

  // Tyres
  float grip = 1.6f;              // sideways friction coefficient
  float traction = 2.2f;          // driving and braking friction coefficient
  float peak_slip_angle = 0.12f;  // rad at which the sideways grip is nearly all used
  float handbrake_grip = 0.45f;   // rear sideways grip share while the handbrake holds: the drift

  // Engine and gearbox
  float engine_torque = 620.0f;  // N*m at the peak of the curve
  float idle_rpm = 900.0f;
  float peak_rpm = 4800.0f;
  float redline_rpm = 7200.0f;
  std::vector<float> gears{3.3f, 2.3f, 1.75f, 1.4f, 1.15f, 0.95f};  // the final drive follows the top speed
  float reverse_gear = 3.2f;
  float shift_time = 0.16f;        // s with the clutch open between gears
  float front_drive_share = 0.4f;  // torque share of the front axle: 0 rear drive, 1 front drive
  float drive_efficiency = 0.9f;

  // Speeds
  float max_speed_kmh = 240.0f;  // top speed cap
  float max_reverse_kmh = 45.0f;

  // Brakes
  float brake_torque = 4600.0f;      // N*m over all four wheels at full brake
  float handbrake_torque = 3500.0f;  // N*m over the two rear wheels

  // Steering
  float max_steer_deg = 34.0f;         // at a standstill
  float high_speed_steer_deg = 7.0f;   // at and above `steer_soften_kmh`
  float steer_soften_kmh = 170.0f;
  float steer_rate = 4.0f;             // full locks per second the wheels turn
  // Grip lock: at speed full lock asks for no more than this share of the
  // tyres' sideways grip (as a turn of the car's wheelbase, plus
  // `steer_slip_share` of the peak slip angle for the tyres to work at), so a
  // short tap nudges the car instead of throwing it across the road. 0: off.
  float steer_grip_share = 0.0f;
  float steer_slip_share = 0.5f;
  // Yaw assist, 1/s: on the ground and off the handbrake the body's turn
  // rate is drawn toward the one its front wheels ask for, so the car stops
  // turning once the wheels are straight again. 0: off.
  float yaw_assist = 0.0f;

  // Air
  float downforce = 1.6f;         // N per (m/s)^2 of forward speed, on the ground
  float drag_share = 0.5f;        // air drag at the top speed as a share of the top gear's pull
  float rolling_resistance = 0.012f;
  float air_levelling = 4.0f;     // 1/s^2: how hard the car rights itself in the air
  float air_damping = 2.5f;       // 1/s: how fast it stops tumbling in the air

  // Nitro
  float nitro = 60.0f;             // percent of extra drive torque while it burns
  float nitro_capacity = 3.0f;     // s of burn in a full tank
  float nitro_refill = 0.12f;      // tank share regained per second while not burning
  float nitro_speed_bonus = 0.08f; // share the top speed cap rises while it burns

  // Collisions that the game may turn into camera shake or damage
  float min_collision_speed = 6.0f;  // m/s of relative speed
  bool damage_enabled = true;
  physics::LayerMask damage_layers = physics::kAllLayers;

  // Recovery
  float auto_reset_delay = 4.0f;  // s lying on its roof or side before the car rights itself; 0 never
};

}  // namespace rf::vehicle
