// Keeps turning its object to face the object tagged "Player" (spherical
// interpolation by 0.1 each frame). A revived car brings a new "Player"
// object: it is found again when the old one is gone.
#pragma once

#include "platform/core/engine.h"

namespace rf {

class look_at_player : public Component {
 public:
  void on_started() override;
  void update() override;

  Handle<GameObject> player;
};

}  // namespace rf
