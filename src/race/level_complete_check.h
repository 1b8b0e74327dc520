// Hides its object until the player has unlocked more than a set number of
// levels. Prefs: "levels_unlocked".
#pragma once

#include "platform/core/engine.h"

namespace rf {

class level_complete_check : public Component {
 public:
  void on_enabled() override { check(); }
  void on_started() override { check(); }
  int after_which_level_enable_it = 5;

 private:
  void check();
};

}  // namespace rf
