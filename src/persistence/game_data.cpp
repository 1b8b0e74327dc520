/*
 * Finds or makes the one shared object of an engine and answers questions about the selected car
 * from the stored preferences. The upgrade getters all go through one helper that first asks for
 * the selected car, so changing the selection changes what they return at once.
 */
#include "persistence/game_data.h"

#include "persistence/prefs_keys.h"
#include "platform/core/log.h"

namespace rf {

namespace {
// The engine's one game_data, once found or made.
struct SharedGameData {
  Handle<game_data> instance;
};
}  // namespace

// A single object found in the scene is adopted and renamed. With several, none is favoured: all
// are destroyed and a fresh one is made, which is then kept across scene loads.
game_data* game_data::instance(Engine& engine) {
  Handle<game_data>& shared = engine.own<SharedGameData>().instance;
  if (game_data* g = shared.get()) return g;
  auto found = engine.find_objects_of_type<game_data>();
  if (found.size() == 1) {
    found[0]->object().set_name("game_data");
    shared = found[0];
    return found[0];
  }
  if (found.size() > 1) {
    log::error("You have more than one game_data in the scene. You only need 1, it's a singleton!");
    for (game_data* g : found) engine.destroy(&g->object());
  }
  GameObject* o = engine.create("game_data");
  game_data* g = o->add<game_data>();
  engine.keep_across_loads(o);
  shared = g;
  return g;
}

// Reading has a side effect: a missing selection is stored as car 1.
int game_data::get_ist_weapon_no() {
  if (!keys::has(player_prefs(), keys::weapon_sel_1.name)) keys::set(player_prefs(), keys::weapon_sel_1, 1);
  return keys::get(player_prefs(), keys::weapon_sel_1);
}

void game_data::set_ist_weapon_no(int weapon_number) { keys::set(player_prefs(), keys::weapon_sel_1, weapon_number); }

// With car 2 selected, "damage" reads "weapon_2_damage". A missing level counts as 1 and is not
// written.
int game_data::upgrade_level(const char* stat) {
  std::string key = keys::weapon_stat(get_ist_weapon_no(), stat);
  return keys::has(player_prefs(), key) ? player_prefs().get_int(key) : 1;
}

int game_data::get_ist_clipsize() { return upgrade_level("clipsize"); }
int game_data::get_ist_damage() { return upgrade_level("damage"); }
int game_data::get_ist_Nos() { return upgrade_level("nos"); }

}  // namespace rf
