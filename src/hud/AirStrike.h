// Carries out the air strike: bombs drop on the opponents ahead of the
// player's car (the nearest three within `reach`), or on the road ahead when
// none is in sight; the screen flashes and the radio calls for support.
// Answers: "air_strike". Sends: "play_request_air_support" to "interactive_sound".
#pragma once

#include "platform/core/engine.h"

namespace rf {

namespace msg {
inline constexpr Message<> air_strike{"air_strike"};
}

class AirStrike : public Component {
 public:
  void strike();
  RF_MESSAGES(on<&AirStrike::strike>(msg::air_strike))

  float reach = 320.0f;    ///< metres ahead of the car
  float height = 45.0f;    ///< metres above the target the bombs start
  int max_targets = 3;
  Handle<GameObject> flash;  ///< shown at each strike (a fading overlay)
  int strikes = 0;
  int bombs_dropped = 0;
};

}  // namespace rf
