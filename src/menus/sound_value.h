// The older twin of sound_senstivity_value: the same slider, same key ("sound_value"),
// default, clamping and run-wide volume; a scene may carry either form.
#pragma once

#include "menus/SliderSetting.h"
#include "persistence/GameManager1.h"

namespace rf {

class sound_value : public SliderSetting {
 public:
  sound_value() : SliderSetting(keys::sound_value, 0.5f, 0.0f, 1.0f, &GameManager1::sound_volume) {}
};

}  // namespace rf
