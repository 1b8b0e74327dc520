// Turns the scene's sky slowly about the vertical: picks a speed in −3.5 to
// 3.5 degrees per second when it starts and sets the sky material's
// "_Rotation" every frame.
#pragma once

#include "platform/core/engine.h"
#include "platform/render/render_types.h"

namespace rf {

class sky_box_rotation : public Component {
 public:
  void on_started() override;
  void update() override;

  render::MaterialHandle skybox;
  float speed = 0.0f;  ///< degrees per second of game time
};

}  // namespace rf
