// A grenade in flight: thrown ahead of the player's car on an arc under the
// physics gravity, it goes off where it lands on the ground (or when its fuse
// burns down) as a battle blast.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/engine.h"

namespace rf {

class ThrownGrenade : public Component {
 public:
  void update() override;

  glm::vec3 velocity{0.0f};  ///< metres per second
  float fuse = 2.5f;         ///< seconds of game time at most
  float radius = 14.0f;      ///< metres
  int damage = 100;

  /// Whether it has gone off (it is destroyed then).
  bool exploded() const { return exploded_; }

 private:
  void go_off();
  float age_ = 0.0f;
  bool exploded_ = false;
};

}  // namespace rf
