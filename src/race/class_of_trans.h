// A list of transforms; nothing reads it.
#pragma once

#include <vector>

#include "platform/core/engine.h"

namespace rf {

class class_of_trans : public Component {
 public:
  std::vector<Handle<GameObject>> trasn;
};

}  // namespace rf
