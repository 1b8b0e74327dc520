#include "hud/battle_blast.h"

#include <algorithm>
#include <cmath>

#include "audio/CarSounds.h"
#include "combat/combat_messages.h"
#include "platform/physics/physics_system.h"
#include "platform/render/particles.h"
#include "platform/render/render_system.h"
#include "race/race_messages.h"

namespace rf {
namespace {
// A blast on the helicopter counts this many times its damage to a car, and
// reaches this much further (the hit box is a long body, its centre far from
// the rotor a bomb meets): two air strikes and the gun bring it down.
constexpr float kHeliBlastFactor = 7.5f;
constexpr float kHeliHitReach = 4.0f;
}  // namespace

BlastResult battle_blast(Engine& e, const glm::vec3& at, float radius, int damage) {
  GameObject* fx = e.create("ItemBlast");
  fx->set_position(at);
  fx->add<ParticleSystem>(render::particle_presets::explosion());
  make_effect_sound(*fx, "sounds/explosion.ogg");
  e.destroy(fx, 4.0f);

  BlastResult r;
  for (GameObject* target : e.find_all_with_tag(tags::AI_Car)) {
    const float d = glm::distance(target->position(), at);
    if (d > radius) continue;
    const float share = 1.0f - 0.5f * (radius > 0.0f ? d / radius : 0.0f);
    const int dealt = static_cast<int>(std::lround(static_cast<float>(damage) * share));
    ++r.targets_hit;
    r.damage_dealt += dealt;
    e.send(target, msg::make_damage, dealt);
  }
  // The helicopter's hit box takes blasts too, harder than a car: its armour
  // is made for bullets, and a bomb or rocket is what the player has for it.
  for (GameObject* target : e.find_all_with_tag(tags::Enemy)) {
    if (!target->get<BoxCollider>()) continue;  // the hit box, not the body
    const float d = glm::distance(target->position(), at);
    if (d > radius + kHeliHitReach) continue;
    const float share = 1.0f - 0.5f * std::clamp(d / (radius + kHeliHitReach), 0.0f, 1.0f);
    const int dealt = static_cast<int>(std::lround(static_cast<float>(damage) * kHeliBlastFactor * share));
    ++r.targets_hit;
    r.damage_dealt += dealt;
    e.send(target, msg::damage_is, dealt);
  }
  return r;
}

GameObject* player_car_root(Engine& e) {
  GameObject* p = e.find_with_tag(tags::Player);
  return p ? p->root() : nullptr;
}

}  // namespace rf
