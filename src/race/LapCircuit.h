// A circuit level's lap settings, on the holder of its sensor ring: how many
// laps the race has and the highest sensor number.
#pragma once

#include "platform/core/engine.h"

namespace rf {

class LapCircuit : public Component {
 public:
  int laps = 3;
  int highest_sensor = 0;
};

}  // namespace rf
