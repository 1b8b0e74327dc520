// Returns its object to the place it had the first time it was switched on.
#pragma once

#include "platform/core/engine.h"

namespace rf {

class reset_position : public Component {
 public:
  void on_enabled() override {
    if (!once_time) {
      my_orignal_position = object().position();
      my_orignal_rotation = object().rotation();
      once_time = true;
    }
    object().set_pose(my_orignal_position, my_orignal_rotation);
  }
  glm::vec3 my_orignal_position{0.0f};
  glm::quat my_orignal_rotation{1, 0, 0, 0};
  bool once_time = false;
};

}  // namespace rf
