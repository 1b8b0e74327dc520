// The equip pair on a car's info panel: "EQUIP" for a car that is not the
// selected one, "EQUIPPED" for the selected one. Equip stores the car on
// show through the car selection panel ("set_game_data_values").
// Sends: "set_game_data_values", "Click". Prefs: "weapon_sel_1".
#pragma once

#include "platform/core/engine.h"

namespace rf {

class equip_weapon_buttons : public Component {
 public:
  void on_enabled() override;
  void on_started() override;

  void btn_equip();
  /// Shows the button that fits the stored selection.
  void refresh();

  Handle<GameObject> equip_btn_obj;
  Handle<GameObject> equiped_btn_obj;
  int my_weapon_no = -1;
  int weapon_no = 0;
};

}  // namespace rf
