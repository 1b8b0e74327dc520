/*
 * Shows one upgradable stat of a car and sells its next level for coins. on_created() forms the
 * preference key, and show() reads the level and sets next_invent_no and the price label.
 * upgrade_pressed() works from those two, so show() has to run before a purchase.
 */
#include "menus/inventory.h"

#include <charconv>

#include "menus/characer_selection_env.h"
#include "menus/localise.h"
#include "menus/weapon_selection.h"
#include "persistence/prefs_keys.h"
#include "platform/core/log.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"
#include "race/menu_messages.h"

namespace rf {

void inventory::on_created() {
  weapon_name = keys::weapon_stat(weapon_number, inventory_name);
  if (!keys::has(player_prefs(), weapon_name)) player_prefs().set_int(weapon_name, initial_value);
}

void inventory::on_enabled() { show(); }

int inventory::level() const { return player_prefs().get_int(weapon_name); }

void inventory::show() {
  const int a = level();
  // Each level fills a fifth of the bar: level 3 gives 0.6.
  if (ui::Image* bar = bar_image.get()) bar->set_fill(static_cast<float>(a) * 0.2f);
  ui::Text* price = upgrade_price_text.get();
  if (a < final_value) {
    const std::size_t next = static_cast<std::size_t>(a + 1);
    if (next < upgrade_prices.size()) {
      if (price) price->set_text(std::to_string(upgrade_prices[next]));
    } else {
      log::problem("inventory: no price for level " + std::to_string(a + 1) + " of " + weapon_name);
      if (price) price->set_text("");
    }
    if (GameObject* b = upgrade_btn.get()) b->set_active(true);
    next_invent_no = a + 1;
  } else {
    if (GameObject* b = upgrade_btn.get()) b->set_active(false);
    if (price) price->set_text(tr(engine(), "UPGRADED"));
    next_invent_no = a;
  }
}

void inventory::upgrade_pressed() {
  const int coins = keys::get(player_prefs(), keys::total_coins);
  ui::Text* label = upgrade_price_text.get();
  int price = 0;
  if (!label) return;
  const std::string& s = label->text;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), price);
  // A blank label or the "UPGRADED" text fails here, so a row at its top level or without a price
  // cannot be bought.
  if (ec != std::errc() || p != s.data() + s.size()) {
    log::problem("inventory: the price of " + weapon_name + " reads \"" + s + "\", not a number of coins");
    return;
  }
  if (coins >= price) {
    // Level and payment are written in one call, and show() then moves next_invent_no on. With
    // 1000 coins, a price of 300 and level 1, this stores level 2 and 700 coins.
    keys::set_together(player_prefs(), {{weapon_name, next_invent_no}, {keys::total_coins.name, coins - price}});
    show();
    if (GameObject* panel = object().root()->find_descendant("Car_Selection"))
      engine().send(panel, msg::show_total_coins);
  } else if (GameObject* prompt = not_enough_coinobj.get()) {
    prompt->set_active(true);
    engine().send(prompt, msg::set_prev_panel, weapon_upgrade_panel.get());
    if (GameObject* cars = engine().find_with_tag(tags::selection_cars))
      if (auto* env = cars->get_in_parent<characer_selection_env>()) env->make_allcharater_off();
  }
}

}  // namespace rf
