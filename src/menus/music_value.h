// The older twin of music_senstivity_value: the same slider, same key ("music_value"),
// default, clamping and run-wide volume; a scene may carry either form.
#pragma once

#include "menus/SliderSetting.h"
#include "persistence/GameManager1.h"

namespace rf {

class music_value : public SliderSetting {
 public:
  music_value() : SliderSetting(keys::music_value, 0.5f, 0.0f, 1.0f, &GameManager1::music_volume) {}
};

}  // namespace rf
