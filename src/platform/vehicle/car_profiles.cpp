// Player car profiles: distinct bodies and engines, the base top speed,
// brake torque and nitro of the upgrade table.
#include "platform/vehicle/car_profiles.h"

namespace rf::vehicle {

CarParams car_profile(CarBody body) {
  CarParams p;
  switch (body) {
    case CarBody::hatchback:  // light, nimble, front-biased drive
      p.mass = 1200.0f;
      p.body_half_extents = {0.85f, 0.3f, 1.95f};
      p.cabin_half_extents = {0.75f, 0.3f, 1.05f};
      p.cabin_offset = {0.0f, 0.58f, 0.35f};
      p.front_axle = -1.25f;
      p.rear_axle = 1.2f;
      p.track_half_width = 0.76f;
      p.engine_torque = 430.0f;
      p.front_drive_share = 0.65f;
      p.brake_torque = 4000.0f;
      p.max_speed_kmh = 300.0f;
      p.nitro = 50.0f;
      break;
    case CarBody::muscle:  // heavy, lots of torque, rear drive
      p.mass = 1650.0f;
      p.body_half_extents = {0.95f, 0.32f, 2.35f};
      p.cabin_half_extents = {0.74f, 0.25f, 1.0f};
      p.cabin_offset = {0.0f, 0.55f, 0.3f};
      p.front_axle = -1.5f;
      p.rear_axle = 1.4f;
      p.track_half_width = 0.84f;
      p.engine_torque = 760.0f;
      p.front_drive_share = 0.0f;
      p.center_of_mass = {0.0f, -0.32f, 0.25f};  // weight over the driven axle
      p.brake_torque = 6000.0f;
      p.max_speed_kmh = 400.0f;
      p.nitro = 50.0f;
      break;
    case CarBody::rally:  // all-wheel drive, soft long suspension, extra grip
      p.mass = 1350.0f;
      p.body_half_extents = {0.88f, 0.3f, 2.05f};
      p.cabin_half_extents = {0.74f, 0.3f, 1.05f};
      p.cabin_offset = {0.0f, 0.58f, 0.25f};
      p.suspension_length = 0.42f;
      p.suspension_frequency = 1.6f;
      p.engine_torque = 600.0f;
      p.front_drive_share = 0.5f;
      p.grip = 1.7f;
      p.brake_torque = 8000.0f;
      p.max_speed_kmh = 500.0f;
      p.nitro = 60.0f;
      break;
    case CarBody::supercar:  // low, wide, the most power, weak brakes until upgraded
      p.mass = 1450.0f;
      p.body_half_extents = {0.97f, 0.26f, 2.25f};
      p.cabin_half_extents = {0.72f, 0.2f, 0.9f};
      p.cabin_offset = {0.0f, 0.44f, 0.15f};
      p.center_of_mass = {0.0f, -0.3f, 0.1f};
      p.mount_height = -0.06f;
      p.suspension_length = 0.3f;
      p.suspension_frequency = 2.0f;
      p.track_half_width = 0.86f;
      p.engine_torque = 820.0f;
      p.front_drive_share = 0.35f;
      p.downforce = 2.2f;
      p.brake_torque = 1000.0f;
      p.max_speed_kmh = 580.0f;
      p.nitro = 70.0f;
      break;
  }
  return p;
}

CarParams with_upgrades(CarParams base, const UpgradeLevels& levels) {
  base.max_speed_kmh += 5.0f * static_cast<float>(levels.top_speed);
  base.brake_torque += 600.0f * static_cast<float>(levels.brakes);
  base.nitro += 10.0f * static_cast<float>(levels.nitro);
  return base;
}

}  // namespace rf::vehicle
