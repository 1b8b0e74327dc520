// The older twin of music_senstivity_value: the same slider, same key ("music_value"),
// default, clamping and run-wide volume; a scene may carry either form.
#pragma once

#include "menus/slider_setting.h"
#include "persistence/GameManager1.h"

namespace rf {

class music_value : public slider_setting {
 public:
  music_value() : slider_setting(keys::music_value, 0.5f, 0.0f, 1.0f, &GameManager1::music_volume) {}
};

}  // namespace rf
