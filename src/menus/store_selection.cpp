/*
 * Sells item packs for coins and finds the way back to the panel that led here. A tag lookup at
 * creation, repeated at start, sets is_game_play, which decides whether time stops, whether the
 * HUD hears of new counts and which panels return. The three purchase handlers share one routine
 * that works on the stored prefs and then rereads them into the members. Leaving means
 * deactivating this object, and on_disabled then lets time run again.
 */
#include "menus/store_selection.h"

#include <string>

#include "audio/sound_messages.h"
#include "menus/purchase_meta.h"
#include "menus/show_values.h"
#include "persistence/prefs_keys.h"
#include "platform/core/log.h"
#include "race/GameManager.h"
#include "race/hud_messages.h"

namespace rf {

// The race is recognised by its player car, or by its HUD once the car is
// gone (a crash, the level end): the store still pauses and returns there.
bool store_selection::in_race() const {
  return engine().find_with_tag(tags::Player) != nullptr || engine().find_with_tag(tags::ingamegui) != nullptr;
}

bool store_selection::race_ended() const {
  GameObject* hud = engine().find_with_tag(tags::ingamegui);
  auto* gm = hud ? hud->get<GameManager>() : nullptr;
  return gm && gm->is_game_ended();
}

void store_selection::on_created() { is_game_play = in_race(); }

void store_selection::on_enabled() {
  if (is_game_play) engine().set_time_scale(0.0f);
  read_counters();
}

void store_selection::on_started() {
  // The race is looked up afresh here, so one that was found only now still stops time, which
  // on_enabled skipped while the flag was false.
  is_game_play = in_race();
  read_counters();
  if (is_game_play) engine().set_time_scale(0.0f);
}

void store_selection::on_disabled() { engine().set_time_scale(1.0f); }

void store_selection::read_counters() {
  total_coins = keys::get(player_prefs(), keys::total_coins);
  total_medi_pack = keys::get(player_prefs(), keys::medic_pack_count);
  total_air_strike_pack = keys::get(player_prefs(), keys::air_strike_count);
  total_rocket_pack = keys::get(player_prefs(), keys::rocket_count);
  show_values::refresh_all(engine());
  if (is_game_play)
    if (GameObject* hud = engine().find_with_tag(tags::ingamegui)) engine().send(hud, msg::refresh_values);
}

void store_selection::buy(GameObject* obj_clicked, const char* what, const std::string& key) {
  auto* meta = obj_clicked ? obj_clicked->get<purchase_meta>() : nullptr;
  if (!meta) {
    log::problem(std::string("store_selection: the ") + what + " button has no pack on it");
    click();
    return;
  }
  // The balance is read from the prefs rather than from total_coins, which holds the value of the
  // last read_counters call.
  const int coins = keys::get(player_prefs(), keys::total_coins);
  if (coins >= meta->price) {
    // Count and coins go out in one call so that pack and payment stay together. With 500 coins, a
    // pack of 3 at 200 adds 3 items and leaves 300; at 501 nothing is stored and only the click
    // sounds.
    keys::set_together(
        player_prefs(), {{key, player_prefs().get_int(key) + meta->number_of_items}, {keys::total_coins.name, coins - meta->price}});
    read_counters();
  }
  click();
}

void store_selection::buy_medic_pack(GameObject* o) { buy(o, "medic kit", std::string(keys::medic_pack_count.name)); }
void store_selection::buy_air_strike_pack(GameObject* o) { buy(o, "air strike", std::string(keys::air_strike_count.name)); }
void store_selection::buy_grenade_pack(GameObject* o) { buy(o, "grenade", std::string(keys::grenade_count.name)); }

void store_selection::set_prev_panel(GameObject* obj) {
  prev_panel = obj;
  // Remembers whether the race was already over at the moment of handing over, because
  // restore_end_panel must tell an end panel from one given during the race.
  prev_panel_after_end_ = is_game_play && race_ended();
}

// An end panel (the failed level's "store" button) that opened the store is
// shown again when it closes: without it the player would be left with no
// way on. Panels handed during the race are not brought back after its end.
void store_selection::restore_end_panel() {
  if (is_game_play && race_ended() && prev_panel_after_end_)
    if (GameObject* p = prev_panel.get()) p->set_active(true);
}

void store_selection::play_btn_pressed() {
  // A race still running gets both stored panels back; after its end, restore_end_panel alone
  // decides.
  if (is_game_play && !race_ended()) {
    if (GameObject* p = prev_panel.get()) p->set_active(true);
    if (GameObject* p = prev_panel_1.get()) p->set_active(true);
  }
  restore_end_panel();
  close();
  click();
}

void store_selection::back_pressed() {
  if (!is_game_play)
    if (GameObject* p = prev_panel.get()) p->set_active(true);
  restore_end_panel();
  close();
  click();
}

void store_selection::back_simple() { close(); }
void store_selection::header_off() { close(); }

void store_selection::prev_panel_store(GameObject* obj) {
  // Unlike set_prev_panel, this leaves prev_panel_after_end_ as it was.
  prev_panel = obj;
  close();
}

void store_selection::prev_panel_1_store(GameObject* obj) {
  prev_panel_1 = obj;
  close();
}

void store_selection::close() { object().set_active(false); }

void store_selection::click() {
  // The message goes to the camera, so the sound does not depend on this object, which callers
  // have often just deactivated.
  if (GameObject* cam = engine().find_with_tag(tags::MainCamera)) engine().send(cam, msg::Click);
}

}  // namespace rf
