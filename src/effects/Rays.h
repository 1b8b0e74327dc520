// The orbit camera's tap to choose a target (a plain class configured in the
// scene and driven by MyCamera): a tap or click casts a ray from the main
// camera, and an object that qualifies by its tag and layer becomes the new
// target of the camera's rotation, which then glides to it.
#pragma once

#include <optional>
#include <string>

#include "effects/everyFrameOptions.h"
#include "platform/core/engine.h"
#include "platform/physics/physics_system.h"

namespace rf {

class CamRotation;
class Input;

class Rays {
 public:
  /// The object a ray from `position` along `direction` hits within 100 units, or null.
  GameObject* castray(Engine& engine, const glm::vec3& position, const glm::vec3& direction);
  /// One tick: a touch or a "Fire1" press picks a target for `rotation`.
  void tick(GameObject& camera, CamRotation& rotation, const Input& in);
  /// Whether a hit object may become the target.
  bool qualifies(const GameObject& o) const;

  std::optional<RaycastHit> hit;  ///< the last hit
  std::string EventToSend;        ///< read by nothing
  int layer = 8;
  std::string Tag = tags::Player;
  Handle<GameObject> hitted;      ///< the last object hit
  float refreshrate = 1.0f;       ///< seconds between the obstacle checks of MyCamera
  everyFrameOptions Frame = everyFrameOptions::every_physics_step;
};

}  // namespace rf
