/*
 * Lays a growing angle, wrapped at a full turn, over the rotation the part started with.
 */
#include "combat/RotorSpin.h"

#include <cmath>

namespace rf {

void RotorSpin::on_started() { base_ = object().local_rotation(); }

void RotorSpin::update() {
  angle_ = std::fmod(angle_ + speed * engine().time().delta, 6.2831853f);
  object().set_local_rotation(glm::angleAxis(angle_, glm::normalize(axis)) * base_);
}

}  // namespace rf
