// Places the finish (the template carrying the "win" trigger) at the level's
// finish position when the race scene starts.
#pragma once

#include "platform/core/engine.h"

namespace rf {

class Vehicle_LevelScript;

class Vehicle_ENV_Script : public Component {
 public:
  void on_started() override;
  ObjectTemplate End_Point;
  Handle<Vehicle_LevelScript> Level_Script;
  Handle<GameObject> placed;  ///< the finish made from End_Point
};

}  // namespace rf
