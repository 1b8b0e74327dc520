/*
 * Builds the stat's preference key once, then reads the level at each enable; level 3 fills 0.6 of
 * the bar. The level also goes into the shared game_data, where the last bar enabled leaves its
 * value.
 */
#include "menus/bar_fill.h"

#include "persistence/game_data.h"
#include "persistence/prefs_keys.h"
#include "platform/ui/graphic.h"

namespace rf {

void bar_fill::on_created() {
  weapon_name = keys::weapon_stat(weapon_number, inventory_name);
  if (!keys::has(player_prefs(), weapon_name)) player_prefs().set_int(weapon_name, initial_value);
}

void bar_fill::on_enabled() {
  const int a = player_prefs().get_int(weapon_name);
  if (game_data* gd = game_data::instance(engine())) gd->ist_clip_size = a;
  if (ui::Image* bar = bar_image.get()) bar->set_fill(static_cast<float>(a) * 0.2f);
}

}  // namespace rf
