#include "race/OpponentPace.h"

#include <algorithm>

#include "platform/vehicle/ai_driver.h"
#include "platform/vehicle/vehicle_components.h"
#include "race/CarStatus.h"
#include "race/Vehicle_LevelScript.h"
#include "race/route_progress.h"

namespace rf {
namespace {
constexpr float kLookEvery = 0.25f;  // s of game time between two looks
constexpr float kOnRoute = 40.0f;    // m from the route that still counts as on it
}  // namespace

void OpponentPace::update() {
  auto* driver = object().get<AiDriver>();
  if (!driver || !driver->enabled()) return;
  const float now = static_cast<float>(engine().time().game);
  if (checked_at_ >= 0.0f && now - checked_at_ < kLookEvery) return;
  checked_at_ = now;
  GameObject* level = engine().find_with_tag(tags::Car_Level);
  auto* ls = level ? level->get<Vehicle_LevelScript>() : nullptr;
  GameObject* player = nullptr;
  for (GameObject* c : engine().find_all_with_tag(tags::car))
    if (auto* st = c->get<CarStatus>(); st && !st->Is_AiCar && !c->destroyed()) player = c;
  float pace = 1.0f;
  // Circuits go round: there "ahead" has no end, and the laps sort it out.
  if (ls && player && !ls->route_closed) {
    if (!route_.made_from(ls->route)) route_ = RouteIndex(ls->route);
    const auto me = route_.spot(object().position());
    const auto them = route_.spot(player->position());
    if (me && them && me->off < kOnRoute && them->off < kOnRoute) {
      const float gap = me->along - them->along;
      const float t = std::clamp((gap - full_pace_gap) / std::max(held_gap - full_pace_gap, 1.0f), 0.0f, 1.0f);
      pace = 1.0f + (held_pace - 1.0f) * t;
    }
  }
  driver->driver().set_pace(pace);
}

}  // namespace rf
