// The car templates of the race: the four player cars with their automatic
// roof gun and aiming zone (and, in a helicopter level, the helicopter that
// follows the first one placed), the opponents with their hit boxes and
// roof guns, and what an opponent leaves behind (explosion, wreck); the
// checkpoint marker and the finish.
#pragma once

#include "platform/core/engine.h"

namespace rf::scenes {

/// Player car 1..4 (red hatchback, blue muscle car, yellow rally car, black-green supercar).
ObjectTemplate player_car(int number);
/// Opponent template 1..4 (grey, purple, orange, dark red), armed with a roof gun.
ObjectTemplate opponent_car(int number);
/// An opponent made to wait switched off (the level's extra opponents).
GameObject* parked_opponent(Engine& e, int template_no, glm::vec3 pos, glm::quat rot);
/// The explosion an opponent leaves (particles and a flash, gone after a few seconds).
ObjectTemplate explosion();
/// A burnt wreck of an opponent body.
ObjectTemplate wreck(int number);
/// The arch placed on every checkpoint; turns green when passed.
ObjectTemplate checkpoint_marker();
/// The finish: a chequered arch with the "win" trigger across the road.
ObjectTemplate finish_line();

}  // namespace rf::scenes
