// A turret beside the track: every frame it releases a bullet from its spawn
// point that flies along the turret's backward direction (its barrel points
// that way). The bullets hurt the opponents that drive through the stream.
#pragma once

#include "platform/core/engine.h"

namespace rf {

class GoForwardDirection : public Component {
 public:
  void update() override;

  ObjectTemplate bulletPrefab;  ///< carries enemy_bullet_mover
  Handle<GameObject> spawnPoint;
  /// How far from the spawn point the bullets are aimed (they end there), units.
  float reach = 1000.0f;
};

}  // namespace rf
