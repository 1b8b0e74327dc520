/*
 * Eases the focal length toward lerpTo by a share of the remaining gap at each update. Such easing
 * only creeps up on its goal, so Optimizer decides when it has arrived.
 */
#include "effects/lerpDOF.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/render/depth_of_field.h"

namespace rf {

void lerpDOF::on_created() {
  dof = object().get<DepthOfField>();
  if (startFL == 0.0f)
    if (DepthOfField* d = dof.get()) startFL = d->focal_length;
}

void lerpDOF::update() {
  DepthOfField* d = dof.get();
  if (!d) return;
  const float k = std::clamp(engine().time().smooth_delta * damping, 0.0f, 1.0f);
  d->focal_length += (lerpTo - d->focal_length) * k;
  if (std::abs(d->focal_length - lerpTo) < Optimizer) {
    // Swapping the two ends makes the old start the next goal.
    if (PingPong)
      std::swap(startFL, lerpTo);
    else
      set_enabled(false);
  }
}

}  // namespace rf
