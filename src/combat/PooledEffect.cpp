/*
 * Resets its age and emitters at each enabling, since a reused object still carries the state of
 * its last life; update then counts game time until finish.
 */
#include "combat/PooledEffect.h"

#include "combat/ProjectilePool.h"
#include "platform/render/render_system.h"

namespace rf {

void PooledEffect::on_enabled() {
  age_ = 0.0f;
  for (ParticleSystem* ps : object().get_all<ParticleSystem>()) {
    ps->emitter.clear();
    ps->emitter.set_position(object().position());
    if (along_facing) ps->emitter.set_direction(object().forward());
    ps->play();
  }
}

void PooledEffect::update() {
  age_ += engine().time().delta;
  if (age_ >= lifetime) ProjectilePool::finish(object());
}

}  // namespace rf
