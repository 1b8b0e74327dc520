// The item store panel of the menu and of the race: packs of medic kits, air
// strikes and grenades bought with coins, each described by the purchase_meta
// of its buy button. In the race it pauses the game while it is open; it
// goes back to the panel it was opened from.
// Answers: "set_prev_panel", "set_prev_1_panel", "open_store_panel_no".
// Sends: "Click", "refresh_values" (race HUD). Prefs: "total_coins",
// "medic_pack_count", "air_strike_count", "grenade_count", "rocket_count".
#pragma once

#include "platform/core/engine.h"
#include "race/menu_messages.h"

namespace rf {

namespace msg {
inline constexpr Message<GameObject*> set_prev_1_panel{"set_prev_1_panel"};
}

class store_selection : public Component {
 public:
  void on_created() override;
  void on_enabled() override;
  void on_started() override;
  void on_disabled() override;

  void buy_medic_pack(GameObject* obj_clicked);
  void buy_air_strike_pack(GameObject* obj_clicked);
  void buy_grenade_pack(GameObject* obj_clicked);
  void play_btn_pressed();
  void back_pressed();
  void back_simple();
  void header_off();
  void set_prev_panel(GameObject* obj);
  void set_prev_1_panel(GameObject* obj) { prev_panel_1 = obj; }
  void prev_panel_store(GameObject* obj);
  void prev_panel_1_store(GameObject* obj);
  void button_item_clicked(int) {}
  void open_store_panel_no(int) {}
  RF_MESSAGES(on<&store_selection::set_prev_panel>(msg::set_prev_panel),
              on<&store_selection::set_prev_1_panel>(msg::set_prev_1_panel),
              on<&store_selection::open_store_panel_no>(msg::open_store_panel_no))

  /// Re-reads the counters, refreshes the labels and, in the race, the item controller.
  void read_counters();

  bool is_game_play = false;
  int total_coins = 0;
  int total_medi_pack = 0;
  int total_air_strike_pack = 0;
  int total_rocket_pack = 0;
  Handle<GameObject> prev_panel;
  Handle<GameObject> prev_panel_1;
  int panel_to_activate = 0;  ///< not driven

 private:
  bool in_race() const;
  bool race_ended() const;
  void buy(GameObject* obj_clicked, const char* what, const std::string& key);
  /// Shows the return panel after the race has ended when it was handed then (an end panel).
  void restore_end_panel();
  bool prev_panel_after_end_ = false;
  void close();
  void click();
};

}  // namespace rf
