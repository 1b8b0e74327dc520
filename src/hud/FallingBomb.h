// A bomb of the air strike: it drops from the sky onto its target (an
// opponent's hit box, followed as it drives, or a point on the road) and
// goes off there as a battle blast.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/engine.h"

namespace rf {

class FallingBomb : public Component {
 public:
  void update() override;

  Handle<GameObject> target;  ///< followed while it lives
  glm::vec3 aim{0.0f};        ///< the point it falls on (follows the target)
  float fall_speed = 0.0f;    ///< metres per second, grows with gravity
  float radius = 10.0f;
  int damage = 120;  ///< at the centre: an opponent under a bomb does not drive on
};

}  // namespace rf
