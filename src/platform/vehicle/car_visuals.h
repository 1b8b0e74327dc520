// What a car looks like while it drives: its wheels turn with speed, steer
// and follow the suspension; the body leans a little in corners; the nitro
// flame burns while nitro does. And the chase camera that follows the
// player's car (smooth, looking ahead, lifting over jumps), finding the new
// car after a revive.
#pragma once

#include <array>
#include <string>

#include "platform/core/engine.h"

namespace rf {

class CarController;
class ParticleSystem;

class CarVisuals : public Component {
 public:
  std::array<Handle<GameObject>, 4> wheels;  ///< front left, front right, rear left, rear right
  Handle<GameObject> body;
  Handle<ParticleSystem> nitro_flame;
  float body_lean = 0.05f;  ///< radians of roll at full cornering

  void late_update() override;

 private:
  float lean_ = 0.0f;
};

class ChaseCamera : public Component {
 public:
  /// The car followed; when it dies, the next object tagged `target_tag`
  /// whose root carries a CarController and matches `accept` is taken.
  Handle<GameObject> target;
  std::string target_tag = "Player";
  float distance = 7.5f;
  float height = 2.6f;
  float look_ahead = 6.0f;
  float stiffness = 6.0f;

  void late_update() override;
  /// Jumps to the target at once (a new car).
  void snap();

 private:
  GameObject* find_target();
  bool placed_ = false;
  glm::vec3 velocity_{0.0f};
};

}  // namespace rf
