// One upgrade row of a car: the stat's level bar, the price of the next
// level (or "UPGRADED" at the top) and the upgrade button paid with coins.
// Sends: "show_total_coins" to "Car_Selection", "set_prev_panel" to the
// coins prompt. Prefs: "weapon_<n>_<stat>" (written `initial_value` when
// missing), "total_coins".
#pragma once

#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace rf {

namespace ui {
class Text;
class Image;
}  // namespace ui

class inventory : public Component {
 public:
  void on_created() override;
  void on_enabled() override;

  void upgrade_pressed();
  /// Shows the stored level, the next price or "UPGRADED".
  void show();
  /// The stored level.
  int level() const;

  Handle<GameObject> weapon_upgrade_panel;
  std::string inventory_name;
  int weapon_number = 1;
  int initial_value = 1;
  int final_value = 3;
  Handle<ui::Text> upgrade_price_text;
  Handle<GameObject> upgrade_btn;
  Handle<GameObject> not_enough_coinobj;
  Handle<ui::Image> bar_image;
  /// Price of reaching level i at index i.
  std::vector<int> upgrade_prices;
  std::string weapon_name;
  int next_invent_no = 0;
};

}  // namespace rf
