// On an opponent's hit box (tagged "AI_Car"): passes "make_damage" on to the
// CarStatus of the car's root, which the aiming zone and the bullets cannot
// see directly.
#pragma once

#include "platform/core/engine.h"
#include "race/race_messages.h"

namespace rf {

class DamageRelay : public Component {
 public:
  void make_damage(int damage) {
    GameObject* root = object().root();
    if (root != &object()) engine().send(root, msg::make_damage, damage);
  }
  RF_MESSAGES(on<&DamageRelay::make_damage>(msg::make_damage))
};

}  // namespace rf
