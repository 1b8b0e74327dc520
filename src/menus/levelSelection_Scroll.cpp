/*
 * Starts the opening glide with the stored level held to 1..30, so 0 opens on 1 and 45 on 30.
 */
#include "menus/levelSelection_Scroll.h"

#include <algorithm>

#include "persistence/prefs_keys.h"

namespace rf {

void levelSelection_Scroll::on_enabled() {
  if (scroll_on_open) start_routine("open_on", open_on(std::clamp(keys::get(player_prefs(), keys::levels_unlocked), 1, 30)));
}

}  // namespace rf
