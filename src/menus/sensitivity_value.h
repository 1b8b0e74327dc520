// The steering sensitivity slider: stores "sen_value" clamped to 0.1..1
// (0.5 when missing).
#pragma once

#include "menus/SliderSetting.h"

namespace rf {

class sensitivity_value : public SliderSetting {
 public:
  sensitivity_value() : SliderSetting(keys::sen_value, 0.5f, 0.1f, 1.0f, nullptr) {}
};

}  // namespace rf
