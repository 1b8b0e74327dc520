// The pop of a panel whose follow-up objects show half-way (step 0.5). Timed
// by its hit sound, it leaves its end effect at a fixed point at step 0.3
// without replaying the sound and then never reveals the follow-up objects.
#pragma once

#include "menus/popup_scaling.h"

namespace rf {

class popup_scaling_disable : public popup_scaling {
 public:
  float instantiate_x_pos = -22.0f;
  float instantiate_y_pos = -22.0f;

 protected:
  float reveal_step() const override { return 0.5f; }
  void sound_mark() override;
};

}  // namespace rf
