#include "combat/heli_controller.h"

#include <cmath>

#include "audio/sound_messages.h"
#include "combat/combat_record.h"
#include "combat/enemy_weapon_controller.h"
#include "combat/heli_moving.h"
#include "persistence/run_fields.h"
#include "race/CarStatus.h"

namespace rf {
namespace {

glm::quat look_at(const glm::vec3& from, const glm::vec3& to, const glm::quat& fallback) {
  const glm::vec3 d = to - from;
  const float len = glm::length(d);
  if (len < 1e-4f) return fallback;
  const glm::vec3 n = d / len;
  return glm::quatLookAt(n, std::abs(n.y) > 0.999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0));
}

}  // namespace

void heli_controller::on_started() {
  find_player();
  total_health = 2000;
  flying = true;
}

GameObject* heli_controller::find_player() {
  if (GameObject* p = player.get(); p && !p->destroyed()) return p;
  player.reset();
  // Opponents are tagged "car" as well: the player's is the one whose status says so.
  for (GameObject* c : engine().find_all_with_tag(tags::car))
    if (auto* st = c->get<CarStatus>(); st && !st->Is_AiCar) {
      player = c;
      break;
    }
  return player.get();
}

// Without a player the result is 180, which cannot pass the facing test. The clamp is needed
// because rounding can push the dot product just past 1, where acos gives NaN.
float heli_controller::angle_to_player() const {
  GameObject* p = player.get();
  if (!p) return 180.0f;
  const glm::vec3 d = p->position() - object().position();
  const float len = glm::length(d);
  if (len < 1e-4f) return 0.0f;
  const float c = glm::clamp(glm::dot(object().forward(), d / len), -1.0f, 1.0f);
  return glm::degrees(std::acos(c));
}

// share is the part of the remaining turn taken per call, not per second: at 0.06 a gap of 100
// degrees shrinks to 94, then to about 88.4.
void heli_controller::turn_toward(const glm::vec3& point, float share) {
  GameObject& self = object();
  const glm::quat want = look_at(self.position(), point, self.rotation());
  self.set_rotation(glm::slerp(self.rotation(), want, share));
}

void heli_controller::update() {
  if (is_destroyed) return;
  GameObject& self = object();
  GameObject* car = find_player();  // a revived player drives a new car

  if (start_moving && car) self.set_rotation(look_at(self.position(), car->position(), self.rotation()));

  if (flying) {
    GameObject* goal = temp_target.get();
    if (!goal) {
      flying = false;
      need_rotation = true;
    } else {
      const glm::vec3 to = goal->position();
      turn_toward(to, 0.03f);
      // Straight to the point rather than along the nose: the car status of
      // the car it follows keeps turning the nose toward that car.
      const glm::vec3 d = to - self.position();
      const float dist = glm::length(d);
      const float step = static_cast<float>(speed) * engine().time().delta;
      self.set_position(dist <= step ? to : self.position() + d * (step / dist));
      need_rotation = true;
      ++counter;
      if (counter >= 7 && glm::distance(self.position(), to) < 2.0f) flying = false;
    }
  } else if (need_rotation && car) {
    turn_toward(car->position(), 0.06f);
    if (angle_to_player() <= kFacingDegrees) {
      need_rotation = false;
      if (GameObject* w = weapon.get()) {
        start_moving = true;
        ++combat_record(engine()).helicopters;
        engine().send(w, msg::start_firing);
        // Its arrival is the race's alarm: the music turns, the radio calls it.
        sound_the_alarm(engine());
        send_event_sound(engine(), msg::play_you_spotted);
        // A helicopter that also hovers starts its hover once on station.
        if (auto* hover = self.get<heli_moving>(); hover && !hover->enabled()) hover->set_enabled(true);
      }
    }
  }

  // The gun follows the car and fires as fast as its rate allows.
  if (start_moving && car)
    if (GameObject* w = weapon.get())
      if (glm::distance(car->position(), self.position()) <= fire_reach) {
        if (auto* gun = w->get<enemy_weapon_controller>()) gun->_target = car->position();
        engine().send(w, msg::start_firing);
      }
}

void heli_controller::damage_is(int damage_amount) {
  if (is_destroyed) return;
  total_health -= damage_amount;
  if (total_health >= 0) return;
  is_destroyed = true;
  GameManagerRunFields::heli_destroyed += 1;
  GameObject& self = object();
  if (air_strike_explosion) engine().instantiate(air_strike_explosion, self.position(), glm::quat(1, 0, 0, 0));
  if (GameObject* s = engine().find_with_tag(tags::interactive_sound)) engine().send(s, msg::barrel_shot_sound);
  send_event_sound(engine(), msg::play_head_shot);
  if (Destroyed_Heli_Prefab) engine().instantiate(Destroyed_Heli_Prefab, self.position(), self.rotation());
  engine().destroy(&self);
}

void heli_controller::explode() {
  if (is_destroyed) return;
  is_destroyed = true;
  GameManagerRunFields::heli_destroyed += 1;
  engine().destroy(&object());
}

void heli_controller::my_spawn_id(int id) { my_pos_id = id; }

}  // namespace rf
