// The run-wide values of the race, the level bootstrap, the shared car data
// and the start-up scene: static fields that hold for one run and are never
// stored. Each component that owns a group derives from it, so the fields keep
// their owner's spelling (`GameManager::level_no`), while a library below the
// owner reads them here without including the component.
#pragma once

#include <array>

namespace rf {

/// The race outcome's (GameManager) run fields.
struct GameManagerRunFields {
  static inline int level_no = 0;            ///< level to play next
  static inline int level_start_count = 0;   ///< races started in this run
  static inline std::array<int, 71> level_fail_count{};  ///< failures per level 0..70 in this run
  static inline int car_control_type = 0;    ///< copy of "control_type"
  static inline int weapon_upgrade_no = 0;   ///< car chosen for the upgrade panel
  static inline int heli_destroyed = 0;
  static inline int humvee_destroyed = 0;
  static inline int soldier_killed = 0;
  static inline bool waves_completed = false;
};

/// The level bootstrap's (game_starter) run fields.
struct GameStarterRunFields {
  static inline bool is_Race_Begin = false;     ///< true from the engine start until the next bootstrap
  static inline bool is_level_restart = false;  ///< set by the HUD's restart button
};

/// The shared car data's (game_data) run fields.
struct GameDataRunFields {
  static inline bool is_game_end = false;
};

/// The start-up scene's (preloadingscene) run fields.
struct PreloadingSceneRunFields {
  static inline bool ignore_country = false;  ///< published copy of can_ignour_country
};

/// Puts every run field above, and GameManager1's, back to its value at the
/// start of a run (tests that play several runs in one process).
void reset_run_fields();

}  // namespace rf
