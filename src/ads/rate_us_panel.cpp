/*
 * Handles the buttons of a rate dialog and keeps the shared open flag in step: enabling sets it,
 * and the rate and in-level close buttons clear it before hiding the object.
 */
#include "ads/rate_us_panel.h"

#include "ads/links.h"
#include "persistence/prefs_keys.h"

namespace rf {

void rate_us_panel::on_enabled() { is_rate_us = true; }

void rate_us_panel::rate_us_pressed() {
  engine().app().open_url(links::rate_us_link);
  is_rate_us = false;
  object().set_active(false);
}

void rate_us_panel::rate_us_ingame_pressed() {
  rate_us_pressed();
  keys::set(player_prefs(), keys::rate_us_pressed, 1);
}

void rate_us_panel::close_ingame_pressed() {
  is_rate_us = false;
  object().set_active(false);
}

void rate_us_panel::close_main_menu_pressed() { engine().app().quit(); }

}  // namespace rf
