// The player's place among the cars racing now, counted along the level's
// route: one more than the living, started opponents farther along it.
// Point-to-point levels have no lap count to rank by; this is their order at
// the finish line.
#pragma once

#include <optional>

#include "platform/core/engine.h"

namespace rf {

/// 0 for first; nullopt when the level has no route or `player` is not on it.
std::optional<int> route_place(Engine& e, const GameObject& player);

}  // namespace rf
