// The level bootstrap of the race scene, on the object tagged "gamestarter".
// Run-wide fields: whether the race has begun and whether a restart asked to
// keep the level number.
#pragma once

#include "platform/core/engine.h"

namespace rf {

class game_starter : public Component {
 public:
  static inline bool is_Race_Begin = false;    ///< true from the engine start until the next bootstrap
  static inline bool is_level_restart = false; ///< set by the HUD's restart button
};

}  // namespace rf
