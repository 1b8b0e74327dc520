/*
 * Moves the player through the menu by switching panel objects on and off, and records choices in
 * the prefs and, for level, controls and volumes, in run-time fields too. On start it writes the
 * defaults and then opens the level list, the language choice or the main panel. Starting a level
 * stores its number, shows the loading panel and then messages it to change scene. The sound
 * toggles store their new values before telling the listed sound objects to refresh. Button sounds
 * go either through the component looked up at start or by message to the tagged camera.
 */
#include "menus/main_menu_1.h"

#include <string>

#include "ads/menu_links.h"
#include "ads/read_date.h"
#include "audio/audiopausecsharp.h"
#include "audio/play_btn_Sound.h"
#include "audio/sound_messages.h"
#include "menus/show_values.h"
#include "persistence/GameManager1.h"
#include "persistence/Language_Changer_Manager.h"
#include "persistence/game_hooks.h"
#include "persistence/prefs_keys.h"
#include "persistence/run_fields.h"
#include "platform/ads/ad_manager.h"
#include "platform/core/log.h"
#include "race/menu_messages.h"

namespace rf {
namespace {

// A handle that is unset or whose object is gone is skipped, so handlers can switch panels that a
// scene does not have.
void show(const Handle<GameObject>& h, bool on) {
  if (GameObject* o = h.get()) o->set_active(on);
}

}  // namespace

// Start ------------------------------------------------------------------------

void main_menu_1::on_created() { GameDataRunFields::is_game_end = false; }

void main_menu_1::on_started() {
  Hide_Banner();
  // Must come before the key tests and reads below, so that they see the prefs with the menu
  // defaults already written.
  set_player_prefs();
  if (GameObject* cam = engine().find_with_tag(tags::MainCamera)) playButtonSound = cam->get<play_btn_Sound>();
  // Filled in only when no answer is stored, so a 0 saved by yes_or_no survives the next menu
  // start.
  if (!keys::has(player_prefs(), keys::yes_no_rate_us.name)) keys::set(player_prefs(), keys::yes_no_rate_us, 1);
  keys::set(player_prefs(), keys::like_game, "yes");
  levels_unlocked = keys::get(player_prefs(), keys::levels_unlocked);

  // The flag is cleared as it is used, so it opens the level list for one menu start only. It is
  // tested before the language question, which therefore waits for a later start when both apply.
  if (GameManager1::make_character_selection) {
    GameManager1::make_character_selection = false;
    show(main_menu_panel, false);
    show(level_selection_panel, true);
  } else if (!keys::has(player_prefs(), keys::language_selected.name) && country_gate_passes(player_prefs())) {
    // The system's language when it is one of ours, so the panel already reads in it.
    const int system = Language_Changer_Manager::language_of_locale(engine().app().locale);
    // A locale that matches none of the languages gives 0 and is stored as 1. Storing any value
    // also makes the has() test above fail from now on, so this panel opens by itself only while
    // no language has been saved.
    keys::set(player_prefs(), keys::language_selected, system != 0 ? system : 1);
    // The manager loaded before a language was stored; let it hold the new one.
    if (Language_Changer_Manager* m = Language_Changer_Manager::get(engine())) m->language_has_been_changed();
    show(languages_panel, true);
    show(main_menu_panel, false);
  } else {
    show(languages_panel, false);
    show(main_menu_panel, true);
  }

  engine().app().never_sleep = true;
  engine().app().orientation = Orientation::landscape_left;
  show_values::refresh_all(engine());
}

void main_menu_1::set_player_prefs() {
  keys::write_main_menu_defaults(player_prefs());
  show_values::refresh_all(engine());
}

void main_menu_1::Hide_Banner() {
  if (ads::AdManager* ads = engine().ads()) ads->hide_banner();
}

// Panels -----------------------------------------------------------------------

void main_menu_1::play_btn_presssed() {
  show(main_menu_panel, false);
  show(character_Selection, true);
  for (auto& o : anim) show(o, false);
}

void main_menu_1::open_character_panel() {
  show(main_menu_panel, false);
  show(character_Selection, true);
  click();
}

void main_menu_1::open_level_panel() {
  show(character_Selection, false);
  show(level_selection_panel, true);
  click();
}

void main_menu_1::setting_btn_pressed() {
  show(main_menu_panel, false);
  show(setting_menu_panel, true);
  for (auto& o : anim) show(o, false);
  click();
}

void main_menu_1::back_of_setting_pressed() {
  show(setting_menu_panel, false);
  show(main_menu_panel, true);
  back_sound();
}

void main_menu_1::Open_Car_controls_Panel() {
  const int type = keys::get(player_prefs(), keys::control_type);
  // The stored type is used as an index, so it is checked against the list first: with three ticks
  // only 0, 1 and 2 light one.
  if (type >= 0 && type < static_cast<int>(control_Ticks.size())) show(control_Ticks[std::size_t(type)], true);
  show(setting_menu_panel, false);
  show(car_Control_Panel, true);
  click();
}

void main_menu_1::Back_Of_Car_controls_Panel() {
  show(car_Control_Panel, false);
  show(setting_menu_panel, true);
  back_sound();
}

void main_menu_1::controlsInSettings(int index) {
  // All ticks go off before the chosen one goes on, which keeps at most one lit without knowing
  // the previous choice.
  for (auto& t : control_Ticks) show(t, false);
  if (index >= 0 && index < static_cast<int>(control_Ticks.size())) show(control_Ticks[std::size_t(index)], true);
  GameManagerRunFields::car_control_type = index;
  keys::set(player_prefs(), keys::control_type, index);
}

void main_menu_1::language_change() {
  show(languages_panel, true);
  show(main_menu_panel, false);
  click();
}

void main_menu_1::language_selection_panel(int lang_id) {
  // The new language is stored before the manager is told of the change, the same order as in
  // on_started.
  keys::set(player_prefs(), keys::language_selected, lang_id);
  if (Language_Changer_Manager* m = Language_Changer_Manager::get(engine())) m->language_has_been_changed();
  show(languages_panel, false);
  show(main_menu_panel, true);
  click_to_camera();
}

void main_menu_1::store_open() {
  show(store_penel_play, true);
  GameObject* store = engine().find_with_tag(tags::store);
  // Only panels that are themselves switched on are handed over and hidden. The store gets the
  // panel while it is still active, and the panel is hidden even when no store object was found.
  for (const Handle<GameObject>* p : {&main_menu_panel, &setting_menu_panel, &level_selection_panel, &character_Selection}) {
    GameObject* panel = p->get();
    if (!panel || !panel->active_self()) continue;
    if (store) engine().send(store, msg::set_prev_panel, panel);
    panel->set_active(false);
  }
  if (!store) log::problem("main menu: no object tagged \"store\" to hand the return panel to");
}

// Toggles ----------------------------------------------------------------------

void main_menu_1::music_clicked(GameObject* button) {
  click_to_camera();
  // The flag, the stored value and the run-time volume change together. The refresh comes after
  // all three, so the sound objects update with the new values in place; sound_clicked keeps the
  // same order with its own set.
  if (isMusicMute) {
    isMusicMute = false;
    keys::set(player_prefs(), keys::music_value, 1.0f);
    GameManager1::music_volume = 1.0f;
  } else {
    isMusicMute = true;
    keys::set(player_prefs(), keys::music_value, 0.0f);
    GameManager1::music_volume = 0.0f;
  }
  refresh_sound_objs();
  if (button) engine().send(button, msg::sprite_swap);
}

void main_menu_1::sound_clicked(GameObject* button) {
  click_to_camera();
  if (isSoundMute) {
    isSoundMute = false;
    keys::set(player_prefs(), keys::sound_value, 1.0f);
    GameManager1::sound_volume = 1.0f;
  } else {
    isSoundMute = true;
    keys::set(player_prefs(), keys::sound_value, 0.0f);
    GameManager1::sound_volume = 0.0f;
  }
  refresh_sound_objs();
  if (button) engine().send(button, msg::sprite_swap2);
}

// Reaches only the objects listed in sound_objs, and updates each audiopausecsharp on them, since
// one object may carry several.
void main_menu_1::refresh_sound_objs() {
  for (auto& h : sound_objs)
    if (GameObject* o = h.get())
      for (audiopausecsharp* v : o->get_all<audiopausecsharp>()) v->update_value();
}

// Quitting and rating ----------------------------------------------------------

void main_menu_1::exit() {
  show(rate_us_panel, true);
  click();
}

void main_menu_1::exit_rate() {
  const int answer = keys::get(player_prefs(), keys::yes_no_rate_us);
  // The question is asked once in this component's life: on -1 the first call shows it, and a
  // second call with -1 still stored falls through to quit. A stored 1 opens the rating panel each
  // time, and 0 quits at once.
  if (!once && answer == -1) {
    show(want_to_rate, true);
    once = true;
  } else if (answer == 1) {
    show(rate_us_panel, true);
  } else {
    quit();
  }
}

void main_menu_1::yes_or_no(int answer) {
  // Answer 0 is remembered and leaves the game, so exit_rate later quits without asking. Answer 1
  // is remembered and leads to the rating panel without quitting. Any other number changes nothing
  // and leaves the question open.
  if (answer == 0) {
    show(want_to_rate, false);
    keys::set(player_prefs(), keys::yes_no_rate_us, 0);
    quit();
  } else if (answer == 1) {
    show(want_to_rate, false);
    keys::set(player_prefs(), keys::yes_no_rate_us, 1);
    show(rate_us_panel, true);
  }
}

void main_menu_1::show_pop_up() { show(rate_us_panel, true); }

void main_menu_1::quit() { engine().app().quit(); }

// Links ------------------------------------------------------------------------

void main_menu_1::rate_us_btn_pressed() {
  keys::set(player_prefs(), keys::rate_us_pressed, 1);
  open_link(menu_links(engine()).rate_us_link);
  click();
}

void main_menu_1::more_game_pressed() {
  open_link(menu_links(engine()).more_games_link);
  click();
}

void main_menu_1::open_more_games1() { open_link(menu_links(engine()).more_games_link1); }

void main_menu_1::privacy() { open_link(menu_links(engine()).privacy_link); }

void main_menu_1::share_game() {
  // The hook is optional; with none set the button does nothing.
  if (game_hooks(engine()).share_game) game_hooks(engine()).share_game();
}

void main_menu_1::open_link(const std::string& url) {
  // An unset link stops here with a warning, so the platform is never asked to open an empty
  // address.
  if (url.empty()) {
    log::warn("main menu: no link set for this button");
    return;
  }
  engine().app().open_url(url);
}

// The level panel --------------------------------------------------------------

void main_menu_1::level_btn_pressed(int level_no_pressed) {
  level_no = level_no_pressed;
  // Written before play_game starts the scene change. The run-time field does not belong to this
  // component, so it does not go away with the menu as the member level_no does.
  GameManagerRunFields::level_no = level_no_pressed;
  show(level_selection_panel, false);
  play_game();
  click();
}

void main_menu_1::play_game() {
  GameObject* panel = loading_panel.get();
  if (!panel) {
    log::problem("main menu: no loading panel to start the race with");
    return;
  }
  // The panel is switched on before it gets the message, because loading_panel in the menu widgets
  // builds it hidden and its fade-in starts on being enabled.
  panel->set_active(true);
  engine().send(panel, msg::start_loading, std::string("2"));
}

void main_menu_1::back_of_level_selection_pressed() {
  show(adv_panel, true);
  show(level_selection_panel, false);
  show(character_Selection, true);
  back_sound();
}

// Sounds -----------------------------------------------------------------------

void main_menu_1::click() {
  // Uses the component found in on_started; before that, or when the camera had none, the press is
  // silent.
  if (play_btn_Sound* s = playButtonSound.get()) s->Click();
}

void main_menu_1::back_sound() {
  if (play_btn_Sound* s = playButtonSound.get()) s->Back();
}

void main_menu_1::click_to_camera() {
  // Looks the camera up at each press instead of relying on the handle stored at start.
  if (GameObject* cam = engine().find_with_tag(tags::MainCamera)) engine().send(cam, msg::Click);
}

}  // namespace rf
