// Reports the opening of the coin store (the standard store-opened event,
// soft currency) whenever the store panel is enabled.
#pragma once

#include "platform/core/engine.h"

namespace rf {

class store_open_analytics : public Component {
 public:
  void on_enabled() override;
};

}  // namespace rf
