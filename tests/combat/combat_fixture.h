// A small scene for the combat components: an engine stepped by hand, a
// "interactive_sound" object that notes what it hears, guns, boxes to shoot
// at, and the race begun or not.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/sound_messages.h"
#include "combat/ProjectilePool.h"
#include "combat/combat_messages.h"
#include "combat/enemy_bullet_mover.h"
#include "combat/enemy_weapon_controller.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/physics_system.h"
#include "race/GameManager.h"
#include "race/game_starter.h"
#include "race/race_messages.h"

namespace rf::combat_test {

/// Notes the event sounds the combat components ask for.
class SoundSpy : public Component {
 public:
  void fire() { ++fires; }
  void hit() { ++hits; }
  void explode() { ++explodes; }
  void barrel() { ++barrel_shots; }
  RF_MESSAGES(on<&SoundSpy::fire>(msg::play_fire), on<&SoundSpy::hit>(msg::play_hit),
              on<&SoundSpy::explode>(msg::play_explode), on<&SoundSpy::barrel>(msg::barrel_shot_sound))
  int fires = 0, hits = 0, explodes = 0, barrel_shots = 0;
};

/// Notes the damage a hit box hears.
class DamageSpy : public Component {
 public:
  void make_damage(int d) { car.push_back(d); }
  void damage_is(int d) { heli.push_back(d); }
  RF_MESSAGES(on<&DamageSpy::make_damage>(msg::make_damage), on<&DamageSpy::damage_is>(msg::damage_is))
  std::vector<int> car, heli;
};

/// A bare object template: its name and nothing else, counted when built.
inline ObjectTemplate marker_template(const std::string& name, int* built = nullptr) {
  return ObjectTemplate{name, [built](GameObject&) {
                          if (built) ++*built;
                        }};
}

struct CombatScene {
  CombatScene() {
    log::set_quiet(true);
    game_starter::is_Race_Begin = true;
    GameManager::heli_destroyed = 0;
    engine.random().seed(7);
    GameObject* s = engine.create("Sounds");
    s->set_tag("interactive_sound");
    sounds = s->add<SoundSpy>();
  }
  ~CombatScene() {
    game_starter::is_Race_Begin = false;
    GameManager::heli_destroyed = 0;
    log::set_quiet(false);
  }

  /// A plain gun at `at` facing -Z with one muzzle point, firing `bullet` (the game's bullet by default).
  enemy_weapon_controller& gun(glm::vec3 at, const ObjectTemplate& bullet);
  /// A box hit box tagged `tag` of `size` at `at`, under a root object of its own, with a DamageSpy.
  GameObject* target(const std::string& tag, glm::vec3 at, glm::vec3 size = glm::vec3(2.0f, 1.6f, 4.6f));

  void frame(double seconds = 1.0 / 60.0) { engine.frame(seconds); }
  void frames(int n, double seconds = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) engine.frame(seconds);
  }
  /// Live objects named `name` that are switched on.
  std::vector<GameObject*> active(const std::string& name) {
    std::vector<GameObject*> out;
    for (GameObject* o : engine.all_objects())
      if (o->name() == name && o->active_in_hierarchy() && !o->destroyed()) out.push_back(o);
    return out;
  }

  Engine engine;
  SoundSpy* sounds = nullptr;
};

inline enemy_weapon_controller& CombatScene::gun(glm::vec3 at, const ObjectTemplate& bullet) {
  GameObject* g = engine.create("Gun");
  g->set_position(at);
  auto* w = g->add<enemy_weapon_controller>();
  GameObject* muzzle = engine.create("Muzzle", g);
  w->bullet_pos.emplace_back(muzzle);
  w->bullet_prefab = bullet;
  return *w;
}

inline GameObject* CombatScene::target(const std::string& tag, glm::vec3 at, glm::vec3 size) {
  GameObject* root = engine.create("TargetCar");
  root->set_position(at);
  GameObject* box = engine.create("HitBox", root);
  box->set_tag(tag);
  auto* c = box->add<BoxCollider>();
  c->is_trigger = true;
  c->size = size;
  box->add<DamageSpy>();
  return box;
}

}  // namespace rf::combat_test
