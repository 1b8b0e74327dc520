/*
 * Turns firing requests into shots. A request passes the race check in start_firing() and the rate
 * check in shoot(), which then picks a muzzle point. A plain gun sends its bullet to _target, so
 * callers set that before asking; a rocket-capable gun ignores it and shoots along the muzzle,
 * while can_fire_change() counts its shots and redraws the mode.
 */
#include "combat/enemy_weapon_controller.h"

#include <cmath>

#include "audio/sound_messages.h"
#include "combat/ProjectilePool.h"
#include "combat/combat_record.h"
#include "combat/enemy_bullet_mover.h"
#include "persistence/run_fields.h"
#include "platform/ui/animator.h"

namespace rf {
namespace {

// Shot times closer than this count as the same time: a request exactly one
// fire period after the last shot does not fire, whatever the rounding.
constexpr double kSameTime = 1e-6;

glm::quat look_rotation(const glm::vec3& dir) {
  const float len = glm::length(dir);
  if (len < 1e-5f) return glm::quat(1, 0, 0, 0);
  const glm::vec3 d = dir / len;
  const glm::vec3 up = std::abs(d.y) > 0.999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  return glm::quatLookAt(d, up);
}

}  // namespace

void enemy_weapon_controller::on_started() {
  _anim = object().get<Animator>();
  if (!has_rocket) return;
  // Keeps the configured bullet rate, since fire_rate is overwritten at every change of mode.
  simple_fire_rate = fire_rate;
  rocket_fire_rate = 3.0f;
  if (engine().random().range(0, 1) == 1) {
    fire_rocket_on = true;
    fire_rate = rocket_fire_rate;
  } else {
    fire_rocket_on = false;
    fire_rate = simple_fire_rate;
  }
}

void enemy_weapon_controller::start_firing() {
  if (!GameStarterRunFields::is_Race_Begin) return;
  can_fire = true;
  shoot();
}

void enemy_weapon_controller::shoot() {
  const double now = engine().time().game;
  // The comparison is strict: with a rate of 0.04 and requests every 0.02 s, the request at 0.04
  // is refused and the one at 0.06 fires.
  if (fired_ && !(now - next_fire_time > double(fire_rate) + kSameTime)) return;
  if (bullet_pos.empty()) return;
  GameObject* at = bullet_pos[static_cast<std::size_t>(engine().random().range(0, static_cast<int>(bullet_pos.size()) - 1))].get();
  // Leaving before the shot time is stored means a missing muzzle point does not use up the fire
  // period.
  if (!at) return;
  fired_ = true;
  next_fire_time = now;
  last_shot_time = now;
  ++shots;
  ProjectilePool& pool = ProjectilePool::of(engine());

  if (!has_rocket) {
    ++combat_record(engine()).plain_gun_shots;
    if (bullet_prefab) {
      GameObject* b = pool.spawn(bullet_prefab, at->position(), glm::quat(1, 0, 0, 0));
      if (auto* mover = b->get<enemy_bullet_mover>()) {
        mover->set_enabled(true);
        // The bullet gets a copy of the point, so it does not follow a target that moves on.
        mover->target = _target;
      }
      b->set_rotation(look_rotation(_target - b->position()));
    }
    if (GameObject* s = engine().find_with_tag(tags::interactive_sound)) engine().send(s, msg::play_fire);
    if (muzzle)
      if (GameObject* outer = MuzzleOuter.get()) pool.spawn(muzzle, outer->position(), object().rotation(), outer);
    return;
  }
  if (!fire_rocket_on) {
    if (bullet_prefab) pool.spawn(bullet_prefab, at->position(), at->rotation());
    ++combat_record(engine()).rocket_gun_bullets;
    ++number_of_fire;
    can_fire_change(50);
    ++bullet_counter;
  } else {
    // The rocket leaves along the muzzle like the bullets: made unrotated it
    // would fly the same world direction wherever the gun points.
    if (rocket_prefab) pool.spawn(rocket_prefab, at->position(), at->rotation());
    ++combat_record(engine()).rockets;
    ++number_of_fire;
    can_fire_change(1);
  }
}

// The draw may repeat the mode, so 100 bullets in a row are possible. The new rate counts from the
// last shot: a rocket after a burst waits over 3 s, a bullet after a rocket only the short bullet
// period.
void enemy_weapon_controller::can_fire_change(int max) {
  if (number_of_fire < max) return;
  number_of_fire = 0;
  if (engine().random().range(0, 1) == 1) {
    fire_rocket_on = true;
    fire_rate = rocket_fire_rate;
  } else {
    fire_rocket_on = false;
    fire_rate = simple_fire_rate;
  }
}

}  // namespace rf
