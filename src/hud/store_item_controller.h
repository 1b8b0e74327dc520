// The battlefield item counts of the race: it re-reads them from the
// preference store, hands them to the HUD, takes one off the saved count for
// each item used, and hands the use over: the grenade to `item_picker`
// ("Grenade"), the medic kit to the player's car ("use_medic_kit"), the air
// strike to `air_support` ("air_strike"). A medic kit or grenade used sends
// "play_PickUpItem_Sound" to "interactive_sound".
// Answers: "calculate_variable_values". Prefs: "air_strike_count",
// "medic_pack_count", "grenade_count", "shield_count".
#pragma once

#include "platform/core/engine.h"

namespace rf {

class InGameGUI;

namespace msg {
inline constexpr Message<> calculate_variable_values{"calculate_variable_values"};
}

class store_item_controller : public Component {
 public:
  void on_started() override;

  void calculate_variable_values();
  void set_gui_values();
  void bombard_enemies();
  void consume_air_strike();
  void consume_grenade();
  void use_medic_kit();
  void consume_rocket() {}
  RF_MESSAGES(on<&store_item_controller::calculate_variable_values>(msg::calculate_variable_values))

  int air_strike_count = 0;
  int medic_pack_count = 0;
  int grenade_count = 0;
  int shield_count = 0;
  int rocket_count = 0;  ///< shown on the HUD; a scene value
  Handle<GameObject> item_picker;
  Handle<GameObject> player;
  Handle<InGameGUI> gui_script;
  bool can_bombar = false;
  /// Carries out the air strike (our choice of receiver).
  Handle<GameObject> air_support;

 private:
  /// The player's car's "Player" object; a revived car is a new one.
  GameObject* player_object();
  void counters_changed();
};

}  // namespace rf
