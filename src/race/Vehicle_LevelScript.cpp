#include "race/Vehicle_LevelScript.h"

#include "platform/physics/physics_system.h"
#include "platform/vehicle/vehicle_components.h"
#include "race/CarStatus.h"

namespace rf {

void Vehicle_LevelScript::Enable_Next_AI_Car(int id, int waypointNum) {
  if (id < 0 || static_cast<std::size_t>(id) >= Level_Ai_Cars.size()) return;
  GameObject* car = Level_Ai_Cars[static_cast<std::size_t>(id)].get();
  if (!car) return;
  if (auto* cc = car->get<CarController>()) cc->set_enabled(true);
  if (auto* st = car->get<CarStatus>()) st->set_enabled(true);
  if (auto* box = car->get<BoxCollider>()) box->set_enabled(true);
  if (auto* rb = car->get<RigidBody>()) rb->set_kinematic(false);
  if (auto* ai = car->get<AiDriver>()) {
    ai->set_enabled(true);
    ai->set_waypoint(waypointNum);
  }
  if (auto* cc = car->get<CarController>()) cc->play_beam_in();
}

}  // namespace rf
