/*
 * Keeps a car's owned flag in the preferences and shows its locked or unlocked object to match.
 */
#include "menus/guns.h"

#include "persistence/prefs_keys.h"

namespace rf {

void guns::on_created() {
  weapon_string = std::to_string(this_weapon_no);
  const std::string key = keys::weapons_unlocked(this_weapon_no);
  if (!keys::has(player_prefs(), key)) player_prefs().set_int(key, 0);
  // Written at each creation, so car 1 counts as owned even if 0 was stored.
  if (this_weapon_no == 1) player_prefs().set_int(key, 1);
}

void guns::on_enabled() { refresh(); }

bool guns::owned() const { return player_prefs().get_int("weapons_unlocked_" + weapon_string) != 0; }

void guns::refresh() {
  const bool bought = owned();
  if (GameObject* o = locked_obj.get()) o->set_active(!bought);
  if (GameObject* o = unlocked_obj.get()) o->set_active(bought);
}

}  // namespace rf
