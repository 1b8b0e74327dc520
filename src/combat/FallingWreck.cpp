/*
 * Looks up the ground height once at the start, then adds up speed and drop each frame until that
 * height is reached, where the wreck is tilted once and left alone.
 */
#include "combat/FallingWreck.h"

#include <cmath>

#include "platform/physics/physics_system.h"
#include "race/race_layers.h"

namespace rf {

void FallingWreck::on_started() {
  const glm::vec3 p = object().position();
  ground_y_ = p.y;
  if (PhysicsSystem* ps = engine().physics())
    if (auto hit = ps->raycast(p + glm::vec3(0, 1, 0), glm::vec3(0, -1, 0), 500.0f, physics::layer_bit(layers::Ground)))
      ground_y_ = hit->point.y;
  // When the ray finds no ground, ground_y_ is still the wreck's own height, so it counts as
  // landed and stays put.
  landed_ = ground_y_ >= p.y;
}

void FallingWreck::update() {
  if (landed_) return;
  const float dt = engine().time().delta;
  speed_ += gravity * dt;
  glm::vec3 p = object().position();
  p.y -= speed_ * dt;
  if (p.y <= ground_y_) {
    p.y = ground_y_;
    landed_ = true;
    // Comes to rest on its side a little, nose down.
    const glm::vec3 f = object().forward();
    const float yaw = std::atan2(-f.x, -f.z);
    object().set_rotation(glm::angleAxis(yaw, glm::vec3(0, 1, 0)) * glm::angleAxis(0.35f, glm::vec3(0, 0, 1)) *
                          glm::angleAxis(-0.12f, glm::vec3(1, 0, 0)));
  }
  object().set_position(p);
}

}  // namespace rf
