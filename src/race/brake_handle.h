// Buttons that send the route commands to the player's car.
#pragma once

#include "platform/core/engine.h"
#include "race/CarStatus.h"

namespace rf {

class brake_handle : public Component {
 public:
  void brake_btn_pressed() {
    if (GameObject* car = engine().find_with_tag(tags::car))
      if (auto* st = car->get<CarStatus>()) st->brake_pressed();
  }
  void race_btn_pressed() {
    if (GameObject* car = engine().find_with_tag(tags::car))
      if (auto* st = car->get<CarStatus>()) st->forword_pressed();
  }
};

}  // namespace rf
