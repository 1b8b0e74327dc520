// The game's rules inside the vehicle package: the player car's tuning from
// its upgrade levels when its controller is made, and the ramp boost that the
// driving wheels ask for (8 times the drive torque while a ramp sensor says
// so). Prefs (through game_data): "weapon_sel_1", "weapon_<n>_clipsize",
// "weapon_<n>_damage", "weapon_<n>_nos".
#pragma once

#include <optional>

namespace rf {

class CarController;

struct CarTuning {
  float brake_torque = 0.0f;
  float top_speed = 0.0f;
  float nitro = 0.0f;
};

/// The tuning a player car gets: its brakes, top speed and nitro from the car
/// table for cars 1..kCarCount (the car's own values for any other number)
/// plus the upgrade bonuses.
CarTuning player_car_tuning(int car, int clipsize, int damage, int nos, const CarTuning& own);

/// Applies the tuning to a new player car's controller (opponents keep theirs).
void tune_player_car(CarController& cc);
/// The drive-torque factor the wheels use instead of nitro: 8 on a ramp boost.
std::optional<float> ramp_boost(CarController& cc);
/// Installs both rules into the vehicle package.
void install_vehicle_rules();

}  // namespace rf
