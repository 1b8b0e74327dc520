// The four player cars' default parameters and the upgrade rule that tunes
// top speed, brakes and nitro from upgrade levels.
#pragma once

#include "platform/vehicle/car_params.h"

namespace rf::vehicle {

/// Parameters of player car `number`: 1 hatchback, 2 muscle car, 3 rally
/// car, 4 supercar. Any other number gives the plain CarParams defaults.
CarParams car_profile(int number);

struct UpgradeLevels {
  int top_speed = 1;  // each level adds 5 km/h
  int brakes = 1;     // each level adds 600 N*m
  int nitro = 1;      // each level adds 10
};

/// `base` with the upgrade bonuses added: top speed + 5 km/h, brake torque
/// + 600 N*m and nitro + 10 per level.
CarParams with_upgrades(CarParams base, const UpgradeLevels& levels);

}  // namespace rf::vehicle
