// Swings the camera's depth-of-field focus: the focal length glides toward
// `lerpTo`; once there it glides back to where it started (`PingPong`) or
// the component switches itself off.
#pragma once

#include "platform/core/engine.h"

namespace rf {

class DepthOfField;

class lerpDOF : public Component {
 public:
  void on_created() override;
  void update() override;

  float startFL = 0.0f;  ///< 0: the effect's focal length when made
  float lerpTo = 8.0f;
  float damping = 0.25f;
  float Optimizer = 0.25f;  ///< how close counts as arrived
  bool PingPong = true;
  Handle<DepthOfField> dof;
};

}  // namespace rf
