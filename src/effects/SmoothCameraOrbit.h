// A second orbit camera for showroom-like views: circles its target under
// pointer drags, zooms with the wheel or a Ctrl+Alt+middle drag and turns by
// itself after `autoRotate` idle seconds. Without a target it makes a
// "Cam Target" in front of itself.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/engine.h"

namespace rf {

class SmoothCameraOrbit : public Component {
 public:
  void on_enabled() override;
  void on_started() override;
  void late_update() override;

  /// Takes the starting angles and distance from the camera's placement.
  void Init();

  Handle<GameObject> target;
  glm::vec3 targetOffset{0.0f};
  float distance = 5.0f;
  float maxDistance = 20.0f;
  float minDistance = 0.6f;
  float xSpeed = 200.0f;
  float ySpeed = 200.0f;
  int yMinLimit = -80;
  int yMaxLimit = 80;
  int zoomRate = 40;
  float panSpeed = 0.3f;  ///< read by nothing
  float zoomDampening = 5.0f;
  float autoRotate = 1.0f;       ///< idle seconds before turning; 0 or less never turns
  float autoRotateSpeed = 0.1f;

  float xDeg = 0.0f;
  float yDeg = 0.0f;
  float currentDistance = 0.0f;
  float desiredDistance = 0.0f;
  glm::quat currentRotation{1, 0, 0, 0};
  glm::quat desiredRotation{1, 0, 0, 0};
  glm::quat rotation{1, 0, 0, 0};
  glm::vec3 position{0.0f};
  float idleTimer = 0.0f;
  float idleSmooth = 0.0f;
};

}  // namespace rf
