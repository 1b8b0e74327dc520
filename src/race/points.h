// Mission point data, without behaviour of its own.
#pragma once

#include <string>

#include "platform/core/engine.h"

namespace rf {

class points : public Component {
 public:
  Handle<GameObject> point_obj;
  std::string mission, mission_name, mission_desc, mission_hint;
};

}  // namespace rf
