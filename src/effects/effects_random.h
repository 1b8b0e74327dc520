// The random source of the camera and scene effects. Their randomness is
// only for looks, so it comes from a source of its own: a slow-turning sky
// or a camera jolt never changes what the game's shared source gives the
// race (guns, rewards, the level draw).
#pragma once

#include "platform/core/random.h"

namespace rf {

/// The effects' own random source.
Random& effects_random();

}  // namespace rf
