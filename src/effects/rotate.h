// Spins a prop about one of its own axes: "y" by `speed` degrees every frame
// (so faster on a faster device), "x" and "z" by `speed` degrees per second,
// "-x" and "-z" the other way round.
#pragma once

#include <string>

#include "platform/core/engine.h"

namespace rf {

class rotate : public Component {
 public:
  void update() override;

  std::string rotate_along = "y";
  float speed = 10.0f;

 private:
  bool warned_ = false;
};

}  // namespace rf
