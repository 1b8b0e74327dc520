/*
 * Keeps the item counts in step between the preference store, the HUD and the objects that carry
 * the items out. Counts are loaded at the start and again on request; a use lowers the count held
 * here, saves it and refreshes the displays. Uses check the held count, so a change made to the
 * preferences elsewhere counts here only after calculate_variable_values.
 */
#include "hud/store_item_controller.h"

#include "audio/sound_messages.h"
#include "hud/InGameGUI.h"
#include "hud/AirStrike.h"
#include "hud/item_picker.h"
#include "hud/MedicKit.h"
#include "persistence/game_hooks.h"
#include "persistence/prefs_keys.h"

namespace rf {

void store_item_controller::on_started() {
  calculate_variable_values();
  if (GameObject* hud = engine().find_with_tag(tags::ingamegui)) gui_script = hud->get<InGameGUI>();
  // The load above can come before the HUD is known, so the counts are handed over again now that
  // it has been looked up.
  set_gui_values();
  can_bombar = true;
  player = engine().find_with_tag(tags::Player);
}

void store_item_controller::calculate_variable_values() {
  air_strike_count = keys::get(player_prefs(), keys::air_strike_count);
  medic_pack_count = keys::get(player_prefs(), keys::medic_pack_count);
  grenade_count = keys::get(player_prefs(), keys::grenade_count);
  shield_count = keys::get(player_prefs(), keys::shield_count);
  if (gui_script) set_gui_values();
}

void store_item_controller::set_gui_values() {
  if (InGameGUI* gui = gui_script.get())
    gui->set_items_gui_values(air_strike_count, medic_pack_count, shield_count, rocket_count, grenade_count);
}

void store_item_controller::counters_changed() {
  set_gui_values();
  // The counter labels are the menus' (show_values); the runner installs their refresh.
  if (game_hooks(engine()).refresh_counters) game_hooks(engine()).refresh_counters(engine());
}

void store_item_controller::bombard_enemies() {
  if (air_strike_count > 0) {
    consume_air_strike();
    if (GameObject* a = air_support.get()) engine().send(a, msg::air_strike);
  }
  counters_changed();
}

// Does not check the count itself: the caller makes sure it is above zero, as bombard_enemies
// does.
void store_item_controller::consume_air_strike() {
  air_strike_count -= 1;
  keys::set(player_prefs(), keys::air_strike_count, air_strike_count);
}

void store_item_controller::consume_grenade() {
  if (grenade_count > 0) {
    grenade_count -= 1;
    if (GameObject* p = item_picker.get()) engine().send(p, msg::Grenade);
    keys::set(player_prefs(), keys::grenade_count, grenade_count);
    send_event_sound(engine(), msg::play_PickUpItem_Sound);
  }
  counters_changed();
}

GameObject* store_item_controller::player_object() {
  // The kept handle serves only while its object is alive and active; otherwise the tag is
  // searched again, which may still find nothing.
  if (GameObject* p = player.get(); p && !p->destroyed() && p->active_in_hierarchy()) return p;
  player = engine().find_with_tag(tags::Player);
  return player.get();
}

void store_item_controller::use_medic_kit() {
  GameObject* p = player_object();
  // With no player object the kit is not used up, since the count is lowered only further down.
  if (!p || medic_pack_count <= 0) return;
  // Added on the first use and kept for later ones; it has to be there before the message is sent,
  // as it is what answers it.
  if (!p->get<MedicKit>()) p->add<MedicKit>();
  engine().send(p, msg::use_medic_kit);
  medic_pack_count -= 1;
  keys::set(player_prefs(), keys::medic_pack_count, medic_pack_count);
  send_event_sound(engine(), msg::play_PickUpItem_Sound);
  counters_changed();
}

}  // namespace rf
