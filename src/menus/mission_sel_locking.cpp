/*
 * Each time it is enabled, turns the stored level count into open or locked objects for two
 * groups.
 */
#include "menus/mission_sel_locking.h"

#include "audio/sound_messages.h"
#include "persistence/prefs_keys.h"

namespace rf {

void mission_sel_locking::on_enabled() {
  levels_unlocked = keys::get(player_prefs(), keys::levels_unlocked);
  // Integer division gives the highest open group: 29 gives 0, while 30 gives 1 and opens both.
  const int g = levels_unlocked / 30;
  for (int i = 0; i < 2; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const bool open = i <= g;
    if (k < mission_unlocked.size())
      if (GameObject* o = mission_unlocked[k].get()) o->set_active(open);
    if (k < mission_locked.size())
      if (GameObject* o = mission_locked[k].get()) o->set_active(!open);
    if (GameObject* cam = engine().find_with_tag(tags::MainCamera)) engine().send(cam, msg::Click);
  }
}

}  // namespace rf
