// The game's own simple point-to-point mover: drives through its points in
// order, then from the start again, pausing one frame at each.
#pragma once

#include <vector>

#include "platform/core/engine.h"

namespace rf {

class Custom_AI_Car : public Component {
 public:
  void update() override;

  std::vector<Handle<GameObject>> points;
  int index = 0;
  float speed = 5.0f;
  bool can_run = false;

 private:
  Routine next_point();
};

}  // namespace rf
