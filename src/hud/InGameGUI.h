// The race HUD controller on the object tagged "ingamegui": the race clock,
// pop-ups (air time, XP), pause menu, music and effects toggles, control
// ticks, item counts, and the level end: scoring, end panels, the revive
// offer, double coins, rate and share.
// The race, the ads and the menus below it call it as their HudLink.
// Answers: "game_is_ended" (bool), "enable_para_objs", "enable_Controls_Tick",
// "refresh_values", "start_play". Sends: "start_loading", "start_loading_loaded"
// to the loading panel; "revive_OnCheckPoint" to "gamestarter"; "player_won" to
// its own object; "Click" to the main camera; "sprite_swap"/"sprite_swap2".
// Prefs: "total_coins", "levels_unlocked", "Playing_first_time",
// "yes_no_rate_us", "rate_us_pressed", "share_us_propmt", "air_strike_count",
// "medic_pack_count", "grenade_count",
// "control_type", "music_value", "sound_value", "saved_missiles", "video_watched".
#pragma once

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "race/HudLink.h"
#include "race/hud_messages.h"

namespace rf {

class AudioSourcesCollector;
class play_btn_Sound;
namespace ui {
class Text;
class Image;
class Button;
}  // namespace ui

class InGameGUI : public HudLink {
 public:
  void on_created() override;
  void on_started() override;
  void update() override;

  // Race-only objects, control ticks, pop-ups.
  void enable_para_objs() override;
  void disable_para_objs();
  void enable_Controls_Tick();
  void Show_AirTime() override;
  void Update_AirTime(int addition) override;
  void Disable_AirTime() override;
  void Show_XP() override;
  void set_items_gui_values(int air_strike_value, int medic_pack_value, int shield_count_value, int rocket,
                            int grenade);
  void update_time_gui() override {}
  void refresh_values();
  void start_play();
  void Update_Laps(int curr_Lap);
  void Set_Position_In_Victory(int pos);
  void Enable_WrongDirectionPanel();
  void Disable_WrongDirectionPanel();
  void Make_NOS_Interactable();
  void Make_NOS_Interactable_False();
  void stop_Timer() { timer_Stopped = true; }
  void check_for_rockets();
  /// The race clock text (also written once more at the level end).
  void update_time();
  /// The race clock's text for `elapsed` seconds: minutes and two-digit seconds ("1:05").
  static std::string clock_text(float elapsed);
  /// A place as the end panels show it: 0 is "1ST", 1 "2ND", 10 "11TH", 21 "22ND".
  /// The place (0 = first) as the language numbered `language` writes an
  /// ordinal: 1ST, 1.º, 1ER / 2E, 1-Й; Arabic the figure alone, under its
  /// POSITION caption. Unknown numbers write English.
  static std::string place_text(int place, int language = 1);

  // Battlefield items: each uses one item, or opens the item store when none is left.
  void air_strike_pressed();
  void medi_kit_pressed();
  void grenade_pressed();
  void rocket_launcher_used();

  // Pause menu.
  void paused_btn_pressed();
  void resume_pressed();
  void restart_btn_pressed();
  void home_btn_pressed();
  void music_clicked(GameObject* button);
  void sound_clicked(GameObject* button);

  // Level end.
  void game_is_ended(bool status);
  void make_game_end_mode() { Mode = 2; }
  void Show_PreSuccess_Panel();
  void Mission_Success();
  void get_Paid_Life() override;
  void show_LifePanel(bool _isVideoAvail) override;
  void Give_The_Life(int temp) override;
  /// "No thanks" on the revive offer: the level is lost now, not when the ring runs out.
  void Refuse_The_Life();
  void reward_video_add_coins() override;
  void ok_pressed_doubled();
  void next_button_pressed();
  void upgrade_button_pressed();
  void buy_button_pressed();
  void oprn_rate_check();
  void check_is_heyzap_avail();
  void success_effect_completed() override;
  void yes_or_no(int temp);
  void rate_us_pressed();
  void share_game();
  void simple_share();
  void share_close_btn();
  void ok_pressed_share_added_coins();
  void open_more_games();
  void open_privacy_link();
  void fb_pressed() {}

  // Ad requests (the same as the bootstrap's).
  void show_ad_with_date_checker();
  void show_ad_without_date_checker(const std::string& ad_is = {});
  void show_ad_network_specific(const std::string& ad_is, int untillWhichLevel);
  void Show_Banner();
  void Hide_Banner();
  void show_ads() {}

  RF_MESSAGES(on<&InGameGUI::game_is_ended>(msg::game_is_ended), on<&InGameGUI::enable_para_objs>(msg::enable_para_objs),
              on<&InGameGUI::enable_Controls_Tick>(msg::enable_Controls_Tick),
              on<&InGameGUI::refresh_values>(msg::refresh_values), on<&InGameGUI::start_play>(msg::start_play),
              on<&InGameGUI::make_game_end_mode>(msg::make_game_end_mode))

  // Scene references.
  Handle<GameObject> pause_panel;
  Handle<GameObject> loading_obj;
  std::vector<Handle<GameObject>> objs_to_disable;
  std::vector<Handle<GameObject>> control_ticks;
  Handle<ui::Text> timerText;
  Handle<ui::Text> timeTaken;
  Handle<ui::Text> current_Lap;
  Handle<ui::Text> victory_Position;
  Handle<ui::Text> fail_Position;
  Handle<ui::Text> kills_text;       ///< opponents destroyed, on the level-complete panel
  Handle<ui::Text> fail_time_text;   ///< the clock's last text, on the level-failed panel
  Handle<ui::Text> fail_kills_text;  ///< opponents destroyed, on the level-failed panel
  Handle<GameObject> AirTime_Panel;
  Handle<ui::Text> AirTime_points;
  Handle<ui::Text> AirTime_StatusText;
  Handle<GameObject> XP_Panel;
  Handle<ui::Text> XP_points;
  Handle<GameObject> Wrong_Direction_Panel;
  Handle<ui::Button> NOS_Button;
  std::vector<Handle<GameObject>> sound_objs;
  Handle<AudioSourcesCollector> audio_Collector;
  Handle<GameObject> store_controller;
  Handle<GameObject> store_panel;
  Handle<GameObject> pre_Success_panel;
  Handle<GameObject> level_success_panel;
  Handle<GameObject> level_fail_panel;
  Handle<ui::Text> game_end_total_coins;
  Handle<GameObject> doubled_panel;
  Handle<ui::Text> double_coins_text;
  Handle<GameObject> rate_us_panel;
  Handle<GameObject> rate_us_check;
  Handle<GameObject> share_us_panel;
  Handle<GameObject> share_added_coins;
  Handle<GameObject> get_A_Life;
  Handle<GameObject> video_LifeContent;
  Handle<GameObject> buy_LifeContent;
  Handle<ui::Image> life_Content;

  // State.
  int Mode = 0;
  float start_time = 0.0f;  ///< game time of GO, once the race has begun
  bool timer_Stopped = false;
  bool isMusicMute = false;
  bool isSoundMute = false;
  int airTimePoints = 0;
  int level_no = 0;
  int total_air_strikes = 0;
  int total_medic_packs = 0;
  int total_grenade_packs = 0;
  int total_rocket_pack = 0;
  int total_shields = 0;
  int rocket_remaining = 0;
  Handle<play_btn_Sound> playButtonSound;
  int total_coins = 0;
  int level_coins = 0;
  bool is_game_ended = false;
  bool game_status = false;
  float waitTime_For_Paid_Life = 5.0f;
  bool once_new_Life = false;
  static inline bool is_Waiting = false;

  int air_time_points() const override { return airTimePoints; }
  void set_Mode(int mode) override { Mode = mode; }
  GameObject* success_panel() const override { return level_success_panel.get(); }

  /// What the run report shows: the end panel showing ("success", "fail", "revive" or "").
  std::string panel_showing() const;

 private:
  void calculate_scores();
  void end_revive_offer();
  void fill_result_rows();
  void click_sound();
  void set_text(const Handle<ui::Text>& t, const std::string& s);
  void show(const Handle<GameObject>& o, bool on);
  Routine hide_xp();
  void open_item_store(int page);
  void loading_message(const std::string& scene);

  bool clock_running_ = false;  // GO has been seen and start_time taken
};

}  // namespace rf
