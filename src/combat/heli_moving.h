// The helicopter's hover: it flies from one random waypoint of the container
// tagged "heli_moving_container" to another, never the same one twice in a
// row and never to the container itself, waiting a second at each, while it
// turns toward the object tagged "Player".
#pragma once

#include <vector>

#include "platform/core/engine.h"

namespace rf {

class heli_moving : public Component {
 public:
  void on_started() override;
  void update() override;

  /// Waits a second, then picks the next waypoint and sets off.
  Routine waypoint_routine();

  Handle<GameObject> player;
  std::vector<Handle<GameObject>> way_points;  ///< the container first, then every object under it
  int current_pt = -1;
  glm::vec3 current_target{0.0f};
  bool is_moving = false;
  float speed = 8.0f;
  float damping = 0.9f;
  int frame_counter = 0;

  /// Waypoints reached so far.
  int arrivals = 0;

 private:
  void collect_way_points();
  /// The next waypoint index, or -1 when no other one exists.
  int draw();
};

}  // namespace rf
