// Receives the lap system's finishing broadcast; the race does not end on it.
#pragma once

#include "platform/core/engine.h"

namespace rf {

namespace msg {
/// The lap counter's finishing broadcast with the finishing count.
inline constexpr Message<int> RaceFinished{"RaceFinished"};
}  // namespace msg

class GeneralEndOfRaceCS : public Component {
 public:
  void RaceFinished(int /*positionFinished*/) {}
  RF_MESSAGES(on<&GeneralEndOfRaceCS::RaceFinished>(msg::RaceFinished))
};

}  // namespace rf
