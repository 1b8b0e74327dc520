/*
 * Each physics step closes a fraction of the gap between the focal length and the hit distance, so
 * a miss leaves the focus as it is. on_created must read the effect's state before on_enabled
 * switches it on, because on_started decides from that saved flag.
 */
#include "effects/AutoDOF.h"

#include <algorithm>

#include "platform/physics/physics_system.h"
#include "platform/render/depth_of_field.h"

namespace rf {

void AutoDOF::on_created() {
  dof = object().get<DepthOfField>();
  cameraTransform = &object();
  if (DepthOfField* d = dof.get()) effect_was_on_ = d->enabled();
}

void AutoDOF::on_enabled() {
  if (DepthOfField* d = dof.get()) d->set_enabled(true);
}

void AutoDOF::on_started() {
  if (!dof || !effect_was_on_) set_enabled(false);
}

void AutoDOF::on_disabled() {
  if (DepthOfField* d = dof.get()) d->set_enabled(false);
}

void AutoDOF::physics_step() {
  DepthOfField* d = dof.get();
  GameObject* cam = cameraTransform.get();
  PhysicsSystem* ps = engine().physics();
  if (!d || !cam || !ps) return;
  const auto hit = ps->raycast(cam->position(), cam->forward(), 1.0e4f);
  if (!hit) return;
  const float k = std::clamp(engine().time().delta * delay, 0.0f, 1.0f);
  // With delay 1 and a 0.02 s step, a focus of 10 and a hit at 20 give 10.2.
  d->focal_length += (hit->distance - d->focal_length) * k;
}

}  // namespace rf
