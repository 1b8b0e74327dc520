// Turns a rotor (or any part) about a local axis at a steady rate.
#pragma once

#include "platform/core/engine.h"

namespace rf {

class RotorSpin : public Component {
 public:
  void on_started() override;
  void update() override;

  glm::vec3 axis{0.0f, 1.0f, 0.0f};  ///< in the parent's space
  float speed = 30.0f;               ///< radians per second of game time

  float angle() const { return angle_; }

 private:
  glm::quat base_{1.0f, 0.0f, 0.0f, 0.0f};
  float angle_ = 0.0f;
};

}  // namespace rf
