// Reports the screen resolution once, when it starts: the standard custom
// event "ScreenResolution " (with the trailing blank) and "Width*Height".
#pragma once

#include "platform/core/engine.h"

namespace rf {

class screen_resolution_analytics : public Component {
 public:
  void on_started() override;
};

}  // namespace rf
