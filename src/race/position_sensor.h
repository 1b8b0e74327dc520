// One numbered sensor of a circuit's position ring, on a scene object named
// "PositionSensor". Numbers run from 0 at the start line to the highest one
// in driving order; several sensors may share a number.
#pragma once

#include <string_view>

#include "platform/core/engine.h"
#include "race/LapCircuit.h"

namespace rf {

class position_sensor : public Component {
 public:
  void Main() {}

  int positionnumber = 0;
};

/// The name every sensor object carries (trackers collect sensors by it).
inline constexpr std::string_view kPositionSensorName = "PositionSensor";

}  // namespace rf
