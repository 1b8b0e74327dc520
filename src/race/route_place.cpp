#include "race/route_place.h"

#include "race/CarStatus.h"
#include "race/Vehicle_LevelScript.h"
#include "race/route_progress.h"

namespace rf {

std::optional<int> route_place(Engine& e, const GameObject& player) {
  GameObject* level = e.find_with_tag("Car_Level");
  auto* ls = level ? level->get<Vehicle_LevelScript>() : nullptr;
  if (!ls) return std::nullopt;
  const auto me = route_spot(ls->route, player.position());
  if (!me) return std::nullopt;
  // Level within a metre goes to the player: the finish zone caught the
  // player's nose, a rival beside it has the same spot on the route.
  constexpr float kLevel = 1.0f;
  int ahead = 0;
  for (GameObject* c : e.find_all_with_tag("car")) {
    auto* st = c->get<CarStatus>();
    // Opponents still waiting down the road for their handover are not in the race yet.
    if (!st || !st->Is_AiCar || !st->enabled() || st->Ai_CarHealth <= 0 || c->destroyed()) continue;
    const auto them = route_spot(ls->route, c->position());
    if (them && them->along > me->along + kLevel) ++ahead;
  }
  return ahead;
}

}  // namespace rf
