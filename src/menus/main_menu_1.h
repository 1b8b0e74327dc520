// The main menu's controller: switches between the menu's panels, owns the
// music and effects toggles, the control layout and the language choice,
// runs the quit and rate questions and opens the external links.
// Sends: "Click" to the main camera, "sprite_swap"/"sprite_swap2" to the
// toggle buttons, "set_prev_panel" to the store, "start_loading" to the
// loading panel. Prefs: the menu defaults, "yes_no_rate_us", "like_game",
// "levels_unlocked", "language_selected", "control_type", "music_value",
// "sound_value", "rate_us_pressed", "which_country".
#pragma once

#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace rf {

class play_btn_Sound;

class main_menu_1 : public Component {
 public:
  void on_created() override;
  void on_started() override;

  // Panels.
  void play_btn_presssed();
  void open_character_panel();
  void open_level_panel();
  void setting_btn_pressed();
  void back_of_setting_pressed();
  void Open_Car_controls_Panel();
  void Back_Of_Car_controls_Panel();
  void controlsInSettings(int index);
  void language_change();
  void language_selection_panel(int lang_id);
  void store_open();
  void store_open_header() { store_open(); }
  // Settings toggles.
  void music_clicked(GameObject* button);
  void sound_clicked(GameObject* button);
  // Quitting and rating.
  void exit();
  void exit_rate();
  void yes_or_no(int answer);
  void show_pop_up();
  void quit();
  // Links.
  void rate_us_btn_pressed();
  void more_game_pressed();
  void open_more_games1();
  void privacy();
  void share_game();
  void Fb_open() {}
  // The level panel.
  void level_btn_pressed(int level_no_pressed);
  void play_game();
  void back_of_level_selection_pressed();

  /// The ads package's hide-the-banner operation (menu start).
  void Hide_Banner();

  Handle<GameObject> main_menu_panel;
  Handle<GameObject> character_Selection;
  Handle<GameObject> level_selection_panel;
  Handle<GameObject> setting_menu_panel;
  Handle<GameObject> car_Control_Panel;
  std::vector<Handle<GameObject>> control_Ticks;  ///< by control type
  Handle<GameObject> languages_panel;
  Handle<GameObject> store_penel_play;
  Handle<GameObject> rate_us_panel;
  Handle<GameObject> want_to_rate;
  Handle<GameObject> adv_panel;
  Handle<GameObject> loading_panel;
  std::vector<Handle<GameObject>> sound_objs;
  std::vector<Handle<GameObject>> anim;
  int level_no = 0;
  int levels_unlocked = 1;
  bool isMusicMute = false;
  bool isSoundMute = false;
  bool once = false;
  Handle<play_btn_Sound> playButtonSound;

  static inline int mission_no = 0;  ///< the mission group the level list shows

 private:
  void set_player_prefs();
  void click();
  void back_sound();
  void click_to_camera();
  void refresh_sound_objs();
  void open_link(const std::string& url);
};

}  // namespace rf
