/*
 * Times how long the player's car has been moving against the route and switches the HUD's warning
 * panel to match. Each frame update picks the car, against_route judges its motion, and
 * against_for carries the time from one frame to the next.
 */
#include "hud/WrongWayWatch.h"

#include "hud/InGameGUI.h"
#include "platform/physics/physics_system.h"
#include "race/CarStatus.h"
#include "race/Vehicle_LevelScript.h"
#include "race/game_starter.h"

namespace rf {
namespace {

GameObject* player_car(Engine& e) {
  // AI cars carry the same tag, so CarStatus tells the player's car apart.
  for (GameObject* c : e.find_all_with_tag("car"))
    if (auto* st = c->get<CarStatus>(); st && !st->Is_AiCar && !c->destroyed()) return c;
  return nullptr;
}

}  // namespace

// Whether the car moves against the route where it is: its ground velocity
// points more back along the route than across it (beyond 120 degrees).
bool WrongWayWatch::against_route(GameObject& car) {
  GameObject* level = engine().find_with_tag("Car_Level");
  auto* ls = level ? level->get<Vehicle_LevelScript>() : nullptr;
  auto* rb = car.get<RigidBody>();
  if (!ls || !rb) return false;
  glm::vec3 v = rb->velocity();
  v.y = 0.0f;
  const float speed = glm::length(v);
  if (speed < min_speed) return false;
  // The index is rebuilt only when it was not made from the level's present route.
  if (!route_.made_from(ls->route)) route_ = RouteIndex(ls->route);
  const auto spot = route_.spot(car.position());
  if (!spot || spot->off > max_off) return false;
  glm::vec3 h = spot->heading;
  h.y = 0.0f;
  const float hl = glm::length(h);
  if (hl < 1e-3f) return false;
  // With both vectors at length one the dot product is the cosine of the angle: straight back
  // gives -1, straight across 0, and 120 degrees -0.5.
  return glm::dot(v / speed, h / hl) < -0.5f;
}

void WrongWayWatch::update() {
  auto* gui = object().get<InGameGUI>();
  if (!gui) return;
  GameObject* car = game_starter::is_Race_Begin && !gui->is_game_ended ? player_car(engine()) : nullptr;
  const float dt = static_cast<float>(engine().time().delta);
  if (car && against_route(*car))
    against_for += dt;
  else
    against_for = 0.0f;
  const bool show = against_for > delay;
  GameObject* panel = gui->Wrong_Direction_Panel.get();
  // The HUD is called only when the panel's state differs from the wanted one, not every frame.
  if (!panel || panel->active_self() == show) return;
  if (show)
    gui->Enable_WrongDirectionPanel();
  else
    gui->Disable_WrongDirectionPanel();
}

}  // namespace rf
