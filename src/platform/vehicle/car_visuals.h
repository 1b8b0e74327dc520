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

/// A spring camera behind the way the car travels (its heading when slow,
/// its velocity once it moves, so a slide is seen from behind the slide and
/// not from beside the nose). The car sits in the lower middle of the view;
/// the camera never swings further than `max_swing_deg` from the car's
/// travel and stays on the car's side of the ground and anything solid.
class ChaseCamera : public Component {
 public:
  /// The car followed; when it dies, the next object tagged `target_tag`
  /// whose root carries a CarController and matches `accept` is taken.
  Handle<GameObject> target;
  std::string target_tag = tags::Player;
  float distance = 7.5f;       ///< m behind the car at a standstill
  float height = 2.6f;         ///< m above the car
  float look_ahead = 6.0f;     ///< m ahead of the car the view aims at
  float stiffness = 6.0f;      ///< 1/s: how fast the camera's place follows
  float turn_stiffness = 9.0f; ///< 1/s: how fast its bearing follows the car's travel
  float max_swing_deg = 20.0f; ///< largest bearing behind the car's travel, degrees
  /// What the camera may not pass through (ground, rock, walls).
  std::uint32_t solid_layers = 0xFFFFFFFFu;

  void late_update() override;
  /// Jumps to the target at once (a new car).
  void snap();

 private:
  GameObject* find_target();
  /// Shortens the line from `from` to `want` where something solid crosses it.
  glm::vec3 clear_of_solids(glm::vec3 from, glm::vec3 want) const;
  bool placed_ = false;
  float bearing_ = 0.0f;  // radians about up of the camera's "behind" direction
  glm::vec3 velocity_{0.0f};
};

}  // namespace rf
