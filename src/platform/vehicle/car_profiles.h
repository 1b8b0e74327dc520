// The parameters of the four kinds of car the game drives and the upgrade
// rule that tunes top speed, brakes and nitro from upgrade levels. Which car
// number is which kind is the game's car table.
#pragma once

#include "platform/vehicle/car_params.h"

namespace rf::vehicle {

enum class CarBody { hatchback, muscle, rally, supercar };

/// Parameters of a car of kind `body`.
CarParams car_profile(CarBody body);

struct UpgradeLevels {
  int top_speed = 1;  // each level adds 5 km/h
  int brakes = 1;     // each level adds 600 N*m
  int nitro = 1;      // each level adds 10
};

/// `base` with the upgrade bonuses added: top speed + 5 km/h, brake torque
/// + 600 N*m and nitro + 10 per level.
CarParams with_upgrades(CarParams base, const UpgradeLevels& levels);

}  // namespace rf::vehicle
