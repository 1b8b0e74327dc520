// The points of one route; numbers them 1.. when it starts (entry 0 is not a point).
#pragma once

#include <vector>

#include "platform/core/engine.h"
#include "race/WayPoint.h"

namespace rf {

class wayPoints_Container : public Component {
 public:
  void on_started() override {
    for (std::size_t i = 1; i < wayPoints.size(); ++i)
      if (GameObject* o = wayPoints[i].get())
        if (auto* w = o->get<WayPoint>()) w->Id = static_cast<int>(i);
  }
  std::vector<Handle<GameObject>> wayPoints;
};

}  // namespace rf
