// Level data on every built level (the object tagged "Car_Level"): the
// player's start, the opponent spawn and template, the environment, the
// finish, the extra opponents that wait to be woken, and the opponents'
// waypoint route. Answers Enable_Next_AI_Car from the handover zones.
#pragma once

#include <vector>

#include "platform/core/engine.h"

namespace rf {

class AiDriver;

class Vehicle_LevelScript : public Component {
 public:
  Handle<GameObject> player_start_pos;
  int env_Num = 1;
  int ai_CarNum = 1;
  Handle<GameObject> Level_Win_Position;
  Handle<GameObject> ai_Car_spawnPos;
  std::vector<Handle<GameObject>> Level_Ai_Cars;

  /// The opponents' route, in driving order (world positions).
  std::vector<glm::vec3> route;
  /// Whether the route closes on itself (circuit levels).
  bool route_closed = false;
  /// Length of the race clock for this level, seconds.
  float clock_seconds = 90.0f;

  /// Wakes Level_Ai_Cars[id] at route point `waypointNum`.
  void Enable_Next_AI_Car(int id, int waypointNum);
  /// Gives an opponent's AI driver this level's route, unless it has one of its own.
  void give_route(AiDriver& driver) const;
};

}  // namespace rf
