// The rate dialog of the main menu (shown when the player leaves the game)
// and of the level. Prefs: "rate_us_pressed" (the level's rate button).
#pragma once

#include "platform/core/engine.h"

namespace rf {

class rate_us_panel : public Component {
 public:
  void on_enabled() override;

  void rate_us_pressed();
  void rate_us_ingame_pressed();
  void close_ingame_pressed();
  /// Closing the main-menu dialog quits the game.
  void close_main_menu_pressed();

  static inline bool is_rate_us = false;  ///< a rate dialog is open
};

}  // namespace rf
