// A finish and fail sensor placed on a car: "win" and "lose" contacts end the
// race through the HUD object's GameManager; any trigger contact kills the
// car's engine.
#pragma once

#include "platform/core/engine.h"

namespace rf {

class GameManager;

class Car_Level_Fail_Complete : public Component {
 public:
  void on_started() override;
  void on_trigger_enter(GameObject& other) override;
  void on_collision_enter(const Collision& c) override;

  Handle<GameManager> game_manager;

 private:
  void start_fireworks();
};

}  // namespace rf
