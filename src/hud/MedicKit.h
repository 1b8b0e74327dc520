// Carries out the medic kit on the player's car ("Player" object): the nitro
// tank is filled again and a green glow rises around the car.
// Answers: "use_medic_kit".
#pragma once

#include "platform/core/engine.h"

namespace rf {

namespace msg {
inline constexpr Message<> use_medic_kit{"use_medic_kit"};
}

class MedicKit : public Component {
 public:
  MedicKit() { ++live_; }
  ~MedicKit() override { --live_; }
  /// Kits that exist in any engine (dying ones included): none means no search can find one.
  static int live() { return live_; }

  void use_medic_kit();
  RF_MESSAGES(on<&MedicKit::use_medic_kit>(msg::use_medic_kit))

  int used = 0;

 private:
  static inline int live_ = 0;
};

}  // namespace rf
