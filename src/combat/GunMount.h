// Swings a gun toward what it is shooting at and back to straight ahead when
// it stops; the muzzle points ride along, so the bullets leave the barrels.
#pragma once

#include "platform/core/engine.h"

namespace rf {

class GunMount : public Component {
 public:
  void update() override;

  float max_yaw_degrees = 50.0f;
  float max_pitch_degrees = 25.0f;
  /// Seconds after its last shot that the gun keeps its aim.
  float hold_seconds = 0.4f;
};

}  // namespace rf
