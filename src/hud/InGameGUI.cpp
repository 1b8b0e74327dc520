/*
 * Runs the screen of a race: the clock, the item and pause buttons, the revive offer and the end
 * panels with their coins. The clock and the offer's ring advance in update() until
 * calculate_scores() sets timer_Stopped. The offer opens in get_Paid_Life() and closes through
 * Give_The_Life() or, as a loss, through end_revive_offer(); game_is_ended() settles the result
 * once. Counts and coins live in the stored preferences, with fields as working copies, while
 * static run fields carry state from one scene to the next.
 */
#include "hud/InGameGUI.h"

#include "hud/store_item_controller.h"

#include <cmath>

#include "ads/rate_us_check.h"
#include "audio/AudioSourcesCollector.h"
#include "audio/audiopausecsharp.h"
#include "audio/play_btn_Sound.h"
#include "persistence/GameManager1.h"
#include "persistence/Language_Changer_Manager.h"
#include "persistence/economy.h"
#include "persistence/game_hooks.h"
#include "persistence/prefs_keys.h"
#include "persistence/run_fields.h"
#include "platform/ads/ad_manager.h"
#include "platform/ui/animator.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "race/CarStatus.h"
#include "race/GameManager.h"
#include "race/menu_messages.h"
#include "race/race_messages.h"
#include "race/route_place.h"

namespace rf {

// This helper and show() accept a handle that is empty or whose object is gone and then do
// nothing, so callers pass their handles unchecked.
void InGameGUI::set_text(const Handle<ui::Text>& t, const std::string& s) {
  if (ui::Text* x = t.get()) x->set_text(s);
}

void InGameGUI::show(const Handle<GameObject>& o, bool on) {
  if (GameObject* x = o.get()) x->set_active(on);
}

void InGameGUI::click_sound() {
  if (play_btn_Sound* p = playButtonSound.get()) p->Click();
}

void InGameGUI::on_created() {
  Mode = 0;
  engine().app().never_sleep = true;
  engine().app().orientation = Orientation::landscape_left;
}

void InGameGUI::on_started() {
  engine().app().target_frame_rate = 60;
  is_Waiting = false;
  // The click sound sits on the main camera; without one the handle stays empty and click_sound()
  // is silent.
  if (GameObject* cam = engine().find_with_tag(tags::MainCamera)) playButtonSound = cam->get<play_btn_Sound>();
  start_time = static_cast<float>(engine().time().game);
  total_air_strikes = keys::get(player_prefs(), keys::air_strike_count);
  level_no = GameManager::level_no;
  // Written only when the key is absent, so a stored value survives the start of a level.
  if (!keys::has(player_prefs(), keys::video_watched.name)) keys::set(player_prefs(), keys::video_watched, 0);
  // The controls start hidden and stay so until enable_para_objs() is called.
  disable_para_objs();
}

// Once timer_Stopped is set, both the clock and the revive offer stand still, so a finished race
// cannot run into an expired offer.
void InGameGUI::update() {
  if (timer_Stopped) return;
  update_time();
  ui::Image* ring = life_Content.get();
  // A full-screen ad has the screen, as the ad's own activity has on a
  // phone: the offer waits for the player to come back (or the video would
  // outlast the ring it was watched to stop).
  const bool ad_on_screen = engine().ads() && engine().ads()->fullscreen_ad_showing();
  // The ring loses its whole fill in waitTime_For_Paid_Life seconds: with a wait of 10, a frame of
  // 0.02 seconds takes off 0.002.
  if (is_Waiting && ring && !ad_on_screen)
    ring->set_fill(ring->fill_amount - engine().time().delta / waitTime_For_Paid_Life);
  // once_new_Life keeps an empty ring from ending the same offer again on the next frame.
  if (ring && ring->fill_amount == 0.0f && !once_new_Life) end_revive_offer();
}

// Shared by the expired ring and the player's refusal. The flags are set before GameManager is
// called, so the offer already counts as closed when the game end is handled.
void InGameGUI::end_revive_offer() {
  once_new_Life = true;
  is_Waiting = false;
  show(get_A_Life, false);
  if (GameObject* hud = engine().find_with_tag(tags::ingamegui))
    if (auto* gm = hud->get<GameManager>()) {
      // The loss is recorded first because call_game_end() is given no result of its own.
      gm->is_game_status = false;
      gm->call_game_end();
    }
}

void InGameGUI::Refuse_The_Life() {
  // Only an open offer can be refused, and only once.
  if (!is_Waiting || once_new_Life) return;
  // Emptied to match an offer that ran out; once_new_Life, set in the next call, stops update()
  // from ending it a second time.
  if (ui::Image* r = life_Content.get()) r->set_fill(0.0f);
  end_revive_offer();
}

// Cuts off fractions and counts negative time as zero: 65.9 gives "1:05" and -2 gives "0:00".
// Minutes are not split into hours, so 3600 seconds read "60:00".
std::string InGameGUI::clock_text(float elapsed) {
  const long total = elapsed > 0.0f ? static_cast<long>(elapsed) : 0L;
  const long seconds = total % 60;
  return std::to_string(total / 60) + ":" + (seconds < 10 ? "0" : "") + std::to_string(seconds);
}

void InGameGUI::update_time() {
  // The clock counts from GO, in whole seconds ("1:05"): rounding would show
  // "0:60", and the wait on the READY panel is no part of the race.
  if (!GameStarterRunFields::is_Race_Begin) {
    set_text(timerText, clock_text(0.0f));
    return;
  }
  // The first frame after GO moves the start time forward, replacing the one taken in
  // on_started(); the flag keeps later frames from resetting it.
  if (!clock_running_) {
    clock_running_ = true;
    start_time = static_cast<float>(engine().time().game);
  }
  const float elapsed = static_cast<float>(engine().time().game) - start_time;
  // After GO both labels are needed: with either one missing, neither is written.
  if (!timerText || !timeTaken) return;
  const std::string s = clock_text(elapsed);
  set_text(timerText, s);
  set_text(timeTaken, s);
}

void InGameGUI::enable_para_objs() {
  for (auto& o : objs_to_disable) show(o, true);
}

void InGameGUI::disable_para_objs() {
  for (auto& o : objs_to_disable) show(o, false);
}

// Clears all ticks before setting one, so at most one shows. A stored control type outside the
// list leaves them all off.
void InGameGUI::enable_Controls_Tick() {
  for (auto& t : control_ticks) show(t, false);
  const int i = keys::get(player_prefs(), keys::control_type);
  if (i >= 0 && static_cast<std::size_t>(i) < control_ticks.size()) show(control_ticks[static_cast<std::size_t>(i)], true);
}

// The count opens at a random figure, not at zero, and Update_AirTime() adds to it while the panel
// is up.
void InGameGUI::Show_AirTime() {
  airTimePoints = engine().random().range(100, 249);
  set_text(AirTime_points, std::to_string(airTimePoints));
  show(AirTime_Panel, true);
}

void InGameGUI::Update_AirTime(int addition) {
  airTimePoints += addition;
  set_text(AirTime_points, std::to_string(airTimePoints));
  if (GameObject* panel = AirTime_Panel.get())
    if (auto* anim = panel->get_in_children<Animator>(true)) anim->set_trigger("addition");
  // Tested from the highest limit down, so 800 points match the 750 step and not the 450 one.
  // Below 450 the status text keeps what it last said.
  if (airTimePoints >= 1000)
    set_text(AirTime_StatusText, "INSANE AIR TIME");
  else if (airTimePoints >= 750)
    set_text(AirTime_StatusText, "LONG AIR TIME");
  else if (airTimePoints >= 450)
    set_text(AirTime_StatusText, "GOOD AIR TIME");
}

void InGameGUI::Disable_AirTime() {
  airTimePoints = 0;
  show(AirTime_Panel, false);
}

void InGameGUI::Show_XP() {
  // The number goes to the label alone; no stored value changes here.
  set_text(XP_points, std::to_string(engine().random().range(10, 24)));
  show(XP_Panel, true);
  start_routine(hide_xp());
}

Routine InGameGUI::hide_xp() {
  co_await wait_game(2.0f);
  show(XP_Panel, false);
}

// Overwrites the working copies only and stores nothing. The air strike, medic and grenade buttons
// read their stored counts again when pressed.
void InGameGUI::set_items_gui_values(int air_strike_value, int medic_pack_value, int shield_count_value, int rocket,
                                     int grenade) {
  total_air_strikes = air_strike_value;
  total_medic_packs = medic_pack_value;
  total_shields = shield_count_value;
  total_rocket_pack = rocket;
  total_grenade_packs = grenade;
}

void InGameGUI::refresh_values() {
  if (GameObject* sc = store_controller.get()) engine().send(sc, msg::calculate_variable_values);
}

void InGameGUI::start_play() {
  // The time scale belongs to the engine and may still be 0 from a pause or a lost race, so it is
  // restored before the scene is loaded again.
  engine().set_time_scale(1.0f);
  engine().scenes().load(engine().scenes().active());
}

void InGameGUI::Update_Laps(int curr_Lap) { set_text(current_Lap, std::to_string(curr_Lap)); }

// Turns a place counted from 0 into the ordinal shown, so place 0 reads "1ST" in English. A
// language index of 0 or outside the list gives an empty code and falls through to the English
// suffixes.
std::string InGameGUI::place_text(int place, int language) {
  const int n = place + 1;
  const std::string figure = std::to_string(n);
  const auto& codes = Language_Changer_Manager::language_codes;
  const std::string_view code =
      language > 0 && language < static_cast<int>(codes.size()) ? codes[static_cast<std::size_t>(language)] : "";
  if (code == "es") return figure + ".\u00BA";               // 1.º
  if (code == "fr") return figure + (n == 1 ? "ER" : "E");  // 1ER, 2E
  if (code == "ru") return figure + "-\u0419";              // 1-Й
  if (code == "ar") return figure;                          // the caption says it
  const int tens = n % 100, units = n % 10;
  // The last two digits are checked first because 11 to 13 take TH: 11 gives "11TH" and 111 gives
  // "111TH", while 21 gives "21ST".
  const char* suffix = (tens >= 11 && tens <= 13) ? "TH" : units == 1 ? "ST" : units == 2 ? "ND" : units == 3 ? "RD" : "TH";
  return figure + suffix;
}

// The place counts from 0, and a negative one leaves the labels as they were. Both end panels are
// filled, so the text is ready whichever of them opens.
void InGameGUI::Set_Position_In_Victory(int pos) {
  if (pos < 0) return;
  // The language the panel's words are shown in (the locale's, while none is stored).
  const int language = Language_Changer_Manager::shown_language(engine());
  set_text(victory_Position, place_text(pos, language));
  set_text(fail_Position, place_text(pos, language));
}

void InGameGUI::Enable_WrongDirectionPanel() { show(Wrong_Direction_Panel, true); }
void InGameGUI::Disable_WrongDirectionPanel() { show(Wrong_Direction_Panel, false); }

void InGameGUI::Make_NOS_Interactable() {
  // Touches the button only when its state really changes, so repeated calls cost nothing more
  // than the check.
  if (ui::Button* b = NOS_Button.get(); b && !b->interactable()) b->set_interactable(true);
}

void InGameGUI::Make_NOS_Interactable_False() {
  if (ui::Button* b = NOS_Button.get(); b && b->interactable()) b->set_interactable(false);
}

// Lowers the stored count to what is left but never raises it: 5 saved with 3 remaining becomes 3,
// while 2 saved stays 2.
void InGameGUI::check_for_rockets() {
  const int saved = keys::get(player_prefs(), keys::saved_missiles);
  keys::set(player_prefs(), keys::saved_missiles, std::min(saved, rocket_remaining));
}

// Battlefield items ----------------------------------------------------------

namespace {

// Gives null when the holder is gone or has no controller; the item buttons then skip their
// action.
store_item_controller* item_controller(const Handle<GameObject>& holder) {
  GameObject* o = holder.get();
  return o ? o->get<store_item_controller>() : nullptr;
}

}  // namespace

void InGameGUI::open_item_store(int page) {
  // Shown before the message is sent, so the panel is already active when it is told which page to
  // open.
  show(store_panel, true);
  if (GameObject* s = store_panel.get()) engine().send(s, msg::open_store_panel_no, page);
}

void InGameGUI::air_strike_pressed() {
  // Read from the preferences at each press, because the field may be older than the last purchase
  // or use. An empty stock leads to the store page for this item instead.
  total_air_strikes = keys::get(player_prefs(), keys::air_strike_count);
  if (total_air_strikes <= 0) {
    open_item_store(2);
    return;
  }
  if (store_item_controller* c = item_controller(store_controller)) c->bombard_enemies();
}

void InGameGUI::rocket_launcher_used() {
  if (store_item_controller* c = item_controller(store_controller)) c->bombard_enemies();
}

void InGameGUI::medi_kit_pressed() {
  // The same pattern as the air strike: a fresh count, then either the controller uses the kit or
  // the store opens, here on page 1.
  total_medic_packs = keys::get(player_prefs(), keys::medic_pack_count);
  if (total_medic_packs > 0) {
    if (store_item_controller* c = item_controller(store_controller)) c->use_medic_kit();
  } else {
    open_item_store(1);
  }
}

void InGameGUI::grenade_pressed() {
  // Grenades follow the pattern too, with page 3 when none are left.
  total_grenade_packs = keys::get(player_prefs(), keys::grenade_count);
  if (total_grenade_packs > 0) {
    if (store_item_controller* c = item_controller(store_controller)) c->consume_grenade();
  } else {
    open_item_store(3);
  }
}

// Pause menu ---------------------------------------------------------------

void InGameGUI::paused_btn_pressed() {
  // The game's sound is muted before the ad is requested, so it is already silent if an ad comes
  // up.
  if (AudioSourcesCollector* c = audio_Collector.get()) c->mute_em_all();
  show_ad_without_date_checker();
  show(pause_panel, true);
  // Game time stays stopped until a way out of the menu, such as resume_pressed() or
  // home_btn_pressed(), sets the scale back to 1.
  engine().set_time_scale(0.0f);
  Mode = 1;
  click_sound();
}

void InGameGUI::resume_pressed() {
  if (AudioSourcesCollector* c = audio_Collector.get()) c->UnMute_em_all();
  engine().set_time_scale(1.0f);
  Mode = 0;
  show(pause_panel, false);
  click_sound();
}

void InGameGUI::restart_btn_pressed() {
  // A static field outlives the scene, so the reloaded level can still tell that it was restarted.
  GameStarterRunFields::is_level_restart = true;
  Hide_Banner();
  engine().set_time_scale(1.0f);
  // The loading object has to be active before the loading message is sent to it further down.
  show(loading_obj, true);
  GameDataRunFields::is_game_end = false;
  if (GameObject* l = loading_obj.get()) engine().send(l, msg::start_loading_loaded);
  if (play_btn_Sound* p = playButtonSound.get()) p->Start_Game();
}

void InGameGUI::loading_message(const std::string& scene) {
  if (GameObject* l = loading_obj.get()) engine().send(l, msg::start_loading, scene);
}

void InGameGUI::home_btn_pressed() {
  // Leaving from the pause menu would otherwise carry the stopped time scale into the main menu.
  engine().set_time_scale(1.0f);
  show(loading_obj, true);
  // Loading a scene does not reset static fields, so the end flag is cleared by hand.
  GameDataRunFields::is_game_end = false;
  loading_message("main_menu");
  click_sound();
}

void InGameGUI::music_clicked(GameObject* button) {
  if (GameObject* cam = engine().find_with_tag(tags::MainCamera)) engine().send(cam, msg::Click);
  isMusicMute = !isMusicMute;
  const float v = isMusicMute ? 0.0f : 1.0f;
  // The preference and the shared volume are written before the sources are told to update, so the
  // new value is in place when they look for it.
  keys::set(player_prefs(), keys::music_value, v);
  GameManager1::music_volume = v;
  for (auto& o : sound_objs)
    if (GameObject* x = o.get())
      if (auto* a = x->get<audiopausecsharp>()) a->update_value();
  if (AudioSourcesCollector* c = audio_Collector.get()) c->Update_AudioPause();
  if (button) engine().send(button, msg::sprite_swap);
}

// Works like music_clicked() on the same list of objects, but with its own preference, shared
// volume and button message.
void InGameGUI::sound_clicked(GameObject* button) {
  isSoundMute = !isSoundMute;
  const float v = isSoundMute ? 0.0f : 1.0f;
  keys::set(player_prefs(), keys::sound_value, v);
  GameManager1::sound_volume = v;
  for (auto& o : sound_objs)
    if (GameObject* x = o.get())
      if (auto* a = x->get<audiopausecsharp>()) a->update_value();
  if (AudioSourcesCollector* c = audio_Collector.get()) c->Update_AudioPause();
  if (button) engine().send(button, msg::sprite_swap2);
}

// Level end ------------------------------------------------------------------

void InGameGUI::game_is_ended(bool status) {
  GameDataRunFields::is_game_end = true;
  // The end flag is raised on every call, but only the first call goes on, so a second report of
  // the end neither changes the result nor pays the reward again.
  if (is_game_ended) return;
  is_game_ended = true;
  // Set before the scores are calculated, because that step picks the success or the failure
  // branch from this field.
  game_status = status;
  calculate_scores();
  invoke(msg::make_game_end_mode.name, 1.0f);
}

// Fills the rows of both end panels and has to run while the cars still exist, because the place
// may be worked out from the player's car.
void InGameGUI::fill_result_rows() {
  const std::string kills = std::to_string(CarStatus::opponents_destroyed);
  set_text(kills_text, kills);
  set_text(fail_kills_text, kills);
  // Copies the clock as it last stood on screen, so the panel and the race clock cannot disagree.
  if (ui::Text* t = timerText.get()) set_text(fail_time_text, t->text);
  // Circuit levels rank by laps as they go; elsewhere the order along the
  // route at this moment is the finishing order. A crashed player has no
  // car left to place.
  const bool placed = victory_Position && !victory_Position->text.empty();
  // A place already written during the race is kept. Otherwise the AI cars are passed over, and
  // the player's car is placed only if it still exists and has a place on the route.
  if (!placed)
    for (GameObject* c : engine().find_all_with_tag("car"))
      if (auto* st = c->get<CarStatus>(); st && !st->Is_AiCar && !c->destroyed())
        if (auto place = route_place(engine(), *c)) Set_Position_In_Victory(*place);
  // A label still empty here had no place to show and gets a dash.
  for (const Handle<ui::Text>* t : {&victory_Position, &fail_Position})
    if (*t && (*t)->text.empty()) set_text(*t, "-");
}

// Freezes the race, fills the rows, pays a win or stops time on a loss, then clears away the cars
// and asks for ads. It checks for no earlier run itself; game_is_ended() does that.
void InGameGUI::calculate_scores() {
  engine().set_time_scale(1.0f);
  timer_Stopped = true;
  fill_result_rows();
  if (game_status) {
    total_coins = keys::get(player_prefs(), keys::total_coins);
    const int unlocked = keys::get(player_prefs(), keys::levels_unlocked);
    // The highest open level or one beyond it counts as new: with 3 unlocked, winning level 3
    // opens level 4, while winning level 2 again leaves the count alone.
    const bool first_win = level_no >= unlocked;
    if (first_win && level_success_panel && game_hooks(engine()).level_complete_event)
      game_hooks(engine()).level_complete_event(level_no);
    const LevelReward reward = level_reward(level_no, first_win);
    // Equal bounds mean a fixed reward, and then no random number is drawn.
    level_coins = reward.lo == reward.hi ? reward.lo : engine().random().range(reward.lo, reward.hi);
    total_coins += level_coins;
    // The level and its coins in one transaction: a kill between two writes
    // would leave the next level open and its coins gone.
    if (first_win)
      keys::set_together(player_prefs(), {{keys::Playing_first_time.name, 0},
                          {keys::levels_unlocked.name, unlocked + 1},
                          {keys::total_coins.name, total_coins}});
    else
      keys::set_together(player_prefs(), {{keys::Playing_first_time.name, 0}, {keys::total_coins.name, total_coins}});
    // After the reward is stored, so the coin box counts up to the new total.
    if (game_hooks(engine()).refresh_counters) game_hooks(engine()).refresh_counters(engine());
    // A race can end while the pause panel is up, so it is hidden before the end panel appears.
    show(pause_panel, false);
    engine().set_time_scale(1.0f);
    show(pre_Success_panel, false);
    show(level_success_panel, true);
    set_text(game_end_total_coins, std::to_string(level_coins));
    // The clock stopped above; write the final time once more.
    const bool stopped = timer_Stopped;
    timer_Stopped = false;
    update_time();
    timer_Stopped = stopped;
    // After level 1 the player is not asked for a rating.
    if (GameManager::level_no != 1) oprn_rate_check();
  } else {
    if (game_hooks(engine()).refresh_counters) game_hooks(engine()).refresh_counters(engine());
    // A loss stops game time, whereas a win lets it run on. The buttons that leave the panel must
    // therefore set the scale back to 1.
    engine().set_time_scale(0.0f);
    show(pause_panel, false);
    show(level_fail_panel, true);
  }
  // This comes after the result rows, which may need the player's car to find its place.
  for (GameObject* o : engine().find_all_with_tag(tags::car)) engine().destroy(o);
  for (GameObject* o : engine().find_all_with_tag(tags::AI_Car)) engine().destroy(o);
  // The cars are gone: the pedals, the steering, the pause and item buttons
  // would only sit over the end panel and answer nothing.
  disable_para_objs();
  Show_Banner();
  show_ad_network_specific("admob", 2);
}

void InGameGUI::Show_PreSuccess_Panel() { show(pre_Success_panel, true); }

void InGameGUI::Mission_Success() { engine().send(&object(), msg::player_won); }

// Opens the revive offer: the wreck is removed, the panel shown and the countdown released. The
// ring is not refilled here; Give_The_Life() does that after a revival, ready for the next offer.
void InGameGUI::get_Paid_Life() {
  // Only the player's car goes: opponents are tagged "car" too and race on.
  for (GameObject* o : engine().find_all_with_tag(tags::car))
    if (auto* st = o->get<CarStatus>(); st && !st->Is_AiCar) engine().destroy(o);
  show(AirTime_Panel, false);
  show(get_A_Life, true);
  is_Waiting = true;
  // Cleared for each new offer; left set from an earlier one, it would block both the refusal and
  // the end of the countdown.
  once_new_Life = false;
  // A missing hook counts as no video, so the panel then offers the purchase.
  show_LifePanel(game_hooks(engine()).rewarded_video_ready && game_hooks(engine()).rewarded_video_ready());
}

void InGameGUI::show_LifePanel(bool _isVideoAvail) {
  // The two contents share the offer's place: a later offer must not show
  // the earlier one's under it.
  show(_isVideoAvail ? video_LifeContent : buy_LifeContent, true);
  show(_isVideoAvail ? buy_LifeContent : video_LifeContent, false);
}

// A value of 1 revives without payment and 0 revives for coins; other values do nothing.
void InGameGUI::Give_The_Life(int temp) {
  auto revive = [&] {
    if (GameObject* gs = engine().find_with_tag(tags::gamestarter)) engine().send(gs, msg::revive_OnCheckPoint);
  };
  if (temp == 1) {
    show(get_A_Life, false);
    // Stops the countdown in update() before the car comes back, so the offer cannot run out after
    // it was accepted.
    is_Waiting = false;
    if (ui::Image* r = life_Content.get()) r->set_fill(1.0f);
    revive();
  } else if (temp == 0) {
    const int coins = keys::get(player_prefs(), keys::total_coins);
    // With too few coins nothing changes: the offer stays open and its ring keeps draining.
    if (coins < kRevivePrice) return;
    show(get_A_Life, false);
    is_Waiting = false;
    revive();
    keys::set_together(player_prefs(), {{keys::total_coins.name, coins - kRevivePrice}});
    if (ui::Image* r = life_Content.get()) r->set_fill(1.0f);
  }
}

void InGameGUI::reward_video_add_coins() {
  keys::set(player_prefs(), keys::total_coins, keys::get(player_prefs(), keys::total_coins) + 2 * level_coins);
  level_coins *= 2;
  if (game_hooks(engine()).refresh_counters) game_hooks(engine()).refresh_counters(engine());
  show(doubled_panel, true);
  set_text(double_coins_text, std::to_string(level_coins));
  set_text(game_end_total_coins, std::to_string(level_coins));
}

void InGameGUI::ok_pressed_doubled() { show(doubled_panel, false); }

void InGameGUI::next_button_pressed() {
  engine().set_time_scale(1.0f);
  level_no += 1;
  // The static copy survives the scene change, while the field goes with this object. From level 3
  // both become 4 before the main menu is loaded.
  GameManager::level_no = level_no;
  GameDataRunFields::is_game_end = false;
  if (play_btn_Sound* p = playButtonSound.get()) p->Start_Game();
  show(loading_obj, true);
  GameManager1::make_character_selection = true;
  loading_message("main_menu");
}

// Returns to the main menu with the character selection requested, as next_button_pressed() does,
// but keeps the level number.
void InGameGUI::upgrade_button_pressed() {
  click_sound();
  engine().set_time_scale(1.0f);
  GameDataRunFields::is_game_end = false;
  show(loading_obj, true);
  GameManager1::make_character_selection = true;
  loading_message("main_menu");
}

void InGameGUI::buy_button_pressed() {
  show(store_panel, true);
  if (GameObject* s = store_panel.get()) engine().send(s, msg::set_prev_panel, level_fail_panel.get());
  click_sound();
}

// The stored answer has three states: -1 for not yet asked, 1 for yes and 0 for no. A no ends the
// matter here without opening a panel.
void InGameGUI::oprn_rate_check() {
  const int v = keys::get(player_prefs(), keys::yes_no_rate_us);
  if (v == -1)
    show(rate_us_check, true);
  else if (v == 1)
    check_is_heyzap_avail();
}

void InGameGUI::yes_or_no(int temp) {
  if (temp == 1) {
    show(rate_us_check, false);
    // Stored at once, so oprn_rate_check() does not put the question again after a later win.
    keys::set(player_prefs(), keys::yes_no_rate_us, 1);
    check_is_heyzap_avail();
  } else if (temp == 0) {
    show(rate_us_check, false);
    keys::set(player_prefs(), keys::yes_no_rate_us, 0);
    // The rate-or-more-games button on show now reads MORE GAMES.
    if (auto* button = engine().find_object_of_type<::rf::rate_us_check>()) button->enable_step();
  }
}

void InGameGUI::success_effect_completed() { check_is_heyzap_avail(); }

// Decides about the rating panel and asks for no ad. It shows on even levels until the rating
// button has been pressed, so level 4 can bring it up and level 5 hides it.
void InGameGUI::check_is_heyzap_avail() {
  const int pressed = keys::get(player_prefs(), keys::rate_us_pressed);
  if (pressed == 0 && GameManager::level_no % 2 == 0) {
    show(rate_us_panel, true);
  } else {
    show(rate_us_panel, false);
    show(share_us_panel, false);
  }
}

void InGameGUI::rate_us_pressed() {
  // Stored before the link is opened, so the press is remembered even if the player does not come
  // back to the game.
  keys::set(player_prefs(), keys::rate_us_pressed, 1);
  if (game_hooks(engine()).open_link) game_hooks(engine()).open_link("rate");
  show(rate_us_panel, false);
  click_sound();
}

void InGameGUI::share_game() {
  if (game_hooks(engine()).share_game) game_hooks(engine()).share_game();
  // The prompt mark and the coins go into one write, so neither can be stored without the other.
  // The stored total is read afresh, and the field is raised by the same amount below.
  keys::set_together(player_prefs(), {{keys::share_us_propmt.name, 1}, {keys::total_coins.name, keys::get(player_prefs(), keys::total_coins) + kShareReward}});
  total_coins += kShareReward;
  show(share_us_panel, false);
  show(share_added_coins, true);
}

// Calls the same hook as share_game() but pays no coins and leaves the panels alone.
void InGameGUI::simple_share() {
  if (game_hooks(engine()).share_game) game_hooks(engine()).share_game();
}

void InGameGUI::share_close_btn() { show(share_us_panel, false); }

void InGameGUI::ok_pressed_share_added_coins() {
  show(share_us_panel, false);
  show(share_added_coins, false);
}

void InGameGUI::open_more_games() {
  if (game_hooks(engine()).open_link) game_hooks(engine()).open_link("more_games");
}

void InGameGUI::open_privacy_link() {
  if (game_hooks(engine()).open_link) game_hooks(engine()).open_link("privacy");
}

// Checks success, then failure, then the revive offer, and gives an empty string when none is up.
std::string InGameGUI::panel_showing() const {
  // Activity in the hierarchy is tested, so a panel switched on under a hidden parent does not
  // count as showing.
  auto on = [](const Handle<GameObject>& h) { return h && h->active_in_hierarchy(); };
  if (on(level_success_panel)) return "success";
  if (on(level_fail_panel)) return "fail";
  if (on(get_A_Life)) return "revive";
  return "";
}

// Ad requests ---------------------------------------------------------------

void InGameGUI::show_ad_with_date_checker() {
  // The ad and banner requests all go through optional hooks; with a hook unset, the request
  // simply does nothing and play goes on.
  if (game_hooks(engine()).show_ad_with_date_checker) game_hooks(engine()).show_ad_with_date_checker();
}

void InGameGUI::show_ad_without_date_checker(const std::string& ad_is) {
  if (game_hooks(engine()).show_ad_without_date_checker) game_hooks(engine()).show_ad_without_date_checker(ad_is);
}

void InGameGUI::show_ad_network_specific(const std::string& ad_is, int untillWhichLevel) {
  if (game_hooks(engine()).show_ad_network_specific) game_hooks(engine()).show_ad_network_specific(ad_is, untillWhichLevel);
}

void InGameGUI::Show_Banner() {
  if (game_hooks(engine()).show_banner) game_hooks(engine()).show_banner();
}

void InGameGUI::Hide_Banner() {
  if (game_hooks(engine()).hide_banner) game_hooks(engine()).hide_banner();
}

}  // namespace rf
