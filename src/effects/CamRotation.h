// The orbit camera's rotation and zoom (a plain class configured in the
// scene and driven by MyCamera): circles a target under pointer drags, zooms
// with the wheel or a Ctrl+Alt+middle drag, turns slowly when left alone, and
// glides to a new target after a tap picked one.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "effects/everyFrameOptions.h"
#include "platform/core/engine.h"

namespace rf {

class Input;

class CamRotation {
 public:
  /// Set-up with the camera's object (MyCamera calls it when it starts).
  void setup(GameObject& trans);
  /// One tick: rotation, zoom and placement of `trans`.
  void Move(GameObject& trans, const Input& in);
  void ToggleInput() { GetInput = !GetInput; }
  void ToggleEnable() { Enable = !Enable; }
  void SetInput(bool on) { GetInput = on; }
  void SetEnable(bool on) { Enable = on; }

  bool Enable = true;
  bool GetInput = true;
  float Optimizer = 0.5f;   ///< arrival tolerance per axis when gliding to a new target
  bool Arrange = true;      ///< gliding to a new target
  bool idleRotation = true;
  bool useCurrentLoc = true;
  everyFrameOptions Frame = everyFrameOptions::every_physics_step;
  Handle<GameObject> targetObject;
  glm::vec3 targetOffset{0.0f, -0.75f, 0.0f};
  float averageDistance = 8.0f;
  glm::vec2 DistanceMinMax{7.0f, 12.0f};
  glm::vec2 YLimit{-3.0f, 25.0f};   ///< pitch limits, degrees
  glm::vec2 sensivety{200.0f, 200.0f};
  int zoomSpeed = 40;
  float zoomDampening = 5.0f;
  float idleWait = 1.0f;
  float idleSpeed = 200.0f;
  glm::vec2 RoationMinMax{47.0f, 10.4f};  ///< current yaw (x) and pitch (y), degrees

  float currentDistance = 0.0f;
  float desiredDistance = 0.0f;
  glm::quat currentRotation{1, 0, 0, 0};
  glm::quat desiredRotation{1, 0, 0, 0};
  glm::quat rotation{1, 0, 0, 0};
  glm::vec3 position{0.0f};
  float idleTimer = 0.0f;
  float idleSmooth = 0.0f;

 private:
  void turn_toward_desired(GameObject& trans, float factor);
};

}  // namespace rf
