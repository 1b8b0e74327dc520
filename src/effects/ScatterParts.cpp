#include "effects/ScatterParts.h"

#include <utility>

#include "platform/core/log.h"
#include "race/effects_random.h"
#include "platform/physics/physics_system.h"

namespace rf {

float ScatterParts::GetForceToApply(float minimum, float maximum) {
  if (maximum < minimum) std::swap(minimum, maximum);
  if (maximum == minimum) return minimum;
  return effects_random().range(minimum, maximum);
}

glm::vec3 ScatterParts::push_for(const glm::vec3& offset) const {
  glm::vec3 f = offset;
  if (x) f.x *= GetForceToApply(minimumForce, maximumForce);
  if (y) f.y *= GetForceToApply(minimumForce, maximumForce);
  if (z) f.z *= GetForceToApply(minimumForce, maximumForce);
  return f;
}

void ScatterParts::on_started() {
  // The push follows the part's place around the centre of the burst (its
  // offset from this object), so parts fly apart wherever the wreck lies.
  const glm::vec3 centre = object().position();
  for (const Handle<GameObject>& h : partsToScatter) {
    GameObject* part = h.get();
    if (!part) continue;
    auto* body = part->get<RigidBody>();
    if (!body) {
      log::info("Rigid Body is not found on " + part->name());
      continue;
    }
    body->ensure();
    body->add_impulse(push_for(part->position() - centre));
  }
}

}  // namespace rf
