/*
 * Works out the fall by hand each frame, keeping the bomb directly above its aim, and replaces it
 * with a blast at the end.
 */
#include "hud/FallingBomb.h"

#include "hud/battle_blast.h"
#include "platform/physics/physics_system.h"

namespace rf {

void FallingBomb::update() {
  const float dt = static_cast<float>(engine().time().delta);
  if (dt <= 0.0f) return;
  // Once the target is gone the last aim stays, so the bomb lands where the target was.
  if (GameObject* t = target.get(); t && !t->destroyed()) aim = t->position();
  PhysicsSystem* ps = engine().physics();
  const float g = ps ? -ps->gravity().y : 9.81f;
  // The pull is one and a half times gravity, about 14.7 for 9.81; a gravity of 1 or less is
  // replaced by 9.81.
  fall_speed += (g > 1.0f ? g : 9.81f) * 1.5f * dt;
  glm::vec3 p = object().position();
  p.x = aim.x;
  p.z = aim.z;
  p.y -= fall_speed * dt;
  if (p.y <= aim.y + 0.4f) {
    battle_blast(engine(), aim + glm::vec3(0.0f, 0.4f, 0.0f), radius, damage);
    engine().destroy(&object());
    return;
  }
  object().set_position(p);
}

}  // namespace rf
