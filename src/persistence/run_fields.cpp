/*
 * Returns the process-wide static fields to their starting values, leaving stored preferences
 * alone.
 */
#include "persistence/run_fields.h"

#include "persistence/GameManager1.h"

namespace rf {

// The list is kept by hand: a run field added elsewhere needs a line here, or its value leaks from
// one run into the next in the same process.
void reset_run_fields() {
  GameManagerRunFields::level_no = 0;
  GameManagerRunFields::level_start_count = 0;
  GameManagerRunFields::level_fail_count.fill(0);
  GameManagerRunFields::car_control_type = 0;
  GameManagerRunFields::weapon_upgrade_no = 0;
  GameManagerRunFields::heli_destroyed = 0;
  GameManagerRunFields::humvee_destroyed = 0;
  GameManagerRunFields::soldier_killed = 0;
  GameManagerRunFields::waves_completed = false;
  GameStarterRunFields::is_Race_Begin = false;
  GameStarterRunFields::is_level_restart = false;
  GameDataRunFields::is_game_end = false;
  PreloadingSceneRunFields::ignore_country = false;
  GameManager1::sound_volume = 0.0f;
  GameManager1::music_volume = 0.0f;
  GameManager1::make_character_selection = false;
}

}  // namespace rf
