/*
 * Closes a tenth of the remaining angle each frame, so an error of 90 degrees becomes 81, then
 * about 73.
 */
#include "effects/look_at_player.h"

#include <glm/gtc/quaternion.hpp>

namespace rf {

void look_at_player::on_started() { player = engine().find_with_tag(tags::Player); }

void look_at_player::update() {
  if (!player) player = engine().find_with_tag(tags::Player);
  GameObject* p = player.get();
  if (!p) return;
  const glm::vec3 to = p->position() - object().position();
  // Closer than 0.0001 units there is no usable direction to normalize.
  if (glm::dot(to, to) < 1e-8f) return;
  const glm::vec3 dir = glm::normalize(to);
  // Within about 2.6 degrees of vertical the usual up is nearly parallel to the direction, so Z
  // takes its place.
  const glm::vec3 up = std::abs(dir.y) > 0.999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  // quatLookAt points the local −Z (our forward) along `dir`.
  const glm::quat facing = glm::quatLookAt(dir, up);
  object().set_rotation(glm::slerp(object().rotation(), facing, 0.1f));
}

}  // namespace rf
