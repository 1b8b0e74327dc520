// Receives the lap system's finishing broadcast; the race does not end on it.
#pragma once

#include "platform/core/engine.h"

namespace rf {

class GeneralEndOfRaceCS : public Component {
 public:
  void RaceFinished(int /*positionFinished*/) {}
  RF_MESSAGES(on<&GeneralEndOfRaceCS::RaceFinished>(Message<int>{"RaceFinished"}))
};

}  // namespace rf
