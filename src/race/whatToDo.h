// A handover zone on the track: when the player's car crosses it, an
// opponent that has fallen behind is parked and the next one is woken at a
// chosen point of the route, so an opponent is always ahead of the player.
#pragma once

#include "platform/core/engine.h"

namespace rf {

class whatToDo : public Component {
 public:
  void on_trigger_enter(GameObject& other) override;

  int collider_Id = 0;      ///< index into Level_Ai_Cars of the car to wake
  int newAI_WayPoint = 0;   ///< route point at which the woken car continues
  Handle<GameObject> currentAICar;
};

}  // namespace rf
