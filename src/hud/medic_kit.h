// Carries out the medic kit on the player's car ("Player" object): the nitro
// tank is filled again and a green glow rises around the car.
// Answers: "use_medic_kit".
#pragma once

#include "platform/core/engine.h"

namespace rf {

namespace msg {
inline constexpr Message<> use_medic_kit{"use_medic_kit"};
}

class medic_kit : public Component {
 public:
  medic_kit() { ++live_; }
  ~medic_kit() override { --live_; }
  /// Kits that exist in any engine (dying ones included): none means no search can find one.
  static int live() { return live_; }

  void use_medic_kit();
  RF_MESSAGES(on<&medic_kit::use_medic_kit>(msg::use_medic_kit))

  int used = 0;

 private:
  static inline int live_ = 0;
};

}  // namespace rf
