// A coin or item counter label: re-reads the preference store and shows its
// figure when it is created, started, enabled or told to refresh.
// Answers: "show". Prefs: "total_coins", "air_strike_count",
// "medic_pack_count", "grenade_count", "stars_value1..3".
#pragma once

#include "platform/core/engine.h"
#include "race/menu_messages.h"

namespace rf {

namespace ui {
class Text;
}

class show_values : public Component {
 public:
  enum class value_type { coins = 0, stars = 1, medic = 2, airstrike = 3, grenade = 4 };

  void on_created() override;
  void on_enabled() override { show(); }
  void on_started() override { show(); }

  void show();
  RF_MESSAGES(on<&show_values::show>(msg::show))

  /// Every counter label of the scene refreshes (hidden ones on their next enable).
  static void refresh_all(Engine& e);
  /// Lets the code that changes coins and items refresh the counters of
  /// `engine`'s scenes (the runner installs it once, at start).
  static void install_refresh_hook(Engine& engine);

  value_type type = value_type::coins;
  Handle<ui::Text> text;
  /// A coin figure that rises (a race's reward) counts up to the new total
  /// over `count_up_seconds` of real time instead of jumping; 0 jumps.
  float count_up_seconds = 0.0f;
  int coins_count = 0;
  int medic = 0;
  int airstrike = 0;
  int grenade = 0;
  int total_str = 0;

 private:
  Routine count_to(int from, int to);
  int shown_coins_ = -1;  // the coin figure on the label, -1 before the first
};

}  // namespace rf
