// The race outcome on the HUD object, and the run-wide race values shared
// across scenes (the level to play next, counters, the control layout copy).
#pragma once

#include <array>

#include "platform/core/engine.h"

namespace rf {

class GameManager : public Component {
 public:
  static inline int level_no = 0;            ///< level to play next
  static inline int level_start_count = 0;   ///< races started in this run
  static inline std::array<int, 71> level_fail_count{};  ///< failures per level 0..70 in this run
  static inline int car_control_type = 0;    ///< copy of "control_type"
  static inline int weapon_upgrade_no = 0;   ///< car chosen for the upgrade panel
  static inline int heli_destroyed = 0;
  static inline int humvee_destroyed = 0;
  static inline int soldier_killed = 0;
  static inline bool waves_completed = false;
};

}  // namespace rf
