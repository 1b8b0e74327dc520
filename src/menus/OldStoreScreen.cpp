/*
 * Draws the store and handles its presses in the same on_gui pass. A pack button leads to
 * buy_medic or buy_air_strike, which pays through spend and then reloads the members with
 * read_counters, so the next pass draws the stored figures. A refused purchase only raises
 * show_prompt, which draws the box until OK is pressed.
 */
#include "menus/OldStoreScreen.h"

#include <vector>

#include "menus/show_values.h"
#include "persistence/prefs_keys.h"
#include "platform/ui/gui.h"
#include "race/hud_messages.h"

namespace rf {

void OldStoreScreen::on_started() { read_counters(); }

void OldStoreScreen::read_counters() {
  coins = keys::get(player_prefs(), keys::total_coins);
  medic_packs = keys::get(player_prefs(), keys::medic_pack_count);
  air_strikes = keys::get(player_prefs(), keys::air_strike_count);
  // The message goes out only where an object tagged Player exists.
  if (engine().find_with_tag(tags::Player)) engine().send(&object(), msg::refresh_values);
}

// The item values are new totals, not amounts to add. Spending down to exactly 0 is allowed: with
// 300 coins the 250 pack leaves 50, while the 325 pack would leave -25 and is refused before
// anything changes.
bool OldStoreScreen::spend(int price, std::initializer_list<std::pair<std::string_view, int>> items) {
  const int left = coins - price;
  if (left < 0) {
    show_prompt = true;
    return false;
  }
  coins = left;
  std::vector<prefs::Entry> values;
  for (const auto& [key, v] : items) values.push_back({std::string(key), prefs::Value{std::int32_t(v)}});
  values.push_back({std::string(keys::total_coins.name), prefs::Value{std::int32_t(coins)}});
  player_prefs().set_all(std::move(values));
  return true;
}

void OldStoreScreen::buy_medic(int pack) {
  if (pack < 0 || pack > 2) return;
  // The new total builds on the stored count, not on the medic_packs member. Pack 1 on a stored
  // count of 2 writes 2 + 3 = 5.
  if (!spend(kPackPrices[pack], {{keys::medic_pack_count.name, keys::get(player_prefs(), keys::medic_pack_count) + kPackItems[pack]}}))
    return;
  read_counters();
  show_values::refresh_all(engine());
}

void OldStoreScreen::buy_air_strike(int pack) {
  if (pack < 0 || pack > 2) return;
  if (!spend(kPackPrices[pack], {{keys::air_strike_count.name, keys::get(player_prefs(), keys::air_strike_count) + kPackItems[pack]}}))
    return;
  read_counters();
  show_values::refresh_all(engine());
}

void OldStoreScreen::close() { object().set_active(false); }

void OldStoreScreen::on_gui() {
  gui::set_reference(1280, 800);
  gui::box({240, 90, 800, 620}, title());
  gui::label({280, 140, 720, 40},
             "COINS " + std::to_string(coins) + "    MEDIC KITS " + std::to_string(medic_packs) + "    AIR STRIKES " +
                 std::to_string(air_strikes));
  for (int i = 0; i < 3; ++i) {
    // Columns start at 280, 525 and 770; buttons 230 wide leave 15 between them.
    const float x = 280.0f + static_cast<float>(i) * 245.0f;
    const std::string pack = std::to_string(kPackItems[i]) + " FOR " + std::to_string(kPackPrices[i]);
    if (gui::button({x, 210, 230, 90}, "MEDIC " + pack)) buy_medic(i);
    if (gui::button({x, 320, 230, 90}, "AIR STRIKE " + pack)) buy_air_strike(i);
  }
  extra_rows(430);
  if (gui::button({540, 610, 200, 80}, "CLOSE")) close();
  // Drawn last, after the rows it overlaps.
  if (show_prompt) {
    gui::box({390, 300, 500, 220}, "NOT ENOUGH COINS");
    gui::label({420, 360, 440, 60}, "Win races to earn more coins.");
    if (gui::button({540, 430, 200, 70}, "OK")) show_prompt = false;
  }
}

}  // namespace rf
