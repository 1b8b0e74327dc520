// Destroys its object `destroy_time` seconds of game time after it starts.
#pragma once

#include "platform/core/engine.h"

namespace rf {

class destroy_after : public Component {
 public:
  void on_started() override { engine().destroy(&object(), static_cast<float>(destroy_time)); }

  int destroy_time = 0;  ///< seconds
};

}  // namespace rf
