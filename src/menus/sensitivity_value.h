// The steering sensitivity slider: stores "sen_value" clamped to 0.1..1
// (0.5 when missing).
#pragma once

#include "menus/slider_setting.h"

namespace rf {

class sensitivity_value : public slider_setting {
 public:
  sensitivity_value() : slider_setting(keys::sen_value, 0.5f, 0.1f, 1.0f, nullptr) {}
};

}  // namespace rf
