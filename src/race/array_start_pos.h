// Start-position holder for a scene with a "Player" object and a flying
// "player_fly" object. Prefs: writes "TankExplosives" = 0 when created.
#pragma once

#include "platform/core/engine.h"

namespace rf {

class array_start_pos : public Component {
 public:
  void on_created() override;
  void on_started() override;
  Handle<GameObject> player_start_pos;
  Handle<GameObject> player_fly_start_pos;
  bool isFlyLevel = true;

 private:
  void place_player();
};

}  // namespace rf
