// The effects volume slider: stores "sound_value" clamped to 0..1 (0.5 when missing) and
// sets the run-wide volume with it.
#pragma once

#include "menus/SliderSetting.h"
#include "persistence/GameManager1.h"

namespace rf {

class sound_senstivity_value : public SliderSetting {
 public:
  sound_senstivity_value() : SliderSetting(keys::sound_value, 0.5f, 0.0f, 1.0f, &GameManager1::sound_volume) {}
};

}  // namespace rf
