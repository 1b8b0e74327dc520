/*
 * Moves the object straight towards the current point at a fixed speed by setting its position,
 * turning it gradually on the way. On arrival update() switches itself off through can_run, and
 * the next_point routine picks the following point a frame later and switches it on again.
 */
#include "race/Custom_AI_Car.h"

#include "platform/vehicle/vehicle_components.h"

namespace rf {

void Custom_AI_Car::update() {
  if (!can_run || points.empty()) return;
  if (index < 0 || static_cast<std::size_t>(index) >= points.size()) index = 0;
  GameObject* target_obj = points[static_cast<std::size_t>(index)].get();
  if (!target_obj) return;
  const float dt = engine().time().delta;
  glm::vec3 target = target_obj->position();
  glm::vec3 pos = object().position();
  glm::vec3 to = target - pos;
  float dist = glm::length(to);
  float step = speed * dt;
  // At speed 5 and a 0.02 s frame the step is 0.1 units. Snapping when the target is within one
  // step prevents overshoot and also avoids dividing by a zero distance.
  pos = dist <= step ? target : pos + to / dist * step;
  object().set_position(pos);
  if (auto* cc = object().get<CarController>()) cc->set_gas_input(1.0f);
  if (target != pos || dist > step) {
    glm::vec3 look = target - object().position();
    // A near-zero vector has no direction to normalize.
    if (glm::length(look) > 1e-5f) {
      glm::quat want = glm::quatLookAt(glm::normalize(look), glm::vec3(0, 1, 0));
      object().set_rotation(glm::slerp(object().rotation(), want, std::min(1.0f, dt * speed)));
    }
  }
  // Arrival counts from 1 unit away, so the point itself need not be reached.
  if (glm::distance(object().position(), target) < 1.0f) {
    can_run = false;
    start_routine("next_point", next_point());
  }
}

Routine Custom_AI_Car::next_point() {
  co_await next_frame();
  index += 1;
  if (static_cast<std::size_t>(index) >= points.size()) index = 0;
  can_run = true;
}

}  // namespace rf
