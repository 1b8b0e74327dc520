// The car selection panel ("Car_Selection"): one info panel per car, the
// showroom turning the car on show, the arrows (wrapping at both ends), buy,
// equip, upgrade, and the way on to the level panel or back to the main
// panel. The showroom's physics gravity is (0, -15, 0) while it is up.
// Answers: "set_game_data_values", "show_total_coins". Sends: "Click" (through
// the button sounds). Prefs: "weapon_sel_1", "weapons_unlocked_<n>",
// "total_coins", "weapon_<n>_clipsize", "weapon_<n>_damage",
// "weapon_<n>stability", "weapon_<n>_zoom".
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/engine.h"

namespace rf {

class characer_selection_env;
class play_btn_Sound;
namespace ui {
class Text;
}

namespace msg {
inline constexpr Message<> set_game_data_values{"set_game_data_values"};
inline constexpr Message<> show_total_coins{"show_total_coins"};
}  // namespace msg

class weapon_selection : public Component {
 public:
  void on_created() override;
  void on_enabled() override;
  void on_disabled() override;

  void next_weapon_btn_click_2();
  void prev_weapon_btn_click();
  void next_weapon_btn_click(int wep_no);
  void buy_weapon(ui::Text* coins_req);
  void upgrade_weapon(int weapon_num);
  void next_pressed();
  void back_pressed();
  void on_character();
  void rate_us_pressed();
  void set_game_data_values();
  /// Refreshes the coin figures after a purchase elsewhere (the upgrade rows).
  void show_total_coins();
  RF_MESSAGES(on<&weapon_selection::set_game_data_values>(msg::set_game_data_values),
              on<&weapon_selection::show_total_coins>(msg::show_total_coins))

  /// One info panel per car, by car number; entry 0 is shown for a stored car 0.
  std::vector<Handle<GameObject>> guns;
  Handle<characer_selection_env> cars_obj_script;
  Handle<GameObject> main_menu;
  Handle<GameObject> level_Selection_Panel;
  Handle<GameObject> upgrade_panel;
  Handle<GameObject> weapon_selections;  ///< not driven
  Handle<ui::Text> total_coins_text;     ///< not driven: the coin figures are counter labels
  Handle<GameObject> not_enough_coinobj;
  Handle<GameObject> loading_panel;      ///< not driven
  /// The panel that next and back hide (this object when unset).
  Handle<GameObject> panel;
  int total_weapons = 4;
  int current_weapon = 1;
  glm::vec3 orignal_gravity{0.0f, -9.81f, 0.0f};
  Handle<play_btn_Sound> playButtonSound;

  /// True while the panel is up (the development overlay steps aside).
  static inline bool is_weapon_selection = false;

 private:
  void show_selected();
  void show_only(int index);
  void showroom(int id);
  void sound(void (play_btn_Sound::*which)());
  bool gravity_saved_ = false;
};

}  // namespace rf
