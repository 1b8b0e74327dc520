// The orbit camera of the showroom and the car selection: drives its
// CamRotation and Rays in the ticks they name, and every `refreshrate`
// seconds looks straight ahead for an object tagged "obstacle", which it
// fades out ("_Transparency" toward 0) until the view is clear again.
// Answers "check" (its repeating look ahead).
#pragma once

#include <optional>
#include <vector>

#include "effects/CamRotation.h"
#include "effects/Rays.h"
#include "effects/own_material.h"
#include "platform/core/engine.h"
#include "platform/render/render_types.h"

namespace rf {

namespace msg {
inline constexpr Message<> check{"check"};
}

class MyCamera : public Component {
 public:
  void on_started() override;
  void update() override;
  void late_update() override;
  void physics_step() override;

  /// Looks along the camera's forward for an obstacle.
  void check();

  RF_MESSAGES(on<&MyCamera::check>(msg::check))

  CamRotation Rotation;
  Rays RaysCaster;
  std::optional<RaycastHit> hit;  ///< what the last look ahead hit
  Handle<GameObject> obstacle;

 private:
  void run(everyFrameOptions tick);
  void fade_obstacle();
  render::MaterialHandle obstacle_material();

  OwnMaterial faded_;  // the obstacle's own copy of its material
};

}  // namespace rf
