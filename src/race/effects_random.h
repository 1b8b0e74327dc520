// The random source of the looks: the camera and scene effects and the
// race's floating hit numbers. Their randomness is only for looks, so it
// comes from a source of its own: a slow-turning sky, a camera jolt or a hit
// number's jitter never changes what the engine's random source gives the race
// (guns, rewards, the level draw).
#pragma once

#include "platform/core/random.h"

namespace rf {

/// The effects' own random source.
Random& effects_random();

}  // namespace rf
