// A row of level pips for a car's top-speed upgrades ("clipsize"), with the
// price of the next level and its upgrade button while one is left.
// Prefs: "weapon_<n>_clipsize" (written `initial_value` when missing).
#pragma once

#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace rf {

namespace ui {
class Text;
}

class clip_size_controller : public Component {
 public:
  void on_created() override;
  void on_enabled() override;

  int weapon_number = 1;
  int initial_value = 1;
  int final_value = 3;
  Handle<ui::Text> upgrade_price_text;
  Handle<GameObject> upgrade_btn;
  /// One pip per level from index 1.
  std::vector<Handle<GameObject>> blips;
  std::vector<int> upgrade_prices;
  std::string weapon_name;  ///< the car number as text
};

}  // namespace rf
