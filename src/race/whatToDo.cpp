/*
 * Lets the first car in the tag search with an enabled CarStatus decide the handover: it either
 * cancels it, or lets the level script wake the next opponent.
 */
#include "race/whatToDo.h"

#include "platform/vehicle/vehicle_components.h"
#include "race/CarStatus.h"
#include "race/Vehicle_LevelScript.h"

namespace rf {

void whatToDo::on_trigger_enter(GameObject& other) {
  if (!other.compare_tag(tags::car)) return;
  auto* player = other.get<CarStatus>();
  if (!player || player->Is_AiCar) return;

  bool go_on = false;
  for (GameObject* car : engine().find_all_with_tag(tags::car)) {
    auto* st = car->get<CarStatus>();
    if (!st || !st->enabled()) continue;
    if (st->Is_AiCar) {
      currentAICar = car;
      // An opponent still in front ends the whole handover: nothing is parked or woken.
      if (st->in_FrontOfPlayer) return;
      if (auto* ai = car->get<AiDriver>()) ai->set_enabled(false);
      if (auto* cc = car->get<CarController>()) {
        cc->set_handbrake_input(1.0f);
        cc->set_enabled(false);
      }
      // With its status off, the search in later zones passes over this parked car.
      st->set_enabled(false);
      go_on = true;
      break;
    }
    go_on = true;  // the player's car came first: wake without parking
    break;
  }
  // Still false only when no tagged car had an enabled CarStatus.
  if (!go_on) return;
  if (GameObject* level = engine().find_with_tag(tags::Car_Level))
    if (auto* ls = level->get<Vehicle_LevelScript>()) ls->Enable_Next_AI_Car(collider_Id, newAI_WayPoint);
}

}  // namespace rf
