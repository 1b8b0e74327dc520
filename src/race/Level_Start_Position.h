// The finish fireworks holder on the object tagged "env".
#pragma once

#include "platform/core/engine.h"

namespace rf {

class Level_Start_Position : public Component {
 public:
  void start_Fireworks() {
    if (GameObject* f = Fireworks.get()) f->set_active(true);
  }
  Handle<GameObject> Fireworks;
  Handle<GameObject> levelStartPosition;
};

}  // namespace rf
