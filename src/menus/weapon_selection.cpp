/*
 * Lets the player page through cars, buy one and go on to the levels. The member current_weapon
 * ties the steps together: the arrows move it, buying unlocks it, and next passes it to game_data,
 * falling back to the stored car if it is not owned. Entry 0 of guns is a fallback panel, so cars
 * count from 1. Enabling swaps in the showroom gravity, shows the selected car and copies its
 * figures; disabling puts the gravity back.
 */
#include "menus/weapon_selection.h"

#include <charconv>
#include <string>

#include "ads/menu_links.h"
#include "audio/play_btn_Sound.h"
#include "menus/characer_selection_env.h"
#include "menus/show_values.h"
#include "persistence/game_data.h"
#include "persistence/prefs_keys.h"
#include "persistence/run_fields.h"
#include "platform/core/log.h"
#include "platform/physics/physics_system.h"
#include "platform/ui/text.h"

namespace rf {
namespace {

void set_shown(const Handle<GameObject>& h, bool on) {
  // Handles left unset in the scene are skipped, so a missing panel does not stop the rest of a
  // button's work.
  if (GameObject* o = h.get()) o->set_active(on);
}

}  // namespace

/// The number written in a price label; false when it is not one.
static bool price_of(const ui::Text* label, int& out) {
  if (!label) return false;
  const std::string& s = label->text;
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  // The whole label must be one number: "2200" is accepted, while an empty label, "2200 coins",
  // "-5" or a value too big for int is refused. On refusal out may already have been written, as
  // with "12x", so callers must check the result first.
  return ec == std::errc() && p == end && out >= 0;
}

// The fallback entry is not a car: five entries give 4, and an empty list gives -1.
void weapon_selection::on_created() { total_weapons = static_cast<int>(guns.size()) - 1; }

void weapon_selection::on_enabled() {
  is_weapon_selection = true;  // the development overlay steps aside while the panel is up
  if (GameObject* cam = engine().find_with_tag(tags::MainCamera)) playButtonSound = cam->get<play_btn_Sound>();
  if (PhysicsSystem* ps = engine().physics()) {
    // The old gravity must be read before it is replaced; gravity_saved_ then keeps on_disabled
    // from restoring a value that was not taken.
    orignal_gravity = ps->gravity();
    gravity_saved_ = true;
    ps->set_gravity(glm::vec3(0.0f, -15.0f, 0.0f));
  }
  show_values::refresh_all(engine());
  // This must come before set_game_data_values, which stores whatever current_weapon show_selected
  // has settled on.
  show_selected();
  set_game_data_values();
}

void weapon_selection::on_disabled() {
  is_weapon_selection = false;
  if (PhysicsSystem* ps = engine().physics(); ps && gravity_saved_) ps->set_gravity(orignal_gravity);
  gravity_saved_ = false;
}

void weapon_selection::show_only(int index) {
  for (std::size_t i = 0; i < guns.size(); ++i) set_shown(guns[i], false);
  // An index outside the list leaves every panel hidden, which buy_weapon uses by passing -1.
  if (index >= 0 && index < static_cast<int>(guns.size())) set_shown(guns[static_cast<std::size_t>(index)], true);
}

void weapon_selection::showroom(int id) {
  if (characer_selection_env* env = cars_obj_script.get()) env->make_charater_on(id);
}

void weapon_selection::show_selected() {
  int id = game_data::instance(engine()) ? game_data::instance(engine())->get_ist_weapon_no() : keys::get(player_prefs(), keys::weapon_sel_1);
  // A number the panel has no car for shows the fallback panel with car 1.
  if (id < 1 || id > total_weapons) id = 0;
  // Starts at 1, so the fallback panel is not hidden here; callers that may have it on show must
  // hide it themselves.
  for (int i = 1; i < static_cast<int>(guns.size()); ++i) set_shown(guns[static_cast<std::size_t>(i)], i == id);
  current_weapon = id;
  // With 4 cars, a stored 7 has become 0 by now: panel 0 is shown and current_weapon is 1, yet the
  // showroom is still given 0.
  if (id == 0) {
    if (!guns.empty()) set_shown(guns[0], true);
    current_weapon = 1;
  }
  showroom(id);
}

void weapon_selection::set_game_data_values() {
  const int n = current_weapon;
  // With a game_data the number and the car's four figures go there; without one only the number
  // is kept, in the prefs.
  if (game_data* gd = game_data::instance(engine())) {
    gd->set_ist_weapon_no(n);
    prefs::Store& p = player_prefs();
    gd->ist_clip_size = p.get_int(keys::weapon_stat(n, "clipsize"));
    gd->ist_damage = p.get_int(keys::weapon_stat(n, "damage"));
    gd->ist_stability = p.get_int(keys::weapon_stability(n));
    gd->zoom = p.get_int(keys::weapon_zoom(n));
  } else {
    keys::set(player_prefs(), keys::weapon_sel_1, n);
  }
}

void weapon_selection::next_weapon_btn_click_2() {
  if (current_weapon >= 0 && current_weapon < static_cast<int>(guns.size()))
    set_shown(guns[static_cast<std::size_t>(current_weapon)], false);
  if (!guns.empty()) set_shown(guns[0], false);
  current_weapon += 1;
  // Wraps past the last car: with 4 cars, 4 becomes 5 and then 1, never the fallback entry 0.
  if (current_weapon > total_weapons) current_weapon = 1;
  show_only(current_weapon);
  showroom(current_weapon);
  sound(&play_btn_Sound::Whoosh);
}

void weapon_selection::prev_weapon_btn_click() {
  if (current_weapon >= 0 && current_weapon < static_cast<int>(guns.size()))
    set_shown(guns[static_cast<std::size_t>(current_weapon)], false);
  if (!guns.empty()) set_shown(guns[0], false);
  // Both car 1 and a value of 0 wrap to the last car.
  current_weapon = current_weapon <= 1 ? total_weapons : current_weapon - 1;
  show_only(current_weapon);
  showroom(current_weapon);
  sound(&play_btn_Sound::Whoosh);
}

void weapon_selection::next_weapon_btn_click(int wep_no) {
  if (current_weapon >= 0 && current_weapon < static_cast<int>(guns.size()))
    set_shown(guns[static_cast<std::size_t>(current_weapon)], false);
  current_weapon = wep_no > total_weapons || wep_no < 1 ? 1 : wep_no;
  show_only(current_weapon);
  sound(&play_btn_Sound::Whoosh);
}

void weapon_selection::buy_weapon(ui::Text* coins_req) {
  const int coins = keys::get(player_prefs(), keys::total_coins);
  int price = 0;
  if (!price_of(coins_req, price)) {
    log::problem("weapon_selection: the price label of car " + std::to_string(current_weapon) +
                 " does not hold a price");
    return;
  }
  if (coins >= price) {
    // Unlocking, selecting and paying are written in one call, so that no purchase is stored in
    // part. With 5000 coins and a price of 2200, 2800 remain.
    keys::set_together(player_prefs(), {{keys::weapons_unlocked(current_weapon), 1},
                        {keys::weapon_sel_1.name, current_weapon},
                        {keys::total_coins.name, coins - price}});
    // Clears the fallback panel too, which show_selected would leave visible.
    show_only(-1);
    show_selected();
    show_values::refresh_all(engine());
  } else if (GameObject* prompt = not_enough_coinobj.get()) {
    prompt->set_active(true);
    if (characer_selection_env* env = cars_obj_script.get()) env->make_allcharater_off();
  }
  sound(&play_btn_Sound::Career);
}

void weapon_selection::upgrade_weapon(int weapon_num) {
  // The number must be set before the panel is shown, because weapons_upgrade reads it in
  // on_enabled.
  GameManagerRunFields::weapon_upgrade_no = weapon_num;
  set_shown(upgrade_panel, true);
  sound(&play_btn_Sound::Click);
}

void weapon_selection::next_pressed() {
  // A car on show that the player does not own is not raced: the stored one stays.
  if (player_prefs().get_int(keys::weapons_unlocked(current_weapon)) == 0) current_weapon = keys::get(player_prefs(), keys::weapon_sel_1);
  set_game_data_values();
  if (characer_selection_env* env = cars_obj_script.get()) env->make_allcharater_off();
  GameObject* self = panel ? panel.get() : &object();
  sound(&play_btn_Sound::Career);
  set_shown(level_Selection_Panel, true);
  // Hidden last: this may be the object the component sits on, and everything else should be done
  // before it is disabled.
  self->set_active(false);
}

void weapon_selection::back_pressed() {
  GameObject* self = panel ? panel.get() : &object();
  if (characer_selection_env* env = cars_obj_script.get()) env->make_allcharater_off();
  sound(&play_btn_Sound::Back);
  set_shown(main_menu, true);
  self->set_active(false);
}

void weapon_selection::on_character() { showroom(current_weapon); }

void weapon_selection::rate_us_pressed() {
  const std::string url = menu_links(engine()).rate_us_link;
  if (url.empty())
    log::warn("weapon_selection: no rate link set");
  else
    engine().app().open_url(url);
  sound(&play_btn_Sound::Click);
}

void weapon_selection::show_total_coins() { show_values::refresh_all(engine()); }

void weapon_selection::sound(void (play_btn_Sound::*which)()) {
  // Stays silent when the main camera had no play_btn_Sound at enabling or the component has since
  // gone.
  if (play_btn_Sound* s = playButtonSound.get()) (s->*which)();
}

}  // namespace rf
