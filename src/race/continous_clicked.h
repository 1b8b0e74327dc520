// A held button that only checks, when it starts, that the player's car is there.
#pragma once

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace rf {

class continous_clicked : public Component {
 public:
  void on_started() override {
    if (!engine().find_with_tag(tags::Player)) log::problem("Player object is not found");
  }
  void on_press() {}
};

}  // namespace rf
