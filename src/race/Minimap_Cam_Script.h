// The minimap camera: follows the player's car from 170 units above, looking
// straight down, and draws without fog.
#pragma once

#include "platform/core/engine.h"

namespace rf {

class Minimap_Cam_Script : public Component {
 public:
  void on_started() override;
  void on_pre_render() override;
  void on_post_render() override;
  void late_update() override;

  Handle<GameObject> player_obj;
  bool doWeHaveFogInScene = false;

 private:
  int saved_fog_mode_ = 0;
};

}  // namespace rf
