/*
 * Only ever hides: with the threshold at 5, a count of 5 hides the object and 6 leaves it alone.
 */
#include "race/level_complete_check.h"

#include "persistence/prefs_keys.h"

namespace rf {

void level_complete_check::check() {
  if (keys::get(player_prefs(), keys::levels_unlocked) <= after_which_level_enable_it) object().set_active(false);
}

}  // namespace rf
