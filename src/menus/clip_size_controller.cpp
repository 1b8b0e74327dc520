/*
 * Shows a stored upgrade level as a row of pips, with the next price and the button while the
 * level is below final_value. on_created() builds weapon_name and writes a missing level, and
 * on_enabled() relies on both.
 */
#include "menus/clip_size_controller.h"

#include "persistence/prefs_keys.h"
#include "platform/ui/text.h"

namespace rf {

void clip_size_controller::on_created() {
  weapon_name = std::to_string(weapon_number);
  const std::string key = "weapon_" + weapon_name + "_clipsize";
  if (!keys::has(player_prefs(), key)) player_prefs().set_int(key, initial_value);
}

void clip_size_controller::on_enabled() {
  const int level = player_prefs().get_int("weapon_" + weapon_name + "_clipsize");
  for (std::size_t i = 1; i < blips.size(); ++i)
    if (GameObject* pip = blips[i].get()) pip->set_active(static_cast<int>(i) <= level);
  ui::Text* price = upgrade_price_text.get();
  if (level < final_value) {
    if (GameObject* b = upgrade_btn.get()) b->set_active(true);
    // Prices are indexed by the level they lead to: at level 1 the text shows upgrade_prices[2],
    // and a list too short for that leaves it blank.
    const std::size_t next = static_cast<std::size_t>(level + 1);
    if (price) price->set_text(next < upgrade_prices.size() ? std::to_string(upgrade_prices[next]) : std::string());
  } else {
    if (GameObject* b = upgrade_btn.get()) b->set_active(false);
    if (price) price->set_text("");
  }
}

}  // namespace rf
