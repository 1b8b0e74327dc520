#include "race/Vehicle_LevelScript.h"

#include "platform/physics/physics_system.h"
#include "platform/vehicle/vehicle_components.h"
#include "race/CarStatus.h"

namespace rf {

void Vehicle_LevelScript::Enable_Next_AI_Car(int id, int waypointNum) {
  if (id < 0 || static_cast<std::size_t>(id) >= Level_Ai_Cars.size()) return;
  GameObject* car = Level_Ai_Cars[static_cast<std::size_t>(id)].get();
  if (!car) return;
  if (auto* cc = car->get<CarController>()) {
    cc->set_enabled(true);
    cc->start_engine();  // a car's engine starts off: the AI driver's gas would do nothing
    cc->set_handbrake_input(0.0f);  // a parked car waits with its handbrake on
  }
  if (auto* st = car->get<CarStatus>()) st->set_enabled(true);
  if (auto* box = car->get<BoxCollider>()) box->set_enabled(true);
  if (auto* rb = car->get<RigidBody>()) rb->set_kinematic(false);
  if (auto* ai = car->get<AiDriver>()) {
    give_route(*ai);
    ai->set_enabled(true);
    ai->set_waypoint(waypointNum);
  }
  if (auto* cc = car->get<CarController>()) cc->play_beam_in();
}

// An AI driver with no route stands still: the opponents follow the level's.
void Vehicle_LevelScript::give_route(AiDriver& driver) const {
  if (!driver.route.empty() || route.size() < 2) return;
  driver.route = route;
  driver.closed = route_closed;
}

}  // namespace rf
