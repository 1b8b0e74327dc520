/*
 * Turns the car's contacts with win and lose objects into a race result. The GameManager is looked
 * up once at start, and both the trigger and the collision handler go through it; without one, no
 * contact ends the race. Each sets is_game_status before call_game_end, because that call picks
 * its voice line from the flag at once.
 */
#include "race/Car_Level_Fail_Complete.h"

#include "platform/physics/physics_system.h"
#include "platform/vehicle/vehicle_components.h"
#include "race/GameManager.h"
#include "race/Level_Start_Position.h"

namespace rf {

void Car_Level_Fail_Complete::on_started() {
  if (GameObject* hud = engine().find_with_tag(tags::ingamegui)) game_manager = hud->get<GameManager>();
}

void Car_Level_Fail_Complete::start_fireworks() {
  if (GameObject* env = engine().find_with_tag(tags::env))
    if (auto* p = env->get<Level_Start_Position>()) p->start_Fireworks();
}

void Car_Level_Fail_Complete::on_trigger_enter(GameObject& other) {
  if (GameManager* gm = game_manager.get()) {
    if (other.compare_tag(tags::win)) {
      gm->is_game_status = true;
      start_fireworks();
      gm->call_game_end();
    } else if (other.compare_tag(tags::lose)) {
      gm->is_game_status = false;
      gm->call_game_end();
    }
  }
  // Outside the tag checks, so the engine dies on any trigger, even when no GameManager was found.
  if (auto* car = object().get<CarController>()) car->kill_engine();
}

void Car_Level_Fail_Complete::on_collision_enter(const Collision& c) {
  GameManager* gm = game_manager.get();
  if (!gm || !c.other) return;
  if (c.other->compare_tag(tags::win)) {
    gm->is_game_status = true;
    start_fireworks();
    gm->call_game_end();
  } else if (c.other->compare_tag(tags::lose)) {
    if (auto* box = object().get<BoxCollider>()) box->set_enabled(false);
    gm->is_game_status = false;
    gm->call_game_end();
  }
}

}  // namespace rf
