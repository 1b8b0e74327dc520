// The start-up scene's component: testing mode, first-run defaults, the
// background load of the menu, consent and the timed loading bar.
#pragma once

#include "platform/core/engine.h"

namespace rf {

class preloadingscene : public Component {
 public:
  static inline bool ignore_country = false;  ///< published copy of can_ignour_country

  bool can_show_direct_rate_us = false;
  bool can_ignour_country = false;
  bool doNotIncreaseCoins = false;
  bool doNotAlterDateChecker = false;
  int default_coins = 10;
};

}  // namespace rf
