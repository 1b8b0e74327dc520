// The mission group buttons (two groups of 30 levels) in their unlocked or
// locked form. Sends: "Click" to the main camera (twice per enable).
// Prefs: "levels_unlocked".
#pragma once

#include <vector>

#include "platform/core/engine.h"

namespace rf {

class mission_sel_locking : public Component {
 public:
  void on_enabled() override;

  static inline int levels_in_mission = 30;

  int levels_unlocked = 1;
  /// One entry per mission group, from 0.
  std::vector<Handle<GameObject>> mission_locked;
  std::vector<Handle<GameObject>> mission_unlocked;
};

}  // namespace rf
