// The music volume slider: stores "music_value" clamped to 0..1 (0.5 when missing) and
// sets the run-wide volume with it.
#pragma once

#include "menus/SliderSetting.h"
#include "persistence/GameManager1.h"

namespace rf {

class music_senstivity_value : public SliderSetting {
 public:
  music_senstivity_value() : SliderSetting(keys::music_value, 0.5f, 0.0f, 1.0f, &GameManager1::music_volume) {}
};

}  // namespace rf
