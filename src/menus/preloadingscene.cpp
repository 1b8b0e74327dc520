/*
 * Starts loading the main menu in the background with activation held, then settles consent before
 * the ads package starts and the loading panel shows. With an answer on record, or with no dialog
 * to ask through, on_started goes straight on to consent_taken; otherwise yes_consent gets there
 * later. now_start lifts the hold on the load.
 */
#include "menus/preloadingscene.h"

#include "ads/read_date.h"
#include "menus/show_values.h"
#include "persistence/prefs_keys.h"
#include "platform/ads/consent.h"
#include "platform/core/log.h"

namespace rf {

void preloadingscene::on_created() {
  default_coins = 10;
  if (engine().app().development) {
    MakeTestingModeEnable();
  } else {
    default_coins = 10;
    can_ignour_country = false;
  }
}

void preloadingscene::MakeTestingModeEnable() {
  if (GameObject* gate = date_checker.get(); gate && !doNotAlterDateChecker) {
    if (auto* rd = gate->get<read_date>()) {
      rd->expected_year = 2010;
      rd->Check_For_Release();
    }
  }
  can_ignour_country = true;
  default_coins = doNotIncreaseCoins ? 20 : 999999;
}

void preloadingscene::on_started() {
  ignore_country = can_ignour_country;
  // Needs default_coins as on_created left it, since the value is passed on to the start-up
  // defaults.
  set_player_prefs();
  asyncOperation = engine().scenes().load_async("main_menu");
  if (asyncOperation) asyncOperation->allow_activation = false;
  if (!ads::consent_recorded(engine())) {
    if (GameObject* d = dialog.get()) {
      d->set_active(true);
      return;  // start-up waits for a dialog button
    }
    log::problem("preloadingscene: no consent dialog in the scene; going on without asking");
  } else if (GameObject* d = dialog.get()) {
    d->set_active(false);
  }
  consent_taken();
}

void preloadingscene::set_player_prefs() {
  keys::write_startup_defaults(player_prefs(), default_coins, can_show_direct_rate_us);
  show_values::refresh_all(engine());
}

void preloadingscene::yes_consent(bool accept) {
  // The answer is recorded before consent_taken runs, so it is already in place when the ads
  // package starts.
  ads::record_consent(engine(), accept);
  if (GameObject* d = dialog.get()) d->set_active(false);
  consent_taken();
}

void preloadingscene::consent_taken() {
  ads::initialize(engine());
  if (GameObject* p = loading_panel.get())
    p->set_active(true);
  else
    log::problem("preloadingscene: no loading panel in the scene");
}

void preloadingscene::now_start() {
  // A null load, which on_started also allows for, makes this call do nothing.
  if (asyncOperation) asyncOperation->allow_activation = true;
}

}  // namespace rf
