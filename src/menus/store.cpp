/*
 * Fills in missing item counts at creation, then adds an armour purchase to OldStoreScreen.
 * extra_rows draws the button, buy_armour pays through spend, and armour_selected carries the
 * result back to the label.
 */
#include "menus/store.h"

#include "persistence/prefs_keys.h"
#include "platform/ui/gui.h"

namespace rf {
namespace {

constexpr keys::IntKey armour_equipped{"armour_equipped", 0, "1 once an armour was bought in the older store"};

void default_int(prefs::Store& store, const keys::IntKey& k, int v) {
  // A stored 0 counts as present, so used-up medic packs do not return to 2.
  if (!keys::has(store, k.name)) keys::set(store, k, v);
}

}  // namespace

void store::on_created() {
  default_int(player_prefs(), keys::total_coins, 0);
  default_int(player_prefs(), keys::air_strike_count, 4);
  default_int(player_prefs(), keys::medic_pack_count, 2);
}

void store::on_started() {
  armour_selected = keys::get(player_prefs(), keys::armour_selected);
  OldStoreScreen::on_started();
}

void store::buy_armour(int no) {
  // When spend returns false, armour_selected keeps its old value and the label stays as it was.
  if (!spend(kArmourPrice, {{keys::armour_selected.name, no}, {armour_equipped.name, 1}})) return;
  armour_selected = no;
}

void store::extra_rows(float y) {
  const std::string label = armour_selected > 0 ? "ARMOUR " + std::to_string(armour_selected) + " ON" : "ARMOUR FOR 325";
  if (gui::button({280, y, 720, 90}, label)) buy_armour(1);
}

}  // namespace rf
