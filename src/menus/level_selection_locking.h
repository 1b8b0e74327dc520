// The level buttons of one mission group of 30 in their unlocked or locked
// form: in the first group level j is playable exactly when j is at most
// "levels_unlocked". Prefs: "levels_unlocked", "weapon_sel_1".
#pragma once

#include <vector>

#include "platform/core/engine.h"

namespace rf {

class level_selection_locking : public Component {
 public:
  void on_enabled() override;

  /// Levels of this group shown unlocked for `levels_unlocked` and group `mission`.
  static int unlocked_in_group(int levels_unlocked, int mission, int per_group = 30);

  int mission_selected = 0;
  int levels_unlocked = 1;
  /// By level number within the group (1..30); entry 0 is not used.
  std::vector<Handle<GameObject>> unlocked_levels;
  std::vector<Handle<GameObject>> locked_levels;
  int car_num = 0;  ///< read, not used
};

}  // namespace rf
