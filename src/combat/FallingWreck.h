// A wreck left in the air (a shot-down helicopter): it drops to the ground
// below it, tips over where it lands and lies there.
#pragma once

#include "platform/core/engine.h"

namespace rf {

class FallingWreck : public Component {
 public:
  void on_started() override;
  void update() override;

  float gravity = 9.81f;  ///< units per second squared
  bool landed() const { return landed_; }

 private:
  float ground_y_ = 0.0f;
  float speed_ = 0.0f;
  bool landed_ = false;
};

}  // namespace rf
