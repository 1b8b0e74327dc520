// The start-up scene's component: testing mode in development builds, the
// first-run defaults, the background load of "main_menu" with activation
// held, the consent dialog when the ads package has no answer on record, the
// ads package's start, and the timed loading bar that lets the menu through.
// Prefs: the start-up defaults (see persistence/prefs_keys.h).
#pragma once

#include <memory>

#include "persistence/run_fields.h"
#include "platform/core/engine.h"

namespace rf {

struct SceneLoad;

class preloadingscene : public Component, public PreloadingSceneRunFields {
 public:
  void on_created() override;
  void on_started() override;

  /// The consent dialog's buttons: agree (true) or decline (false).
  void yes_consent(bool accept);
  /// Lets the held-back menu load activate (the timed bar calls it when full).
  void now_start();

  bool can_show_direct_rate_us = false;
  bool can_ignour_country = false;
  bool doNotIncreaseCoins = false;
  bool doNotAlterDateChecker = false;
  Handle<GameObject> loading_panel;
  Handle<GameObject> dialog;
  std::shared_ptr<SceneLoad> asyncOperation;
  Handle<GameObject> date_checker;
  int default_coins = 10;

 private:
  void MakeTestingModeEnable();
  void set_player_prefs();
  void consent_taken();
};

}  // namespace rf
