// Carries out the grenade: on "Grenade" it throws one from the roof of the
// player's car, ahead of it and up, on top of the car's own speed.
// Answers: "Grenade".
#pragma once

#include "platform/core/engine.h"

namespace rf {

namespace msg {
inline constexpr Message<> Grenade{"Grenade"};
}

class item_picker : public Component {
 public:
  void Grenade();
  RF_MESSAGES(on<&item_picker::Grenade>(msg::Grenade))

  float throw_speed = 26.0f;  ///< metres per second ahead of the car
  float lift = 9.0f;          ///< metres per second upward
  int thrown = 0;
};

}  // namespace rf
