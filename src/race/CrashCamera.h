// The race camera after the player's car goes into a fail zone: the chase
// camera would follow the car down into the pit, the water or the lava (or
// into the rock beside it); this one stops following and rises to look down
// on the crash from above whatever stands there, until a new car (a revive)
// takes the chase camera back. Lives on the main camera next to ChaseCamera.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/engine.h"

namespace rf {

class CrashCamera : public Component {
 public:
  /// Stops the chase and looks down on `crash` from above.
  void hold_over(glm::vec3 crash);
  void late_update() override;
  bool holding() const { return holding_; }

  float rise = 8.0f;        ///< m above the crash the camera keeps at least
  float clearance = 4.0f;   ///< m above the top of whatever is solid under the camera
  float stiffness = 4.0f;   ///< 1/s: how fast it rises (real time: the lost level stands still)
  std::uint32_t solid_layers = 0xFFFFFFFFu;

 private:
  bool holding_ = false;
  glm::vec3 crash_{0.0f};
  Handle<GameObject> crashed_car_;
};

}  // namespace rf
