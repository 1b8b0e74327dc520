// On the helicopter's hit box (tagged "Enemy"): passes "damage_is" and
// "explode" on to the heli_controller on the helicopter's root, which the
// projectiles that hit the box cannot see directly.
#pragma once

#include "combat/combat_messages.h"
#include "platform/core/engine.h"

namespace rf {

class HeliRelay : public Component {
 public:
  void damage_is(int amount) {
    GameObject* root = object().root();
    if (root != &object()) engine().send(root, msg::damage_is, amount);
  }
  void explode() {
    GameObject* root = object().root();
    if (root != &object()) engine().send(root, msg::explode);
  }
  RF_MESSAGES(on<&HeliRelay::damage_is>(msg::damage_is), on<&HeliRelay::explode>(msg::explode))
};

}  // namespace rf
