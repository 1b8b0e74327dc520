// Small race pieces without behaviour of their own: mission point data and
// the checkpoint manager.
#pragma once

#include <string>

#include "platform/core/engine.h"

namespace rf {

class points : public Component {
 public:
  Handle<GameObject> point_obj;
  std::string mission, mission_name, mission_desc, mission_hint;
};

class CheckPointManager : public Component {};

}  // namespace rf
