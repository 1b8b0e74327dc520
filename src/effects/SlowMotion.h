// A short slow-motion moment: a request sets the time scale to 0.3 until
// `bulletTimeAllowed` of accumulated (scaled time × speed) has passed; a
// request while the time scale is not 1 ends the running one instead. While
// the game is paused (time scale 0) nothing accumulates. In the race scene a
// destroyed opponent's wreck asks for it.
#pragma once

#include "platform/core/engine.h"

namespace rf {

class SlowMotion : public Component {
 public:
  void on_started() override;
  void update() override;

  /// Asks for a slow motion that uses up its allowance `N_speed` times faster than scaled time.
  void StartSlowMo(float N_speed);

  static constexpr float slow_time_scale = 0.3f;

  static inline bool is_slowmo = false;             ///< a request is pending
  static inline bool is_slowmo_in_process = false;  ///< slow motion is running
  float currentBulletTimer = 0.0f;
  float bulletTimeAllowed = 1.0f;
  float speed = 0.0f;
  int requests = 0;  ///< requests so far (the run report and tests read it)
};

}  // namespace rf
