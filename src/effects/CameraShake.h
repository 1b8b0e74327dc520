// The camera-shake effect of the second camera: while enabled it jolts its
// object's local pose with smooth noise that dies away over `duration`
// seconds of real time (so it shakes the same in slow motion). Disabling it
// puts the object back where it was.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/engine.h"

namespace rf {

class CameraShake : public Component {
 public:
  void on_enabled() override;
  void late_update() override;
  void on_disabled() override;

  /// Starts the shake again at full strength.
  void restart();
  /// Strength left, 1 at the start, 0 once it has died away.
  float strength() const;

  float amplitude = 0.16f;  ///< metres of sideways and vertical jolt at the start
  float angle = 1.8f;       ///< degrees of roll and pitch at the start
  float frequency = 17.0f;  ///< jolts per second
  float duration = 0.8f;    ///< seconds until it has died away

 private:
  glm::vec3 base_position_{0.0f};
  glm::quat base_rotation_{1, 0, 0, 0};
  double started_ = 0.0;
  glm::vec3 phase_{0.0f};
};

}  // namespace rf
