// What the guns did in this run, for the run report's "combat" section.
#pragma once

#include <cstdint>

namespace rf {

class Engine;

struct CombatRecord {
  std::uint64_t plain_gun_shots = 0;   ///< shots of plain guns (the player's cars)
  std::uint64_t rocket_gun_bullets = 0;  ///< bullets of rocket-capable guns (the helicopter)
  std::uint64_t rockets = 0;
  std::uint64_t opponent_hits = 0;     ///< bullets that hit an opponent
  std::uint64_t helicopter_hits = 0;   ///< bullets that hit the helicopter
  std::uint64_t helicopters = 0;       ///< helicopters that reached their station
  std::uint64_t pool_made = 0;         ///< projectiles and effects built
  std::uint64_t pool_reused = 0;       ///< spawns served from the pool
};

/// The record of `engine`'s run (adds the report section the first time).
CombatRecord& combat_record(Engine& engine);

}  // namespace rf
