#include "combat/GoForwardDirection.h"

#include "combat/ProjectilePool.h"
#include "combat/enemy_bullet_mover.h"

namespace rf {

void GoForwardDirection::update() {
  GameObject* sp = spawnPoint.get();
  if (!bulletPrefab || !sp) return;
  // A paused game's frames go by without game time: bullets that cannot move
  // would pile up for as long as the pause lasts.
  if (engine().time().delta <= 0.0f) return;
  GameObject* b = ProjectilePool::of(engine()).spawn(bulletPrefab, sp->position(), sp->rotation());
  if (auto* mover = b->get<enemy_bullet_mover>()) {
    mover->set_enabled(true);
    // Measured from the muzzle: a point measured from the world origin would
    // send every turret's stream toward the middle of the map.
    mover->target = sp->position() - object().forward() * reach;
  }
}

}  // namespace rf
