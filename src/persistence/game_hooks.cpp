/*
 * Gives every caller the same hook table, built on first call.
 */
#include "persistence/game_hooks.h"

namespace rf {

GameHooks& game_hooks() {
  static GameHooks h;
  return h;
}

}  // namespace rf
