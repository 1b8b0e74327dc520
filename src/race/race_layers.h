// The physics layers of the race scene.
#pragma once

namespace rf::layers {

inline constexpr int Default = 0;
inline constexpr int Ground = 9;       ///< road and terrain surfaces (the car's down ray looks for it)
inline constexpr int Cars = 10;        ///< car bodies
inline constexpr int Zones = 11;       ///< track triggers (checkpoints, finish, fail, ramps, time zones)
inline constexpr int CarSensor = 8;    ///< sensors carried by cars (ramp/ground sensor, aiming zone)
inline constexpr int Markers = 16;     ///< checkpoint markers and pick-up visuals; ignored by car sensors
inline constexpr int Targets = 12;     ///< opponents' hit boxes (tagged "AI_Car"): what the gun aims at
inline constexpr int AimZone = 13;     ///< the player's aiming zone; sees only targets

}  // namespace rf::layers
