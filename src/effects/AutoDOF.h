// Keeps the camera's depth-of-field effect focused on what the camera looks
// at: every physics step a ray straight ahead pulls the focal length toward
// the distance of what it hits. Enabling or disabling it does the same to the
// effect; it disables itself at the start when the effect was off.
#pragma once

#include "platform/core/engine.h"

namespace rf {

class DepthOfField;

class AutoDOF : public Component {
 public:
  void on_created() override;
  void on_enabled() override;
  void on_started() override;
  void physics_step() override;
  void on_disabled() override;

  float delay = 1.0f;  ///< how fast the focus follows (factor per second)
  Handle<GameObject> cameraTransform;
  Handle<DepthOfField> dof;

 private:
  bool effect_was_on_ = true;
};

}  // namespace rf
