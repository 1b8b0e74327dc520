/*
 * Stores starting counts for coins, air strikes and medic kits, leaving values already present
 * untouched.
 */
#include "menus/store1.h"

#include "persistence/prefs_keys.h"

namespace rf {

void store1::on_created() {
  for (auto [k, v] : {std::pair{&keys::total_coins, 0}, {&keys::air_strike_count, 1}, {&keys::medic_pack_count, 1}})
    if (!keys::has(player_prefs(), k->name)) keys::set(player_prefs(), *k, v);
}

}  // namespace rf
