// A list of opponent cars; nothing reads it.
#pragma once

#include <vector>

#include "platform/core/engine.h"

namespace rf {

class AI_Cars_Container : public Component {
 public:
  std::vector<Handle<GameObject>> AI_Cars;
};

}  // namespace rf
