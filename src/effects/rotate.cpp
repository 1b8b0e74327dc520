#include "effects/rotate.h"

#include "platform/core/log.h"

namespace rf {

void rotate::update() {
  glm::vec3 axis(0.0f);
  float degrees = speed * engine().time().delta;
  if (rotate_along == "y") {
    axis = {0, 1, 0};
    degrees = speed;  // per frame, not per second
  } else if (rotate_along == "x") {
    axis = {1, 0, 0};
  } else if (rotate_along == "z") {
    axis = {0, 0, 1};
  } else if (rotate_along == "-x") {
    axis = {-1, 0, 0};
  } else if (rotate_along == "-z") {
    axis = {0, 0, -1};
  } else {
    // Once per prop: a wrong axis name is a content slip, not something to repeat every frame.
    if (!warned_) log::info("please! check your cordinate for rotating for " + object().name());
    warned_ = true;
    return;
  }
  object().set_local_rotation(object().local_rotation() * glm::angleAxis(glm::radians(degrees), axis));
}

}  // namespace rf
