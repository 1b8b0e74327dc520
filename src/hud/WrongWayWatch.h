// Shows the WRONG WAY warning while the player drives against the level's
// route for more than a second, and takes it down as soon as the car turns
// back (or stops, or leaves the race). Lives on the HUD object next to
// InGameGUI.
#pragma once

#include "platform/core/engine.h"
#include "race/route_progress.h"

namespace rf {

class WrongWayWatch : public Component {
 public:
  void update() override;

  float delay = 1.0f;      ///< s of driving the wrong way before the warning shows
  float min_speed = 3.0f;  ///< m/s: slower than this (a car turning round, a reverse out of a wall) is not driving
  float max_off = 30.0f;   ///< m from the route: farther off, the route says nothing about the way

  float against_for = 0.0f;  ///< s the car has been driving against the route

 private:
  bool against_route(GameObject& car);

  RouteIndex route_;  // the level's route, made ready for a look every frame
};

}  // namespace rf
