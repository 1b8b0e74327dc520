// On an opponent: holds it back once it has run far ahead of the player's
// car along the route, so the race stays in sight (an opponent 300 m up the
// road is a dot in the fog, and while it lives the handover zones wake no
// other). Its pace comes back as the player closes in.
#pragma once

#include "platform/core/engine.h"
#include "race/route_progress.h"

namespace rf {

class OpponentPace : public Component {
 public:
  void update() override;

  float full_pace_gap = 90.0f;   ///< m ahead up to which it races as usual
  float held_gap = 150.0f;       ///< m ahead at which it is held back fully
  float held_pace = 0.45f;       ///< share of its speed when held back

 private:
  float checked_at_ = -1.0f;  // game time of the last look, s
  RouteIndex route_;          // the level's route, made ready for the looks
};

}  // namespace rf
