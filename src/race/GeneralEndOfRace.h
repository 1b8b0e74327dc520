// Watches the lap counter for the player's finish and keeps its finishing
// count; the race does not end on it.
#pragma once

#include "platform/core/engine.h"

namespace rf {

class lap_script;

class GeneralEndOfRace : public Component {
 public:
  void update() override;
  void Main() {}

  Handle<lap_script> lapScript;
  bool hasFinished = false;
  bool hasFadedGUIIn = false;
  int positionFinished = 0;
};

}  // namespace rf
