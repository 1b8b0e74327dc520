// The carousel car selection of the scene "1": the car on show drives in
// from one side and stops in the middle; the arrows send it off and bring
// the neighbour in; a row of direct-choice buttons, buy, and the way on to
// the race or to the level panel.
// Sends: "Click", "start_loading" to the loading panel, "show_banner" /
// "hide_banner" to the ads object. Prefs: "weapon_sel_1",
// "characters_unlocked_<n>", "weapons_unlocked_<n>", "total_coins",
// "levels_unlocked".
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/engine.h"

namespace rf {

class characer_selection_env;
namespace ui {
class Text;
}

class character_selection : public Component {
 public:
  void on_enabled() override;
  void on_started() override;
  void update() override;
  void on_disabled() override;

  void Next_CharacterBtn_Clicked();
  void Prev_CharacterBtn_Clicked();
  void character_btn_click(int i);
  void next_character_btn_click();
  void prev_character_btn_click();
  void Character_Btn_Clicked(int no);
  void buy_character(ui::Text* coins_req);
  void next_pressed();
  void next_pressed_G3();
  void back_pressed();
  void make_character_enable();
  void make_character_disable();
  void Show_FB_Banner();
  void Hide_Banner();

  float speed = 6.0f;  ///< units per second
  Handle<GameObject> Right_Point, Left_Point, Mid_Point;
  float min_Pos = 2.0f;
  int total_characters = 2;
  int current_character = 1;
  std::vector<Handle<GameObject>> guns;
  std::vector<Handle<GameObject>> Players;
  Handle<GameObject> Character_Selected;
  bool Move_Right = false, Move_Left = false, Move_Mid = false, Cancel_Updates = false;
  std::vector<Handle<GameObject>> btns_Character;
  std::string Normal_Char_Sprite, Selected_Char_Sprite;  ///< sprite names; "" keeps the colour
  Handle<characer_selection_env> charac_env;
  Handle<GameObject> not_enough_coinobj, loading_panel, LevelSelectionPanel;
  Handle<GameObject> ads_obj;

 private:
  void pick_selected();
  void hide_panels(std::size_t from);
  void hide_models();
  void reset_buttons();
  void enter(int number, GameObject* from, float yaw);
  void run_right();
  void run_left();
  void run_mid();
  bool move_toward(GameObject* point, float limit_x);
  void trigger(const char* name);
  void switch_at_once(int number);
  void show(const std::vector<Handle<GameObject>>& list, int index, bool on);
  void click();
};

}  // namespace rf
