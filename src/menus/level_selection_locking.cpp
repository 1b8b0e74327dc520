/*
 * Shows every listed button of the chosen mission group as unlocked or locked when the panel is
 * enabled, using one count worked out from the saved progress.
 */
#include "menus/level_selection_locking.h"

#include "menus/main_menu_1.h"
#include "persistence/prefs_keys.h"

namespace rf {

int level_selection_locking::unlocked_in_group(int u, int m, int L) {
  if (u / L == m) return u % L;
  if (u / L < m) return 0;
  // A group already passed returns the whole total: 65 for group 0 covers all 30 levels.
  return u;
}

void level_selection_locking::on_enabled() {
  car_num = keys::get(player_prefs(), keys::weapon_sel_1);
  levels_unlocked = keys::get(player_prefs(), keys::levels_unlocked);
  mission_selected = main_menu_1::mission_no;
  constexpr int L = 30;
  const int s = unlocked_in_group(levels_unlocked, mission_selected, L);
  for (int j = 1; j <= L; ++j) {
    const auto i = static_cast<std::size_t>(j);
    if (i < unlocked_levels.size())
      if (GameObject* o = unlocked_levels[i].get()) o->set_active(j <= s);
    if (i < locked_levels.size())
      if (GameObject* o = locked_levels[i].get()) o->set_active(j > s);
  }
}

}  // namespace rf
