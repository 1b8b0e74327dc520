// Buttons that send the route commands to the player's car, and a held
// button that only checks its state.
#pragma once

#include "platform/core/engine.h"
#include "platform/core/log.h"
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

class continous_clicked : public Component {
 public:
  void on_started() override {
    if (!engine().find_with_tag(tags::Player)) log::problem("Player object is not found");
  }
  void on_press() {}
};

}  // namespace rf
