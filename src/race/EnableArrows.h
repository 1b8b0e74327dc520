// The level's arrow signs; two levels hide one of them.
#pragma once

#include <vector>

#include "platform/core/engine.h"

namespace rf {

class EnableArrows : public Component {
 public:
  void on_started() override;
  std::vector<Handle<GameObject>> Arrows;
};

}  // namespace rf
