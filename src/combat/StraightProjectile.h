// The bullets and rockets of a rocket-capable gun: they fly straight along
// their own facing from where the gun made them. A bullet throws sparks
// where it meets the ground or the player's car; a rocket trails smoke and
// blows up on contact or at the end of its range. Neither hurts the player's
// car (it has no health). Either ends after its lifetime.
// Sends: "play_explode" to "interactive_sound" when a loud one ends in its
// impact; "player_hit" when it hits the player's car.
#pragma once

#include "platform/core/engine.h"

namespace rf {

class StraightProjectile : public Component {
 public:
  void on_enabled() override;
  void update() override;

  float speed = 150.0f;      ///< units per second
  float range = 450.0f;      ///< units flown before it ends
  float lifetime = 3.0f;     ///< seconds before it ends
  ObjectTemplate impact;     ///< made where it hits (sparks, a blast)
  bool impact_at_range = false;  ///< also made where it ends in the air (a rocket's blast)
  bool loud = false;         ///< its impact is heard

  float travelled() const { return travelled_; }

 private:
  void end(const glm::vec3& at, bool hit);
  float travelled_ = 0.0f;
  float age_ = 0.0f;
  float ground_at_ = -1.0f;  // distance along the flight to the ground, -1: none within range
};

}  // namespace rf
